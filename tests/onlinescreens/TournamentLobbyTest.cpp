// The tournament's lobby and award ceremony on a model and a controller
// double: when the tournament is over, the places and their prizes (paid
// once), the claim dialog, purchases for the next round, the initial lobby
// and the podium picture shared through the desktop host.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/SkeletonNode.h"
#include "host/DesktopHost.h"
#include "onlinescreens/ClaimPrizeDialog.h"
#include "onlinescreens/GameOverDialogTournament.h"
#include "online/PhotonSettings.h"
#include "tests/onlinescreens/LobbyFixture.h"
#include "wardrobe/PlayerCostume.h"

namespace onlinetest {
namespace {

// Plays tournament rounds on doubles and checks the lobby shown after them and before the first
// one. A test builds the match with makeMatch, then sets the wins, the players in the room or the
// host's network answer, and creates the lobby last, because creating it is what works out the
// standings and pays the prize. The player profile is a singleton shared by every match in a test,
// so amounts are mostly compared with values read just before the lobby opens. closeLobby has to
// run between two lobbies on one model, since the model keeps a pointer to the current one.
class TournamentLobbyTest : public LobbyTest {
protected:
    // Round wins of players 1.. (ours is 1).
    void setWins(const std::vector<int>& wins) {
        // Player ids start at 1 and the list at 0, so {3, 1, 0} gives us three wins, player 2 one
        // and player 3 none.
        for (size_t i = 0; i < wins.size(); ++i) player(static_cast<int>(i) + 1)->mWinCount = wins[i];
    }
    // false asks for the lobby after a round; the test of the initial lobby passes true.
    GameOverDialogTournament* ceremony() { return open<GameOverDialogTournament>(false); }
    void closeLobby(GameOverDialogBase* lobby) {
        // The model's pointer goes first, so it is never left pointing at a closed screen. The
        // frame afterwards lets the close take effect.
        model->setGameOverScreenNew(nullptr);
        lobby->closeScreen();
        frames(1);
    }
};

// Wins are judged before a failure: with failed set, {1, 3} still gives 1, while {2, 2} gives 2.
// Being alone in the room ends the tournament as well, and there a single win by anyone, as in {0,
// 1}, is enough for a regular end.
TEST_F(TournamentLobbyTest, TheTournamentIsOverWithThreeWinsOrWhenItBreaksDown) {
    struct Case {
        const char* what;
        int gameType;
        bool network, withController, failed;
        std::vector<int> room;
        std::vector<int> wins;
        // 0 means not over (or no tournament at all), 1 decided by wins, 2 broken down.
        int outcome;
    } cases[] = {
        {"not a tournament", GAMETYPE_QUICKMATCH, true, true, false, {1, 2}, {3, 0}, 0},
        {"three wins", GAMETYPE_TOURNAMENT, true, true, true, {1, 2}, {1, 3}, 1},
        {"running, offline", GAMETYPE_TOURNAMENT, true, false, false, {1, 2}, {2, 2}, 0},
        {"failed", GAMETYPE_TOURNAMENT, true, true, true, {1, 2}, {2, 2}, 2},
        {"running", GAMETYPE_TOURNAMENT, true, true, false, {1, 2}, {2, 2}, 0},
        {"alone after wins", GAMETYPE_TOURNAMENT, true, true, false, {1}, {0, 1}, 1},
        {"alone without wins", GAMETYPE_TOURNAMENT, true, true, false, {1}, {0, 0}, 2},
    };
    for (const Case& c : cases) {
        makeMatch(c.gameType, BATTLETYPE_CLASSIC, 2);
        setWins(c.wins);
        fakeHost->answer(GooglePlayServiceAndroid::HOST_CLASS, "isNetworkAvailable", c.network);
        controller->failed = c.failed;
        controller->players = c.room;
        // A null controller stands for offline play: there is no connection that could have
        // failed, so {2, 2} simply keeps running.
        GameOverDialogTournament lobby(c.withController ? controller.get() : nullptr, model.get(), false);
        EXPECT_EQ(lobby.isTournamentOver(), c.outcome) << c.what;
        // This lobby lives on the stack and is destroyed at the end of the pass, so the model must
        // not carry its pointer into the next match.
        model->setGameOverScreenNew(nullptr);
    }
}

// Without a network the tournament breaks down, unless its cloud needs none:
// the in-process one or a server on this machine.
TEST_F(TournamentLobbyTest, WithoutANetworkOnlyATournamentOnARemoteCloudIsAborted) {
    struct Case {
        const char* transport;
        const char* server;
        bool network;
        int outcome;
    } cases[] = {
        {"inprocess", "127.0.0.1:5058", false, 0},
        {"udp", "127.0.0.1:5058", false, 0},
        {"udp", "localhost:5058", false, 0},
        {"udp", "[::1]:5058", false, 0},
        {"udp", "cloud.example.com:5058", false, 2},
        {"udp", "128.0.0.1:5058", false, 2},
        {"udp", "cloud.example.com:5058", true, 0},
    };
    for (const Case& c : cases) {
        setenv("ARENA_REALTIME_TRANSPORT", c.transport, 1);
        // Both servers get the same address, so a case is either wholly local or wholly remote.
        setenv("ARENA_PHOTON_NAME_SERVER", c.server, 1);
        setenv("ARENA_PHOTON_MASTER_SERVER", c.server, 1);
        // The reset comes after the variables are set, so that the settings are taken from them
        // and not kept from the previous case.
        PhotonSettings::resetForTests();
        makeMatch(GAMETYPE_TOURNAMENT, BATTLETYPE_CLASSIC, 2);
        fakeHost->answer(GooglePlayServiceAndroid::HOST_CLASS, "isNetworkAvailable", c.network);
        controller->players = {1, 2};
        GameOverDialogTournament lobby(controller.get(), model.get(), true);
        EXPECT_EQ(lobby.isTournamentOver(), c.outcome) << c.transport << " " << c.server << " " << c.network;
        model->setGameOverScreenNew(nullptr);
    }
    // The environment belongs to the whole process, so without this later tests would run against
    // the last case's remote server. The loop uses EXPECT and not ASSERT, which lets a failed case
    // still reach this point.
    unsetenv("ARENA_REALTIME_TRANSPORT");
    unsetenv("ARENA_PHOTON_NAME_SERVER");
    unsetenv("ARENA_PHOTON_MASTER_SERVER");
    PhotonSettings::resetForTests();
}

TEST_F(TournamentLobbyTest, EachPlaceIsPaidItsPrizeOnceAndTheClaimDialogShowsIt) {
    struct Case {
        std::vector<int> wins;  // ours first
        // Standings count from 0. With {1, 3, 2, 0} two players have more wins than we do, so we
        // stand at 2 and get 100 coins.
        int standing, coins;
        bool won;
        std::string prize;
    } cases[] = {
        {{3, 2, 1, 0}, 0, 500, true, "+500"},
        {{2, 3, 1, 0}, 1, 200, false, "+200"},
        {{1, 3, 2, 0}, 2, 100, false, "+100"},
        {{0, 3, 2, 1}, 3, 25, false, "+25"},
        // A shared first place: the other winner (higher rank) is listed
        // first, and we share its place.
        {{3, 3, 1, 0}, 0, 500, true, "+500"},
    };
    for (const Case& c : cases) {
        makeMatch(GAMETYPE_TOURNAMENT, BATTLETYPE_CLASSIC, 4);
        setWins(c.wins);
        PlayerData* profile = PlayerData::getInstance();
        // Read before the ceremony opens, because opening it already pays the prize; no button has
        // to be pressed.
        const int coins = profile->getCoins();
        const int finished = profile->getProperty(PD::TOURNAMENTS_FINISHED);
        const int won = profile->getProperty(PD::TOURNAMENTS_WON);
        auto* lobby = ceremony();
        ASSERT_TRUE(lobby->isOver());
        EXPECT_EQ(lobby->getMyStanding(), c.standing);
        EXPECT_EQ(profile->getCoins(), coins + c.coins);
        EXPECT_EQ(profile->getProperty(PD::TOURNAMENTS_FINISHED), finished + 1);
        EXPECT_EQ(profile->getProperty(PD::TOURNAMENTS_WON), won + (c.won ? 1 : 0));
        // A finished tournament has no next round, hence neither a countdown nor a rematch.
        EXPECT_EQ(lobby->getCountdownLabel(), nullptr);
        EXPECT_TRUE(lobby->isRematchDisabled());

        // The first listed cheers, and on a shared first place the second too.
        std::vector<std::string> animations;
        for (PlayerSlotInDialog& slot : lobby->getSlots())
            animations.push_back(slot.data->costume->getSkeleton()->getCurrentAnimationName());
        ASSERT_EQ(animations.size(), 4u);
        EXPECT_EQ(animations[0], "victory");
        EXPECT_EQ(animations[1], c.wins[0] == 3 && c.wins[1] == 3 ? "victory" : "lose");

        // Built again (or after a reconnect) the ceremony pays nothing more.
        closeLobby(lobby);
        // The new lobby opens on the same match, so the knowledge that the prize was paid has to
        // outlast the first lobby object.
        auto* again = ceremony();
        EXPECT_EQ(profile->getCoins(), coins + c.coins);
        EXPECT_EQ(profile->getProperty(PD::TOURNAMENTS_FINISHED), finished + 1);

        ASSERT_NE(again->getClaimButton(), nullptr);
        // One press does both: it takes the claim button away, so the dialog cannot be opened
        // twice, and puts the dialog on the lobby as its child screen.
        again->vortButtonPressed_OverrideThis(GameOverDialogTournament::BUTTON_CLAIM);
        EXPECT_EQ(again->getClaimButton(), nullptr);
        auto* claim = dynamic_cast<ClaimPrizeDialog*>(again->getChildScreen());
        ASSERT_NE(claim, nullptr);
        EXPECT_EQ(claim->getPrizeText(), c.prize);
        EXPECT_EQ(profile->getCoins(), coins + c.coins);  // the dialog pays nothing
        claim->vortButtonPressed_OverrideThis(ClaimPrizeDialog::BUTTON_NICE);
        // The dialog is gone only after a frame has run, not right after the press.
        frames(1);
        EXPECT_EQ(again->getChildScreen(), nullptr);
        closeLobby(again);
    }
}

TEST_F(TournamentLobbyTest, APlayerBeyondTheListedPlacesGetsNoPrize) {
    // Four players still in the room with more wins fill the listed places
    // (players who left are listed after us, whatever their wins).
    makeMatch(GAMETYPE_TOURNAMENT, BATTLETYPE_CLASSIC, 5);
    setWins({0, 3, 2, 2, 1});
    const int coins = PlayerData::getInstance()->getCoins();
    auto* lobby = ceremony();
    // Standing 4 is one past the last paid place, which is 3 with its 25 coins.
    EXPECT_EQ(lobby->getMyStanding(), 4);
    EXPECT_EQ(PlayerData::getInstance()->getCoins(), coins);
    // Having no prize does not close this path: the button still opens the dialog.
    lobby->vortButtonPressed_OverrideThis(GameOverDialogTournament::BUTTON_CLAIM);
    auto* claim = dynamic_cast<ClaimPrizeDialog*>(lobby->getChildScreen());
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(claim->getPrizeText(), "");
}

TEST_F(TournamentLobbyTest, WhenTheLastOpponentLeavesBeforeAnyWinTheCeremonyIsAbortedAndPaysNothing) {
    makeMatch(GAMETYPE_TOURNAMENT, BATTLETYPE_CLASSIC, 2);
    // Nobody has won a round and only we are left, which is outcome 2. The lobby then counts as
    // over, but not as won by anyone.
    controller->players = {1};
    PlayerData* profile = PlayerData::getInstance();
    const int coins = profile->getCoins();
    auto* lobby = ceremony();
    ASSERT_TRUE(lobby->isOver());
    EXPECT_FALSE(lobby->isPrizePaid());
    EXPECT_EQ(lobby->getTitleLabel()->getString(), Localization::getStr("multiplayerrortopic"));
    EXPECT_EQ(lobby->getClaimButton(), nullptr);
    // Sharing stays possible after an abort, although there is nothing to claim.
    EXPECT_NE(lobby->getShareButton(), nullptr);
    EXPECT_EQ(profile->getCoins(), coins);
    EXPECT_EQ(profile->getProperty(PD::TOURNAMENTS_FINISHED), 0);
}

TEST_F(TournamentLobbyTest, PurchasesOfTheOthersShowWhileItRunsAndTheBackKeyNeverLeaves) {
    makeMatch(GAMETYPE_TOURNAMENT, BATTLETYPE_CLASSIC, 2);
    setWins({1, 1});
    auto* lobby = open<GameOverDialogTournament>(false);
    ASSERT_FALSE(lobby->isOver());
    EXPECT_FALSE(controller->checks);
    // Bought by player 2 on another device: the action has to reach both the mark in that player's
    // slot and the model, which carries the item into the next round.
    lobby->receivePlayerAction(2, PLAYERACTION_ITEM_BOUGHT, 1);
    EXPECT_TRUE(lobby->getPlayerSlotForIdOrNULL(2)->data->itemMarks[1]->isVisible());
    EXPECT_TRUE(model->isItemBoughtForPlayerInTournament(2, 1));
    // Item 3 is out of range and has to be dropped, not wrapped to item 0 or clamped to item 2.
    lobby->receivePlayerAction(2, PLAYERACTION_ITEM_BOUGHT, 3);
    EXPECT_FALSE(model->isItemBoughtForPlayerInTournament(2, 0));
    EXPECT_FALSE(model->isItemBoughtForPlayerInTournament(2, 2));

    lobby->keyBackClicked();
    // Two frames give a close that was only scheduled the time to show.
    frames(2);
    EXPECT_FALSE(lobby->isClosing());
    EXPECT_TRUE(controller->actions.empty());

    // Bought on this device: 50 coins, the mark, the others told.
    PlayerData::getInstance()->modifyCoins(100 - PlayerData::getInstance()->getCoins(), true);
    // modifyCoins adds a difference, so the line above brings the purse to exactly 100 whatever it
    // held; the item then leaves 100 - 50 = 50.
    tap(lobby->getItemButton(2));
    EXPECT_EQ(PlayerData::getInstance()->getCoins(), 50);
    EXPECT_EQ(controller->actions, (std::vector<LobbyController::Action>{{true, 1, 2}}));
    EXPECT_TRUE(model->isItemBoughtForPlayerInTournament(1, 2));

    // Once the tournament is over a purchase changes nothing.
    player(2)->mWinCount = 3;
    // The third win came while this lobby was already open, so the end has to be checked when the
    // action arrives, not remembered from the opening.
    lobby->receivePlayerAction(2, PLAYERACTION_ITEM_BOUGHT, 0);
    EXPECT_FALSE(model->isItemBoughtForPlayerInTournament(2, 0));
}

TEST_F(TournamentLobbyTest, TheInitialLobbySendsOurDataCannotBeLeftAndClosesTwelveSecondsAfterItOpened) {
    makeMatch(GAMETYPE_TOURNAMENT, BATTLETYPE_CLASSIC, 2);
    model->setGameState(GAMESTATE_NOT_STARTED);
    // Starts at 0 so that the 2 expected below can only come from the lobby counting the players.
    model->getMpData()->setAmountOfPlayersInGame(0);
    const int coins = PlayerData::getInstance()->getCoins();
    // A streak of 4 makes the reset visible; from 0 it would pass unnoticed.
    PlayerData::getInstance()->setProperty(PD::ONLINE_WIN_STREAK, 4, true);
    auto* lobby = open<GameOverDialogTournament>(true);
    EXPECT_EQ(controller->playerDataTargets, std::vector<int>{-1});
    EXPECT_EQ(model->getMpData()->getAmountOfPlayersInGame(), 2);
    // No round is counted, but the streak step runs: nobody has won yet.
    EXPECT_EQ(PlayerData::getInstance()->getProperty(PD::ONLINE_ROUNDS_PLAYED), 0);
    EXPECT_EQ(PlayerData::getInstance()->getProperty(PD::ONLINE_WIN_STREAK), 0);
    EXPECT_EQ(PlayerData::getInstance()->getCoins(), coins);
    ASSERT_NE(lobby->getCloseButton(), nullptr);
    // The button is created but hidden and disabled, so both are checked.
    EXPECT_FALSE(lobby->getCloseButton()->isVisible());
    EXPECT_FALSE(lobby->getCloseButton()->isEnabled());
    EXPECT_EQ(lobby->getCountdownLabel()->getString(), "The round starts in 10");

    // The controller's clock counts milliseconds. The lobby lasts 12 seconds but its label starts
    // no higher than 10; after 11 seconds 12 - 11 = 1 is left, and after 12 it reads "Go!".
    controller->now += 11000;
    frames(1);
    EXPECT_EQ(lobby->getCountdownLabel()->getString(), "The round starts in 1");
    controller->now += 1000;
    frames(1);
    EXPECT_EQ(lobby->getCountdownLabel()->getString(), "Go!");
    // "Go!" stays up for one frame before the lobby begins to close.
    frames(1);
    EXPECT_TRUE(lobby->isClosing());
}

TEST_F(TournamentLobbyTest, TheShareButtonSavesThePodiumPictureThroughTheDesktopHostAndGivesTheFiguresBack) {
    // From here on the real desktop host takes the share request, so the picture truly passes
    // through the file system.
    auto& desktop = host::emplace<host::DesktopHost>();
    const std::string folder = engine::FileUtils::getInstance()->getWritablePath() + "lobby-share/";
    desktop.setShareFolder(folder);
    makeMatch(GAMETYPE_TOURNAMENT, BATTLETYPE_CLASSIC, 3);
    setWins({3, 1, 0});
    auto* lobby = ceremony();
    ASSERT_NE(lobby->getShareButton(), nullptr);
    // The greeting is put up before sharing, to see at the end that taking the picture leaves it
    // in place and visible.
    lobby->receivePlayerAction(2, PLAYERACTION_GREETING, 4);
    engine::SkeletonNode* figure = lobby->getSlots()[0].data->costume->getSkeleton();
    // The podium borrows the figures from their slots, so parent, position and scale are noted now
    // and compared after two shares.
    engine::Node* parent = figure->getParent();
    const engine::Vec2 at = figure->getPosition();
    const float scale = figure->getScaleX();

    // The capture has to start before the first press to catch the host's message.
    engine::LogCapture log;
    lobby->vortButtonPressed_OverrideThis(GameOverDialogTournament::BUTTON_SHARE);
    EXPECT_FALSE(lobby->getLastSharedPicturePath().empty());
    // rfind with position 0 matches only at the start, so this is a test for the prefix.
    EXPECT_EQ(lobby->getLastSharedPicturePath().rfind(engine::FileUtils::getInstance()->getWritablePath() +
                                                          "spx_tournament_",
                                                      0),
              0u);
    ASSERT_EQ(desktop.getSharedCount(), 1);
    // The temporary picture went with the host's copy, also after a second share.
    EXPECT_FALSE(std::filesystem::exists(lobby->getLastSharedPicturePath()));
    lobby->vortButtonPressed_OverrideThis(GameOverDialogTournament::BUTTON_SHARE);
    ASSERT_EQ(desktop.getSharedCount(), 2);
    // The iterator does not enter subfolders: the copies in lobby-share/ are not looked at, only
    // temporary pictures left beside it.
    for (const auto& entry :
         std::filesystem::directory_iterator(engine::FileUtils::getInstance()->getWritablePath()))
        EXPECT_EQ(entry.path().filename().string().rfind("spx_tournament_", 0), std::string::npos) << entry.path();
    // The desktop logs where the shared picture went.
    EXPECT_TRUE(log.contains("saved as " + desktop.getLastSharedPicture())) << desktop.getLastSharedPicture();
    engine::Image shared;
    ASSERT_TRUE(shared.initWithFile(desktop.getLastSharedPicture()));
    EXPECT_EQ(shared.width(), 512);
    EXPECT_EQ(shared.height(), 512);
    EXPECT_EQ(figure->getParent(), parent);
    EXPECT_EQ(figure->getPosition(), at);
    EXPECT_FLOAT_EQ(figure->getScaleX(), scale);
    EXPECT_FLOAT_EQ(figure->getRotation(), 0.f);
    engine::Node* greeting = lobby->getSlots()[1].data->costume->getSkeleton()->getChildByTag(
        GameOverDialogBase::GREETING_TAG);
    ASSERT_NE(greeting, nullptr);
    EXPECT_TRUE(greeting->isVisible());
}

}  // namespace
}  // namespace onlinetest
