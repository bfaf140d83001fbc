/*
 * Builds a dimmed help screen and answers its buttons. The mode is fixed in the constructor;
 * init_OverrideThis reads it to choose the buttons and fills mOk and mClose, and vortButtonPressed
 * checks it again together with the enabled state of mClose. In close-only mode mOk stays null.
 */
#include "menus/OnlyTutorialScreen.h"

#include "commonscreens/DialogFrame.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/GameScreenInterface.h"
#include "menus/HowToPlay.h"
#include "publisher/OmbraJniCall.h"

using engine::Size;
using engine::Vec2;

OnlyTutorialScreen::OnlyTutorialScreen(bool closeOnly) : mCloseOnly(closeOnly) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
}

void OnlyTutorialScreen::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    engine::Node* frame = VUU::addNode(layer, LAYOUT_CENTER, LAYOUT_CENTER, Size(0.95f, 0.95f), 0);
    mHelp = HowToPlay::create();
    mHelp->init(frame, layer, true);
    layer->addChild(mHelp);
    engine::Sprite* panel = DialogFrame::addPanel(frame, VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE), true, -1);
    VUU::addLabel(frame, Localization::getStr("playTips"), Vec2(0.5f, 0.94f), Vec2(0.5f, 1.f), Size(0.5f, 0.15f), 10);

    VortButton* main = VUU::addVortButton(frame, mCloseOnly ? "ui/close_button_red.png" : "ui/button_ok.png", nullptr,
                                          this, mCloseOnly ? BUTTON_CLOSE : BUTTON_OK, Vec2(0.8f, 0.1f),
                                          LAYOUT_CENTER, Size(0.08f, 1.f), 100);
    // The corner is taken from the panel, so the panel has to be added before the button.
    DialogFrame::placeOnCorner(panel, main);
    if (main) setActiveMogaButton(main, false);
    // Here the main button is the close button itself, so no second one is built.
    if (mCloseOnly) {
        mClose = main;
        return;
    }
    mOk = main;
    mClose = VUU::addVortButton(frame, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE, Vec2(0.2f, 0.1f),
                                LAYOUT_CENTER, Size(0.08f, 1.f), 100);
    if (mClose) {
        if (panel) VUU::relayoutSibling(panel, mClose, VortLayoutSibling(Vec2(0.f, 0.f), Vec2(-0.25f, -0.3f)));
        mClose->setVisible(false);
        mClose->setEnabled(false);
        removeButtonFromMoga(mClose);
    }
}

void OnlyTutorialScreen::vortButtonPressed(int id) {
    if (id == BUTTON_CLOSE) {
        // A close request is ignored while the close button is disabled, as it is after a normal
        // opening. If the button does not exist, the request goes through.
        if (!mClose || mClose->isEnabled()) closeScreen();
    } else if (id == BUTTON_OK && !mCloseOnly) {
        OmbraJniCall::GetInstance()->ifCanReturnMain("false");
        // A null screen from the factory leaves the tips screen in place.
        if (GameScreen* screen = Factory::createGameScreenTraining())
            VortScene::replaceTopmostVortScreen(Factory::asScreen(screen), true);
    }
}
