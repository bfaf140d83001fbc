// The today reward: a video for one random gem or 100 coins.
#include "commonscreens/OmbraTools.h"
#include "commonscreens/RewardDialog.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisherscreens/OmbraGiftViews.h"
#include "publisherscreens/OmbraGrants.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

// Sets the size only. It does not set mBuilt, which init_OverrideThis checks before it builds
// anything.
ombraTodayReward::ombraTodayReward() { setContentLayerPosAndSize(LAYOUT_CENTER, Size(0.8f, 0.8f)); }

// The show flag is cleared as soon as the dialog is made, not when the reward is paid, so a player
// who closes it without watching has used it up as well. done runs later, from delayRemoveSelf,
// and not on a plain close.
ombraTodayReward::ombraTodayReward(int kind, std::function<void()> done) : mKind(kind), mDone(std::move(done)) {
    setContentLayerPosAndSize(LAYOUT_CENTER, Size(0.8f, 0.8f));
    PlayerData::getInstance()->setShowTodayRewardCount(false);
    mBuilt = true;
}

void ombraTodayReward::init_OverrideThis() {
    if (!mBuilt) return;
    engine::Node* layer = getContentLayer();
    if (engine::Sprite* dim = VUU::addSprite_FillParent(layer, "common/graybackground.png", -1)) {
        dim->setOpacity(150);
        dim->setColor(engine::Color3B(50, 50, 50));
    }
    engine::Sprite* panel =
        VUU::addSpriteStreched(layer, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.95f, 0.95f), 0);
    VUU::addLabel(layer, Localization::getStr("todayReward"), Vec2(0.5f, 0.85f), LAYOUT_CENTER, Size(0.3f, 0.25f), 10);
    if (mKind == KIND_COINS) {
        VUU::addSprite(layer, "ui/coins3.png", Vec2(0.4f, 0.5f), LAYOUT_CENTER, Size(0.5f, 0.35f), 10);
        VUU::addLabel(layer, Localization::getStr("givehundred"), Vec2(0.65f, 0.6f), Vec2(0.5f, 1.f),
                      Size(0.3f, 0.25f), 10);
    } else {
        VUU::addLabel(layer, Localization::getStr("randomGem"), Vec2(0.27f, 0.55f), Vec2(0.5f, 1.f),
                      Size(0.3f, 0.25f), 10);
        VUU::addLabel(layer, Localization::getStr("giveone"), Vec2(0.8f, 0.6f), Vec2(0.5f, 1.f), Size(0.3f, 0.25f),
                      10);
        // The three gems overlap, each 0.07 further right and one z lower (10, 9, 8), so the left
        // one lies on top.
        VUU::addSprite(layer, "gems/pisara_vihrea.png", Vec2(0.5f, 0.5f), LAYOUT_CENTER, Size(0.5f, 0.3f), 10);
        VUU::addSprite(layer, "gems/pisara_sin.png", Vec2(0.57f, 0.5f), LAYOUT_CENTER, Size(0.5f, 0.3f), 9);
        VUU::addSprite(layer, "gems/pisara_pun.png", Vec2(0.64f, 0.5f), LAYOUT_CENTER, Size(0.5f, 0.3f), 8);
    }
    if (VortButton* video = VUU::addVortButton(layer, "onlineaccount/accountbtn2.png", nullptr, this, BUTTON_VIDEO,
                                               Vec2(0.5f, 0.06f), LAYOUT_CENTER, Size(0.3f, 0.6f), 1))
        video->addButtonIconTextToCenter(Localization::getStr("getrw").c_str(), FONTSIZE::SIZE_9, LAYOUT_CENTER, 0.8f,
                                         0.7f);
    if (engine::Sprite* tv =
            VUU::addSprite(layer, "ui/telly.png", Vec2(0.35f, 0.1f), LAYOUT_CENTER, Size(0.15f, 0.15f), 8))
        tv->setRotation(30.f);
    // Placed on the panel's corner, or on the layer when the panel could not be made, so that the
    // dialog keeps a way out.
    VUU::addVortButton(panel ? static_cast<engine::Node*>(panel) : layer, "ui/close_button.png", nullptr, this,
                       BUTTON_CLOSE, Vec2(0.99f, 0.05f), LAYOUT_CENTER, Size(0.15f, 0.15f), 1);
    Audio::playSound(9);
}

void ombraTodayReward::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_CLOSE) {
        closeScreen();
        return;
    }
    if (id != BUTTON_VIDEO) return;
    // The host is asked even when no video is ready: it answers with one
    // when it can.
    OmbraJniCall::GetInstance()->playLUPOVideo(this, [](engine::Ref* self, float result) {
        // The host hands back the object passed as this, so the cast holds as long as the call
        // above passes an ombraTodayReward.
        auto* view = static_cast<ombraTodayReward*>(self);
        if (view->getKind() == KIND_GEM) view->GetGemsCallback(result);
        else view->GetMoreCoinsCallback(result);
    });
    // Logged for the press, before it is known whether the video was watched to its end.
    ombragrants::event(mKind == KIND_GEM ? "解锁第7关后主动式视频奖励弹出" : "签到后主动式视频奖励弹出");
}

// Both kinds share one path; what is paid is decided by mKind in delayRemoveSelf, not by which
// callback ran.
void ombraTodayReward::GetMoreCoinsCallback(float result) { scheduleReward(result); }
void ombraTodayReward::GetGemsCallback(float result) { scheduleReward(result); }

// Only a result of 0 counts as watched; after another result the dialog stays open and the button
// can be pressed again. mRewardScheduled makes a second result harmless, as when two presses both
// report 0: one reward is scheduled, not two.
void ombraTodayReward::scheduleReward(float result) {
    if (result != 0.f || mRewardScheduled || isClosing()) return;
    mRewardScheduled = true;
    runAction(engine::Sequence::create(engine::DelayTime::create(0.1f),
                                       engine::CallFunc::create([this] { delayRemoveSelf(); })));
}

void ombraTodayReward::delayRemoveSelf() {
    // Closed first, so that the reward dialog goes on the screen below;
    // held until the grant is done.
    engine::RefPtr<ombraTodayReward> keep(this);
    // Moved out and cleared before it is called, so it runs at most once, and the local copy stays
    // valid whatever the close does to the members.
    std::function<void()> done = std::move(mDone);
    mDone = nullptr;
    // A dialog that began to close during the 0.1 second wait is not closed twice, but the steps
    // after this line still run.
    if (!isClosing()) closeScreen();
    if (done) done();
    if (mKind == KIND_GEM) {
        PlayerData::getInstance()->setcheckGateNo(true);
        // One draw serves the grant, the log and the picture below. Drawing again for one of them
        // could show the player a different gem from the one granted.
        const int colour = RandomEngine::randomInt(0, 2);
        Gem gem;
        gem.colour = colour;
        gem.level = 0;
        ombragrants::gems(colour, 1);
        OmbraReportingInterface::GetInstance()->sendupLoadRewardLog(ombragrants::gemLogText(colour, 0), 1, colour,
                                                                    "解锁第7关后主动式视频奖励弹出");
        VortScene::addChildScreen_toBottomOfScreenHierarchy(
            RewardDialog::createRewardDialogWithDefaults(Localization::getStr("nice"),
                                                         "gems/" + SinglePlayerData::getSpriteForGem(gem), "+1",
                                                         Size(0.5f, 0.5f)),
            true);
    } else {
        // The coin branch opens no reward dialog of its own; the grant helper gets the amount
        // together with the log texts.
        PlayerData::getInstance()->setcheckFirstAfterSigned(true);
        ombragrants::coins(100, "签到后主动式视频奖励弹出", "签到后主动弹出视频广告送金币", "ombracoinsforwatchingad4");
    }
}
