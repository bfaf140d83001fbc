#include "commonscreens/ErrorDialog.h"

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"

using engine::Size;
using engine::Vec2;

ErrorDialog::ErrorDialog(const std::string& message, const std::string& title, const std::string& picture)
    : mMessage(message), mTitle(title.empty() ? Localization::getStr("multiplayerrortopic") : title),
      mPicture(picture) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.6f, 0.55f));
}

void ErrorDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    if (engine::Sprite* backdrop = VUU::addSprite_FillParent(this, "common/graybackground.png", -1)) {
        backdrop->setOpacity(150);
        backdrop->setColor(engine::Color3B(50, 50, 50));
    }
    VUU::addSpriteStreched(layer, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE, 0);
    VUU::addLabel(layer, mTitle, Vec2(0.5f, 0.93f), Vec2(0.5f, 1.f), Size(0.8f, 0.15f), 10, false,
                  engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    const float textWidth = mPicture.empty() ? 0.85f : 0.6f;
    VUU::addLabelMultiLine(layer, mMessage, Vec2(0.075f, 0.55f), Vec2(0.f, 0.5f), Size(textWidth, 0.09f), 10, false,
                           engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    if (!mPicture.empty()) {
        if (engine::Sprite* picture =
                VUU::addSprite(layer, mPicture, Vec2(0.83f, 0.55f), LAYOUT_CENTER, Size(0.25f, 0.4f), 10))
            VU::throbbingAnim(picture, 0.95f, 1.05f, 0.6f);
    }
    VUU::addTextButton(layer, Localization::getStr("ok"), Vec2(0.5f, 0.06f), Vec2(0.5f, 0.f), Size(0.35f, 0.2f), 20,
                       this, BUTTON_OK);
    setCloseScreenOnTouchOutsideArea(true);
    engine::log("ErrorDialog: %s", mMessage.c_str());
}

void ErrorDialog::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_OK) closeScreen();
}
