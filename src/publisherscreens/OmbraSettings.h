// The edition's settings: music and sound toggles, and the buttons that open
// the controller settings, the play guide, the tileset choice and the
// redeem-code dialog.
//
// OmbraGuide: the first-run guide, a full-window overlay of steps that a
// touch advances (see advance()); it stores its end so that it does not come
// back, and a guide closed with the back key continues at the same step the
// next time.
#pragma once

#include <vector>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/VortScreenBase.h"

class OmbraSettings : public VortScreenBase {
public:
    static constexpr int BUTTON_SOUND = 1;
    static constexpr int BUTTON_MUSIC = 2;
    static constexpr int BUTTON_CONTROLS = 3;
    static constexpr int BUTTON_GUIDE = 4;
    static constexpr int BUTTON_TILESET = 5;
    static constexpr int BUTTON_REDEEM = 6;
    static constexpr int BUTTON_OK = 7;

    OmbraSettings();

    void keyBackClicked_OverrideThis() override { closeScreen(); }
    void vortButtonPressed(int id) override;

    VortButton* getSoundToggle() const { return mSound; }
    VortButton* getMusicToggle() const { return mMusic; }
    VortButton* getButton(int id) const;

private:
    VortButton* mSound = nullptr;
    VortButton* mMusic = nullptr;
    std::vector<VortButton*> mButtons;
};

class OmbraGuide : public VortScreenBase {
public:
    static constexpr int BUTTON_SKIP = 1000;
    // The main menu's settings button, pressed on the way to step 8.
    static constexpr int MENU_SETTINGS_BUTTON = 106;

    OmbraGuide();

    void ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void vortButtonPressed(int id) override;

    // Draws the profile's current step.
    void setGuideLayout();
    // One step on (what a touch does):
    //  - step 8: closes, presses the main menu's settings button when the
    //    guide lies on the main menu, and opens a new guide (step 8) at the
    //    bottom of the chain, over the settings;
    //  - step 9: closes and, when the settings are then the deepest screen,
    //    presses their controls button;
    //  - step 10: back to step 1, the guide stored as done, closes and, when
    //    the settings are the deepest screen, presses their guide button;
    //  - any other step: drawn in this guide.
    void advance();

    // --- read by tests ------------------------------------------------------
    engine::Sprite* getBox() const { return mBox; }
    engine::Sprite* getBoy() const { return mBoy; }
    engine::Sprite* getStepPicture() const { return mPicture; }
    engine::Sprite* getFinger() const { return mFinger; }
    engine::Label* getText() const { return mText; }
    engine::Sprite* getBackdrop() const { return mBackdrop; }

private:
    engine::Sprite* mBackdrop = nullptr;
    engine::Sprite* mBox = nullptr;
    engine::Sprite* mBoy = nullptr;
    engine::Sprite* mPicture = nullptr;
    engine::Sprite* mFinger = nullptr;
    engine::Label* mText = nullptr;
};
