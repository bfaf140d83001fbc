/*
 * Builds the dialog in two steps. The first dims the screen and adds an invisible button that
 * serves only to carry a timed action; when that action fires, buildPanel adds the visible panel
 * and the real confirm button. Both buttons share one id, and a press on it replaces the topmost
 * screen.
 */
#include "commonscreens/ChannelLoginOutDialog.h"

#include <utility>

#include "commonscreens/DialogFrame.h"
#include "engine/Actions.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"

using engine::Size;
using engine::Vec2;

ChannelLoginOutDialog::ChannelLoginOutDialog(std::string first, std::string second, std::string third)
    : mTexts{std::move(first), std::move(second), std::move(third)} {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
}

void ChannelLoginOutDialog::init_OverrideThis() {
    DialogFrame::addDim(this);
    mPlaceholder = VUU::addVortButton(getContentLayer(), "ombraui/accountbtn6.png", nullptr, this, BUTTON_CONFIRM,
                                      VortLayout(Vec2(0.5f, 0.4f), LAYOUT_CENTER, Size(0.24f, 0.34f)));
    // The delayed step hangs on this button, so without it the panel is never built.
    if (!mPlaceholder) return;
    mPlaceholder->setVisible(false);
    // Hiding alone would leave the button open to selection by the gamepad.
    removeButtonFromMoga(mPlaceholder);
    mPlaceholder->runAction(engine::Sequence::create(engine::DelayTime::create(BUILD_DELAY_SECONDS),
                                                     engine::CallFunc::create([this] { buildPanel(); })));
}

void ChannelLoginOutDialog::buildPanel() {
    engine::Node* layer = getContentLayer();
    VUU::addSprite(layer, "ombraui/Logout_background.png", VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, Size(0.8f, 0.8f)));
    mConfirm = VUU::addVortButton(layer, "onlineaccount/accountbtn6.png", nullptr, this, BUTTON_CONFIRM,
                                  VortLayout(Vec2(0.5f, 0.3f), LAYOUT_CENTER, Size(0.24f, 0.34f)), 1);
    if (!mConfirm) return;
    // The caption is a child of the button's background, so it moves and scales along with it.
    if (engine::Node* look = mConfirm->getBgNode())
        VUU::addSprite(look, "ombraui/ombra_confirm.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.5f, 0.5f), 1000);
    setActiveMogaButton(mConfirm, false);
}

void ChannelLoginOutDialog::vortButtonPressed_OverrideThis(int id) {
    if (id != BUTTON_CONFIRM) return;
    VortScene::replaceTopmostVortScreen(Factory::createOnlineAccount(), true);
}
