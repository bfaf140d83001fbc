/*
 * Asks whether to quit. init_OverrideThis fills the content layer with the panel, the texts and
 * two buttons, and vortButtonPressed turns their ids into ending the director or closing the
 * dialog.
 */
#include "commonscreens/ExitDialog.h"

#include "commonscreens/DialogFrame.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"

using engine::Size;
using engine::Vec2;

// Later sizes are fractions of this layer, not of the window: a button box 0.3 wide takes 0.3 *
// 0.6 = 0.18 of the window's width.
ExitDialog::ExitDialog() { setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.6f, 0.6f)); }

void ExitDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    DialogFrame::addPanel(layer, VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE), true);
    VUU::addLabel(layer, Localization::getStr("exit"), Vec2(0.5f, 0.9f), Vec2(0.5f, 1.f), Size(0.5f, 0.25f), 10);
    DialogFrame::addTextInBox(layer, Localization::getStr("reallyclose"),
                              VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, Size(0.85f, 0.15f)), 10, FONTSIZE::SIZE_5);
    const engine::Color3B white(255, 255, 255);
    mExit = VUU::addTextButton(layer, Localization::getStr("exit"), Vec2(0.7f, 0.1f), Vec2(0.5f, 0.f),
                               Size(0.3f, 0.16f), 20, this, BUTTON_EXIT);
    mCancel = VUU::addTextButton(layer, Localization::getStr("cancel"), Vec2(0.3f, 0.1f), Vec2(0.5f, 0.f),
                                 Size(0.3f, 0.16f), 20, this, BUTTON_CANCEL);
    for (VortButton* b : {mExit, mCancel})
        if (b && b->getLabelFromBGnode()) b->getLabelFromBGnode()->setColor(white);
    // The gamepad starts on cancel, so confirming straight away closes the dialog and does not end
    // the game.
    if (mCancel) setActiveMogaButton(mCancel, false);
    setCloseScreenOnTouchOutsideArea(true);
}

void ExitDialog::vortButtonPressed(int id) {
    if (id == BUTTON_EXIT) {
        engine::log("ExitDialog: the player ends the game");
        engine::Director::getInstance()->end();
    } else if (id == BUTTON_CANCEL) {
        closeScreen();
    }
}
