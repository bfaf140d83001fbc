/*
 * Runs the scene that the static functions share through mLastCreatedScene, with its topmost
 * screen as the head of the screen chain. Adding or replacing a screen creates the scene when
 * there is none, while the screen lookups then return null. Each frame update counts online time,
 * sends a pending offer wall request and drives sounds and tasks. Going to the background or
 * foreground is passed to the screens first, then to audio and the service bridges; the return to
 * the foreground also sets the flag that update turns into an offer wall request.
 */
#include "framework/VortScene.h"

#include "engine/Actions.h"
#include "engine/Log.h"
#include "framework/AbstractTapJoyInterface.h"
#include "framework/AppHooks.h"
#include "framework/Audio.h"
#include "framework/FacebookInterface.h"
#include "framework/GoogleAnalyticsInterface.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/HTMLHelper.h"
#include "framework/RandomEngine.h"
#include "framework/SavedGames.h"
#include "framework/TaskManager.h"
#include "framework/VUU.h"
#include "framework/VortAds.h"
#include "framework/VortMoga.h"
#include "framework/VortScreenBase.h"

VortScene* VortScene::mLastCreatedScene = nullptr;
bool VortScene::sOfferWallRefreshDisabled = false;

namespace {
// Scene time between two online-time reports, in seconds.
constexpr float kOnlineTimeReportInterval = 60.f;
}  // namespace

VortScene* VortScene::create() {
    auto* scene = new VortScene();
    scene->autorelease();
    // A plain pointer that holds no reference, which is why the destructor clears it. A second
    // create makes the static functions act on the new scene, which starts without a screen.
    mLastCreatedScene = scene;
    return scene;
}

VortScene* VortScene::getInstance() { return getLastCreatedOrCreateNew(); }

VortScene* VortScene::getLastCreatedOrCreateNew() { return mLastCreatedScene ? mLastCreatedScene : create(); }

bool VortScene::isInitialized() { return mLastCreatedScene != nullptr; }

VortScene::VortScene() {
    scheduleUpdate();
    RandomEngine::init();
}

VortScene::~VortScene() {
    // Compared first, because a newer scene may have taken over and must stay registered when an
    // older one is deleted.
    if (mLastCreatedScene == this) mLastCreatedScene = nullptr;
}

// --- the chain --------------------------------------------------------------------

void VortScene::addTopmostVortScreen(VortScreenBase* screen, bool initialise) {
    // Tested before the scene lookup, so a null screen does not create a scene.
    if (!screen) {
        ENGINE_ASSERT(false, "VortScene::addTopmostVortScreen: no screen given");
        return;
    }
    VortScene* scene = getLastCreatedOrCreateNew();
    VortScreenBase* old = scene->mTopmostVortScreen;
    if (old) ENGINE_ASSERT(false, "trying to add topmost vort screen, but mTopmostVortScreen already exists!");
    // Runs before the scene names the new screen: during it getTopmostVortScreen still gives the
    // old screen, or null in a replacement.
    if (initialise) screen->initTopmostVortScreen();
    // Set before the old screen is closed, so that a forgetTopmostVortScreen call from the old one
    // no longer matches and leaves the new screen in place.
    scene->mTopmostVortScreen = screen;
    scene->addChild(screen);
    screen->addedAsChildScreen();
    // A second topmost screen would leave the first attached for ever, out of
    // the chain: close it as a replacement does.
    if (old && old != screen) old->closeScreen();
}

void VortScene::replaceTopmostVortScreen(VortScreenBase* screen, bool initialise) {
    VortScene* scene = getLastCreatedOrCreateNew();
    VortScreenBase* old = scene->mTopmostVortScreen;
    // Cleared so that addTopmostVortScreen finds no existing screen; otherwise it would assert and
    // close the old one itself.
    scene->mTopmostVortScreen = nullptr;
    addTopmostVortScreen(screen, initialise);
    if (old && old != screen) old->closeScreen();
}

void VortScene::addChildScreen_toBottomOfScreenHierarchy(VortScreenBase* screen, bool initialise) {
    VortScene* scene = getLastCreatedOrCreateNew();
    // The initialise argument counts only when the chain is empty and the screen becomes the
    // topmost one.
    if (scene->mTopmostVortScreen)
        scene->mTopmostVortScreen->addChildScreen(screen);
    else
        addTopmostVortScreen(screen, initialise);
}

VortScreenBase* VortScene::getTopmostVortScreen() {
    return mLastCreatedScene ? mLastCreatedScene->mTopmostVortScreen : nullptr;
}

VortScreenBase* VortScene::getChildmostScreen() {
    VortScreenBase* s = getTopmostVortScreen();
    // From here the child links are followed to the end: in a chain A, B, C the result is C, and a
    // lone topmost screen is its own answer.
    if (!s) return nullptr;
    while (s->getChildScreen()) s = s->getChildScreen();
    return s;
}

void VortScene::forgetTopmostVortScreen(VortScreenBase* screen) {
    // The comparison keeps a screen that has already been replaced from wiping its successor.
    if (mLastCreatedScene && mLastCreatedScene->mTopmostVortScreen == screen)
        mLastCreatedScene->mTopmostVortScreen = nullptr;
}

// --- per frame ----------------------------------------------------------------------

void VortScene::update(float dt) {
    mOnlineTimeAccumulator += dt;
    // The count restarts at 0 and the excess is not carried over: 59.99 plus a frame of 0.02
    // reports 60 and continues from 0, not from 0.01. The restart happens even when no hook is
    // set.
    if (mOnlineTimeAccumulator >= kOnlineTimeReportInterval) {
        if (appHooks().reportOnlineTime) appHooks().reportOnlineTime(static_cast<int>(kOnlineTimeReportInterval));
        mOnlineTimeAccumulator = 0.f;
    }
    // The flag starts out true, so the first update of a new scene asks as well. While refreshing
    // is disabled the flag stays set, and the request goes out in the first update after it is
    // enabled again.
    if (mFlags.offerWallRefreshRequested && !sOfferWallRefreshDisabled) {
        mFlags.offerWallRefreshRequested = false;
        if (AbstractTapJoyInterface* offerWall = AbstractTapJoyInterface::getTapjoyInterface())
            offerWall->requestTapJoyPointsFromTheServer();
    }
    if (Audio::isAudioInitialized()) Audio::getAudio()->playSoundsForThisFrame(dt);
    if (TaskManager::isTaskManagerInitialized()) TaskManager::getInstance()->updateTasks(dt);
}

// --- toast ----------------------------------------------------------------------------

void VortScene::showVortToast(const std::string& text, float seconds) {
    VortScreenBase* screen = getChildmostScreen();
    if (!screen) return;
    engine::Sprite* bg = VUU::addSprite(screen, "common/toastbg.png", engine::Vec2(0.5f, 0.5f),
                                        engine::Vec2(0.5f, 0.5f), engine::Size(0.5f, 0.2f), 100000);
    if (!bg) return;
    bg->setOpacity(220);
    engine::Label* label = VUU::addLabel(bg, text, engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f),
                                         engine::Size(0.9f, 0.9f), 1, false, engine::TextHAlignment::CENTER);
    // With seconds = 2 the toast waits 2 s, fades for 1.5 s and is removed after 3.5 s.
    bg->runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::FadeTo::create(1.5f, 0),
                                           engine::RemoveSelf::create()));
    // The label runs the same wait and fade in step with the background. It needs no removal of
    // its own, being a child of the background.
    if (label)
        label->runAction(
            engine::Sequence::create(engine::DelayTime::create(seconds), engine::FadeTo::create(1.5f, 0)));
}

// --- lifecycle --------------------------------------------------------------------------

void VortScene::applicationDidEnterBackground_InGameOnlyHax() {
    if (!mLastCreatedScene) return;
    // The link to the next screen is read after the call, so a screen must still exist when its
    // own handler returns.
    for (VortScreenBase* s = mLastCreatedScene->mTopmostVortScreen; s; s = s->getChildScreen())
        s->applicationDidEnterBackground();
    doPauseHaxForMusic();
}

void VortScene::applicationWillEnterForeground_InGameOnlyHax() {
    if (!mLastCreatedScene) return;
    for (VortScreenBase* s = mLastCreatedScene->mTopmostVortScreen; s; s = s->getChildScreen())
        s->applicationWillEnterForeground();
    // Only a request: update sends it on a later frame instead of in the middle of the resume.
    mLastCreatedScene->mFlags.offerWallRefreshRequested = true;
}

// Without a scene only the screen part is skipped; audio and the bridges are still paused.
void VortScene::applicationDidEnterBackground() {
    applicationDidEnterBackground_InGameOnlyHax();
    Audio::applicationDidEnterBackground(false);
    engine::log("starting JNI pause");
    GoogleAnalyticsInterface::staticPause();
    FacebookInterface::staticPause();
    GooglePlayServiceAndroid::staticPause();
    VortAds2Interface::staticPause();
    AbstractTapJoyInterface::staticPause();
    if (TaskManager::isTaskManagerInitialized()) TaskManager::staticPause();
    VortMoga::staticPause();
    SavedGames::staticPause();
    HTMLHelper::staticPause();
    engine::log("JNI pause finished");
}

// Keeps the order of the pause instead of reversing it, so the screens' foreground handlers run
// before audio and the bridges have been told to resume.
void VortScene::applicationWillEnterForeground() {
    applicationWillEnterForeground_InGameOnlyHax();
    Audio::applicationWillEnterForeground(false);
    engine::log("starting JNI resume");
    GoogleAnalyticsInterface::staticResume();
    FacebookInterface::staticResume();
    GooglePlayServiceAndroid::staticResume();
    VortAds2Interface::staticResume();
    AbstractTapJoyInterface::staticResume();
    if (TaskManager::isTaskManagerInitialized()) TaskManager::statisResume();
    VortMoga::staticResume();
    SavedGames::staticResume();
    HTMLHelper::staticResume();
    engine::log("JNI resume finished");
}

void VortScene::applicationDestroyed() { engine::log("VortScene::applicationDestroyed"); }

// The setting is static and therefore outlives any single scene.
void VortScene::disableTapJoyPointsRequestingOnResume(bool disable) { sOfferWallRefreshDisabled = disable; }
