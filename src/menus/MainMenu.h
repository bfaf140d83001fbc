// The studio's main menu, and the base of the edition's main menu.
//
// What every form of the menu runs (the edition's menu derives from this
// class, runs this constructor, update, back key, foreground hook and game
// start counter, and passes the button ids it does not take to
// MainMenu::vortButtonPressed):
//  - construction: the analytics view "MainMenu" (skipped once when the
//    next-menu flag is set), the reward-listener node, the gamepad toast for
//    the next match; on the first menu of the process the modern tileset
//    when no game was started or no tileset chosen yet, and locked worn
//    items replaced by free ones;
//  - each frame: a cloud-save load the host reported (a status of 0 or more)
//    rebuilds the profile and replaces the whole chain with a fresh menu,
//    once no dialog is open; the gamepad toast, once per process; on the
//    first frame after creation, a return to the foreground or (in this
//    plain menu) a closed dialog, the region handling and the version check
//    (the studio's version file, asked at most once an hour, never within
//    the first hour of the process); the entered name; the games-started
//    count, once per process; the glow of the northern-lights background;
//  - the back key: the host takes the exit itself when it says so,
//    otherwise the quit confirmation opens;
//  - the button table (see the ids below): each opens its screen or dialog
//    (through the factory for the screens of other areas; a destination this
//    build does not have opens nothing).
//
// The plain menu's own layout (init_OverrideThis) is the northern-lights
// background with snow and glow, the character art and logo, the play
// buttons, customise, friends, the left column (social page, leaderboards,
// achievements, settings), the rank badge with the player's name plate,
// the flag button, the theme-pack offer (the first pack of the offer order
// the player does not own), the hidden shop button, the daily reward, and
// the rank-up screen when a rank was reached in a match.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/VortScreenBase.h"

class MainMenu : public VortScreenBase {
public:
    static constexpr int BUTTON_EXIT = 2;
    static constexpr int BUTTON_SETTINGS = 3;
    static constexpr int BUTTON_GAMES_SERVICE_LOGIN = 5;
    static constexpr int BUTTON_CUSTOMIZE = 10;
    static constexpr int BUTTON_NAME = 12;
    static constexpr int BUTTON_STATISTICS = 13;
    static constexpr int BUTTON_LEADERBOARDS = 15;
    static constexpr int BUTTON_ACHIEVEMENTS = 16;
    static constexpr int BUTTON_FLAG = 17;
    static constexpr int BUTTON_SINGLEPLAYER = 18;
    static constexpr int BUTTON_MULTIPLAYER = 19;
    static constexpr int BUTTON_THEME_PACK = 24;
    static constexpr int BUTTON_SPINNER = 26;
    static constexpr int BUTTON_SHARE_CONTEST = 28;
    static constexpr int BUTTON_SHOP = 29;
    static constexpr int BUTTON_SHOP_IAP = 30;
    static constexpr int BUTTON_FRIENDS = 31;
    static constexpr int BUTTON_SOCIAL_PAGE = 321;

    static constexpr const char* MENU_MUSIC = "music/SapperpalsTheme2.ogg";
    static constexpr const char* VERSION_FILE = "vortadsnew/sapperpals_version.txt?";
    static constexpr int VERSION_CHECK_MINUTES = 60;
    // The offered pack when the player owns every pack of the offer order.
    static constexpr int NO_PACK_TO_OFFER = 9;

    MainMenu();
    // Only the private state with the start text and the analytics view; none
    // of the other construction work.
    explicit MainMenu(const std::string& startText);
    ~MainMenu() override;

    // Plays the menu music unless it plays already and returns a new menu;
    // the flag skips the next menu's analytics view.
    static MainMenu* createMainMenu(bool skipAnalyticsView);
    // The private state again, with the start text; the entered name is
    // forgotten and the analytics view sent.
    void setMainMenuInit(const std::string& startText);

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void vortButtonPressed(int id) override;
    void keyBackClicked_OverrideThis() override;
    void applicationWillEnterForeground() override;
    void applicationDidEnterBackground() override {}
    void childScreenClosed_OverrideThis(VortScreenBase* child) override;

    // The text-input callback of the name input.
    static void inputReceived(bool success);
    // Counts this process's game start (profile property 7 and the analytics
    // event "GameStart"), once per process.
    static void increaseGameStartedCounterIfNeeded();
    void showNorthernLightsEffect(engine::Sprite* background);

    // The theme packs in the order the offer button tries them.
    static const std::array<int, 12>& themePackOfferOrder();
    // The first pack of the order the player does not own, or
    // NO_PACK_TO_OFFER.
    static int chooseOfferedThemePack();

    // Process-wide values of the menu.
    static bool inputSucceeded;
    static bool gIsTempCreateOfMainMenuForChild_AnalyticsHax;
    static int getFirstFrameCounter();
    // Test support: every process-wide value back to its state at load.
    static void resetProcessStateForTests();

    const std::string& getStartText() const;
    int getOfferedPack() const;
    // --- read by tests ------------------------------------------------------
    engine::Label* getNameLabel() const { return mNameLabel; }
    VortButton* getFlagButton() const;
    VortButton* getShopButton() const;
    VortButton* getButton(int id) const;
    engine::Sprite* getGlowNode() const;

protected:
    // The player's name on the plate (plain layout only; null otherwise).
    engine::Label* mNameLabel = nullptr;

private:
    struct State;
    void buildBackground(engine::Node* layer);
    void buildPlayButtons(engine::Node* layer);
    void buildLeftColumn(engine::Node* layer);
    void buildRankAndName(engine::Node* layer);
    void buildThemePackOffer(engine::Node* layer);
    void buildShopButton(engine::Node* layer);
    void firstFrameWork();
    void takeEnteredName();
    void updateGlow(float dt);
    void refreshFlagButton();
    // Opens the dialog as a child; a null dialog (not in this build) opens
    // nothing.
    void openChild(VortScreenBase* dialog, engine::Node* growFrom = nullptr);
    VortButton* keep(int id, VortButton* button);

    std::unique_ptr<State> mState;
};
