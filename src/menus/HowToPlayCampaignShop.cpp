/*
 * Lays out a single page of instructions: a title, six rows of a power-up picture with its text,
 * and an OK button. Everything is built once, in init_OverrideThis, around the panel: the title is
 * placed from its edge, and the rows' board and the button are its children. The panel's height is
 * therefore settled before anything is placed on it, and without a panel the build stops.
 */
#include "menus/HowToPlayCampaignShop.h"

#include "commonscreens/DialogFrame.h"
#include "commonscreens/OmbraTools.h"
#include "engine/Director.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"

using engine::Size;
using engine::Vec2;

HowToPlayCampaignShop::HowToPlayCampaignShop() { setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f)); }

void HowToPlayCampaignShop::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    DialogFrame::addDim(this);
    engine::Node* frame = VUU::addNode(layer, LAYOUT_CENTER, LAYOUT_CENTER, Size(0.95f, 0.95f));
    engine::Sprite* panel = DialogFrame::addPanel(frame, VortLayout(LAYOUT_CENTER, LAYOUT_CENTER, Size(0.85f, 0.85f)), false);
    if (!panel) return;
    // At least 0.8 of the window high.
    const float windowHeight = engine::Director::getInstance()->getWinSize().height;
    const float panelHeight = VUU::getHTotal(panel);
    // Only the height is stretched. In a window 640 high the minimum is 512, so a panel of 400 has
    // its vertical scale multiplied by 1.28. The test for more than 0 guards the division.
    if (panelHeight > 0.f && panelHeight < 0.8f * windowHeight)
        panel->setScaleY(panel->getScaleY() * 0.8f * windowHeight / panelHeight);

    // A child of the frame, not of the panel, so the panel's vertical stretch does not distort its
    // letters. The centre position is provisional.
    engine::Label* title = VUU::addLabel(frame, Localization::getStr("instructions"), LAYOUT_CENTER, LAYOUT_CENTER,
                                         FONTSIZE::SIZE_6, 10);
    if (title) {
        // Puts the title's top edge at 96 percent of the panel's height.
        VUU::relayoutSibling(panel, title, VortLayoutSibling(Vec2(0.5f, 0.96f), Vec2(0.5f, 1.f)));
        OmbraTools::addStrokeToLabel(title, 2.f);  // it sits on the panel's frame
    }

    engine::Sprite* rows = VUU::addSpriteStreched(panel, "bg/bg_tutorial.jpg", LAYOUT_CENTER, LAYOUT_CENTER,
                                                  Size(0.8f, 0.57f), 1);
    const struct {
        const char* picture;
        const char* key;
    } items[6] = {{"singleplay/powerup_sword.png", "itemsword"},     {"singleplay/powerup_heart.png", "itemheart"},
                  {"levels/items/bombpower.png", "itempower"},        {"levels/items/bombamount.png", "itembombs"},
                  {"levels/items/speedup.png", "itemspeed"},         {"levels/items/powerup_piercing.png", "piercingexplained"}};
    // Evenly spaced, 0.155 apart, as fractions of the board's height from its bottom.
    const float ys[6] = {0.9f, 0.745f, 0.59f, 0.435f, 0.28f, 0.125f};
    // Without the board the loop does not run at all, yet the OK button is still added.
    for (int i = 0; rows && i < 6; ++i) {
        VUU::addSprite(rows, items[i].picture, Vec2(0.15f, ys[i]), LAYOUT_CENTER, Size(1.f, 0.13f), 2);
        VUU::addLabel(rows, Localization::getStr(items[i].key), Vec2(0.2f, ys[i]), Vec2(0.f, 0.5f), Size(0.65f, 0.09f),
                      2, false, engine::TextHAlignment::LEFT);
    }
    VortButton* ok = VUU::addTextButton(panel, Localization::getStr("ok"), Vec2(0.5f, 0.05f), Vec2(0.5f, 0.f),
                                        Size(1.f, 0.15f), 20, this, BUTTON_OK);
    if (ok) setActiveMogaButton(ok, false);
}
