// The studio's settings screen: music and sound switches, the controller
// settings, the language, the tileset, power saving, the agreement, the
// redeem-code button (only while the redeem-code switch is on), the app's
// version beside the title, and OK on the panel's corner.
//
// The screen is built when it is made. Presses arrive at the listener entry;
// each button's host event (a fixed text) is sent after its action. A short
// touch outside the panel, OK (id 10) and the back key close it.
//
// The language button opens the language screen. The games-service login
// button is hidden; while it exists its label says "logout" when signed in,
// "..." ("Connecting" in English) while signing in and "login" otherwise,
// brought up to date every 16th frame.
#pragma once

#include <memory>
#include <string>

#include "engine/Label.h"
#include "framework/VortScreenBase.h"

class Settings : public VortScreenBase {
public:
    static constexpr int BUTTON_SOUND = 1;
    static constexpr int BUTTON_MUSIC = 2;
    static constexpr int BUTTON_LICENCE = 3;
    static constexpr int BUTTON_PRIVACY = 4;
    static constexpr int BUTTON_INFO = 5;
    static constexpr int BUTTON_SUPPORT_MAIL = 8;
    static constexpr int BUTTON_OK = 10;
    static constexpr int BUTTON_GAMES_SERVICE = 15;
    static constexpr int BUTTON_CONTROLLER = 16;
    static constexpr int BUTTON_LANGUAGE = 17;
    static constexpr int BUTTON_TILESET = 18;
    static constexpr int BUTTON_POWER_SAVING = 19;
    static constexpr int BUTTON_AGREEMENT = 20;
    static constexpr int BUTTON_REDEEM = 21;
    static constexpr int BUTTON_FLAG = 22;
    static constexpr int LABEL_REFRESH_FRAMES = 16;

    static constexpr const char* LICENCE_PAGE = "Quillmoor_License_Agreement.html";
    static constexpr const char* PRIVACY_PAGE = "Quillmoor_Privacy_Policy.html";

    Settings();
    ~Settings() override;

    void keyBackClicked_OverrideThis() override { closeScreen(); }
    void update_OverrideThis(float dt) override;
    void vortButtonPressed(int id) override;

    // The games-service button's label for the service's state now.
    static std::string gamesServiceLabel();
    // Test support: the process-wide frame counter back to 0.
    static void resetFrameCounterForTests();

    // --- read by tests ------------------------------------------------------
    VortButton* getButton(int id) const;
    bool getFlag() const;
    engine::Label* getTitleLabel() const;
    engine::Label* getVersionLabel() const;

private:
    struct Record;
    std::unique_ptr<Record> mRecord;
};
