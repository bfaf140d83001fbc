/*
 * Launches the game and carries it through pauses. Launch configures the director and runs a scene
 * whose top screen holds a factory; that factory later does the UI, audio and profile set-up and
 * answers the first real screen. The paused flag pairs one background handling with one foreground
 * handling. Hooks into the upper layers are tested before each call, because a hook may be unset.
 */
#include "framework/AppDelegate.h"

#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Font.h"
#include "engine/Log.h"
#include "framework/AppHooks.h"
#include "framework/Audio.h"
#include "framework/BuildVersion.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/LoadingScreen.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortAds.h"
#include "framework/VortLayout.h"
#include "framework/VortScene.h"
#include "framework/VortScreenBase.h"

namespace {
// The process-wide UI, audio and profile state every first screen needs.
void setUpForFirstScreen();
}  // namespace

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
    VortScene::applicationDestroyed();
    engine::log("AppDelegate: application destroyed");
}

bool AppDelegate::applicationDidFinishLaunching() {
    paused = false;
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = engine::GLView::getInstance();

    director->setMaxFrameDelta(kMaxFrameDelta);
    startServices();

    director->setOpenGLView(view);
    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);
    startPlatformBridges();

    engine::FileUtils::getInstance()->addSearchPath(kSearchPath);

    engine::Scene* scene = createStartScene();
    director->setDepthTest(false);
    director->runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // A repeated background event ends here, so the fan-out and the notification registration run
    // once per pause.
    if (paused) {
        engine::log("AppDelegate: already paused");
        return;
    }
    engine::log("AppDelegate: entering the background");
    engine::Director::getInstance()->stopAnimation();
    pauseGame();
    paused = true;
    afterPause();
}

void AppDelegate::applicationWillEnterForeground() {
    // Launch clears the flag, so a foreground event that arrives before the first background event
    // restarts nothing.
    if (!paused) return;
    engine::log("AppDelegate: returning to the foreground");
    engine::Director::getInstance()->startAnimation();
    resumeGame();
    paused = false;
    afterResume();
}

void AppDelegate::startServices() {
    if (appHooks().startPublisherServices) appHooks().startPublisherServices(kChannelId);
}

void AppDelegate::startPlatformBridges() { GooglePlayServiceAndroid::getInstance(); }

engine::Scene* AppDelegate::createStartScene() {
    VortScene* scene = VortScene::getLastCreatedOrCreateNew();
    VortScene::disableTapJoyPointsRequestingOnResume(true);
    // A desktop run (an autoplay match, the wardrobe) goes from the logo
    // straight to its own first screen, after the same set-up, instead of
    // the account screen.
    LoadingScreen::Factory first = createFirstScreen;
    // Two tests are needed: the hook may be unset, and a set hook may answer an empty factory. In
    // both cases first stays createFirstScreen.
    if (appHooks().firstScreenOfRun) {
        if (LoadingScreen::Factory run = appHooks().firstScreenOfRun()) {
            // run is captured by copy because the screen calls this lambda after the enclosing
            // block, and run with it, is gone.
            first = [run] {
                setUpForFirstScreen();
                return run();
            };
        }
    }
    VortScene::addTopmostVortScreen(new LoadingScreen(first), true);
    return scene;
}

void AppDelegate::pauseGame() { VortScene::applicationDidEnterBackground(); }

void AppDelegate::afterPause() {
    if (appHooks().registerLocalNotifications) appHooks().registerLocalNotifications();
}

void AppDelegate::resumeGame() { VortScene::applicationWillEnterForeground(); }

void AppDelegate::afterResume() {
    if (appHooks().showInterstitialOnReturn) appHooks().showInterstitialOnReturn();
}

void startup::setFontsForLanguage(int language) {
    const char* font = kFontDefault;
    if (language == LANGUAGE_CHINESE) font = kFontSimplifiedChinese;
    else if (language == LANGUAGE_CHINESE_TRADITIONAL) font = kFontTraditionalChinese;
    VUU::setDefaultFont(font);
    std::string ttf = kTTFFontDefault;
    // This compares pointers, not text: font still equals kFontDefault unless a Chinese branch
    // replaced it. For those languages the face path of the bitmap font is used, and an empty path
    // keeps kTTFFontDefault.
    if (font != kFontDefault) {
        const std::string face = engine::FontDescription::load(font).facePath;
        if (!face.empty()) ttf = face;
        else engine::log("Start-up: the face of %s is missing; system-font labels use %s", font, kTTFFontDefault);
    }
    VUU::setDefaultTTFFont(ttf);
}

namespace {

void setUpForFirstScreen() {
    if (BuildVersion::isVortAdsEnabled()) {
        if (VortAds* ads = VortAds::getInstance(true)) ads->initIfNeeded();
    }
    // The sound table has to be registered before a sound is requested. Preloading asserts when
    // the same audio manager is asked twice, so this set-up is meant to run once per audio
    // instance.
    initSounds(true);
    VUU::initVUU();
    VUU::setDefaultButtonTexture(startup::kDefaultButtonTexture);
    startup::setFontsForLanguage(Localization::getLanguage());
    VUU::setDefaultButtonTextColor(engine::Color3B(255, 255, 255));
    VUU::setDefaultButtonSound(startup::kDefaultButtonSound);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    initValues(win.width, win.height);
    VortScreenBase::setMOGA_BUTTONS_ENABLED_BY_DEFAULT(true);
    Audio::getAudio()->playMusic(startup::kStartMusic);
    if (appHooks().migrateProfile) appHooks().migrateProfile();
    if (appHooks().sendLaunchEvent) appHooks().sendLaunchEvent(startup::kLaunchEvent);
}

}  // namespace

VortScreenBase* createFirstScreen() {
    setUpForFirstScreen();
    // The set-up has already run when the hook is missing; the caller then gets null and has to
    // handle it.
    return appHooks().createAccountScreen ? appHooks().createAccountScreen() : nullptr;
}
