/*
 * Lays a panel with three buttons over the match and acts on their presses until the match winds
 * down. openOnScreen attaches the overlay and then builds it; the build slides it in and starts
 * the frame update. Both the close button and that update finish through closeOverlay. The screen
 * pointer is the way to the game model, the gamepad navigation and the restart.
 */
#include "matchscreen/GhostModeDialog.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "matchscreen/GameLayerImpl.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/PauseDialog.h"

using engine::Size;
using engine::Vec2;

// The board view opens the overlay on its match screen when our player dies
// for good in a training match.
void GameLayerImpl::openGhostModeDialog() { GhostModeDialog::openOnScreen(getGameScreen()); }

// A second call gives back the overlay found under TAG without building it again, so the buttons
// are not doubled.
GhostModeDialog* GhostModeDialog::openOnScreen(GameScreen* screen) {
    if (!screen) return nullptr;
    if (auto* open = dynamic_cast<GhostModeDialog*>(screen->getChildByTag(TAG))) return open;
    auto* overlay = engine::make<GhostModeDialog>(screen);
    screen->addChild(overlay, Z_ORDER, TAG);
    overlay->init_OverrideThis();
    return overlay;
}

GhostModeDialog::GhostModeDialog(GameScreen* screen) : mScreen(screen) {}

void GhostModeDialog::init_OverrideThis() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Size(WIN_WIDTH, WIN_HEIGHT));
    setPosition(Vec2(WIN_WIDTH / 2.f, WIN_HEIGHT / 2.f));

    engine::Sprite* panel = VUU::addSpriteStreched(this, "bg/popup_kallo_vaalea.png", Vec2(0.5f, 0.f),
                                                   Vec2(0.5f, 0.75f), Size(0.4f, 0.5f), 0, false, Vec2(0.5f, 0.75f));
    mPanel = panel;
    if (panel) panel->setOpacity(200);
    engine::Label* title = VUU::addLabel(this, Localization::getStr("ghostmode"), Vec2(0.5f, 0.5f),
                                         Vec2(0.5f, 1.f), FONTSIZE::SIZE_2, 1, false,
                                         engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    // The title is the panel's sibling, not its child, so its top centre is aligned by hand to 97
    // % of the panel's height. This must precede the loop below, which takes the current positions
    // as the final ones.
    if (panel && title) VUU::relayoutSibling(panel, title, VortLayoutSibling(Vec2(0.5f, 0.97f), Vec2(0.5f, 1.f)));

    // Both rise from half a window lower after two seconds.
    for (engine::Node* node : {static_cast<engine::Node*>(panel), static_cast<engine::Node*>(title)}) {
        if (!node) continue;
        // In a window 640 points high, a node placed at y 480 starts at 160 and rises to 480; on
        // an iPhone X both values are 36 higher. The same delay and duration keep panel and title
        // together.
        Vec2 place = node->getPosition();
        if (VU::isIphoneX()) place.y += 36.f;
        node->setPosition(Vec2(place.x, place.y - WIN_HEIGHT / 2.f));
        node->runAction(engine::Sequence::create(
            engine::DelayTime::create(2.f), engine::EaseInOut::create(engine::MoveTo::create(0.25f, place), 2.f)));
    }

    // The old navigation entries go before the buttons are made; clearing later would drop the
    // overlay's own.
    if (mScreen) {
        mScreen->clearAllMogaButtons();
        mScreen->setMogaButtonsEnabled(true);
    }
    // As children of the panel the buttons ride in with it. Without a panel there are none and
    // their pointers stay null.
    if (panel) {
        mClose = VUU::addVortButton(panel, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE, Vec2(1.f, 1.f),
                                    Vec2(0.75f, 0.75f), Size(0.1f, 0.1f), 3);
        mSpeedUp = VUU::addTextButton(panel, Localization::getStr("speedup"), Vec2(0.32f, 0.815f),
                                      Vec2(0.5f, 0.5f), Size(0.5f, 0.1f), 1, this, BUTTON_SPEEDUP);
        mRestart = VUU::addTextButton(panel, Localization::getStr("restart"), Vec2(0.68f, 0.815f),
                                      Vec2(0.5f, 0.5f), Size(0.5f, 0.1f), 1, this, BUTTON_RESTART);
        if (mScreen && mSpeedUp) mScreen->setActiveMogaButton(mSpeedUp, true);
    }
    scheduleUpdate();
}

VortButton* GhostModeDialog::getButton(int id) const {
    switch (id) {
        case BUTTON_SPEEDUP: return mSpeedUp;
        case BUTTON_RESTART: return mRestart;
        case BUTTON_CLOSE: return mClose;
        default: return nullptr;
    }
}

bool GhostModeDialog::vortButtonPressable(int) {
    // A dialog over the match (pause, lobby) has the input, not the overlay.
    return !mClosed && mScreen && !mScreen->getChildScreen();
}

void GhostModeDialog::vortButtonPressed(int id) {
    if (mClosed || !mScreen) return;
    switch (id) {
        case BUTTON_SPEEDUP: {
            const GameModel* model = mScreen->getGameModel();
            // In any other state the press does nothing. Closing the overlay later leaves the
            // multiplier as it is.
            if (model && model->getGameState() == GAMESTATE_RUNNING)
                engine::Director::getInstance()->setDeltaTimeMultiplier(SPEEDUP_MULTIPLIER);
            break;
        }
        case BUTTON_RESTART: PauseDialog::restartMatch(mScreen); break;
        case BUTTON_CLOSE: closeOverlay(); break;
        default: break;
    }
}

void GhostModeDialog::update(float) {
    if (mClosed || !mScreen) return;
    const GameModel* model = mScreen->getGameModel();
    if (!model) return;
    const int state = model->getGameState();
    if (state == GAMESTATE_ENDING || state == GAMESTATE_FINISHED) closeOverlay();
}

// The flag makes a second call harmless and silences update and the buttons. Removal from the
// parent may release the overlay, so it comes last and no member is touched after it.
void GhostModeDialog::closeOverlay() {
    if (mClosed) return;
    mClosed = true;
    if (mScreen) {
        mScreen->clearAllMogaButtons();
        mScreen->setMogaButtonsEnabled(false);
    }
    unscheduleUpdate();
    removeFromParent();
}
