/*
 * Turns the host's advert reports into coins during the scene's frames. The static entries only
 * record state on the singleton, while update measures the time and makes the payout, so nothing
 * is paid until initListener has attached the node to a scene. The payout adds a toast and falling
 * coins where there is a scene to show them, then credits the profile.
 */
#include "menus/BillingListener.h"

#include <string>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/SceneHelperNode.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace {

BillingListener* gListener = nullptr;

// One above the rain, so the coins fall behind the amount.
constexpr int kToastZ = 1000000;
constexpr int kRainZ = 999999;
constexpr int kRainCoins = 20;
constexpr int kRainSounds = 10;

}  // namespace

BillingListener* BillingListener::getBillingListener() {
    // The reference of `new` is the singleton's own.
    if (!gListener) gListener = new BillingListener();
    return gListener;
}

// Clearing the pointer lets the next getBillingListener build a fresh node with its timer stopped
// and no closed mark.
void BillingListener::deleteBillingListenerForDEBUG() {
    if (!gListener) return;
    gListener->unscheduleUpdate();
    scenehelper::destroy(gListener);
    gListener = nullptr;
}

void BillingListener::onAdDisplayedNATIVE() { getBillingListener()->startAdTimer(); }

void BillingListener::onAdClosedNATIVE(bool giveReward) { getBillingListener()->adClosed(giveReward); }

int BillingListener::coinsForWatchTime(float seconds) {
    if (seconds <= 5.f) return 10;
    if (seconds >= 30.f) return 100;
    // The cast drops the fraction: 15 s gives 5 + 47.5 = 52.5, so 52 coins. Just past 5 s the
    // result steps from 10 to 20, and at 30 s the formula would reach the same 100 as the cap.
    return static_cast<int>(5.0 + 95.0 * static_cast<double>(seconds) / 30.0);
}

// Can be called repeatedly. The flag is set only once the node has a parent, so a call made before
// a scene exists does nothing and a later one tries again.
void BillingListener::initListener() {
    if (mUpdateScheduled) return;
    if (!VortScene::isInitialized()) return;
    scenehelper::attach(this);
    mUpdateScheduled = getParent() != nullptr;
}

void BillingListener::startAdTimer() {
    mWatchTime = 0.f;
    mTimerRunning = true;
}

void BillingListener::adClosed(bool giveReward) {
    if (!mTimerRunning) engine::log("BillingListener: an advert closed before its timer ran; it ends the next timer");
    // Two closes before the next update count as one, with the later giveReward.
    mVideoClosed = true;
    mGiveReward = giveReward;
}

void BillingListener::update(float dt) {
    if (!mTimerRunning) return;
    // Added before the closed mark is checked, so the closing frame's time counts too.
    mWatchTime += dt;
    if (!mVideoClosed) return;
    mVideoClosed = false;
    endAdTimerAndShowNormalReward(mGiveReward);
}

void BillingListener::endAdTimerAndShowNormalReward(bool giveReward) {
    engine::log("BillingListener::endAdTimerAndShowNormalReward givereward: %d", giveReward ? 1 : 0);
    if (giveReward) {
        const int coins = coinsForWatchTime(mWatchTime);
        if (VortScene::isInitialized()) {
            VortScene* scene = VortScene::getLastCreatedOrCreateNew();
            // The default texture is shared by later text buttons, so it is borrowed for the toast
            // and put back.
            const std::string texture = VUU::getDefaultButtonTexture();
            VUU::setDefaultButtonTexture("ui/coinsreward_bg.png");
            VortButton* toast =
                VUU::addTextButton(scene, Localization::getStrReplaceInt("coinsforwatchingad", "%d", coins),
                                   Vec2(0.5f, 0.8f), LAYOUT_CENTER, Size(0.3f, 0.25f), kToastZ, nullptr,
                                   TOAST_BUTTON_ID);
            VUU::setDefaultButtonTexture(texture);
            if (toast) {
                toast->setEnabled(false);
                // ScaleTo sets an absolute scale, so the pulses are multiples of the scale the
                // layout gave. The toast lasts 4 x 0.3 + 2 = 3.2 s.
                const float s = toast->getScale();
                const float rise = engine::Director::getInstance()->getWinSize().height * 0.2f;
                toast->runAction(engine::Sequence::create({
                    engine::ScaleTo::create(0.3f, s * 1.2f), engine::ScaleTo::create(0.3f, s),
                    engine::ScaleTo::create(0.3f, s * 1.2f), engine::ScaleTo::create(0.3f, s),
                    engine::Spawn::create(engine::MoveBy::create(2.f, Vec2(0.f, rise)),
                                          engine::ScaleTo::create(2.f, s * 1.3f), engine::FadeOut::create(2.f)),
                    engine::RemoveSelf::create(),
                }));
            }
            playCoinRain();
        }
        // Outside the scene check, so the coins are credited even when nothing can be shown.
        PlayerData::getInstance()->modifyCoins(coins, true);
        engine::log("BillingListener::endAdTimerAndShowNormalReward rewarded, all ok.");
    }
    mWatchTime = 0.f;
    mTimerRunning = false;
}

void BillingListener::playCoinRain() {
    if (!VortScene::isInitialized()) return;
    VortScene* scene = VortScene::getLastCreatedOrCreateNew();
    const Size win = engine::Director::getInstance()->getWinSize();
    for (int i = 0; i < kRainCoins; ++i) {
        const float size = RandomEngine::randomFloat(0.07f, 0.12f);
        engine::Sprite* coin = VUU::addSprite(scene, "ui/coin.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(size, size), kRainZ);
        if (!coin) continue;
        coin->setPosition(Vec2(RandomEngine::randomFloat(0.f, 1.f) * win.width,
                               RandomEngine::randomFloat(1.05f, 1.45f) * win.height));
        // Bigger coins fall faster: size 0.12 takes about 1.7 s, 0.07 about 2.9 s.
        const float duration = 0.2f / size;
        const Vec2 to(coin->getPositionX() + RandomEngine::randomFloat(-0.1f, 0.1f) * win.width, -0.05f * win.height);
        coin->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::EaseIn::create(engine::MoveTo::create(duration, to), 2.f),
                                  engine::RotateBy::create(duration, RandomEngine::randomFloat(60.f, 923.f))),
            engine::RemoveSelf::create()));
    }
    for (int i = 0; i < kRainSounds; ++i)
        Audio::playSoundWithDelay(SOUND_KLIRR, 0.08f * static_cast<float>(i), RandomEngine::randomFloat(0.8f, 1.f),
                                  0.8f + 0.02f * static_cast<float>(i));
}
