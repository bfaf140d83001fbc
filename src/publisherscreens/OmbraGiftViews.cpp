// The free-suit, returning-player and luxury gift views.
#include "publisherscreens/OmbraGiftViews.h"

#include "commonscreens/HostMessageBox.h"
#include "commonscreens/OmbraTipsView.h"
#include "commonscreens/OmbraTools.h"
#include "commonscreens/ombraNetLoadingDialog.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraFreeSuitData.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/OmbraRewardReplies.h"
#include "publisherscreens/OmbraGrants.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/ItemType.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

namespace giftviews {

// Order -1 puts the picture behind what the views add at 0 and above; opacity 150 of 255 lets the
// screen below show through.
void addDim(engine::Node* layer) {
    if (engine::Sprite* dim = VUU::addSprite_FillParent(layer, "common/graybackground.png", -1)) {
        dim->setOpacity(150);
        dim->setColor(engine::Color3B(50, 50, 50));
    }
}

// The picture of a video gift with its video (10) and close (11) buttons.
void buildVideoGift(VortScreenBase* view, const char* picture) {
    engine::Node* layer = view->getContentLayer();
    addDim(layer);
    engine::Sprite* art = VUU::addSprite_FillParent(layer, picture, 0);
    // Without the picture the buttons go straight on the layer, so the view can still be used and
    // closed.
    engine::Node* on = art ? static_cast<engine::Node*>(art) : layer;
    // The ids 10 and 11 come back through the view's vortButtonPressed_OverrideThis, so a view
    // built here needs its BUTTON_VIDEO and BUTTON_CLOSE at these values.
    VUU::addVortButton(on, "ui/btn_free_video.png", nullptr, view, 10, Vec2(0.65f, 0.06f), LAYOUT_CENTER,
                       Size(0.3f, 0.6f), 10);
    VUU::addVortButton(on, "ui/close_button_red.png", nullptr, view, 11, Vec2(0.97f, 0.88f), LAYOUT_CENTER,
                       Size(0.15f, 0.15f), 10);
    Audio::playSound(9);
}

}  // namespace giftviews

using giftviews::addDim;

// --- free suit ------------------------------------------------------------------------------------

OmbraFreeSuitView::OmbraFreeSuitView(std::function<void()> done) : mDone(std::move(done)) {
    setContentLayerPosAndSize(LAYOUT_CENTER, Size(0.8f, 0.8f));
}

// The view named itself as owner when it showed the loading display; this withdraws the pointer
// before the view is gone, in case a claim is still unanswered.
OmbraFreeSuitView::~OmbraFreeSuitView() { ombraNetLoadingDialog::GetInstance()->forgetOwner(this); }

void OmbraFreeSuitView::init_OverrideThis() { giftviews::buildVideoGift(this, "bg/freesuit.png"); }

void OmbraFreeSuitView::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_CLOSE) {
        closeScreen();
        return;
    }
    if (id != BUTTON_VIDEO) return;
    OmbraJniCall::GetInstance()->playLUPOVideo(this, [](engine::Ref* self, float result) {
        static_cast<OmbraFreeSuitView*>(self)->videoFreesuitCallBack(result);
    });
    ombragrants::event("点击免费套装领取按钮");
}

void OmbraFreeSuitView::videoFreesuitCallBack(float result) {
    // Only the result 0 leads to a claim. The view may have been closed while the video ran, and
    // then nothing is sent.
    if (result != 0.f || isClosing()) return;
    sendUpdateFreeSuitDate();
}

void OmbraFreeSuitView::sendUpdateFreeSuitDate() {
    // One claim at a time: the flag is set before the request and cleared first thing in the
    // reply, so a second video ending in between sends nothing.
    if (mClaimInFlight) return;
    mClaimInFlight = true;
    ombraNetLoadingDialog::GetInstance()->displayLoading_str("", true, true, this);
    rewardreplies::postCommon(OmbraFreeSuitData::CLAIM_PATH, "sendbindingmsg", this,
                              [](engine::Ref* self, const engine::HttpResponse& r) {
                                  static_cast<OmbraFreeSuitView*>(self)->ResUpdateFreeSuitDataCallBack(&r);
                              });
}

void OmbraFreeSuitView::ResUpdateFreeSuitDataCallBack(const engine::HttpResponse* reply) {
    // The flag and the loading display are reset before the reply is judged, so each early return
    // below leaves the view ready for another try, which starts with the video again.
    mClaimInFlight = false;
    ombraNetLoadingDialog::GetInstance()->notDisplayLoading_str(this);
    const RewardReply r = rewardreplies::read(reply, "ResUpdateFreeSuitDataCallBack");
    if (r.transportFailed) {
        OmbraReportingInterface::ShowNetError(16, true, nullptr);
        return;
    }
    if (!r.isObject) return;
    // Code 1023 leaves the view open without a message; the other codes that are not 1000 close
    // it.
    if (r.code == 1023) return;
    if (r.code != 1000) {
        closeScreen();
        return;
    }
    if (!r.dataIsObject) return;
    // A reply without updateInfo reads as 0 and is handled as not booked.
    if (r.updateInfo.value_or(0) != 1) {
        // The server did not book the claim: the gift stays to be taken.
        addChildScreen(new OmbraTipsView("获取失败,请稍后重试", 2.6f, nullptr));
        return;
    }
    ombragrants::event("成功领取免费套装奖励");
    OmbraFreeSuitData::getInstance()->setAvailable(false);
    // Closed before the opener is called back: the reward view it opens
    // goes on the opener, not on this closing view.
    engine::RefPtr<OmbraFreeSuitView> keep(this);
    // The callback is moved to a local so that it can be run after the close without touching the
    // member. A moved-from std::function has no specified content, so mDone is set to null
    // explicitly, and a later call would find nothing to run.
    std::function<void()> done = std::move(mDone);
    mDone = nullptr;
    if (!isClosing()) closeScreen();
    if (done) done();
}

OmbraFreeSuitRewardView::OmbraFreeSuitRewardView(std::function<void()> done) : mDone(std::move(done)) {
    setContentLayerPosAndSize(LAYOUT_CENTER, Size(1.f, 1.f));
    OmbraFreeSuitData::getInstance()->setTaken(true);
}

// Builds the object by hand; both values are integers, so nothing needs escaping. Type 3 and id 7
// give {"type":3,"id":7}.
std::string OmbraFreeSuitRewardView::convertJson(int type, int id) {
    return "{\"type\":" + std::to_string(type) + ",\"id\":" + std::to_string(id) + "}";
}

// Hands out the reward while it draws, so it must run once per claim: on a second run the pieces
// would all be unlocked already and be paid in coins, 500 + 1000 + 1000 + 500 + 1000 = 4000.
void OmbraFreeSuitRewardView::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    addDim(layer);
    engine::Sprite* panel =
        VUU::addSpriteStreched(layer, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.7f, 0.7f), 0);
    engine::Node* on = panel ? static_cast<engine::Node*>(panel) : layer;
    if (engine::Label* title = VUU::addLabel(on, "恭喜获得", Vec2(0.5f, 0.8f), LAYOUT_CENTER, Size(0.7f, 0.25f), 10))
        title->setColor(engine::Color3B(191, 255, 55));

    // One piece of the suit with both of its outcomes: the text when it gets unlocked, and the
    // text and coins when the player has it already. The amount stands in the text and in coins
    // separately, so a change must be made to both.
    struct Piece {
        int type;
        int id;
        const char* unlocked;
        const char* owned;
        int coins;
    };
    static const Piece kPieces[] = {
        {ITEMTYPE_GREETINGS, 2, "对话框 + 1,", "500金币,", 500}, {ITEMTYPE_BODIES, 7, "衣服 + 1,", "1000金币,", 1000},
        {ITEMTYPE_HEADS, 2, "面部 + 1\n", "1000金币\n", 1000},   {ITEMTYPE_HAIRS, 3, "头发 + 1,", "500金币,", 500},
        {ITEMTYPE_HATS, 6, "帽子 + 1", "1000金币", 1000},
    };
    std::string list = "[";
    mCoins = 0;
    mShownText.clear();
    for (const Piece& p : kPieces) {
        // A locked piece is unlocked and put in the upload list; one already owned adds its coins
        // instead. A player who owns the head and the hat gets three pieces uploaded and 1000 +
        // 1000 = 2000 coins.
        if (ITEMS::isItemLocked(p.type, p.id)) {
            ITEMS::setItemLocked(p.type, p.id, false);
            mShownText += p.unlocked;
            list += convertJson(p.type, p.id) + ",";
        } else {
            mShownText += p.owned;
            mCoins += p.coins;
        }
    }
    // With nothing unlocked the list is just "[", one character, and no upload is made. One entry
    // alone is longer than 5, and then the comma after the last entry is swapped for the closing
    // bracket to make a valid JSON array.
    if (list.size() > 5) {
        list.pop_back();
        list += "]";
        mUpload = list;
        engine::log("suitstr = %s", list.c_str());
        OmbraReportingInterface::GetInstance()->uploadDecorateInfo(list);
    }
    if (mCoins > 0) {
        ombragrants::coins(mCoins, "免费套装奖励", "免费套装奖励");
    } else {
        PlayerData::getInstance()->modifyCoins(0, true);
    }
    VUU::addLabelMultiLine(on, mShownText, Vec2(0.5f, 0.45f), LAYOUT_CENTER, Size(0.6f, 0.1f), 10, false,
                           engine::TextHAlignment::CENTER);
    VUU::addVortButton(on, "ui/button_ok.png", nullptr, this, BUTTON_OK, Vec2(0.95f, 0.1f), LAYOUT_CENTER,
                       Size(0.08f, 1.f), 10);
    Audio::playSound(9);
}

void OmbraFreeSuitRewardView::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_OK) closeScreen();
}

// --- returning player -------------------------------------------------------------------------------

OmbraRegressionGiftBagView::OmbraRegressionGiftBagView() {
    setContentLayerPosAndSize(LAYOUT_CENTER, Size(0.8f, 0.8f));
}

OmbraRegressionGiftBagView::~OmbraRegressionGiftBagView() {
    ombraNetLoadingDialog::GetInstance()->forgetOwner(this);
}

void OmbraRegressionGiftBagView::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    addDim(layer);
    VUU::addSpriteStreched(layer, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.95f, 0.95f), 0);
    VUU::addLabel(layer, Localization::getStr("RegressionTile"), Vec2(0.5f, 0.82f), LAYOUT_CENTER, Size(0.3f, 0.25f),
                  10);
    VUU::addSprite(layer, "ui/coins1.png", Vec2(0.23f, 0.49f), LAYOUT_CENTER, Size(0.15f, 0.15f), 10);
    // The amounts shown here are fixed text; the real grants of 600 and 120 are made in
    // ResUpdateRegressionDataCallBack and must be kept equal to them.
    VUU::addLabel(layer, "+ 600", Vec2(0.33f, 0.54f), Vec2(0.3f, 1.f), Size(0.13f, 0.13f), 10);
    VUU::addSprite(layer, "ui/goldbar2.png", Vec2(0.63f, 0.49f), LAYOUT_CENTER, Size(0.15f, 0.15f), 10);
    VUU::addLabel(layer, "+ 120", Vec2(0.75f, 0.54f), Vec2(0.3f, 1.f), Size(0.13f, 0.13f), 10);
    if (VortButton* claim = VUU::addVortButton(layer, "onlineaccount/accountbtn1.png", nullptr, this, BUTTON_CLAIM,
                                               Vec2(0.5f, 0.18f), LAYOUT_CENTER, Size(0.3f, 0.35f), 1))
        claim->addButtonIconTextToCenter(Localization::getStr("receiveimmediately").c_str(), FONTSIZE::SIZE_9,
                                         LAYOUT_CENTER, 0.7f, 0.7f);
    Audio::playSound(9);
}

// The id is ignored because the claim button is the only one this view adds.
void OmbraRegressionGiftBagView::vortButtonPressed_OverrideThis(int) { updateRegressionDataGiftBagState(); }

void OmbraRegressionGiftBagView::updateRegressionDataGiftBagState() {
    if (mClaimInFlight) return;
    mClaimInFlight = true;
    ombraNetLoadingDialog::GetInstance()->displayLoading_str("", true, true, this);
    rewardreplies::postCommon(OmbraRegressionData::CLAIM_PATH, "updateHuiGuiGiftInfo", this,
                              [](engine::Ref* self, const engine::HttpResponse& r) {
                                  static_cast<OmbraRegressionGiftBagView*>(self)->ResUpdateRegressionDataCallBack(&r);
                              });
}

void OmbraRegressionGiftBagView::ResUpdateRegressionDataCallBack(const engine::HttpResponse* reply) {
    mClaimInFlight = false;
    ombraNetLoadingDialog::GetInstance()->notDisplayLoading_str(this);
    const RewardReply r = rewardreplies::read(reply, "ResUpdateRegressionDataCallBack");
    if (r.transportFailed) {
        OmbraReportingInterface::ShowNetError(16, true, nullptr);
        return;
    }
    // A refused or incomplete reply ends without a message and leaves the view open. An updateInfo
    // that is there but not 1 shows the retry message below, and the claim button can then be
    // pressed again.
    if (!r.ok() || !r.dataIsObject || !r.updateInfo) return;
    if (*r.updateInfo != 1) {
        showHostMessageBox("领取失败，请重试", "提示");
        return;
    }
    // Reached only when the server answered with updateInfo 1, so the gift stays due after a
    // failed claim. The coins and gold bars are then granted locally.
    OmbraRegressionData::getInstance()->setDue(false);
    ombragrants::coins(600, "回归礼包", "回归礼包");
    ombragrants::goldBars(120, "回归礼包", "回归礼包");
    showHostMessageBox("领取成功", "提示");
    closeScreen();
}

// --- luxury gift --------------------------------------------------------------------------------------

OmbraLuxuryGiftBagView::OmbraLuxuryGiftBagView() { setContentLayerPosAndSize(LAYOUT_CENTER, Size(0.8f, 0.8f)); }

void OmbraLuxuryGiftBagView::init_OverrideThis() { giftviews::buildVideoGift(this, "bg/bg_luxury.png"); }

void OmbraLuxuryGiftBagView::vortButtonPressed_OverrideThis(int id) {
    // Other ids are dropped first, because the close below applies to both buttons: the video
    // button also closes the view before its video starts.
    if (id != BUTTON_VIDEO && id != BUTTON_CLOSE) return;
    closeScreen();
    if (id != BUTTON_VIDEO) return;
    // The view is gone when the video ends: the grant's target is the
    // publisher client, which lives as long as the process.
    OmbraJniCall::GetInstance()->playLUPOVideo(OmbraReportingInterface::GetInstance(),
                                               [](engine::Ref*, float result) { videoLuxuryGiftBagCallBack(result); });
    ombragrants::event("点击豪华礼包领取按钮");
}

// Static, since no view is left to work on: it uses only the shared singletons and helpers. A
// result other than 0 grants nothing.
void OmbraLuxuryGiftBagView::videoLuxuryGiftBagCallBack(float result) {
    if (result != 0.f) return;
    const char* reason = "点击豪华礼包领取按钮";
    ombragrants::event("成功领取豪华礼包奖励");
    PlayerData::getInstance()->setLuxuryGiftBagVideoPlayCount(false, 1);
    OmbraTools::playTips("ombraGetSuccess");
    ombragrants::coins(80, reason, reason);
    ombragrants::goldBars(25, reason, reason);
    // The two gem grants differ only in their first argument, 1 and then 0. The two log entries
    // below follow in the same order, with that value in gemLogText and as the third argument, so
    // a changed grant needs its log entry changed too.
    ombragrants::gems(1, 1);
    ombragrants::gems(0, 1);
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    reports->sendupLoadRewardLog(ombragrants::gemLogText(1, 0), 1, 1, "成功领取豪华礼包奖励");
    reports->sendupLoadRewardLog(ombragrants::gemLogText(0, 0), 1, 0, "成功领取豪华礼包奖励");
}
