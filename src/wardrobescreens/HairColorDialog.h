// The colour picker of the customisation screen. It colours four parts of
// the head separately: the hair and the accessories of slot types 0, 1 and 2
// (eyes, glasses, face). For the part chosen with one of four toggles the
// player picks one of 16 preset colours and a darkness on a gradient bar (by
// touch, or left and right on a gamepad while the bar is selected); a small
// head shows the result. OK writes the four colours and darknesses into the
// customisation screen's choices; the red button, the back key and a touch
// outside leave them unchanged.
//
// The same 16 colours are the random hair colours of the whole game
// (getRandomColor).
#pragma once

#include "engine/Sprite.h"
#include "engine/Types.h"
#include "framework/VortScreenBase.h"
#include "wardrobe/Catalogue.h"

class CustomizeDialog;
class VortButton;

class HairColorDialog : public VortScreenBase {
public:
    static constexpr int COLOURS = HEADS::PRESET_COLOURS;
    static constexpr const engine::Color3B (&INITIAL_COLORS)[COLOURS] = HEADS::PRESET_COLORS;

    enum ButtonId {
        BUTTON_CLOSE = 1,
        BUTTON_OK = 2,
        BUTTON_TOGGLE_HAIR = 5,
        BUTTON_TOGGLE_EYES = 6,
        BUTTON_TOGGLE_GLASSES = 7,
        BUTTON_TOGGLE_FACE = 8,
        BUTTON_RANDOMIZE = 9,
        BUTTON_BAR = 50,
        BUTTON_FIRST_CHIP = 100,
    };
    // Parts, in toggle order: the hair, then accessory slot types 0, 1, 2.
    enum Part { PART_HAIR = 0, PART_EYES = 1, PART_GLASSES = 2, PART_FACE = 3, PARTS = 4 };
    // One gamepad step of the darkness.
    static constexpr float GAMEPAD_STEP = 0.008f;

    // One of the preset colours, chosen with RandomEngine::randomInt(0, 15).
    static engine::Color3B getRandomColor();

    // Builds the whole dialog from the screen's current choices.
    explicit HairColorDialog(CustomizeDialog* screen);

    void vortButtonPressed_OverrideThis(int id) override;
    bool vortButtonPressable(int id) override;
    bool vortButtonPressable(int id, engine::Touch* touch) override;
    void ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    bool handleMogaMovementManuallyIfNeeded(UIDirection direction, UIDirectionType type) override;

    // Places the arrow at the current darkness, tints the part's preview and
    // stores the darkness as the part's.
    virtual void updateSliderPosition();

    // Of the first toggle that is on (hair, then slot types 0, 1, 2); null /
    // white / 0.5 when none is on.
    engine::Sprite* getCurrentlyActiveSpriteOrNull() const;
    engine::Color3B getCurrentlyActiveColor() const;
    float getCurrentlyActiveDarknessValue() const;

    // The bar's on-screen rectangle as touches test it: the bar's box grown
    // by 2 % of the window height below and 4 % above.
    engine::Rect getBarTouchRect() const;

    float getCurrentDarkness() const { return mCurrentDarkness; }
    const engine::Color3B& getCurrentColor() const { return mCurrentColor; }
    const engine::Color3B& getPartColor(int part) const { return mPartColors[part]; }
    float getPartDarkness(int part) const { return mPartDarkness[part]; }
    int getActivePart() const { return mActivePart; }
    VortButton* getToggle(int part) const { return mToggles[part]; }
    VortButton* getBarButton() const { return mBarButton; }
    VortButton* getChip(int index) const { return index >= 0 && index < COLOURS ? mChips[index] : nullptr; }
    engine::Sprite* getPreviewSprite(int part) const;
    engine::Sprite* getArrow() const { return mArrow; }
    engine::Node* getGradientBar() const { return mBar; }

private:
    void build();
    void touchOnBar(const std::vector<engine::Touch*>& touches);
    void tintGradient(const engine::Color3B& colour);
    void tintPart(int part);
    int firstToggleOn() const;

    CustomizeDialog* mScreen;
    engine::Sprite* mHead = nullptr;
    engine::Sprite* mHair = nullptr;
    engine::Sprite* mAccessories[3] = {};
    engine::Color3B mCurrentColor{255, 255, 255};
    engine::Color3B mPartColors[PARTS];
    float mPartDarkness[PARTS] = {0.5f, 0.5f, 0.5f, 0.5f};
    float mCurrentDarkness = 0.5f;
    engine::Node* mBar = nullptr;
    engine::Sprite* mGradientBase = nullptr;
    engine::Sprite* mGradientHalves[2] = {};
    engine::Sprite* mArrow = nullptr;
    int32_t mLastPresetChosen = 0;
    VortButton* mBarButton = nullptr;
    VortButton* mOkButton = nullptr;
    VortButton* mToggles[PARTS] = {};
    VortButton* mChips[COLOURS] = {};
    // The part whose toggle was switched on last.
    int mActivePart = PART_HAIR;
};
