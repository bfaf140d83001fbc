#include "menus/HowToTournament.h"

#include "commonscreens/LogInDialog.h"
#include "engine/Sprite.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "match/Factory.h"

using engine::Size;
using engine::Vec2;

HowToTournament::HowToTournament(VortPhotonImpl* connection) : mConnection(connection) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.8f, 0.85f));
}

void HowToTournament::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    if (engine::Sprite* backdrop = VUU::addSprite_FillParent(this, "common/graybackground.png", -1)) {
        backdrop->setOpacity(150);
        backdrop->setColor(engine::Color3B(50, 50, 50));
    }
    VUU::addSpriteStreched(layer, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE, 0);
    VUU::addLabel(layer, Localization::getStr("vstournament"), Vec2(0.5f, 0.95f), Vec2(0.5f, 1.f), Size(0.7f, 0.12f),
                  10, false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    VUU::addLabelMultiLine(layer, Localization::getStr("howtotournament"), Vec2(0.06f, 0.68f), Vec2(0.f, 0.5f),
                           Size(0.88f, 0.07f), 10, false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
    for (int place = 0; place < 4; ++place) {
        const float y = 0.45f - 0.08f * static_cast<float>(place);
        VUU::addLabel(layer, Localization::intToString(place + 1) + ".", Vec2(0.3f, y), Vec2(0.f, 0.5f),
                      Size(0.1f, 0.07f), 10, false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.5f));
        VUU::addLabel(layer, Localization::intToString(PRIZES[place]), Vec2(0.6f, y), Vec2(1.f, 0.5f),
                      Size(0.2f, 0.07f), 10, false, engine::TextHAlignment::RIGHT, Vec2(1.f, 0.5f));
        VUU::addSprite(layer, "ui/coin.png", Vec2(0.62f, y), Vec2(0.f, 0.5f), Size(0.06f, 0.07f), 10, false,
                       Vec2(0.f, 0.5f));
    }
    VUU::addTextButton(layer, Localization::getStr("play"), Vec2(0.5f, 0.04f), Vec2(0.5f, 0.f), Size(0.3f, 0.14f), 20,
                       this, BUTTON_PLAY);
    VortButton* close = VUU::addVortButton(layer, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE,
                                           Vec2(1.f, 1.f), Vec2(0.8f, 0.8f), Size(0.12f, 0.12f), 100);
    if (close) close->setMogaArrowType(VortButton::MOGA_ARROW_RIGHT_ONLY);
}

void HowToTournament::vortButtonPressed_OverrideThis(int id) {
    if (id != BUTTON_PLAY) {
        closeScreen();
        return;
    }
    VortScreenBase* next = GooglePlayServiceAndroid::getInstance()->currentlyConnected()
                               ? Factory::createChooseBattleTypeDialog(1, mConnection)
                               : static_cast<VortScreenBase*>(new LogInDialog(LogInDialog::KIND_NO_NETWORK));
    if (VortScreenBase* parent = getParentScreen()) parent->replaceChildScreen(next);
    else addChildScreen(next);
}
