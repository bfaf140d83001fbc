// The application object the host runs.
//
// The game derives one class from Application (its application delegate) and
// the host's first renderer init creates one instance of it and calls run().
// run() calls the launch handler, applicationDidFinishLaunching(), exactly
// once; later calls log a line and answer what the launch answered. The host
// calls the background and foreground handlers when it pauses and resumes.
//
// One instance: the constructor makes the new object the instance that
// getInstance() answers (a second live instance replaces the first, with a
// log line); the destructor clears it. The host keeps the delegate for the
// whole process.
//
// The process also keeps the Java VM the host handed over when it loaded the
// library (null on the desktop, where there is none). The engine never uses
// it itself; host bridges that call into the VM read it from here.
//
// Main thread only.
#pragma once

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application object, or null.
    static Application* getInstance();

    // The launch: builds the first scene and runs it. Answers true when the
    // application is ready.
    virtual bool applicationDidFinishLaunching() = 0;
    // The host paused (the activity went to the background).
    virtual void applicationDidEnterBackground() {}
    // The host resumed.
    virtual void applicationWillEnterForeground() {}

    // Calls the launch handler the first time; answers its result.
    bool run();
    bool hasLaunched() const { return mLaunched; }

private:
    bool mLaunched = false;
    bool mLaunchResult = false;
};

// The Java VM handed over by the host (opaque here; null on the desktop).
void setJavaVM(void* vm);
void* getJavaVM();

}  // namespace engine
