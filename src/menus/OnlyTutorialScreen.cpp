#include "menus/OnlyTutorialScreen.h"

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/GameScreenInterface.h"

using engine::Size;
using engine::Vec2;

OnlyTutorialScreen::OnlyTutorialScreen(bool closeOnly) : mCloseOnly(closeOnly) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.8f, 0.8f));
}

void OnlyTutorialScreen::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    if (engine::Sprite* backdrop = VUU::addSprite_FillParent(this, "common/graybackground.png", -1)) {
        backdrop->setOpacity(150);
        backdrop->setColor(engine::Color3B(50, 50, 50));
    }
    VUU::addSpriteStreched(layer, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE, 0);
    VUU::addLabel(layer, Localization::getStr("howtoplaytopic"), Vec2(0.5f, 0.95f), Vec2(0.5f, 1.f), Size(0.7f, 0.12f), 10,
                  false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    VUU::addLabelMultiLine(layer, Localization::getStr("howtoplaytips"), Vec2(0.06f, 0.5f), Vec2(0.f, 0.5f),
                           Size(0.88f, 0.07f), 10, false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    if (!mCloseOnly)
        VUU::addTextButton(layer, Localization::getStr("ok"), Vec2(0.5f, 0.04f), Vec2(0.5f, 0.f), Size(0.3f, 0.15f),
                           20, this, BUTTON_OK);
    VortButton* close = VUU::addVortButton(layer, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE,
                                           Vec2(1.f, 1.f), Vec2(0.8f, 0.8f), Size(0.12f, 0.12f), 100);
    if (close) close->setMogaArrowType(VortButton::MOGA_ARROW_RIGHT_ONLY);
}

void OnlyTutorialScreen::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_CLOSE) {
        closeScreen();
    } else if (id == BUTTON_OK && !mCloseOnly) {
        engine::log("OnlyTutorialScreen: the game leaves the main screen for a training match");
        if (GameScreen* screen = Factory::createGameScreenTraining())
            VortScene::replaceTopmostVortScreen(Factory::asScreen(screen), true);
    }
}
