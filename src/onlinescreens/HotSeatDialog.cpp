/*
 * Lets local players claim slots with their gamepads and then starts a match from the result. The
 * slot array holds the whole state: a press on a slot button changes it, and the labels are then
 * rewritten from it. Start registers the claimed device ids with VortMoga and hands the same array
 * to Factory. The labels exist only once init_OverrideThis has built them, so code that reads them
 * checks for null.
 */
#include "onlinescreens/HotSeatDialog.h"

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortMoga.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/GameScreenInterface.h"

using engine::Size;
using engine::Vec2;

HotSeatDialog::HotSeatDialog() {
    // Eight entries exist but only the first four get a button, so the last four stay AI and reach
    // the match that way.
    mSlots.fill(AI);
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
}

// The two negative constants must be tested first, otherwise they would be printed as device
// numbers. Device 2 gives "Controller 2".
std::string HotSeatDialog::controllerText(int device) {
    if (device == AI) return "AI";
    if (device == DEFAULT_CONTROLLER) return "Default Controller";
    return "Controller " + Localization::intToString(device);
}

// Gives an empty string for an index outside 0 to 3 and for a slot whose label has not been built.
std::string HotSeatDialog::getSlotText(int slot) const {
    if (slot < 0 || slot >= SLOTS_OFFERED || !mLabels[static_cast<size_t>(slot)]) return std::string();
    return mLabels[static_cast<size_t>(slot)]->getString();
}

void HotSeatDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    if (engine::Sprite* backdrop = VUU::addSprite_FillParent(layer, "common/graybackground.png", -1)) {
        backdrop->setOpacity(150);
        backdrop->setColor(engine::Color3B(50, 50, 50));
    }
    engine::Node* panel = VUU::addNode(layer, LAYOUT_CENTER, LAYOUT_CENTER, Size(0.8f, 0.9f), 0);
    VUU::addSpriteStreched(panel, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, LAYOUT_FULL_SIZE, 0);
    if (engine::Label* title = VUU::addLabel(panel, "hotsiiit", Vec2(0.5f, 0.93f), Vec2(0.5f, 1.f), FONTSIZE::SIZE_6,
                                             10, false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f)))
        VU::throbbingAnim(title, 0.98f, 1.01f, 0.5f);
    const Vec2 at[SLOTS_OFFERED] = {Vec2(0.3f, 0.65f), Vec2(0.7f, 0.65f), Vec2(0.3f, 0.35f), Vec2(0.7f, 0.35f)};
    for (int i = 0; i < SLOTS_OFFERED; ++i) {
        // The button id is the slot index plus one, so ids 1 to 4 map back to indexes 0 to 3 in
        // the press handler.
        VortButton* slot = VUU::addVortButton(panel, "ui/button_medium2.png", nullptr, this, i + 1, at[i], LAYOUT_CENTER,
                                              Size(0.4f, 0.2f), 1);
        if (!slot) continue;
        engine::Node* look = slot->getBgNode();
        VUU::addLabel(look, "Player " + Localization::intToString(i + 1), Vec2(0.5f, 0.8f), LAYOUT_CENTER,
                      Size(0.8f, 0.3f), 10);
        mLabels[static_cast<size_t>(i)] =
            VUU::addLabel(look, controllerText(AI), Vec2(0.5f, 0.3f), LAYOUT_CENTER, Size(0.8f, 0.3f), 10);
        if (engine::Sprite* head =
                VUU::addSprite(look, "ui/head_gray.png", Vec2(0.05f, 0.5f), LAYOUT_CENTER, Size(0.34f, 0.34f), 5))
            head->setColor(engine::Color3B::black());
    }
    VUU::addTextButton(panel, "Start", Vec2(0.5f, 0.05f), Vec2(0.5f, 0.f), Size(0.5f, 0.12f), 10, this, BUTTON_START,
                       false, engine::TextHAlignment::CENTER, LAYOUT_CENTER, FONTSIZE::SIZE_UNCHANGED);
}

void HotSeatDialog::refreshLabels() {
    for (int i = 0; i < SLOTS_OFFERED; ++i)
        if (engine::Label* label = mLabels[static_cast<size_t>(i)]) label->setString(controllerText(mSlots[static_cast<size_t>(i)]));
}

void HotSeatDialog::vortButtonPressed_OverrideThis(int id) {
    if (id >= 1 && id <= SLOTS_OFFERED) {
        const int device = VortMoga::getInstance()->getLastKeyDeviceId(true);
        int& slot = mSlots[static_cast<size_t>(id - 1)];
        // The same gamepad pressing its own slot releases it; a different one takes the slot over
        // from its holder.
        slot = slot == device ? AI : device;
        // Keeps a device in one slot at most. With device 3 in slot index 0, pressing button 2 on
        // it sets index 1 to 3 and this loop returns index 0 to AI.
        for (int i = 0; i < SLOTS_OFFERED; ++i)
            if (i != id - 1 && mSlots[static_cast<size_t>(i)] == device) mSlots[static_cast<size_t>(i)] = AI;
        refreshLabels();
        return;
    }
    if (id != BUTTON_START) return;
    VortMoga* moga = VortMoga::getInstance();
    // Clearing comes first so that devices enabled earlier do not stay assigned beside the ones
    // chosen now.
    moga->clearMultiDeviceAssignments();
    // AI and DEFAULT_CONTROLLER are both negative, so only slots with a real device id are
    // enabled.
    for (int device : mSlots)
        if (device >= 0) moga->enableMultiDevice(device);
    // When no screen is created, this dialog stays where it is.
    if (GameScreen* screen = Factory::createGameScreenHotSeatDEBUG(mSlots))
        VortScene::replaceTopmostVortScreen(Factory::asScreen(screen), true);
}
