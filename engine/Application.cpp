/*
 * Keeps the current application object and the host's Java VM pointer in file-level globals, and
 * lets run() launch once per object.
 */
#include "engine/Application.h"

#include "engine/Log.h"

namespace engine {

namespace {
Application* gInstance = nullptr;
void* gJavaVM = nullptr;
}  // namespace

Application::Application() {
    if (gInstance) log("Application: a second application object replaces the first");
    gInstance = this;
}

Application::~Application() {
    // An object that was already replaced leaves its successor registered.
    if (gInstance == this) gInstance = nullptr;
}

Application* Application::getInstance() { return gInstance; }

bool Application::run() {
    if (mLaunched) {
        log("Application: already running, launch not repeated");
        return mLaunchResult;
    }
    // Set before the handler runs, so a nested run() cannot launch again; it answers false.
    mLaunched = true;
    mLaunchResult = applicationDidFinishLaunching();
    return mLaunchResult;
}

void setJavaVM(void* vm) { gJavaVM = vm; }
void* getJavaVM() { return gJavaVM; }

}  // namespace engine
