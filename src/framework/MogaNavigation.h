// Helpers of gamepad navigation: which button the selection moves to, the
// selection look on a button (two swinging arrows) and the "gamepad
// connected" banner. The per-frame navigation itself runs in each screen
// (VortScreenBase::handleMogaStuff).
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"

class VortButton;

class MogaNavigation {
public:
    // Frames during which a screen ignores the gamepad after it is set up
    // or after its dialog closed, and after a press or a back.
    static constexpr int INPUT_COOLDOWN_FRAMES = 20;
    static constexpr int PRESS_COOLDOWN_FRAMES = 20;
    // A held direction moves the selection again after this long.
    static constexpr float REPEAT_SECONDS = 0.4f;
    // A stick component beyond this moves the selection.
    static constexpr float STICK_THRESHOLD = 0.7f;
    // The selected button is raised to this z-order.
    static constexpr int SELECTED_Z_ORDER = 500;
    static constexpr int SELECTION_LOOK_Z_ORDER = 10000;
    static constexpr int NO_ACTIVE_INDEX = -9999999;
    // The active index after a move through an empty list.
    static constexpr int EMPTY_NEXT_INDEX = 999999999;
    static constexpr int EMPTY_PREV_INDEX = -99999999;
    static constexpr const char* LEFT_ARROW = "common/mogaleft3.png";
    static constexpr const char* RIGHT_ARROW = "common/mogaright3.png";
    static constexpr const char* CONNECTED_TEXT_KEY = "mogaenabled";

    // Visible through all its ancestors and pressable from the gamepad.
    static bool isNavigable(const VortButton* button);
    // Among the navigable buttons: the one with the smallest index above
    // `activeIndex` (next) or the largest below it (previous); when there is
    // none, the smallest (next) or largest (previous) index of all. Ties go
    // to the first in the list. Null when no button is navigable.
    static VortButton* pickButton(const std::vector<VortButton*>& buttons, int activeIndex, bool next);

    // Adds the selection look to `button` (child with
    // VortButton::TAG_MOGA_SELECTION): the arrows the arrow type asks for
    // (see VortButton::setMogaArrowType), sized to a tenth of the window's
    // height, swinging towards the button's centre and back.
    static engine::Node* addSelectionLook(VortButton* button, const engine::Size& mogaScale,
                                          const engine::Vec2& mogaPosition, int arrowType);

    // The banner "mogaenabled" on `image`, at `position` (fractions of the
    // parent): slides in from above, stays 2 s, slides out and removes itself.
    static engine::Node* showConnectedBanner(engine::Node* parent, const std::string& image,
                                             const engine::Vec2& position);
};
