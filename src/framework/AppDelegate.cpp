#include "framework/AppDelegate.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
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
#include "matchscreen/GameScreen.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/OnlineAccount.h"
#include "publisherscreens/OmbraFreeSuitData.h"
#include "publisherscreens/OmbrasignedMsg.h"
#include "wardrobe/Catalogue.h"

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
    VortScene::addTopmostVortScreen(new LoadingScreen(createFirstScreen), true);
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

VortScreenBase* createFirstScreen() {
    if (BuildVersion::isVortAdsEnabled()) {
        if (VortAds* ads = VortAds::getInstance(true)) ads->initIfNeeded();
    }
    initSounds(true);
    VUU::initVUU();
    VUU::setDefaultButtonTexture(startup::kDefaultButtonTexture);
    switch (Localization::getLanguage()) {
        case LANGUAGE_CHINESE: VUU::setDefaultFont(startup::kFontSimplifiedChinese); break;
        case LANGUAGE_CHINESE_TRADITIONAL: VUU::setDefaultFont(startup::kFontTraditionalChinese); break;
        default: VUU::setDefaultFont(startup::kFontDefault); break;
    }
    VUU::setDefaultButtonTextColor(engine::Color3B(255, 255, 255));
    VUU::setDefaultButtonSound(startup::kDefaultButtonSound);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    initValues(win.width, win.height);
    VortScreenBase::setMOGA_BUTTONS_ENABLED_BY_DEFAULT(true);
    Audio::getAudio()->playMusic(startup::kStartMusic);
    ITEMS::moveIndexesToNewVersionIfNeeded();
    OmbraJniCall::GetInstance()->TD_OnEvent(startup::kLaunchEvent);
    return new OnlineAccount();
}
