// What other devices send to the lobby, through the match controller's
// receive path: lobby actions 'g', votes 's' and player data 'n' count only
// from another player of the room and only when long enough; what passes is
// handed to the open lobby, which drops greetings and items it does not know.
#include <string>
#include <tuple>
#include <vector>

#include "onlinescreens/GameOverDialogNew.h"
#include "onlinescreens/GameOverDialogTournament.h"
#include "tests/online/ControllerFixture.h"

namespace onlinetest {
namespace {

using bytes = std::vector<uint8_t>;

// A lobby that records what the controller hands it.
class RecordingLobby : public GameOverDialogNew {
public:
    using GameOverDialogNew::GameOverDialogNew;
    void receivePlayerAction(int playerId, int action, int value) override {
        actions.emplace_back(playerId, action, value);
    }
    void playerDataReceived(int playerId) override { data.push_back(playerId); }
    std::vector<std::tuple<int, int, int>> actions;
    std::vector<int> data;
};

class LobbyMessagesTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // We are 1 in a room of 1, 2 and 3; 7 is nobody of the room.
        makeController(1, 1, {1, 2, 3}, GAMETYPE_QUICKMATCH, 4);
        startRound();
        model()->setGameState(GAMESTATE_FINISHED);
        lobby = new RecordingLobby(controller.get(), model());
    }
    void TearDown() override {
        model()->setGameOverScreenNew(nullptr);
        delete lobby;
        ControllerTest::TearDown();
    }
    RecordingLobby* lobby = nullptr;
};

TEST_F(LobbyMessagesTest, LobbyActionsReachTheLobbyOnlyFromAnotherPlayerOfTheRoomAndWhenLongEnough) {
    struct Case {
        const char* what;
        int sender;
        bytes message;
        bool passes;
        int action, value;
    } cases[] = {
        {"greeting", 2, {'g', 2, 1, 0, 5}, true, PLAYERACTION_GREETING, 5},
        {"item", 3, {'g', 3, 1, 1, 2}, true, PLAYERACTION_ITEM_BOUGHT, 2},
        {"left", 2, {'g', 2, 0, 0, 0}, true, PLAYERACTION_LEFT, 0},
        {"other", 2, {'g', 2, 1, 2, 9}, true, PLAYERACTION_OTHER, 9},
        // The sender is the network's, whatever the message's own byte says.
        {"sender byte lies", 2, {'g', 3, 1, 0, 4}, true, PLAYERACTION_GREETING, 4},
        {"ourselves", 1, {'g', 1, 1, 0, 5}, false, 0, 0},
        {"stranger", 7, {'g', 7, 1, 0, 5}, false, 0, 0},
        {"nobody", 0, {'g', 0, 1, 0, 5}, false, 0, 0},
        {"too short", 2, {'g', 2, 1, 0}, false, 0, 0},
    };
    for (const Case& c : cases) {
        lobby->actions.clear();
        engine::LogCapture log;
        receive(c.sender, c.message);
        if (c.passes) {
            ASSERT_EQ(lobby->actions.size(), 1u) << c.what;
            EXPECT_EQ(lobby->actions[0], std::make_tuple(c.sender, c.action, c.value)) << c.what;
        } else {
            EXPECT_TRUE(lobby->actions.empty()) << c.what;
            EXPECT_FALSE(log.lines().empty()) << c.what;
        }
    }
}

TEST_F(LobbyMessagesTest, VotesAndPlayerDataCountOnlyFromAnotherPlayerOfTheRoom) {
    receive(2, bytes{'s', 2, 1, 0});
    receive(7, bytes{'s', 7, 2, 0});
    receive(1, bytes{'s', 1, 2, 0});
    receive(3, bytes{'s', 3});
    EXPECT_EQ(VoteDialogStatic::getVoteForPlayerId(2, false), 1);
    EXPECT_EQ(VoteDialogStatic::getVoteForPlayerId(1, false), -1);
    EXPECT_EQ(VoteDialogStatic::getVoteForPlayerId(3, false), -1);

    // Player data as this device sends them, delivered as another's; the
    // name is cut to 10 characters.
    PlayerData::getInstance()->savePlayerName("Abcdefghijklmnop");
    controller->sendPlayerDataToOthers(PlayerData::getInstance()->getPlayerName(), 700, CostumeIDs(), 3, -1);
    const bytes data = connection.sent.back().bytes;
    ASSERT_EQ(data[0], 'n');
    for (int sender : {7, 1, 0}) receive(sender, data);
    receive(2, bytes(data.begin(), data.begin() + 20));
    EXPECT_TRUE(lobby->data.empty());
    receive(3, data);
    EXPECT_EQ(lobby->data, std::vector<int>{3});
    const MpPlayer* p = model()->getMpData()->findPlayer(3);
    ASSERT_NE(p, nullptr);
    EXPECT_LE(p->mName.size(), 10u);
    EXPECT_EQ(p->mFlagId, 3);
}

TEST_F(LobbyMessagesTest, TheLobbyDropsAGreetingOrItemItDoesNotKnowWithALogLine) {
    model()->setGameOverScreenNew(nullptr);
    GameOverDialogTournament tournament(controller.get(), model(), false);
    struct Case {
        int action, value;
        const char* logged;
    } cases[] = {
        {PLAYERACTION_GREETING, -1, "greeting -1 of player 2 is not in the catalogue; dropped"},
        {PLAYERACTION_GREETING, 250, "greeting 250 of player 2 is not in the catalogue; dropped"},
        {PLAYERACTION_ITEM_BOUGHT, 3, "item 3 bought by player 2 is not an item; dropped"},
        {PLAYERACTION_ITEM_BOUGHT, 255, "item 255 bought by player 2 is not an item; dropped"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        tournament.receivePlayerAction(2, c.action, c.value);
        EXPECT_TRUE(log.contains(c.logged)) << c.value;
    }
    for (int item = 0; item < 3; ++item) EXPECT_FALSE(model()->isItemBoughtForPlayerInTournament(2, item));
    model()->setGameOverScreenNew(lobby);
}

TEST_F(ControllerTest, ARoundOverMessageLeavesTheTournamentsFirstLobbyInPlace) {
    for (bool initial : {true, false}) {
        makeController(2, 1, {1, 2}, GAMETYPE_TOURNAMENT, 2);
        startRound();
        if (initial) model()->setGameState(GAMESTATE_FINISHED);
        GameOverDialogTournament lobby(controller.get(), model(), initial);
        const int before = board->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist();
        engine::LogCapture log;
        bytes over(10, 0);
        over[0] = 'G';
        MultiplayController::putIntToMsg(1, over.data(), 1);
        receive(1, over);
        EXPECT_EQ(log.contains("the tournament's first lobby stays"), initial) << initial;
        // Only a round that was running ends with the master's winner.
        EXPECT_EQ(board->getWinnerPlayerNroZroIfNoneNegativeIfDoesntExist(), initial ? before : 1) << initial;
        model()->setGameOverScreenNew(nullptr);
    }
}

}  // namespace
}  // namespace onlinetest
