/*
 * Builds a one-panel dialog once, in init, from the place it was constructed with; nothing changes
 * afterwards, and the only button id it handles runs the back key's path. The prize text is kept
 * in a member as well, so it can be read without searching the nodes.
 */
#include "onlinescreens/ClaimPrizeDialog.h"

#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "onlinescreens/GameOverDialogHelpers.h"

using engine::Size;
using engine::Vec2;

ClaimPrizeDialog::ClaimPrizeDialog(VortScreenBase* owner, int standing) : mOwner(owner), mStanding(standing) {}

void ClaimPrizeDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    engine::Sprite* panel = addDimmedLobbyPanel(layer);
    if (!panel) return;
    VUU::addLabel(panel, Localization::getStr("congratulations"), Vec2(0.5f, 0.85f), Vec2(0.5f, 0.5f),
                  Size(0.8f, 0.15f), 2);
    VortButton* nice = VUU::addTextButton(panel, Localization::getStr("nice"), Vec2(0.5f, 0.1f), Vec2(0.5f, 0.f),
                                          Size(0.35f, 0.18f), 2, this, BUTTON_NICE);
    if (nice) setActiveMogaButton(nice, false);

    const char* const prizes[4] = {"+500", "+200", "+100", "+25"};
    // The panel and its button already exist here, so an unexpected place still gets a dialog that
    // can be closed.
    if (mStanding < 0 || mStanding > 3) return;
    mPrizeText = prizes[mStanding];
    // First place shows two pictures, at 0.52 and 0.68, instead of one at 0.6, so its text moves
    // left.
    const float x = mStanding == 0 ? 0.29f : 0.37f;
    // The coin is created at the text's position, then laid out against its right edge.
    if (engine::Label* prize = VUU::addLabel(panel, mPrizeText, Vec2(x, 0.55f), Vec2(0.5f, 0.5f), FONTSIZE::SIZE_6, 2))
        if (engine::Sprite* coin = VUU::addSprite(panel, "ui/coin.png", Vec2(x, 0.55f), Vec2(0.5f, 0.5f),
                                                  Size(0.08f, 0.12f), 2))
            VUU::relayoutSibling(prize, coin, VortLayoutSibling(Vec2(1.f, 0.5f), Vec2(0.f, 0.5f)));
    if (mStanding == 0) {
        VUU::addSprite(panel, "ui/pokaali_256.png", Vec2(0.52f, 0.55f), Vec2(0.5f, 0.5f), Size(0.16f, 0.3f), 2);
        VUU::addSprite(panel, "ui/pokaali_256harmaa.png", Vec2(0.68f, 0.55f), Vec2(0.5f, 0.5f), Size(0.16f, 0.3f), 2);
    } else {
        VUU::addSprite(panel, "ui/pokaali_256harmaa.png", Vec2(0.6f, 0.55f), Vec2(0.5f, 0.5f), Size(0.16f, 0.3f), 2);
    }
}

void ClaimPrizeDialog::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_NICE) keyBackClicked_OverrideThis();
}
