#include "framework/AppDelegate.h"

#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Font.h"
#include "engine/Log.h"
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
#include "app/AutoPlaySession.h"
#include "matchscreen/GameScreen.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisherscreens/OnlineAccount.h"
#include "publisher/OmbraFreeSuitData.h"
#include "publisher/OmbrasignedMsg.h"
#include "wardrobe/Catalogue.h"
#include "app/WardrobeStart.h"

namespace {
// The first screen of an autoplay run: the same set-up, then its match.
VortScreenBase* createFirstScreenForAutoPlay();
// The first screen of the desktop's wardrobe run: the same set-up, then the
// customisation screen.
VortScreenBase* createFirstScreenForWardrobe();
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
    if (!paused) return;
    engine::log("AppDelegate: returning to the foreground");
    engine::Director::getInstance()->startAnimation();
    resumeGame();
    paused = false;
    afterResume();
}

void AppDelegate::startServices() {
    OmbraJniCall::GetInstance()->init();
    OmbraReportingInterface::GetInstance()->sendSwitchRedeemcode(kChannelId);
}

void AppDelegate::startPlatformBridges() { GooglePlayServiceAndroid::getInstance(); }

engine::Scene* AppDelegate::createStartScene() {
    VortScene* scene = VortScene::getLastCreatedOrCreateNew();
    VortScene::disableTapJoyPointsRequestingOnResume(true);
    // An autoplay run (the desktop's --play) goes from the logo straight to
    // its match instead of the account screen.
    LoadingScreen::Factory first = createFirstScreen;
    if (autoplay::isRequested()) first = createFirstScreenForAutoPlay;
    // The desktop's --play wardrobe opens the customisation screen instead.
    if (wardrobestart::isRequested()) first = createFirstScreenForWardrobe;
    VortScene::addTopmostVortScreen(new LoadingScreen(first), true);
    return scene;
}

void AppDelegate::pauseGame() { VortScene::applicationDidEnterBackground(); }

void AppDelegate::afterPause() {
    const bool canSignToday = OmbrasignedMsg::GetInstance()->getCanSignToday();
    const bool freeSuitTaken = OmbraFreeSuitData::getInstance()->isTaken();
    OmbraJniCall::GetInstance()->registerLocalNotification(canSignToday, freeSuitTaken);
}

void AppDelegate::resumeGame() { VortScene::applicationWillEnterForeground(); }

void AppDelegate::afterResume() {
    OmbraJniCall* bridge = OmbraJniCall::GetInstance();
    if (bridge->hasReturnedToForegroundBefore()) {
        // Interstitials only where a break does not hurt: in the menus and
        // between the levels of the campaign and the quests.
        GameScreen* match = GameScreen::getInstance();
        if (!match || match->getGameType() == GameScreen::GAME_TYPE_CAMPAIGN ||
            match->getGameType() == GameScreen::GAME_TYPE_QUEST)
            bridge->InterstitialShow(nullptr, nullptr, true);
    }
    bridge->setReturnedToForegroundBefore();
}

void startup::setFontsForLanguage(int language) {
    const char* font = kFontDefault;
    if (language == LANGUAGE_CHINESE) font = kFontSimplifiedChinese;
    else if (language == LANGUAGE_CHINESE_TRADITIONAL) font = kFontTraditionalChinese;
    VUU::setDefaultFont(font);
    std::string ttf = kTTFFontDefault;
    if (font != kFontDefault) {
        const std::string face = engine::FontDescription::load(font).facePath;
        if (!face.empty()) ttf = face;
        else engine::log("Start-up: the face of %s is missing; system-font labels use %s", font, kTTFFontDefault);
    }
    VUU::setDefaultTTFFont(ttf);
}

namespace {

// The process-wide UI, audio and profile state every first screen needs.
void setUpForFirstScreen() {
    if (BuildVersion::isVortAdsEnabled()) {
        if (VortAds* ads = VortAds::getInstance(true)) ads->initIfNeeded();
    }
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
    ITEMS::moveIndexesToNewVersionIfNeeded();
    OmbraJniCall::GetInstance()->TD_OnEvent(startup::kLaunchEvent);
}

}  // namespace

VortScreenBase* createFirstScreen() {
    setUpForFirstScreen();
    return new OnlineAccount();
}

namespace {
VortScreenBase* createFirstScreenForAutoPlay() {
    setUpForFirstScreen();
    return autoplay::createFirstScreen();
}

VortScreenBase* createFirstScreenForWardrobe() {
    setUpForFirstScreen();
    return wardrobestart::createFirstScreen();
}
}  // namespace
