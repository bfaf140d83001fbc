// The edition's main menu: the menu the game shows after the account login
// and after every match, level and screen that leads back to it. It is the
// base menu (MainMenu: its construction, per-frame work, back key and
// foreground handling) with the edition's own layout and buttons:
//  - the top bar: the player's head frame and outlined name (a press opens
//    the player-info screen), rank, coins and gold bars;
//  - the player in the active costume, the wardrobe, greeting and bomb
//    buttons, the campaign, classic, team and training entries, the right
//    column (friends, announcements, the sign-in calendar, settings), the
//    free-coins video, the event chips, the free suit and the player's top
//    three friends from the game server.
// Each button opens its screen through the factory (the no-network notice
// instead, where the screen needs the network); ids the menu does not take
// go to the base menu.
//
// When it is built it opens at most one pop-up by itself, in this order: the
// returning player's gift, the first-run guide, the daily sign-in calendar;
// after three finished online rounds it plays a video for a coin bonus.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/HttpClient.h"
#include "menus/MainMenu.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class PlayerCostume;
class VortButton;

class OmbraMainMenu : public MainMenu {
public:
    static constexpr int BUTTON_FRIENDS_RANKING = 32;
    static constexpr int BUTTON_VIDEO = 36;
    static constexpr int BUTTON_FREE_SUIT = 37;
    static constexpr int BUTTON_CLASSIC = 98;
    static constexpr int BUTTON_TEAM = 99;
    static constexpr int BUTTON_ROOM_BROWSER = 100;
    static constexpr int BUTTON_CAMPAIGN = 102;
    static constexpr int BUTTON_FRIENDS = 103;
    static constexpr int BUTTON_ANNOUNCEMENT = 104;
    static constexpr int BUTTON_SIGN_IN = 105;
    static constexpr int BUTTON_SETTINGS = 106;
    static constexpr int BUTTON_WARDROBE = 107;
    static constexpr int BUTTON_BOMB = 108;
    static constexpr int BUTTON_GREETING = 109;
    static constexpr int BUTTON_NAME = 110;
    static constexpr int BUTTON_TRAINING = 113;
    static constexpr int BUTTON_NOTHING = 114;
    static constexpr int BUTTON_CHIP = 115;
    static constexpr const char* MUSIC = "music/SapperpalsTheme2.ogg";
    static constexpr const char* FRIEND_LIST_PATH = "api/getPlayerFriendList.php";
    // Free-coin videos a day.
    static constexpr int VIDEOS_PER_DAY = 5;

    // The one way to make the menu (but for a dropped match's): the flag is
    // kept for the base menu's analytics view; the theme music starts unless
    // it plays.
    static OmbraMainMenu* createMainMenu(bool flag);
    // True until the first build of the process.
    static bool m_fristStart;
    // Friend-list replies of this process.
    static int m_count;
    // Test support: the process starts again (first build to come).
    static void resetForTests();
    // The name's font size (points at 1280 x 720) by its length in bytes.
    static int nameFontSize(const std::string& name);

    OmbraMainMenu();
    // A dropped match's menu, showing why.
    explicit OmbraMainMenu(const std::string& message);
    ~OmbraMainMenu() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void vortButtonPressed(int id) override;
    void childScreenClosed_OverrideThis(VortScreenBase*) override {}
    // A dialog opened on the menu while the friends ranking loads ends the
    // menu's wait under the busy overlay first, so that the dialog is not
    // put on the overlay (and closed with it).
    void addChildScreen(VortScreenBase* dialog) override;

    // The name, coins and gold bars again.
    void resetinfo();
    // The free-coins video button: shown while a video is ready and fewer
    // than five were watched today; the chip button sits beside it, or in
    // its place.
    void setMainVideoVis();
    void GetMoreCoinsCallback(float result);
    void setgamestartcount(float result);
    void giveFreeSuitReward();
    void sendgetPlayerFriendList();
    void ResgetPlayerFriendListCallBack(const engine::HttpResponse* reply);
    void addJumpSunshineAct(VortButton* button, float size);
    void setfriendsList() { friendsListSucceeded = true; }
    bool friendsListSucceeded = false;

    // --- read by tests ------------------------------------------------------
    VortButton* getMenuButton(int id) const;
    const std::string& getMessage() const { return mMessage; }
    engine::Label* getEditionNameLabel() const { return mName; }
    engine::Label* getCoinsLabel() const { return mCoins; }
    engine::Label* getGoldBarsLabel() const { return mGoldBars; }
    VortButton* getVideoButton() const { return mVideo; }
    VortButton* getChipButton() const { return mChip; }
    VortButton* getFreeSuitButton() const { return mFreeSuit; }
    VortButton* getFriendsRanking() const { return mRanking; }
    engine::Sprite* getFriendHead(int i) const { return mHeads[i]; }
    engine::Sprite* getMedal(int i) const { return mMedals[i]; }
    engine::Node* getMenuNode() const { return mMenu; }

private:
    void buildTopBar();
    void buildEntries();
    void buildFriends();
    VortButton* makeChipButton(float x, bool badge);
    VortButton* addButton(const char* picture, int id, const engine::Vec2& pos, const engine::Vec2& anchor,
                          float size, int z);
    void runAutomaticPopups();
    void openChild(VortScreenBase* dialog);
    bool offlineNotice();

    std::string mMessage;
    engine::Node* mMenu = nullptr;
    engine::Label* mName = nullptr;
    std::string mShownName;
    engine::Label* mCoins = nullptr;
    engine::Label* mGoldBars = nullptr;
    VortButton* mVideo = nullptr;
    VortButton* mChip = nullptr;
    VortButton* mFreeSuit = nullptr;
    VortButton* mRanking = nullptr;
    std::array<engine::Sprite*, 3> mHeads{};
    std::array<engine::Sprite*, 3> mMedals{};
    std::vector<VortButton*> mButtons;
    std::unique_ptr<PlayerCostume> mCostume;
    engine::Node* mGuideHint = nullptr;
    bool mFriendListAnswered = false;
    bool mOverlayShown = false;
    bool mOverlayWaiting = false;
};
