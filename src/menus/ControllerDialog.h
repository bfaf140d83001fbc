// The controller settings dialog: the on-screen joystick style (the
// recommended analog stick or the simple pad), whether the stick follows the
// finger, and whether the controls are flipped to the other side.
//
// Every choice is stored in the profile at once. Opened from a match (the
// pause dialog hands over its match screen) each change is also applied to
// the running HUD; opened from the menus (no match screen) it only changes
// the profile and dims the screen behind it itself.
//
// The follows-finger option only means something for the analog stick: while
// the pad style is chosen its toggle is off, greyed and disabled, and the
// stored option stays as it was. The invisible button over its label still
// takes presses.
//
// Buttons: 1 OK (closes), 2 first style, 3 second style (each on its toggle
// and on its picture), 4 follows finger, 5 flip (each on its toggle and on
// its label). Pressing the style that is already chosen switches to the
// other one. The back key closes.
#pragma once

#include "engine/Label.h"
#include "framework/VortScreenBase.h"

class GameScreenInterface;
class GameUIInterface;
class VortButton;

class ControllerDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 1;
    static constexpr int BUTTON_FIRST_STYLE = 2;
    static constexpr int BUTTON_SECOND_STYLE = 3;
    static constexpr int BUTTON_FOLLOWS_FINGER = 4;
    static constexpr int BUTTON_FLIP = 5;

    // The match screen it was opened from, or null in the menus.
    explicit ControllerDialog(GameScreenInterface* screen);

    void init_OverrideThis() override;
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;

    // With the second style chosen: the follows-finger toggle off, disabled
    // and its toggle and label greyed. Otherwise: enabled, showing the stored
    // option, both in their own colours.
    void updateJoystickFollowsFingerButtonState();

    GameScreenInterface* getGameScreen() const { return mScreen; }

    // --- read by tests ------------------------------------------------------
    VortButton* getOkButton() const { return mOkButton; }
    VortButton* getFirstStyleToggle() const { return mFirstStyleToggle; }
    VortButton* getSecondStyleToggle() const { return mSecondStyleToggle; }
    VortButton* getFollowsFingerToggle() const { return mFollowsFingerToggle; }
    VortButton* getFlipToggle() const { return mFlipToggle; }
    engine::Label* getFollowsFingerLabel() const { return mFollowsFingerLabel; }
    engine::Label* getFlipLabel() const { return mFlipLabel; }
    // The invisible buttons over the style pictures (1 or 2) and the labels.
    VortButton* getStylePictureButton(int style) const;
    VortButton* getFollowsFingerLabelButton() const { return mFollowsFingerLabelButton; }
    VortButton* getFlipLabelButton() const { return mFlipLabelButton; }

private:
    void toggleStyle();
    void toggleFollowsFinger();
    void toggleFlip();
    // The HUD of the match screen, or null in the menus.
    GameUIInterface* hud() const;
    // An invisible button, not reachable with a gamepad, that covers the
    // bounding box of `target` (a sibling on `layer`).
    VortButton* addCoverButton(engine::Node* layer, engine::Node* target, const char* file, int id);

    GameScreenInterface* mScreen;
    VortButton* mFirstStyleToggle = nullptr;
    VortButton* mSecondStyleToggle = nullptr;
    VortButton* mFollowsFingerToggle = nullptr;
    VortButton* mFlipToggle = nullptr;
    engine::Label* mFollowsFingerLabel = nullptr;
    engine::Label* mFlipLabel = nullptr;
    VortButton* mOkButton = nullptr;
    VortButton* mFirstPictureButton = nullptr;
    VortButton* mSecondPictureButton = nullptr;
    VortButton* mFollowsFingerLabelButton = nullptr;
    VortButton* mFlipLabelButton = nullptr;
};
