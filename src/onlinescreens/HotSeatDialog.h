// The set-up of a local match on one device with several gamepads: four
// player slots, each played by the computer ("AI") until a gamepad claims
// it. Pressing a slot gives it to the gamepad whose key was pressed last
// (or back to the computer when that gamepad already holds it); a gamepad
// holds at most one slot. Start makes every claimed slot a player of its
// own gamepad and starts an offline training match in place of the chain.
#pragma once

#include <array>

#include "framework/VortScreenBase.h"

namespace engine {
class Label;
}

class HotSeatDialog : public VortScreenBase {
public:
    static constexpr int AI = -99999;
    static constexpr int DEFAULT_CONTROLLER = -1;
    static constexpr int BUTTON_START = 545454;
    static constexpr int SLOTS_OFFERED = 4;

    HotSeatDialog();

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;

    const std::array<int, 8>& getSlots() const { return mSlots; }
    // "AI", "Default Controller" or "Controller " and the device id.
    static std::string controllerText(int device);
    std::string getSlotText(int slot) const;

private:
    void refreshLabels();

    std::array<int, 8> mSlots;
    std::array<engine::Label*, SLOTS_OFFERED> mLabels{};
};
