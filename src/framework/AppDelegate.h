// The game's application delegate: what the engine runs when the host's
// first renderer init arrives, and what it tells when the host goes to the
// background and comes back.
//
// Launch, in order: paused := false; frame delta capped at 0.1 s; the
// game's services start (startServices); the director takes the graphics
// view, statistics off, frame interval 1/30 s; the platform bridges start
// (startPlatformBridges); "res" joins the resource search paths; the first
// scene is built (createStartScene); depth test off; the director runs the
// scene. The launch always answers true.
//
// Background: ignored with a log line when already paused; otherwise the
// director's frame loop stops, the game is told (pauseGame), paused := true,
// then afterPause. Foreground: nothing unless paused; otherwise the frame
// loop restarts, the game is told (resumeGame), paused := false, then
// afterResume.
//
// The hooks are virtual so that the launch sequence and the pause fan-out
// can be filled in without changing the handlers' order. Until then
// createStartScene builds a demo scene (a label and a placeholder picture)
// and the other hooks do nothing.
#pragma once

#include "engine/Application.h"

namespace engine {
class Scene;
}

class AppDelegate : public engine::Application {
public:
    static constexpr float kMaxFrameDelta = 0.1f;
    static constexpr double kFrameInterval = 1.0 / 30.0;
    static constexpr const char* kSearchPath = "res";

    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    bool isPaused() const { return paused; }

protected:
    // Launch hooks, in the order the launch calls them.
    virtual void startServices() {}
    virtual void startPlatformBridges() {}
    // The scene the director runs first (never null).
    virtual engine::Scene* createStartScene();

    // Lifecycle hooks: the game's pause and resume fan-out, and what follows
    // each once the paused flag has changed.
    virtual void pauseGame() {}
    virtual void afterPause() {}
    virtual void resumeGame() {}
    virtual void afterResume() {}

private:
    bool paused = false;
};

// The stand-in first scene: a title label over a placeholder button picture,
// on a dark background. The back key asks the host to end the program.
namespace demo {
constexpr const char* kTitle = "Arena";
constexpr const char* kPicture = "ui/blank_button2.png";
constexpr const char* kFont = "fonts/sapperpals_font.fnt";
constexpr int kLabelTag = 1;
constexpr int kPictureTag = 2;
engine::Scene* createScene();
}  // namespace demo
