/*
 * Draws the month's sign-in calendar from a server reply and pays the reward of the day that is
 * signed or unlocked by a video. A press on the sign button posts to the server; its reply gives
 * the day count, which redraws the calendar, picks the reward and is stored in OmbrasignedMsg for
 * the next calendar. The video path runs the other way: the reward is paid when the video ends and
 * the server is told afterwards. Days are numbered from 1, while the day tables are indexed from
 * 0. The node records are static and belong to the calendar on screen.
 */
#include "publisherscreens/Ombrasigned.h"

#include <algorithm>

#include "commonscreens/LogInDialog.h"
#include "commonscreens/OmbraTools.h"
#include "commonscreens/ombraNetLoadingDialog.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/OmbraRewardReplies.h"
#include "publisher/OmbrasignedMsg.h"
#include "publisherscreens/OmbraGrants.h"
#include "publisherscreens/OmbraMainMenu.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/ItemType.h"

using engine::Size;
using engine::Vec2;

// References and not copies: a change made through either class is seen by both. The constructor
// reads them to choose the pictures of days 3, 7 and 28.
int& Ombrasigned::date3 = OmbrasignedMsg::sDate3;
int& Ombrasigned::date7 = OmbrasignedMsg::sDate7;
int& Ombrasigned::date28 = OmbrasignedMsg::sDate28;
std::vector<Ombrasigned::DayNodes> Ombrasigned::m_OmbrasignedDataManager;

namespace {

constexpr const char* kReason = "签到奖励";
constexpr const char* kItemReason = "签到奖励金币金条";
constexpr const char* kCoinRain = "ombracoinsforwatchingad2";
constexpr const char* kGoldRain = "ombracoinsforwatchingad3";
// The longest month. It sizes mDays and bounds the server's numbers, so that mDays[i - 1] stays
// inside the table.
constexpr int kDays = 31;

void signCoins(int amount) { ombragrants::coins(amount, kReason, kItemReason, kCoinRain); }
void signGoldBars(int amount) { ombragrants::goldBars(amount, kReason, kItemReason, kGoldRain); }

// Unlocks the costume items (each unlock is logged by the catalogue) and
// uploads each as the server's one-entry list.
void unlockAndUpload(const std::vector<std::pair<int, int>>& items) {
    for (const auto& [type, id] : items) {
        // Unlocked under the game's own type and uploaded under the server's. For day 28,
        // accessory 15 is unlocked as ITEMTYPE_ACCESSORIES and sent as type 81, while body 19
        // keeps its type in both.
        ITEMS::setItemLocked(type, id, false);
        // The server knows the accessories as type 81.
        const int uploadType = type == ITEMTYPE_ACCESSORIES ? 81 : type;
        OmbraReportingInterface::GetInstance()->uploadDecorateInfo(ombragrants::itemList({{uploadType, id}}));
    }
}

// Grants, logs and shows the success tip in one go, so a caller must not show the tip again.
void signGems(int colour, int amount) {
    ombragrants::gems(colour, amount);
    OmbraReportingInterface::GetInstance()->sendupLoadRewardLog(ombragrants::gemLogText(colour, 1), amount, 0,
                                                                kReason);
    OmbraTools::playTips("ombraGetSuccess");
}

}  // namespace

Ombrasigned::Ombrasigned() { setContentLayerPosAndSize(LAYOUT_CENTER, Size(1.f, 1.f)); }

Ombrasigned::Ombrasigned(const std::string& signedMsg) : mSignedMsg(signedMsg) {
    setContentLayerPosAndSize(LAYOUT_CENTER, Size(1.f, 1.f));
    // Each day starts as a plain coin day with its count plate hidden; the milestones below then
    // replace single entries. Their days and amounts repeat the cases of getSignedReward, so a
    // change to one has to be made in the other.
    mDays.assign(kDays, OmbrasignedIconData{"signedui/icon_coin.png", "signedui/pinkblock.png", true, false});
    auto milestone = [this](int day, const std::string& icon, const std::string& count) {
        mDays[day - 1] = OmbrasignedIconData{icon, count, true, true};
    };
    milestone(2, "signedui/icon_red.png", "signedui/count_x2.png");
    // The flag chooses the picture only. The grant in getSignedReward goes by whether the item is
    // still locked.
    milestone(3, date3 == 1 ? "signedui/icon_coin.png" : "signedui/icon_bomb.png",
              date3 == 1 ? "signedui/count_x150.png" : "signedui/count_x1.png");
    milestone(7, date7 == 1 ? "signedui/icon_goldbar.png" : "signedui/icon_pack1.png",
              date7 == 1 ? "signedui/count_x100.png" : "signedui/count_x1.png");
    milestone(10, "signedui/icon_heat.png", "signedui/count_x3.png");
    milestone(14, "signedui/icon_goldbar.png", "signedui/count_x200.png");
    milestone(17, "signedui/icon_greed.png", "signedui/count_x3.png");
    milestone(21, "signedui/icon_goldbar.png", "signedui/count_x300.png");
    milestone(24, "signedui/icon_blue.png", "signedui/count_x3.png");
    milestone(28, date28 == 1 ? "signedui/icon_goldbar.png" : "signedui/icon_pack2.png",
              date28 == 1 ? "signedui/count_x500.png" : "signedui/count_x1.png");
}

Ombrasigned::~Ombrasigned() {
    // The loading overlay was given this calendar as its owner, so it has to let go before the
    // object is gone.
    ombraNetLoadingDialog::GetInstance()->forgetOwner(this);
    // The records point at this calendar's nodes.
    m_OmbrasignedDataManager.clear();
}

// Writes only the values the reply holds and leaves the others as the caller set them. True means
// that the reply has data, not that count or total was found.
bool Ombrasigned::getServerDateInfo(int& count, int& total) {
    const RewardReply r = rewardreplies::read(mSignedMsg);
    if (!r.isObject || !r.hasData) return false;
    if (r.dataIsObject) {
        if (r.count) count = *r.count;
        if (r.total) total = *r.total;
    }
    return true;
}

void Ombrasigned::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    if (engine::Sprite* dim = VUU::addSprite_FillParent(layer, "common/graybackground.png", -1)) {
        dim->setOpacity(150);
        dim->setColor(engine::Color3B(50, 50, 50));
    }
    m_OmbrasignedDataManager.clear();
    // Stand in for a count or total the reply leaves out.
    mCount = 5;
    mTotal = 30;
    // A text the calendar cannot be drawn from: nothing is built, and the
    // calendar closes on its first frame (a close now would leave it
    // attached, as it is attached after this build).
    if (!rewardreplies::isUsableSignText(mSignedMsg)) {
        engine::log("Ombrasigned: no usable sign-in state; the calendar closes");
        mCloseOnFirstFrame = true;
        return;
    }
    mContainer = VUU::addNode_FillParent(layer, 1);
    mCalendar = VUU::addSpriteStreched(mContainer, "signedui/signedbg.png", Vec2(0.5f, 0.53f), LAYOUT_CENTER,
                                       Size(0.6f, 0.95f), 1);
    // The day cells are children of this picture. Without it the records stay empty, and resetData
    // then has no day to redraw.
    if (!mCalendar) return;
    if (engine::Label* title =
            VUU::addLabel(mCalendar, Localization::getStr("signmonth"), Vec2(0.5f, 0.92f), Vec2(0.5f, 0.9f),
                          Size(0.4f, 0.07f), 5))
        title->setColor(engine::Color3B(255, 255, 255));
    VUU::addVortButton(mContainer, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE, Vec2(0.22f, 0.08f),
                       LAYOUT_CENTER, Size(0.1f, 0.1f), 10);

    mSign = VUU::addVortButton(mCalendar, "onlineaccount/accountbtn2.png", nullptr, this, BUTTON_SIGN,
                               Vec2(0.5f, 0.018f), LAYOUT_CENTER, Size(0.35f, 0.4f), 8);
    if (mSign) mSign->addButtonIconToCenter("ombraui/sign_get.png", Size(0.4f, 0.65f), LAYOUT_CENTER, 8);
    mVideo = VUU::addVortButton(mCalendar, "onlineaccount/accountbtn2.png", nullptr, this, BUTTON_VIDEO,
                                Vec2(0.5f, 0.018f), LAYOUT_CENTER, Size(0.35f, 0.4f), 8);
    if (mVideo) {
        mVideo->addButtonIconTextToCenter(Localization::getStr("signvideo").c_str(), FONTSIZE::SIZE_9,
                                          Vec2(0.55f, 0.5f), 0.6f, 0.5f);
        if (engine::Sprite* tv = VUU::addSprite(mVideo->getBgNode(), "ui/telly.png", Vec2(0.05f, 0.9f),
                                                LAYOUT_CENTER, Size(0.4f, 0.65f), 8))
            tv->setRotation(30.f);
        mVideo->setVisible(false);
        mVideo->setEnabled(false);
    }
    mVideoTips = VUU::addLabel(mCalendar, Localization::getStr("signvideotips"), Vec2(0.71f, 0.16f), Vec2(0.5f, 1.f),
                               FONTSIZE::SIZE_4, 8, false, engine::TextHAlignment::RIGHT);
    if (mVideoTips) {
        mVideoTips->setColor(engine::Color3B(238, 39, 56));
        mVideoTips->setVisible(false);
    }

    int count = mCount;
    int total = mTotal;
    getServerDateInfo(count, total);
    const RewardReply r = rewardreplies::read(mSignedMsg);
    // The button shows when the data is not an object. Once it is one, a missing sign flag counts
    // as 0 and hides the button.
    bool signVisible = true;
    if (r.dataIsObject) {
        signVisible = r.signFlag.value_or(0) == 1;
        if (r.isLookedVideo) mVideoWatched = *r.isLookedVideo;
    }
    // The server's count and total are its own; the calendar draws 0 to 31.
    total = std::max(0, std::min(total, kDays));
    // Limited after total, because total is its upper bound: a count of 35 with a total of 40
    // becomes 31 and 31, and a count of 31 with a total of 30 becomes 30.
    count = std::max(0, std::min(count, total));
    mCount = count;
    mTotal = total;
    if (mSign) {
        mSign->setVisible(signVisible);
        mSign->setEnabled(signVisible);
    }

    for (int i = 1; i <= mTotal; ++i) {
        // Seven days to a row. Day 10 gives row 9 / 7 = 1 and column 9 % 7 = 2, so x = 0.182 +
        // 0.244 = 0.426 and y = 0.661 - 0.12 = 0.541. Day 31 falls in row 4, the fifth and last.
        const int row = (i - 1) / 7;
        const int column = (i - 1) % 7;
        const float x = 0.182f + 0.122f * column;
        const float y = 0.661f - 0.12f * row;
        const Vec2 anchor(1.f, 0.5f);
        const Vec2 own(0.5f, 0.f);
        const OmbrasignedIconData& d = mDays[i - 1];
        DayNodes n;
        n.pink = VUU::addSpriteStreched(mCalendar, "signedui/pinkblock.png", Vec2(x, y), anchor, Size(0.11f, 0.112f),
                                        2, false, own);
        n.icon = VUU::addSprite(mCalendar, d.icon, Vec2(x, y), anchor, Size(0.11f, 0.112f), 3, false, own);
        if (n.icon) n.icon->setVisible(d.showIcon);
        n.countPlate =
            VUU::addSprite(mCalendar, d.count, Vec2(x, y - 0.039f), anchor, Size(0.102f, 0.09f), 4, false, own);
        if (n.countPlate) n.countPlate->setVisible(d.showCount);
        // The covers lie at z 5, over the icon (3) and the count plate (4) but under the video
        // mark (6), the tick (7) and the day number (8), which stay readable on a covered day.
        n.grey = VUU::addSpriteStreched(mCalendar, "signedui/grayblock.png", Vec2(x, y), anchor, Size(0.11f, 0.112f),
                                        5, false, own);
        n.green = VUU::addSpriteStreched(mCalendar, "signedui/greenblock.png", Vec2(x, y), anchor,
                                         Size(0.11f, 0.112f), 5, false, own);
        n.videoMark = VUU::addSprite(mCalendar, "signedui/sign_video_get.png", Vec2(x, y - 0.005f), anchor,
                                     Size(0.12f, 0.12f), 6, false, own);
        if (n.videoMark) n.videoMark->setVisible(false);
        n.tick = VUU::addSprite(mCalendar, "signedui/tick.png", Vec2(x + 0.001f, y - 0.001f), anchor,
                                Size(0.12f, 0.12f), 7, false, own);
        n.dayLabel = VUU::addLabel(mCalendar, Localization::getStrReplaceInt("numberofdays", "%d", i),
                                   Vec2(x - 0.098f, y + 0.013f), Vec2(0.f, 0.f), FONTSIZE::SIZE_4, 8, false,
                                   engine::TextHAlignment::LEFT, Vec2(0.f, 0.f));
        if (n.dayLabel) n.dayLabel->setColor(engine::Color3B(154, 85, 91));
        // With a count of 5, days 1 to 4 are grey and ticked, day 5 is green and ticked, and the
        // later days stay plain. A count of 0 marks no day.
        const bool before = i < mCount;
        const bool today = i == mCount;
        if (n.grey) n.grey->setVisible(before);
        if (n.green) n.green->setVisible(today);
        if (n.tick) n.tick->setVisible(before || today);
        // Pushed in day order, so index j is day j + 1, which resetData relies on. A node that
        // could not be made is stored as null, hence the checks wherever a record is used.
        m_OmbrasignedDataManager.push_back(n);
    }
}

void Ombrasigned::update_OverrideThis(float) {
    if (mCloseOnFirstFrame && !isClosing()) {
        // Lowered before the close, so that the close is asked for once and not on each frame.
        mCloseOnFirstFrame = false;
        closeScreen();
    }
}

// Changes only what is visible on the cells init_OverrideThis built; the number of cells does not
// follow a new total. The sign button must already have its new state, since whether it is hidden
// decides today's tick and the video mark.
void Ombrasigned::resetData(int count, int) {
    const bool signHidden = !mSign || !mSign->isVisible();
    const int drawn = static_cast<int>(m_OmbrasignedDataManager.size());
    for (int j = 0; j < drawn; ++j) {
        DayNodes& n = m_OmbrasignedDataManager[j];
        // Here j counts from 0 and count from 1: a count of 5 makes j 0 to 3 past days and j 4
        // today.
        const bool before = j < count - 1;
        const bool today = j == count - 1;
        if (n.grey) n.grey->setVisible(before);
        if (n.green) n.green->setVisible(today);
        if (n.tick) n.tick->setVisible(before || (today && signHidden));
        if (n.videoMark) n.videoMark->setVisible(false);
    }
    if (signHidden && mVideoWatched == 1 && drawn > 0) {
        // The mark goes on the day after today, the one the video pays for: count 5 is index 5,
        // which is day 6. When today is the last cell or beyond, the mark stays on the last one,
        // so count 30 of 30 cells gives index 29.
        const int mark = count >= drawn ? drawn - 1 : count;
        if (mark >= 0 && m_OmbrasignedDataManager[mark].videoMark)
            m_OmbrasignedDataManager[mark].videoMark->setVisible(true);
    }
}

// Pays the reward of a day counted from 1; a day without its own case gets 100 coins. Days 3, 7
// and 28 give costume items while those are locked, and coins or gold bars to a player who already
// has them. The second argument has no effect on the reward.
void Ombrasigned::getSignedReward(int day, bool) {
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    switch (day) {
        case 2: signGems(0, 2); break;
        case 3:
            if (ITEMS::isItemLocked(ITEMTYPE_BOMBS, 37)) {
                unlockAndUpload({{ITEMTYPE_BOMBS, 37}});
                OmbraTools::playTips("ombraGetSuccess");
            } else {
                signCoins(150);
            }
            break;
        case 7:
            // The hat alone decides for the hat and body pair. Day 28 likewise looks only at the
            // body and unlocks the accessory with it.
            if (ITEMS::isItemLocked(ITEMTYPE_HATS, 16)) {
                OmbraTools::playTips("ombraGetSuccess");
                unlockAndUpload({{ITEMTYPE_HATS, 16}, {ITEMTYPE_BODIES, 12}});
            } else {
                signGoldBars(100);
            }
            break;
        case 10:
            SinglePlayerData::getInstance()->setReloadLivesBought(3);
            reports->sendupLoadRewardLog("复活卡", 3, 0, kReason);
            OmbraTools::playTips("ombraGetSuccess");
            break;
        case 14: signGoldBars(200); break;
        case 17: signGems(1, 3); break;
        case 21: signGoldBars(300); break;
        case 24: signGems(2, 3); break;
        case 28:
            if (ITEMS::isItemLocked(ITEMTYPE_BODIES, 19)) {
                OmbraTools::playTips("ombraGetSuccess");
                unlockAndUpload({{ITEMTYPE_ACCESSORIES, 15}, {ITEMTYPE_BODIES, 19}});
            } else {
                signGoldBars(500);
            }
            break;
        default: signCoins(100); break;
    }
    // Runs after the grant, so that the menu's labels pick up the new amounts. Under another kind
    // of parent screen the cast gives null and nothing is refreshed.
    if (auto* menu = dynamic_cast<OmbraMainMenu*>(getParentScreen())) menu->resetinfo();
}

void Ombrasigned::vortButtonPressed_OverrideThis(int id) {
    switch (id) {
        case BUTTON_CLOSE: closeScreen(); break;
        case BUTTON_SIGN:
            if (!ombragrants::online()) {
                addChildScreen(new LogInDialog(0));
                break;
            }
            sendUpdateSignData();
            // Counts presses and not sign-ins: a press that sendUpdateSignData ignores because a
            // request is in flight is logged too. A completed sign-in has its own events in the
            // reply's handler.
            ombragrants::event("点击签到按钮");
            break;
        case BUTTON_VIDEO:
            if (!ombragrants::online()) {
                addChildScreen(new LogInDialog(0));
                break;
            }
            // Without a ready video the press does nothing and no event is logged.
            if (OmbraJniCall::GetInstance()->LUPOVideoready()) {
                OmbraJniCall::GetInstance()->playLUPOVideo(this, [](engine::Ref* self, float result) {
                    static_cast<Ombrasigned*>(self)->videoGetRewardCallBack(result);
                });
                ombragrants::event("点击签到页面继续领取按钮");
            }
            break;
        default: break;
    }
}

void Ombrasigned::sendUpdateSignData() {
    // One sign-in at a time: the reply decides the day.
    if (mSignInFlight) return;
    mSignInFlight = true;
    // This calendar is passed as the owner. The reply's handler takes the overlay down with the
    // same pointer, so the two calls must stay paired.
    ombraNetLoadingDialog::GetInstance()->displayLoading_str("", true, true, this);
    rewardreplies::postCommon(SIGN_PATH, "sendbindingmsg", this, [](engine::Ref* self, const engine::HttpResponse& r) {
        static_cast<Ombrasigned*>(self)->ResUpdateSignDataCallBack(&r);
    });
}

// The button is set first because resetData reads its visibility. In the other order, today's tick
// after a sign-in would still follow the old state.
void Ombrasigned::applyData(int count, int total, bool signVisible) {
    if (mSign) {
        mSign->setVisible(signVisible);
        mSign->setEnabled(signVisible);
    }
    mCount = std::max(0, std::min(count, kDays));
    mTotal = std::max(0, std::min(total, kDays));
    resetData(mCount, mTotal);
}

void Ombrasigned::ResUpdateSignDataCallBack(const engine::HttpResponse* reply) {
    // Cleared and the overlay taken down before any check, so that each early return below leaves
    // the calendar able to sign again.
    mSignInFlight = false;
    ombraNetLoadingDialog::GetInstance()->notDisplayLoading_str(this);
    const RewardReply r = rewardreplies::read(reply, "ResUpdateSignDataCallBack");
    if (r.transportFailed) {
        OmbraReportingInterface::ShowNetError(16, true, nullptr);
        return;
    }
    if (!r.isObject) return;
    if (r.code == 1000) {
        // Success without a data object has no day in it, so nothing is paid or stored.
        if (!r.dataIsObject) return;
        engine::log("Ombrasigned: signed in, day %d", r.count.value_or(0));
        // Has to come before applyData, whose redraw uses it to place the video mark.
        if (r.isLookedVideo) mVideoWatched = *r.isLookedVideo;
        // A count or total missing from the reply keeps the value already shown, while a missing
        // sign flag hides the button.
        applyData(r.count.value_or(mCount), r.total.value_or(mTotal), r.signFlag.value_or(0) == 1);
        // A count of 0 must not reach getSignedReward, whose default case would pay 100 coins for
        // it.
        if (mCount >= 1) getSignedReward(mCount, false);
        OmbrasignedMsg* holder = OmbrasignedMsg::GetInstance();
        holder->setCanSignToday(false);
        // The whole reply replaces the stored text, so that a calendar built from it later starts
        // from the signed state.
        holder->setSignedMsg(reply->body);
        mSignedMsg = reply->body;
        ombragrants::event("玩家每天签到次数");
        ombragrants::event("成功签到");
        return;
    }
    // This code leaves the calendar open and unchanged; a code other than this and 1000 closes it.
    if (r.code == 1023) return;
    closeScreen();
}

void Ombrasigned::videoGetRewardCallBack(float result) {
    // Only a result of 0 counts as watched, and a calendar that is closing pays nothing.
    if (result != 0.f || isClosing()) return;
    if (mVideo) {
        mVideo->setVisible(false);
        mVideo->setEnabled(false);
    }
    if (mVideoTips) mVideoTips->setVisible(false);
    // Set here without waiting for the server, so that the redraw below can already show the video
    // mark.
    mVideoWatched = 1;
    // The video pays the next day's reward in advance: with a count of 5 it is that of day 6. At
    // 31 it stays 31.
    const int day = std::min(mCount + 1, kDays);
    getSignedReward(day, true);
    // The count is passed on unchanged, because a video does not count as a sign-in; only the mark
    // on the next day is new.
    resetData(mCount, mTotal);
    sendUpdateVideoData();
}

void Ombrasigned::sendUpdateVideoData() {
    ombraNetLoadingDialog::GetInstance()->displayLoading_str("", true, true, this);
    rewardreplies::postCommon(VIDEO_PATH, "sendbindingmsg", this, [](engine::Ref* self, const engine::HttpResponse& r) {
        static_cast<Ombrasigned*>(self)->ResUpdateVideoDataCallBack(&r);
    });
}

// Nothing is paid here, as the reward was given when the video ended. A transport failure
// therefore only shows the notice.
void Ombrasigned::ResUpdateVideoDataCallBack(const engine::HttpResponse* reply) {
    ombraNetLoadingDialog::GetInstance()->notDisplayLoading_str(this);
    const RewardReply r = rewardreplies::read(reply, "ResUpdateVideoDataCallBack");
    if (r.transportFailed) {
        OmbraReportingInterface::ShowNetError(16, true, nullptr);
        return;
    }
    if (!r.isObject) return;
    if (r.code == 1000) {
        if (r.isLookedVideo) mVideoWatched = *r.isLookedVideo;
        // Asks for the sign-in state again after the server has taken the video, instead of
        // storing this reply as the sign-in handler does.
        OmbrasignedMsg::GetInstance()->sendSignData();
        return;
    }
    if (r.code == 1023) return;
    closeScreen();
}
