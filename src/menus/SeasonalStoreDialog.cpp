#include "menus/SeasonalStoreDialog.h"

#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerData.h"

SeasonalStoreDialog::SeasonalStoreDialog(GameTheme::Theme theme, bool reapply) : mTheme(theme), mReapply(reapply) {
    setContentLayerPosAndSize(engine::Vec2(0.5f, 0.5f), engine::Size(0.7f, 0.7f));
}

void SeasonalStoreDialog::init_OverrideThis() {
    engine::log("SeasonalStoreDialog opened for theme %d", mTheme);
    if (mReapply && PlayerData::getInstance()->isThemePackUnlocked(mTheme))
        engine::log("SeasonalStoreDialog: theme %d is owned already", mTheme);
    engine::Node* layer = getContentLayer();
    VUU::addSpriteStreched(layer, "bg/pause_background.png", engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f),
                           engine::Size(1.f, 1.f), 0);
    VUU::addLabel(layer, Localization::getStr(ITEMS::getNameOfThemeInXML(mTheme)), engine::Vec2(0.5f, 0.7f),
                  engine::Vec2(0.5f, 0.5f), engine::Size(0.7f, 0.15f), 1);
    addCloseScreenButton(layer, engine::Vec2(0.95f, 0.95f), engine::Vec2(0.5f, 0.5f), "ui/close_button_red.png");
}
