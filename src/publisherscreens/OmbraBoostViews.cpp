/*
 * Shows two overlays that offer bonuses in return for watching a video. Both draw their panel and
 * buttons with the same helpers, and both grant the reward only when the video callback reports 0.
 * A flag in each view lets this happen once, and the view closes 0.1 s later. The challenge view
 * also holds up the level: closing it starts the level at once, while a reward first shows a tips
 * view whose callback starts it.
 */
#include "publisherscreens/OmbraBoostViews.h"

#include <cstdio>

#include "campaign/OmbraTempRefuelData.h"
#include "commonscreens/HostMessageBox.h"
#include "commonscreens/OmbraTipsView.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "match/GameLayer.h"
#include "match/GameScreenInterface.h"
#include "publisher/OmbraJniCall.h"
#include "publisherscreens/OmbraGrants.h"

using engine::Size;
using engine::Vec2;

namespace {

// Returns null when the panel picture cannot be created; both views then add no further controls.
// The dimmed background lies at -1, beneath the panel at 0.
engine::Sprite* buildPanel(VortScreenBase* view) {
    engine::Node* layer = view->getContentLayer();
    if (engine::Sprite* dim = VUU::addSprite_FillParent(layer, "common/graybackground.png", -1)) {
        dim->setOpacity(150);
        dim->setColor(engine::Color3B(50, 50, 50));
    }
    return VUU::addSpriteStreched(layer, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.95f, 0.95f),
                                  0);
}

// The literal ids 10 and 11 have to match BUTTON_VIDEO and BUTTON_CLOSE of both views, whose press
// handlers compare against those names.
void addVideoAndClose(VortScreenBase* view, engine::Node* panel) {
    if (VortButton* video = VUU::addVortButton(panel, "onlineaccount/accountbtn2.png", nullptr, view, 10,
                                               Vec2(0.5f, 0.06f), LAYOUT_CENTER, Size(0.3f, 0.6f), 10))
        video->addButtonIconTextToCenter(Localization::getStr("getrw").c_str(), FONTSIZE::SIZE_9, LAYOUT_CENTER, 0.8f,
                                         0.7f);
    VUU::addSprite(panel, "ui/telly.png", Vec2(0.35f, 0.1f), LAYOUT_CENTER, Size(0.15f, 0.15f), 11);
    VUU::addVortButton(panel, "ui/close_button.png", nullptr, view, 11, Vec2(0.99f, 0.05f), LAYOUT_CENTER,
                       Size(0.15f, 0.15f), 12);
}

// The text is anchored at its left edge, so tx is where it begins. z applies to the picture only;
// the label is always at 10, above the pictures at 8 or 9.
void addIcon(engine::Node* panel, const char* picture, float x, float y, float h, const std::string& text, float tx,
             float ty, int z = 9) {
    VUU::addSprite(panel, picture, Vec2(x, y), LAYOUT_CENTER, Size(0.15f, h), z);
    VUU::addLabel(panel, text, Vec2(tx, ty), Vec2(0.f, 0.5f), Size(0.08f, 0.07f), 10);
}

}  // namespace

// --- necessary gift bag -------------------------------------------------------------------------------

OmbraNecessaryGiftBagView::OmbraNecessaryGiftBagView(bool openedFromWorld) : mOpenedFromWorld(openedFromWorld) {
    // The layer takes 0.8 of each side and the panel 0.95 of that, so the panel covers 0.76.
    setContentLayerPosAndSize(LAYOUT_CENTER, Size(0.8f, 0.8f));
}

void OmbraNecessaryGiftBagView::init_OverrideThis() {
    engine::Sprite* panel = buildPanel(this);
    if (!panel) return;
    VUU::addSprite(panel, "ui/necessary_title.png", Vec2(0.5f, 0.85f), LAYOUT_CENTER, Size(0.35f, 0.3f), 10);
    VUU::addLabel(panel, Localization::getStr("necessarytips"), Vec2(0.5f, 0.62f), LAYOUT_CENTER, Size(0.7f, 0.115f),
                  10);
    char plus[24];
    // All four icons share this text: world 3 gives "+ 3" on each. The longest 32-bit int takes 11
    // characters, so with the prefix and the terminator 14 of the 24 bytes are used.
    std::snprintf(plus, sizeof plus, "+ %d", OmbraTempRefuelData::getInstance()->getWorld());
    addIcon(panel, "singleplay/powerup_heart.png", 0.18f, 0.4f, 0.12f, plus, 0.25f, 0.45f);
    addIcon(panel, "singleplay/powerup_sword.png", 0.37f, 0.4f, 0.12f, plus, 0.44f, 0.45f);
    addIcon(panel, "levels/items/bombpower.png", 0.56f, 0.4f, 0.12f, plus, 0.63f, 0.45f, 8);
    addIcon(panel, "levels/items/speedup.png", 0.75f, 0.4f, 0.12f, plus, 0.82f, 0.45f);
    if (engine::Label* note = VUU::addLabel(panel, "小提示：礼包属性不会叠加", Vec2(0.5f, 0.26f), LAYOUT_CENTER,
                                            FONTSIZE::SIZE_5, 10))
        // Light on the dark panel, to be read.
        note->setColor(engine::Color3B(214, 216, 205));
    addVideoAndClose(this, panel);
}

void OmbraNecessaryGiftBagView::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_CLOSE) {
        closeScreen();
    } else if (id == BUTTON_VIDEO) {
        // The press grants nothing yet. The view stays open and gets the result later through
        // videoCallBack, with itself as the target.
        OmbraJniCall::GetInstance()->playLUPOVideo(this, [](engine::Ref* self, float result) {
            static_cast<OmbraNecessaryGiftBagView*>(self)->videoCallBack(result);
        });
    }
}

void OmbraNecessaryGiftBagView::videoCallBack(float result) {
    // Any result but 0 leaves the view as it was, so the video can be tried again. mRewarded stops
    // a second callback from granting twice, and a view already closing grants nothing.
    if (result != 0.f || mRewarded || isClosing()) return;
    mRewarded = true;
    ombragrants::event("成功领取选关界面闯关必备包奖励");
    OmbraTempRefuelData* boosts = OmbraTempRefuelData::getInstance();
    boosts->setNessaryState(true);
    showHostMessageBox("恭喜你获得了闯关必备包", "提示");
    if (mOpenedFromWorld) boosts->resetWorldInitiativePopupCount();
    runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), engine::CallFunc::create([this] {
                                           // Checked again because the player may have pressed
                                           // close during the delay.
                                           if (!isClosing()) closeScreen();
                                       })));
}

// --- challenge welfare --------------------------------------------------------------------------------

OmbraChallengeWelfareView::OmbraChallengeWelfareView(GameScreenInterface* screen) : mScreen(screen) {
    setContentLayerPosAndSize(LAYOUT_CENTER, Size(0.8f, 0.8f));
}

void OmbraChallengeWelfareView::init_OverrideThis() {
    engine::Sprite* panel = buildPanel(this);
    if (!panel) return;
    VUU::addLabel(panel, Localization::getStr("challengeWelfareTitle"), Vec2(0.5f, 0.85f), LAYOUT_CENTER,
                  Size(0.3f, 0.25f), 10);
    VUU::addLabel(panel, Localization::getStr("challengeWelfareTips1"), Vec2(0.5f, 0.66f), LAYOUT_CENTER,
                  Size(0.7f, 0.115f), 10);
    VUU::addLabel(panel, Localization::getStr("challengeWelfareTips2"), Vec2(0.5f, 0.53f), LAYOUT_CENTER,
                  Size(0.7f, 0.115f), 10);
    addIcon(panel, "levels/items/powerup_special_big.png", 0.23f, 0.35f, 0.14f, Localization::getStr("addone"), 0.31f,
            0.4f);
    addIcon(panel, "singleplay/powerup_heart.png", 0.47f, 0.35f, 0.14f, Localization::getStr("addtwo"), 0.55f, 0.4f);
    addIcon(panel, "levels/items/bombamount.png", 0.71f, 0.35f, 0.14f, Localization::getStr("addtwo"), 0.79f, 0.4f,
            8);
    addVideoAndClose(this, panel);
}

// A missing screen or board is accepted, and nothing is started then.
void OmbraChallengeWelfareView::startLevel() {
    if (GameLayer* board = mScreen ? mScreen->getBoardView() : nullptr) board->challengeWelfareFadeOutCallBack();
}

void OmbraChallengeWelfareView::vortButtonPressed_OverrideThis(int id) {
    // mDecided is set by closing or by an earned reward, whichever comes first, so the level is
    // not started twice. Pressing the video button does not set it: after a failed video both
    // buttons still work.
    if (mDecided) return;
    if (id == BUTTON_CLOSE) {
        mDecided = true;
        closeScreen();
        startLevel();
    } else if (id == BUTTON_VIDEO) {
        OmbraJniCall::GetInstance()->playLUPOVideo(this, [](engine::Ref* self, float result) {
            static_cast<OmbraChallengeWelfareView*>(self)->videoCallBack(result);
        });
        ombragrants::event("点击挑战福利领取按钮");
    }
}

void OmbraChallengeWelfareView::videoCallBack(float result) {
    // A result that arrives after the player closed the view is dropped, since the level has
    // already been started without the bonus.
    if (result != 0.f || mDecided || isClosing()) return;
    mDecided = true;
    ombragrants::event("成功领取挑战福利奖励");
    // Set before the tips view opens, so the flag is already in place when the board's callback
    // runs.
    OmbraTempRefuelData::getInstance()->setChallengePending(true);
    // A copy for the lambdas: the inner one runs after this view has been closed and must not
    // reach the screen through it.
    GameScreenInterface* screen = mScreen;
    runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), engine::CallFunc::create([this, screen] {
                                           // This view closes first and the tips view then opens
                                           // on the match screen rather than on this one. Unlike
                                           // the close button, this path does not call startLevel;
                                           // the tips view's callback makes the same call to the
                                           // board.
                                           closeScreen();
                                           if (!screen) return;
                                           // The overlay runs (and calls back) only while it is
                                           // open on the match screen, so the screen is there.
                                           screen->addChildScreen(
                                               new OmbraChallengeWelfareTipsView(TIPS_SECONDS, [screen] {
                                                   if (GameLayer* board = screen->getBoardView())
                                                       board->challengeWelfareFadeOutCallBack();
                                               }));
                                       })));
}
