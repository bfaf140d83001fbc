// The online loading screen's texts, touches and back key, and the order in
// which a lobby shows its players.
#include "engine/Label.h"
#include "matchscreen/Joystick.h"
#include "matchscreen/LoadingScreenPhoton.h"
#include "matchscreen/PauseDialog.h"
#include "onlinescreens/GameOverDialogHelpers.h"
#include "onlinescreens/GameOverDialogNew.h"
#include "tests/online/ControllerFixture.h"
#include "tests/online/OnlineFixture.h"

namespace onlinetest {
namespace {

// Runs the loading screen on the fixture's settable clock. status() and countdown() read the
// screen through holder, so open() has to run before either of them.
class LoadingScreenTest : public ControllerTest {
protected:
    LoadingScreenPhoton* open() {
        auto* screen = dynamic_cast<LoadingScreenPhoton*>(controller->createLoadingScreen());
        // The screen is initialised before it is handed out, because the tests go straight on to
        // update it and read its labels.
        screen->initTopmostVortScreen();
        holder = engine::RefPtr<LoadingScreenPhoton>(screen);
        return screen;
    }
    std::string status() const { return holder->getStatusLabel()->getString(); }
    std::string countdown() const { return holder->getCountdownLabel()->getString(); }
    engine::RefPtr<LoadingScreenPhoton> holder;
};

TEST_F(LoadingScreenTest, ItWaitsThenCountsTheWholeSecondsToTheSyncedStartAndClosesWhenTheRoundBegins) {
    makeController(2, 1, {1, 2});
    LoadingScreenPhoton* screen = open();
    screen->update_OverrideThis(0.f);
    EXPECT_EQ(status(), Localization::getStr("syncstate_0"));
    EXPECT_EQ(countdown(), "");

    const int now = controller->clock().now;
    // The start is 3700 ms away and the countdown drops the fraction, so it shows 3. At now + 701
    // there are 2999 ms left, one millisecond less than three full seconds, and it shows 2.
    model()->setTimeToMatchStartAndStartTimerMS(now + 3700);
    screen->update_OverrideThis(0.f);
    EXPECT_EQ(status(), Localization::getStr("startingmatchin"));
    EXPECT_EQ(countdown(), "3");
    controller->clock().now = now + 701;
    screen->update_OverrideThis(0.f);
    EXPECT_EQ(countdown(), "2");

    // This is 100 ms past the start. The model is updated before the screen, so that the screen
    // finds the round already begun and closes.
    controller->clock().now = now + 3800;
    model()->update(0.f);
    screen->update_OverrideThis(0.f);
    EXPECT_TRUE(screen->isClosing());
}

TEST_F(LoadingScreenTest, AWarmUpShowsNoTextsAndAScreenWithoutControllerClosesItself) {
    makeController(2, 1, {1, 2});
    // Set before the screen opens. The start 2.5 s ahead would give a countdown in another battle
    // type, so the empty texts come from the warm-up.
    model()->resetBattleType(BATTLETYPE_WARMUP);
    LoadingScreenPhoton* screen = open();
    model()->setTimeToMatchStartAndStartTimerMS(controller->clock().now + 2500);
    screen->update_OverrideThis(0.f);
    EXPECT_EQ(status(), "");
    EXPECT_EQ(countdown(), "");

    // The model is given and only the controller is null, so the closing and the log line are due
    // to the missing controller.
    auto* orphan = new LoadingScreenPhoton(nullptr, model());
    orphan->initTopmostVortScreen();
    engine::RefPtr<LoadingScreenPhoton> keep(orphan);
    engine::LogCapture log;
    orphan->update_OverrideThis(0.f);
    EXPECT_TRUE(orphan->isClosing());
    EXPECT_TRUE(log.contains("use LoadingScreenPhoton only for multiplayer"));
}

class LoadingOverMatchTest : public OnlineTest {};

TEST_F(LoadingOverMatchTest, TouchesReachTheMatchBehindItAndTheBackKeyOpensThePauseDialogOverIt) {
    Device& a = addDevice();
    enterRoom(a, "alone", 2);
    startMatch(a, 2);
    a.autopilot = false;
    frame();
    auto* loading = dynamic_cast<LoadingScreenPhoton*>(a.screen->getChildScreen());
    ASSERT_NE(loading, nullptr);
    Joystick* stick = a.screen->getGameUI()->getJoystick();
    ASSERT_NE(stick, nullptr);
    // The stick's position is relative to its parent, while the touch is built from world
    // coordinates, so it is converted first.
    const engine::Vec2 at = stick->getParent()->convertToWorldSpace(stick->getPosition());
    engine::RefPtr<engine::Touch> touch(new engine::Touch(7, at, at, 1.0));
    // The RefPtr holds a reference of its own. Giving back the one from new leaves it as the sole
    // owner.
    touch->release();
    // The touch goes to the loading screen, yet the stick belongs to the match screen below. A
    // pressed stick therefore proves that the touch was passed on.
    loading->ccTouchesBegan_OverrideThis({touch.get()}, nullptr);
    EXPECT_TRUE(stick->isJoystickPressed());
    loading->ccTouchesEnded_OverrideThis({touch.get()}, nullptr);

    // The key is given to the match screen, but the dialog must become a child of the loading
    // screen, which lies on top of it.
    a.screen->keyBackClicked_OverrideThis();
    EXPECT_NE(dynamic_cast<PauseDialog*>(loading->getChildScreen()), nullptr);
    EXPECT_FALSE(a.screen->isGamePausedByScreen());  // an online match is never paused
}

// --- the lobby's players ----------------------------------------------------------------------------------

class LobbyOrderTest : public ControllerTest {
protected:
    // Returns the record held by the model's player data, so a test can go on to mark the player
    // as departed.
    MpPlayer* add(int id, int wins, int rank, float change = 0.f) {
        MpPlayer* p = model()->getMpData()->addPlayer(id);
        p->mWinCount = wins;
        p->mRankScore = rank;
        p->mRankChange = change;
        return p;
    }
    // Gives the ids in display order. A real dialog is needed because the ordering function
    // returns an empty list for a null one.
    std::vector<int> shown() {
        auto* lobby = new GameOverDialogNew(nullptr, model());
        std::vector<int> ids;
        for (const MpPlayer* p : getOrderedArrayOfPlayersToBeShownInGameOverScreen(model(), lobby))
            ids.push_back(p->mPlayerId);
        // The model must not keep a pointer to the lobby that is deleted next.
        model()->setGameOverScreenNew(nullptr);
        delete lobby;
        return ids;
    }
};

TEST_F(LobbyOrderTest, RoundWinsComeBeforeRankAndPlayersWhoLeftComeLastOrNotAtAll) {
    makeController(1, 1, {1, 2, 3, 4});
    // Starts from an empty list, so that only the records added below are ordered.
    model()->getMpData()->clear();
    // Players 1 and 2 tie on two wins, and 170 against 150 puts 2 first. Player 3 has the highest
    // rank of those present but one win, so it comes third.
    add(1, 2, 150);
    add(2, 2, 170, 10.f);
    add(3, 1, 300);
    // Player 4 leads in both wins and rank, so nothing but mDeparted can keep it out of the list.
    MpPlayer* gone = add(4, 3, 900);
    gone->mDeparted = true;
    EXPECT_EQ(shown(), (std::vector<int>{2, 1, 3}));
    // The smaller record is the one listed earlier: player 3 with one win sorts before the
    // departed player with three.
    EXPECT_TRUE(*model()->getMpData()->findPlayer(3) < *gone);
    EXPECT_TRUE(getOrderedArrayOfPlayersToBeShownInGameOverScreen(model(), nullptr).empty());
    // The address 1 is not null but is no object either. The call works only if the null model is
    // noticed before the dialog is touched.
    EXPECT_TRUE(getOrderedArrayOfPlayersToBeShownInGameOverScreen(nullptr, reinterpret_cast<GameOverDialogBase*>(1))
                    .empty());
}

TEST_F(LobbyOrderTest, OnlyTheNewestDepartedFillTheEightPlacesAndATournamentListsItsBestFour) {
    makeController(1, 1, {1, 2, 3, 4, 5, 6}, GAMETYPE_TOURNAMENT, 8);
    MultiPlayerData* data = model()->getMpData();
    data->clear();
    for (int id = 1; id <= 6; ++id) add(id, 0, 100 + id);
    // Moved in the order 7 to 10, so 10 is the newest departed and 9 the next.
    for (int id = 7; id <= 10; ++id) {
        MpPlayer* p = add(id, 5, 1000 + id);  // many wins, but gone
        p->mDeparted = true;
        data->moveToDeparted(p);
    }
    // Of the departed 7..10 only the newest two (10, 9) are considered; the
    // tournament shows the best four of the eight, departed ones included.
    EXPECT_EQ(shown(), (std::vector<int>{6, 5, 4, 3}));
    // Without the flags, 10 and 9 lead by five wins to none. Players 7 and 8 have five wins too
    // and are still missing, so the limit to the newest two does not depend on mDeparted.
    for (MpPlayer* p : data->getAllPlayers()) p->mDeparted = false;
    EXPECT_EQ(shown(), (std::vector<int>{10, 9, 6, 5}));
}

}  // namespace
}  // namespace onlinetest
