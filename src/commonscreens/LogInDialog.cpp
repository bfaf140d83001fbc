#include "commonscreens/LogInDialog.h"

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"

using engine::Size;
using engine::Vec2;

LogInDialog::LogInDialog(int kind) : mKind(kind) {
    if (kind != KIND_NO_NETWORK) {
        engine::log("LogInDialog: kind %d is shown as the not-connected dialog", kind);
        mKind = KIND_NO_NETWORK;
    }
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.6f, 0.55f));
}

void LogInDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    if (engine::Sprite* backdrop = VUU::addSprite_FillParent(this, "common/graybackground.png", -1)) {
        backdrop->setOpacity(150);
        backdrop->setColor(engine::Color3B(50, 50, 50));
    }
    VUU::addSpriteStreched(layer, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE, 0);
    VUU::addLabel(layer, Localization::getStr("logintopicwifi"), Vec2(0.5f, 0.93f), Vec2(0.5f, 1.f),
                  Size(0.8f, 0.15f), 10, false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    VUU::addLabelMultiLine(layer, Localization::getStr("logintextwifi"), Vec2(0.075f, 0.55f), Vec2(0.f, 0.5f),
                           Size(0.85f, 0.09f), 10, false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    VUU::addVortButton(layer, "ui/retry_button.png", nullptr, this, BUTTON_RETRY, Vec2(0.5f, 0.06f), Vec2(0.5f, 0.f),
                       Size(0.2f, 0.22f), 20);
    VortButton* close = VUU::addVortButton(layer, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE,
                                           Vec2(1.f, 1.f), Vec2(0.8f, 0.8f), Size(0.14f, 0.14f), 100);
    if (close) close->setMogaArrowType(VortButton::MOGA_ARROW_RIGHT_ONLY);
}

void LogInDialog::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_CLOSE) {
        closeScreen();
        return;
    }
    if (id != BUTTON_RETRY) return;
    if (GooglePlayServiceAndroid::getInstance()->isNetworkAvailable()) {
        closeScreen();
        return;
    }
    if (VortScreenBase* parent = getParentScreen()) parent->replaceChildScreen(new LogInDialog(KIND_NO_NETWORK));
}
