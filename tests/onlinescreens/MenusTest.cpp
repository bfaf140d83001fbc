// The menus that lead into online play: the main menu's play button, the
// mode menu's ways (and the not-connected dialog without a network), the
// battle-type menu's locks and guide arrow by the profile, its search and
// its battle hall, and the hot-seat slots.
#include "engine/Texture2D.h"
#include "framework/Localization.h"
#include "framework/VortMoga.h"
#include "commonscreens/LogInDialog.h"
#include "matchscreen/TutorialHandler.h"
#include "menus/MainMenu.h"
#include "menus/OnlyTutorialScreen.h"
#include "onlinescreens/ChooseBattleTypeDialog.h"
#include "onlinescreens/FriendsScreenPhoton.h"
#include "onlinescreens/HotSeatDialog.h"
#include "onlinescreens/SearchingQuickGameDialogPhoton.h"
#include "onlinescreens/SelectGameDialog.h"
#include "publisher/OmbraJniCall.h"
#include "tests/onlinescreens/ScreensFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerData.h"

namespace onlinetest {
namespace {

// Each test opens a menu on a simulated device, taps it or calls its button callback, and reads
// the result from the child screen that appears, the button states or the commands recorded for
// the host. The fixture supplies the device, the frames and the fake host; the helpers here open
// the mode menu, write the profile and collect analytics. The player profile, the language table
// and the gamepad input are reached through static calls and not through the device. A test
// therefore sets them before it opens the menu or presses the button that depends on them.
class MenusTest : public ScreensTest {
protected:
    SelectGameDialog* modeMenu(Device& d) {
        auto* menu = open(d, new SelectGameDialog(d.connection.get()));
        frame();
        return menu;
    }
    // The analytics events sent to the host.
    static std::vector<std::string> analyticsEvents() {
        // Gathers the whole record so far in the order sent, so callers look for a text anywhere
        // in it and not at a fixed position.
        std::vector<std::string> events;
        for (const OmbraJniCall::Command& c : OmbraJniCall::GetInstance()->commands())
            if (c.name == "talkingData") events.push_back(c.text);
        return events;
    }
    // A profile with this many online rounds and this rank.
    static void setProfile(int roundsPlayed, int rank, bool guideSeen = false) {
        PlayerData* profile = PlayerData::getInstance();
        profile->setProperty(PD::ONLINE_ROUNDS_PLAYED, roundsPlayed, true);
        // The score is looked up with rank - 1: rank 4 stores getScoreRequiredForRank(3), and rank
        // 1 or lower stores 0. The ASSERT below converts the stored score back to prove the
        // offset. If it fails, it ends only this helper, and the calling test runs on with the
        // failure recorded.
        profile->saveNewRank(rank <= 1 ? 0 : RANKS::getScoreRequiredForRank(rank - 1));
        profile->setOmbra5LevelGuide(guideSeen);
        ASSERT_EQ(RANKS::getRankForScore(profile->getCurrentRank()), rank);
    }
    // Both conditions count, because a button can be disabled without a lock: at rank 3 with 5
    // rounds the battle hall is disabled but carries the badge instead.
    static bool isLocked(VortButton* b) { return !b->isEnabled() && b->getBgNode()->getChildByName("lock"); }
};

TEST_F(MenusTest, ThePlayButtonLeadsThroughQuickBattleAndClassicToTheSearchAndItsMatch) {
    Device& d = addDevice();
    TutorialHandler::disableTutorial();
    auto* main = open(d, new MainMenu(""));
    frame();
    VortButton* play = main->getButton(MainMenu::BUTTON_MULTIPLAYER);
    ASSERT_NE(play, nullptr);
    tap(d, play);
    ASSERT_NE(dynamic_cast<SelectGameDialog*>(main->getChildScreen()), nullptr);
    main->getChildScreen()->closeScreen();
    frames(30);

    // The rest of the path runs on a newly opened mode menu, not on the one the play button
    // opened, which was closed above.
    SelectGameDialog* menu = modeMenu(d);
    ASSERT_EQ(menu->getModeButtons().size(), 4u);
    // Mode buttons go by index: 0 is the quick battle, 1 the tournament, 2 the battle hall and 3
    // the training.
    tap(d, menu->getModeButtons()[0]);
    auto* types = dynamic_cast<ChooseBattleTypeDialog*>(menu->getChildScreen());
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->getMultiplayType(), 0);
    tap(d, types->getButton(ChooseBattleTypeDialog::BUTTON_CLASSIC));
    auto* search = dynamic_cast<SearchingQuickGameDialogPhoton*>(menu->getChildScreen());
    ASSERT_NE(search, nullptr);  // in the battle-type menu's place
    EXPECT_EQ(search->getMultiplayType(), 0);
    EXPECT_EQ(search->getBattleType(), BATTLETYPE_CLASSIC);
    const std::vector<std::string> events = analyticsEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "选择个人赛"), events.end());
    // Alone in its room, the quick battle starts after its 10 s.
    ASSERT_TRUE(runUntil([&] { return d.screen != nullptr; }, 30 * 20));
    // The choices made in the menus must arrive in the match: multiplay type 0 becomes
    // GAMETYPE_QUICKMATCH, and the classic battle type is passed on unchanged.
    EXPECT_EQ(d.model()->getGameType(), GAMETYPE_QUICKMATCH);
    EXPECT_EQ(d.model()->getBattleType(), BATTLETYPE_CLASSIC);
}

TEST_F(MenusTest, TheModeMenuOpensTournamentBattleHallAndTrainingAndWithoutANetworkTheNotConnectedDialog) {
    Device& d = addDevice();
    SelectGameDialog* menu = modeMenu(d);
    tap(d, menu->getModeButtons()[1]);
    auto* types = dynamic_cast<ChooseBattleTypeDialog*>(menu->getChildScreen());
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->getMultiplayType(), 1);
    driver.backKey();
    frames(30);
    tap(d, menu->getModeButtons()[3]);
    EXPECT_NE(dynamic_cast<OnlyTutorialScreen*>(menu->getChildScreen()), nullptr);
    menu->getChildScreen()->closeScreen();
    frames(30);
    tap(d, menu->getModeButtons()[2]);
    EXPECT_NE(dynamic_cast<FriendsScreenPhoton*>(menu->getChildScreen()), nullptr);
    menu->getChildScreen()->closeScreen();
    frames(30);

    // Set only after the modes have opened their normal screens, since the answer holds for every
    // tap in the loop below. Training, index 3, is not among the modes tried without a network.
    fakeHost->answer(GooglePlayServiceAndroid::HOST_CLASS, "isNetworkAvailable", false);
    for (size_t mode : {0u, 1u, 2u}) {
        SCOPED_TRACE(mode);
        tap(d, menu->getModeButtons()[mode]);
        auto* dialog = dynamic_cast<LogInDialog*>(menu->getChildScreen());
        ASSERT_NE(dialog, nullptr);
        // The class alone proves too little, as the dialog is built for a given kind.
        EXPECT_EQ(dialog->getKind(), LogInDialog::KIND_NO_NETWORK);
        // A dialog left open could still be the child screen on the next pass and satisfy the cast
        // for a mode that opened nothing.
        dialog->closeScreen();
        frames(30);
    }
}

TEST_F(MenusTest, TheBattleTypeMenuLocksAndHintsByTheProfile) {
    Device& d = addDevice();
    struct Case {
        int rounds;
        int rank;
        bool teamLocked;
        bool hallLocked;
        bool hallBadge;
        bool arrow;
    };
    // In these rows the locks follow the rounds (0 and 1 lock, 5 does not), while badge and arrow
    // follow the rank (badge at 1 and 3, arrow at 4 and 6). The two are independent: the second
    // row has a locked hall with the arrow.
    const Case cases[] = {
        {0, 1, true, true, true, false},   // new: locks, whatever the rank
        {1, 6, true, true, false, true},
        {5, 3, false, false, true, false},  // rank 3: the hall is disabled with the badge
        {5, 4, false, false, false, true},  // rank 4, guide unseen: the arrow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rounds " + std::to_string(c.rounds) + " rank " + std::to_string(c.rank));
        setProfile(c.rounds, c.rank);
        auto* types = open(d, new ChooseBattleTypeDialog(0, d.connection.get()));
        frame();
        VortButton* team = types->getButton(ChooseBattleTypeDialog::BUTTON_TEAM);
        VortButton* hall = types->getButton(ChooseBattleTypeDialog::BUTTON_BATTLE_HALL);
        EXPECT_EQ(isLocked(team), c.teamLocked);
        EXPECT_EQ(isLocked(hall), c.hallLocked);
        // Either a lock or the badge is enough to disable the hall, so only the last row expects
        // it enabled.
        EXPECT_EQ(hall->isEnabled(), !c.hallLocked && !c.hallBadge);
        EXPECT_EQ(types->getBattleHallBadge() != nullptr, c.hallBadge);
        if (c.hallBadge) {
            EXPECT_EQ(types->getBattleHallBadge()->getTexture()->getPath(), "ombraui/battlehall_en.png");
        }
        EXPECT_EQ(types->getGuideArrow() != nullptr, c.arrow);
        EXPECT_TRUE(types->getButton(ChooseBattleTypeDialog::BUTTON_CLASSIC)->isEnabled());
        types->removeFromParent();
        roots.clear();
    }

    // The badge speaks the player's language; traditional Chinese has its own
    // badge although its texts come from the simplified Chinese file.
    const std::pair<Language, const char*> badges[] = {{LANGUAGE_ENGLISH, "ombraui/battlehall_en.png"},
                                                       {LANGUAGE_CHINESE, "ombraui/battlehall_cn.png"},
                                                       {LANGUAGE_CHINESE_TRADITIONAL, "ombraui/battlehall_tw.png"}};
    for (const auto& [language, badge] : badges) {
        SCOPED_TRACE(language);
        // Loaded before the menu is opened, so that the badge is created under this language. The
        // profile of 0 rounds and rank 1 guarantees that there is a badge.
        Localization::loadLanguageTable(language);
        setProfile(0, 1);
        auto* types = open(d, new ChooseBattleTypeDialog(0, d.connection.get()));
        frame();
        ASSERT_NE(types->getBattleHallBadge(), nullptr);
        EXPECT_EQ(types->getBattleHallBadge()->getTexture()->getPath(), badge);
        types->removeFromParent();
        roots.clear();
    }
    Localization::loadLanguageTable(LANGUAGE_ENGLISH);

    // The battle hall opened once hides the arrow for good.
    setProfile(5, 4);
    // This profile gives both an arrow and a hall that can be tapped; with 1 round and rank 6 the
    // arrow shows, but the hall is locked.
    auto* types = open(d, new ChooseBattleTypeDialog(0, d.connection.get()));
    frame();
    ASSERT_NE(types->getGuideArrow(), nullptr);
    tap(d, types->getButton(ChooseBattleTypeDialog::BUTTON_BATTLE_HALL));
    EXPECT_NE(dynamic_cast<FriendsScreenPhoton*>(types->getChildScreen()), nullptr);
    // The arrow is hidden, not removed, so the getter still returns it here. In a menu opened
    // without an arrow it returns null.
    EXPECT_FALSE(types->getGuideArrow()->isVisible());
    // The flag in the profile outlives this menu; setProfile clears it again unless told
    // otherwise.
    EXPECT_TRUE(PlayerData::getInstance()->getOmbra5LevelGuide());
    const std::vector<std::string> events = analyticsEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "选择大厅玩法接口"), events.end());
}

TEST_F(MenusTest, AHotSeatSlotGoesToTheLastPressedGamepadWhichHoldsOneSlotAtMost) {
    Device& d = addDevice();
    auto* seats = open(d, new HotSeatDialog());
    frame();
    VortMoga::getInstance();
    // The key press comes first because the slot callback takes the gamepad pressed last. Button
    // numbers start at 1 but slot indexes at 0, so button 2 changes getSlotText(1).
    auto pressWith = [&](int device, int slot) {
        VortMoga::setKeyDownFromAndroid(MogaKeyCode::BUTTON_A, device);
        seats->vortButtonPressed_OverrideThis(slot);
    };
    pressWith(7, 2);
    EXPECT_EQ(seats->getSlotText(1), "Controller 7");
    pressWith(7, 2);  // the same gamepad again: back to the computer
    EXPECT_EQ(seats->getSlotText(1), "AI");
    pressWith(7, 2);
    pressWith(7, 3);  // moves from slot 2 to slot 3
    EXPECT_EQ(seats->getSlotText(1), "AI");
    EXPECT_EQ(seats->getSlotText(2), "Controller 7");
    seats->vortButtonPressed_OverrideThis(1);  // no key pressed since: the default controller
    EXPECT_EQ(seats->getSlotText(0), "Default Controller");
    // Slots store the bare device number, here 7 in the third slot, which keeps it when the first
    // slot takes the default controller. The fifth slot was never pressed and still holds AI.
    EXPECT_EQ(seats->getSlots()[2], 7);
    EXPECT_EQ(seats->getSlots()[4], HotSeatDialog::AI);
}

}  // namespace
}  // namespace onlinetest
