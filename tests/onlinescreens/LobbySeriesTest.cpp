// Devices play a whole tournament over the in-process cloud, from its first
// lobby to the award ceremony, and meet in the lobby between its rounds. The
// devices share one profile (one process), so the coins and counts checked
// are the sums over the devices.
#include <map>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/VortButton.h"
#include "host/Host.h"
#include "host/ScriptableHost.h"
#include "onlinescreens/GameOverDialogTournament.h"
#include "tests/online/OnlineFixture.h"

namespace onlinetest {
namespace {

class LobbySeriesTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // The devices have a network (a tournament without one is aborted).
        GooglePlayServiceAndroid::destroyInstance();
        host::emplace<host::ScriptableHost>().answer(GooglePlayServiceAndroid::HOST_CLASS, "isNetworkAvailable", true);
    }
    void TearDown() override {
        OnlineTest::TearDown();
        GooglePlayServiceAndroid::destroyInstance();
    }
    // The round coins every lobby so far reported (and paid), and how many
    // lobbies reported them.
    static int roundCoinsReported(int* lobbies) {
        int sum = 0;
        *lobbies = 0;
        for (const auto& r : OmbraReportingInterface::GetInstance()->rewardLogs())
            if (r.rewardType == "金币" && r.rewardCode == 0) {  // not the coins picked up on the board
                sum += r.rewardCount;
                ++*lobbies;
            }
        return sum;
    }
    bool allInLobby(bool initial) const {
        for (const auto& d : devices)
            if (!d->lobby() || d->lobby()->isInitialLobby() != initial || d->lobby()->isClosing()) return false;
        return true;
    }
    static GameOverDialogTournament* tournamentLobby(const Device& d) {
        return dynamic_cast<GameOverDialogTournament*>(d.lobby());
    }
    // The devices' tournament room, which keeps a player who dropped out
    // for a minute so that he can rejoin it.
    void enterRejoinableRoom() {
        ASSERT_TRUE(connect(*devices[0]));
        ASSERT_TRUE(createRoom(*devices[0], "cup", 2, 60000));
        for (size_t i = 1; i < devices.size(); ++i) {
            ASSERT_TRUE(connect(*devices[i]));
            ASSERT_TRUE(joinRoom(*devices[i], "cup"));
        }
    }
    // The device's connection drops and comes back through the connection's
    // reconnect and rejoin: the same player in the same room, and the match
    // screen with its controller and model stay.
    void dropAndRejoin(Device& d) {
        GameModel* const model = d.model();
        const int actor = d.actor();
        d.client()->disconnect();
        ASSERT_TRUE(runUntil([&] { return !d.inRoom(); }, 60));
        frames(3);
        ASSERT_TRUE(d.connection->reconnectAndRejoinRoom());
        ASSERT_TRUE(runUntil([&] { return d.inRoom(); }, 300));
        EXPECT_EQ(d.actor(), actor);
        EXPECT_EQ(d.model(), model);
    }
    // Round wins by player, as the device sees them.
    static std::map<int, int> winsOf(const Device& d) {
        std::map<int, int> wins;
        for (MpPlayer* p : d.model()->getMpData()->getAllPlayers()) wins[p->mPlayerId] = p->mWinCount;
        return wins;
    }
};

TEST_F(LobbySeriesTest, TwoDevicesPlayATournamentFromItsFirstLobbyToTheCeremonyAndArePaidOnce) {
    PlayerData* profile = PlayerData::getInstance();
    profile->modifyCoins(1000 - profile->getCoins(), true);
    for (int i = 0; i < 2; ++i) addDevice();
    // The tournament's room is full before its match begins.
    enterRejoinableRoom();
    for (auto& d : devices) startMatch(*d, 2, GAMETYPE_TOURNAMENT);
    // Each device opens the tournament's first lobby; it cannot be left.
    ASSERT_TRUE(runUntil([&] { return allInLobby(true); }, 30));
    for (auto& d : devices) {
        ASSERT_NE(tournamentLobby(*d), nullptr) << d->name;
        EXPECT_FALSE(tournamentLobby(*d)->getCloseButton()->isEnabled()) << d->name;
    }

    int purchases = 0;
    int rounds = 0;
    Device& buyer = *devices[1];
    for (int round = 1; round <= 12; ++round) {
        // Every device starts the round on the same map at the same time.
        ASSERT_TRUE(runUntil([&] { return allInState(GAMESTATE_RUNNING); }, 900)) << "round " << round;
        for (auto& d : devices) {
            EXPECT_EQ(d->lobby(), nullptr) << d->name;
            EXPECT_EQ(d->model()->getTimeOfMatchStart_SyncedTimeMS(),
                      devices[0]->model()->getTimeOfMatchStart_SyncedTimeMS())
                << d->name;
            EXPECT_EQ(d->model()->getRoundNumber(), devices[0]->model()->getRoundNumber()) << d->name;
        }
        // Played out; every device opens the lobby with the same round wins.
        ASSERT_TRUE(runUntil([&] { return allInLobby(false); }, 4000)) << "round " << round;
        ++rounds;
        for (auto& d : devices) EXPECT_EQ(winsOf(*d), winsOf(*devices[0])) << d->name << " round " << round;
        if (tournamentLobby(*devices[0])->isOver()) break;

        // One device buys an item for the next round; every device marks it.
        const int item = round % 3;
        tournamentLobby(buyer)->vortButtonPressed_OverrideThis(GameOverDialogTournament::BUTTON_ITEM_FIRST + item);
        ++purchases;
        frames(10);
        for (auto& d : devices) {
            EXPECT_TRUE(d->model()->isItemBoughtForPlayerInTournament(buyer.actor(), item)) << d->name;
            PlayerSlotInDialog* slot = d->lobby()->getPlayerSlotForIdOrNULL(buyer.actor());
            ASSERT_NE(slot, nullptr) << d->name;
            EXPECT_TRUE(slot->data->itemMarks[item]->isVisible()) << d->name;
        }
    }

    // Somebody has 3 wins: every device shows the ceremony and is paid its
    // place's prize once.
    int highest = 0;
    for (const auto& [id, wins] : winsOf(*devices[0])) highest = std::max(highest, wins);
    EXPECT_EQ(highest, 3);
    int prizes = 0;
    for (auto& d : devices) {
        GameOverDialogTournament* ceremony = tournamentLobby(*d);
        ASSERT_NE(ceremony, nullptr) << d->name;
        ASSERT_TRUE(ceremony->isOver()) << d->name;
        EXPECT_TRUE(ceremony->isPrizePaid()) << d->name;
        EXPECT_EQ(ceremony->getCountdownLabel(), nullptr) << d->name;
        prizes += GameOverDialogTournament::prizeForStanding(ceremony->getMyStanding());
    }
    int lobbies = 0;
    const int roundCoins = roundCoinsReported(&lobbies);
    // The first lobby and every round's lobby on each device paid once.
    EXPECT_EQ(lobbies, 2 * (rounds + 1));
    EXPECT_EQ(profile->getProperty(PD::ONLINE_ROUNDS_PLAYED), 2 * rounds);
    EXPECT_EQ(profile->getProperty(PD::TOURNAMENTS_FINISHED), 2);
    EXPECT_EQ(profile->getCoins(), 1000 - 50 * purchases + roundCoins + prizes);

    // The ceremony stays; built again on a device (as after a reconnect) it
    // pays and counts nothing more.
    frames(300);
    Device& a = *devices[0];
    ASSERT_NE(tournamentLobby(a), nullptr);
    const int coins = profile->getCoins();
    auto* again = new GameOverDialogTournament(a.controller(), a.model(), false);
    a.screen->replaceChildScreen(again);
    frames(2);
    EXPECT_TRUE(again->isOver());
    EXPECT_EQ(profile->getCoins(), coins);
    EXPECT_EQ(profile->getProperty(PD::TOURNAMENTS_FINISHED), 2);
    EXPECT_EQ(profile->getProperty(PD::ONLINE_ROUNDS_PLAYED), 2 * rounds);
    roundCoinsReported(&lobbies);
    EXPECT_EQ(lobbies, 2 * (rounds + 1));

    // The other device loses its connection at the ceremony and rejoins the
    // room: the master greets it as a newcomer to a finished round, and
    // nothing is paid, counted or reported again.
    Device& b = *devices[1];
    GameOverDialogBase* shown = b.lobby();
    dropAndRejoin(b);
    frames(300);
    EXPECT_EQ(b.lobby(), shown);
    EXPECT_TRUE(tournamentLobby(b)->isOver());
    EXPECT_EQ(profile->getCoins(), coins);
    EXPECT_EQ(profile->getProperty(PD::TOURNAMENTS_FINISHED), 2);
    EXPECT_EQ(profile->getProperty(PD::ONLINE_ROUNDS_PLAYED), 2 * rounds);
    roundCoinsReported(&lobbies);
    EXPECT_EQ(lobbies, 2 * (rounds + 1));
}

// A device that drops out of a round's lobby and rejoins keeps that lobby
// (its rematch is off: the room was lost) and is not paid for the round
// again when the master greets it; the master goes on and pays only its own
// next round.
TEST_F(LobbySeriesTest, ADeviceThatRejoinsFromARoundLobbyIsNotPaidForThatRoundAgain) {
    PlayerData* profile = PlayerData::getInstance();
    profile->modifyCoins(1000 - profile->getCoins(), true);
    for (int i = 0; i < 2; ++i) addDevice();
    Device& a = *devices[0];
    Device& b = *devices[1];
    enterRejoinableRoom();
    for (auto& d : devices) startMatch(*d, 2, GAMETYPE_TOURNAMENT);
    ASSERT_TRUE(runUntil([&] { return allInLobby(true); }, 30));
    ASSERT_TRUE(runUntil([&] { return allInState(GAMESTATE_RUNNING); }, 900));
    ASSERT_TRUE(runUntil([&] { return allInLobby(false); }, 4000));
    // The first lobbies and the first round's paid once on each device.
    int lobbies = 0;
    int coins = roundCoinsReported(&lobbies);
    ASSERT_EQ(lobbies, 4);
    EXPECT_EQ(profile->getCoins(), 1000 + coins);
    EXPECT_EQ(profile->getProperty(PD::ONLINE_ROUNDS_PLAYED), 2);

    GameOverDialogBase* shown = b.lobby();
    engine::LogCapture log;
    dropAndRejoin(b);
    frames(5);
    EXPECT_TRUE(log.contains("sendShowGameOverScreenToObserver"));
    // The master plays its next round and opens its lobby.
    ASSERT_TRUE(runUntil([&] { return a.model()->getRoundNumber() == 2 && a.lobby() && !a.lobby()->isClosing(); },
                         4000));
    frames(30);
    EXPECT_EQ(b.lobby(), shown);
    EXPECT_EQ(b.model()->getRoundNumber(), 1);
    EXPECT_TRUE(b.lobby()->isRematchDisabled());
    coins = roundCoinsReported(&lobbies);
    EXPECT_EQ(lobbies, 5);
    EXPECT_EQ(profile->getCoins(), 1000 + coins);
    EXPECT_EQ(profile->getProperty(PD::ONLINE_ROUNDS_PLAYED), 3);
}

}  // namespace
}  // namespace onlinetest
