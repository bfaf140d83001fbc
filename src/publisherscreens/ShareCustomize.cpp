#include "publisherscreens/ShareCustomize.h"

#include "framework/Localization.h"
#include "framework/VUU.h"

ShareCustomize::ShareCustomize() { setContentLayerPosAndSize(engine::Vec2(0.5f, 0.5f), engine::Size(0.7f, 0.7f)); }

void ShareCustomize::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    VUU::addSpriteStreched(layer, "bg/pause_background.png", engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f),
                           engine::Size(1.f, 1.f), 0);
    VUU::addLabel(layer, Localization::getStr("shareshare"), engine::Vec2(0.5f, 0.7f), engine::Vec2(0.5f, 0.5f),
                  engine::Size(0.6f, 0.15f), 1);
    addCloseScreenButton(layer, engine::Vec2(0.95f, 0.95f), engine::Vec2(0.5f, 0.5f), "ui/close_button_red.png");
}
