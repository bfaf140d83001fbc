/*
 * Closes itself on opening; the rest lays out a two-tab shop and turns a watched video into a
 * reward. A tab press sets mGoldBars and calls GameStar, which rebuilds the whole content layer
 * from that flag. A video press passes this screen to playLUPOVideo with a small function that
 * hands the result to the matching callback, where counting, paying and reporting take place. The
 * button pointers that GameStar keeps let the coin callback hide its button once the day's limit
 * is reached.
 */
#include "menus/GetMoreCoins.h"

#include <string>
#include <utility>

#include "commonscreens/DialogFrame.h"
#include "commonscreens/HostMessageBox.h"
#include "commonscreens/OmbraTools.h"
#include "engine/Actions.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "framework/AbstractTapJoyInterface.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "match/Factory.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;

GetMoreCoins::GetMoreCoins(bool goldBars) : mGoldBars(goldBars) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
}

// GameStar is not called here, so both video button pointers stay null until a tab is pressed.
void GetMoreCoins::init_OverrideThis() {
    engine::log("GetMoreCoins (%s): this edition closes the screen as it opens", mGoldBars ? "gold bars" : "coins");
    closeScreen();
}

void GetMoreCoins::vortButtonPressed(int id) {
    PlayerData* profile = PlayerData::getInstance();
    OmbraJniCall* bridge = OmbraJniCall::GetInstance();
    switch (id) {
        case BUTTON_OFFER_WALL: AbstractTapJoyInterface::getTapjoyInterface()->showOfferWall(); return;
        case BUTTON_COIN_VIDEO:
            // Either failed test ends the press without a message, and before the click event is
            // sent.
            if (!profile->ischeckVideoShopPlay() || !bridge->LUPOVideoready()) return;
            // The function captures nothing: the screen travels as the Ref argument, and the cast
            // back is valid because `this` is what was passed in.
            bridge->playLUPOVideo(this, [](engine::Ref* self, float result) {
                static_cast<GetMoreCoins*>(self)->GetMoreCoinsCallback(result);
            });
            bridge->TD_OnEvent("点击商城免费金币按钮");
            return;
        case BUTTON_GOLD_VIDEO:
            // The limit is tested before readiness, so a player at the limit is told so even when
            // no video is ready either.
            if (!profile->isCheckVideoGoldsShopPlay()) {
                showHostMessageBox(Localization::getStr("videolimittime"), Localization::getStr("tips"));
            } else if (!bridge->LUPOVideoready()) {
                showHostMessageBox(Localization::getStr("novideotips"), Localization::getStr("tips"));
            } else {
                bridge->playLUPOVideo(this, [](engine::Ref* self, float result) {
                    static_cast<GetMoreCoins*>(self)->GetMoreGoldsCallback(result);
                });
                bridge->TD_OnEvent("点击商城免费金条按钮");
            }
            return;
        case BUTTON_CLOSE: closeScreen(); return;
        case BUTTON_COINS_TAB:
        case BUTTON_GOLD_TAB:
            // Only the two tab ids reach this line, so one comparison settles the flag. It must be
            // set before GameStar, which reads it for the title, the tabs and the content.
            mGoldBars = id == BUTTON_GOLD_TAB;
            GameStar();
            return;
        default: return;
    }
}

void GetMoreCoins::GetMoreCoinsCallback(float result) {
    // Any other result skips the grant but still reaches the menu refresh at the end.
    if (result == 0.f) {
        PlayerData* profile = PlayerData::getInstance();
        // The counter goes up before ischeckVideoShopPlay is asked again below, so that test
        // already includes this video: the fifth of the day hides the button at once.
        profile->setcheckVideoShopPlayCount(profile->getcheckVideoShopPlayCount() + 1);
        profile->modifyCoins(COINS_PER_VIDEO, true);
        OmbraTools::playCoinRain("ombracoinsforwatchingad4", COINS_PER_VIDEO);
        OmbraJniCall::GetInstance()->TD_OnEvent("成功领取商城免费金币");
        OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
        reports->sendupLoadRewardLog("金币", COINS_PER_VIDEO, 0, "点击“金币商店观看视频”的次数");
        reports->sendgameevent_item(1, 1, COINS_PER_VIDEO, "商城看视频送金币");
        // mCoinVideo is null while the gold-bar tab is shown or before any layout was built, hence
        // the second test.
        if (!profile->ischeckVideoShopPlay() && mCoinVideo) {
            mCoinVideo->setVisible(false);
            mCoinVideo->setEnabled(false);
        }
    }
    Factory::refreshMainMenuVideoButton(getParentScreen());
}

void GetMoreCoins::GetMoreGoldsCallback(float result) {
    if (result != 0.f) return;
    PlayerData::getInstance()->setCheckVideoGoldsShopPlayCount(false, 1);
    SinglePlayerData::getInstance()->modifyAmountOfGoldBars(GOLD_BARS_PER_VIDEO, true);
    OmbraJniCall::GetInstance()->TD_OnEvent("成功领取商城免费金条");
    OmbraTools::playGoldRain("ombragoldsforwatchingad4", GOLD_BARS_PER_VIDEO);
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    reports->sendupLoadRewardLog("金条", GOLD_BARS_PER_VIDEO, 0, "点击“金条商店观看视频”的次数");
    reports->sendgameevent_item(1, 2, GOLD_BARS_PER_VIDEO, "商城看视频送金条");
}

void GetMoreCoins::GameStar() {
    engine::Node* layer = getContentLayer();
    layer->removeAllChildren();
    // The buttons were children of the layer just emptied, so the old pointers must not be used
    // again. Only the current tab's button is set below; the other stays null.
    mCoinVideo = nullptr;
    mGoldVideo = nullptr;
    clearAllMogaButtons();
    // The default texture and text colour are shared by all users of VUU. They are saved here and
    // put back at the end, so an early return added in between would leave other screens with this
    // one's look.
    const std::string texture = VUU::getDefaultButtonTexture();
    const engine::Color3B textColour = VUU::getDefaultButtonTextColor();
    VUU::setDefaultButtonTexture("ui/blank_button1.png");
    VUU::setDefaultButtonTextColor(engine::Color3B(255, 255, 255));

    engine::Sprite* panel = DialogFrame::addPanel(layer, VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, Size(0.9f, 0.9f)), true);
    VUU::addLabel(layer, Localization::getStr(mGoldBars ? "getmoregoldbars" : "getmorecoins"), Vec2(0.5f, 0.98f),
                  Vec2(0.5f, 1.f), Size(0.5f, 0.1f), 10);

    // The tabs on the side: coins above, gold bars below.
    const struct {
        int id;
        float y;
        const char* key;
        // Both values come from mGoldBars, so exactly one tab is active.
        bool active;
    } tabs[2] = {{BUTTON_COINS_TAB, 1.f, "coins", !mGoldBars}, {BUTTON_GOLD_TAB, 0.5f, "goldbars", mGoldBars}};
    for (const auto& t : tabs) {
        // Tabs hang by their top edge: y 1 starts the coin tab at the top of the layer, y 0.5
        // starts the gold-bar tab at its middle.
        VortButton* tab = VUU::addVortButton(layer, t.active ? "ui/inviteFriends_button.png" : "ui/inviteFriends_button2.png",
                                             nullptr, this, t.id, Vec2(0.065f, t.y), Vec2(0.5f, 1.f), Size(0.3f, 0.5f), 5);
        if (!tab || !tab->getBgNode()) continue;
        engine::Label* label = VUU::addLabel(tab->getBgNode(), Localization::getStr(t.key), LAYOUT_CENTER, LAYOUT_CENTER,
                                             Size(0.8f, 0.5f), 1);
        // The inactive tab's text is dimmed to 180 of 255, about 71 percent.
        if (label && !t.active) label->setOpacity(180);
    }

    PlayerData* profile = PlayerData::getInstance();
    if (!mGoldBars) {
        // addTextButton is given no picture, so the default is swapped for this one button and set
        // back to the blank one right after.
        VUU::setDefaultButtonTexture("ui/freeGold.png");
        mCoinVideo = VUU::addTextButton(layer, "", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.42f, 0.42f), 18, this,
                                        BUTTON_COIN_VIDEO);
        VUU::setDefaultButtonTexture("ui/blank_button1.png");
        if (mCoinVideo) {
            // These are the same two conditions the press tests. The press repeats them because
            // readiness can change after the layout is built.
            const bool offered = OmbraJniCall::GetInstance()->LUPOVideoready() && profile->ischeckVideoShopPlay();
            mCoinVideo->setVisible(offered);
            mCoinVideo->setEnabled(offered);
            VUU::addLabel(layer, Localization::getStr("free_gold"), Vec2(0.5f, 0.28f), Vec2(0.5f, 1.f),
                          Size(0.5f * 0.42f, 0.2f * 0.42f), 19);
            // The pulse is relative to the scale the layout gave the button: with s = 0.5 it grows
            // to 0.55 and returns to 0.5. One round takes 0.4 + 0.05 + 0.5 = 0.95 seconds.
            const float s = mCoinVideo->getScale();
            mCoinVideo->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::EaseBounceOut::create(engine::ScaleTo::create(0.4f, s * 1.1f)), engine::ScaleTo::create(0.05f, s),
                engine::DelayTime::create(0.5f))));
            // Two shines of 0.84 and 0.798 turn in opposite directions at 360 / 15 = 24 degrees a
            // second, one layer below the button (17 under 18).
            for (const auto& [factor, turn] : {std::pair{2.f, 360.f}, std::pair{1.9f, -360.f}}) {
                engine::Sprite* shine = VUU::addSprite(layer, "ui/shine.png", LAYOUT_CENTER, LAYOUT_CENTER,
                                                       Size(0.42f * factor, 0.42f * factor), 17);
                if (shine) shine->runAction(engine::RepeatForever::create(engine::RotateBy::create(15.f, turn)));
            }
        }
    } else {
        // Shown without testing the limit or readiness, since the press answers both cases with a
        // message.
        mGoldVideo = VUU::addVortButton(layer, "ui/btn_video_golds.png", nullptr, this, BUTTON_GOLD_VIDEO,
                                        Vec2(0.5f, 0.66f), LAYOUT_CENTER, Size(0.2625f, 0.42f), 18);
    }
    VortButton* close = VUU::addVortButton(layer, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE,
                                           Vec2(0.9f, 0.1f), LAYOUT_CENTER, Size(0.08f, 1.f), 30);
    DialogFrame::placeOnCorner(panel, close);
    VUU::setDefaultButtonTexture(texture);
    VUU::setDefaultButtonTextColor(textColour);
}
