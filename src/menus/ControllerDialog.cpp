#include "menus/ControllerDialog.h"

#include "framework/Localization.h"
#include "framework/VUU.h"

ControllerDialog::ControllerDialog(GameScreen* screen) : mScreen(screen) {
    setContentLayerPosAndSize(engine::Vec2(0.5f, 0.5f), engine::Size(1.f, 1.f));
}

void ControllerDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    VUU::addSpriteStreched(layer, "bg/pause_background.png", engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f),
                           engine::Size(0.6f, 0.6f), 0);
    VUU::addLabel(layer, Localization::getStr("controllersettings"), engine::Vec2(0.5f, 0.7f),
                  engine::Vec2(0.5f, 0.5f), engine::Size(0.5f, 0.1f), 1);
    addCloseScreenButton(layer, engine::Vec2(0.78f, 0.78f), engine::Vec2(0.5f, 0.5f), "ui/close_button_red.png");
}
