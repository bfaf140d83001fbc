// The game's application delegate: what the engine runs when the host's
// first renderer init arrives, what it tells when the host goes to the
// background and comes back, and the factory of the first real screen.
//
// Launch, in order: paused := false; frame delta capped at 0.1 s; the
// publisher services start (startServices: the SDK bridge in the logged-out
// state, the reporting client, the redeem-code check for the channel); the
// director takes the graphics view, statistics off, frame interval 1/30 s;
// the games-service bridge is created (startPlatformBridges); "res" joins the
// resource search paths; the one VortScene is built with the logo screen on
// it (createStartScene); depth test off; the director runs the scene. The
// launch always answers true.
//
// Background: ignored with a log line when already paused; otherwise the
// director's frame loop stops, the scene's fan-out tells the screens, audio
// and the host bridges (pauseGame), paused := true, then the local
// notifications are registered with the publisher bridge (afterPause).
// Foreground: nothing unless paused; otherwise the frame loop restarts, the
// fan-out runs (resumeGame), paused := false, then afterResume: from the
// second return to the foreground on, an interstitial is asked for when no
// match is on screen or the match is a campaign or quest level.
//
// The hooks are virtual so that a test can look at the engine between the
// steps; the handlers fix their order. What they ask of the publisher
// services, the profile and the match screen goes through the application's
// hooks (framework/AppHooks.h).
#pragma once

#include "engine/Application.h"

namespace engine {
class Scene;
}
class VortScreenBase;

class AppDelegate : public engine::Application {
public:
    static constexpr float kMaxFrameDelta = 0.1f;
    static constexpr double kFrameInterval = 1.0 / 30.0;
    static constexpr const char* kSearchPath = "res";
    // The distribution channel of this edition.
    static constexpr const char* kChannelId = "qx013";

    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    bool isPaused() const { return paused; }

protected:
    // Launch hooks, in the order the launch calls them.
    virtual void startServices();
    virtual void startPlatformBridges();
    // The scene the director runs first (never null): the one VortScene with
    // the logo screen, whose factory is createFirstScreen, as topmost screen.
    virtual engine::Scene* createStartScene();

    // Lifecycle hooks: the scene's pause and resume fan-out, and what follows
    // each once the paused flag has changed.
    virtual void pauseGame();
    virtual void afterPause();
    virtual void resumeGame();
    virtual void afterResume();

private:
    bool paused = false;
};

// Settings of the first screen's factory.
namespace startup {
constexpr const char* kDefaultButtonTexture = "ui/blank_button2.png";
constexpr const char* kFontSimplifiedChinese = "fonts/sapperpals_china.fnt";
constexpr const char* kFontTraditionalChinese = "fonts/sapperpals_tw_font.fnt";
constexpr const char* kFontDefault = "fonts/sapperpals_font.fnt";
// The system-font name of languages written in Latin or Cyrillic letters.
constexpr const char* kTTFFontDefault = "verdana";
constexpr int kDefaultButtonSound = 0;
constexpr const char* kStartMusic = "music/SapperpalsTheme2.ogg";
// The analytics event that marks one launch of the game. A setting of the
// publisher edition: its data platform counts launches by this text
// ("game launch").
constexpr const char* kLaunchEvent = "游戏启动";

// The bitmap font of a language (kFont...) becomes the default font of
// labels and buttons; system-font labels (HUD messages, chat rows, names)
// draw the Chinese languages with the face of their bitmap font, which
// carries the Chinese characters, and every other language with
// kTTFFontDefault.
void setFontsForLanguage(int language);
}  // namespace startup

// The start-up factory the logo screen calls on its second update: sets up
// the process-wide UI, audio and profile state and answers the first real
// screen (the publisher's account screen, from AppHooks::createAccountScreen),
// not yet in the chain.
VortScreenBase* createFirstScreen();
