/*
 * Lays out one still panel with a title and a close button; the constructor stores its two flags,
 * and init reads the next-game one to decide whether a line of text goes in the middle.
 */
#include "menus/CustomizeDialog.h"

#include "framework/Localization.h"
#include "framework/VUU.h"

CustomizeDialog::CustomizeDialog(bool openedFromMatch, bool showNextGameNote)
    : mOpenedFromMatch(openedFromMatch), mShowNextGameNote(showNextGameNote) {
    setContentLayerPosAndSize(engine::Vec2(0.5f, 0.5f), engine::Size(1.f, 1.f));
}

void CustomizeDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    VUU::addSpriteStreched(layer, "bg/pause_background.png", engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f),
                           engine::Size(0.8f, 0.8f), 0);
    VUU::addLabel(layer, Localization::getStr("customize"), engine::Vec2(0.5f, 0.8f), engine::Vec2(0.5f, 0.5f),
                  engine::Size(0.5f, 0.1f), 1);
    if (mShowNextGameNote)
        VUU::addLabel(layer, Localization::getStr("customizenextgame"), engine::Vec2(0.5f, 0.5f),
                      engine::Vec2(0.5f, 0.5f), engine::Size(0.7f, 0.08f), 1);
    // The panel is 0.8 wide and high around 0.5, so it ends at 0.9; at 0.88 the button sits on its
    // corner.
    addCloseScreenButton(layer, engine::Vec2(0.88f, 0.88f), engine::Vec2(0.5f, 0.5f), "ui/close_button_red.png");
}
