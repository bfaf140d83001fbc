// The quick-match search: a random room of the battle type or a new one,
// the start rule (full room, or 10 s in the room for a quick battle), the
// master's hello, Cancel, and the ways a search gives up.
#include "framework/Localization.h"
#include "commonscreens/LogInDialog.h"
#include "onlinescreens/SearchingQuickGameDialogPhoton.h"
#include "tests/onlinescreens/ScreensFixture.h"

using ExitGames::Common::JString;
using ExitGames::Common::Object;

namespace onlinetest {
namespace {

class QuickMatchSearchTest : public ScreensTest {
protected:
    SearchingQuickGameDialogPhoton* search(Device& d, int multiplayType = 0, int battleType = BATTLETYPE_CLASSIC) {
        return open(d, new SearchingQuickGameDialogPhoton(multiplayType, battleType, d.connection.get()));
    }
    static const std::string& str(const char* key) { return Localization::getStr(key); }
};

TEST_F(QuickMatchSearchTest, TheSecondDeviceJoinsTheFirstOnesRoomAndBothStartOnTheMastersTimer) {
    Device& a = addDevice();
    Device& b = addDevice();
    SearchingQuickGameDialogPhoton* first = search(a);
    EXPECT_EQ(first->getStatusText(), str("connectingtoserver"));
    ASSERT_TRUE(runUntil([&] { return a.inRoom(); }, 600));
    // No room to join: the random join failed and the search made the room.
    EXPECT_TRUE(first->isJoinRequested());
    EXPECT_TRUE(first->isCreateRequested());
    EXPECT_TRUE(a.connection->isThisDeviceMaster());
    frame();
    EXPECT_EQ(first->getStatusText(), str("gamecreated"));  // one player: no count
    const ExitGames::LoadBalancing::MutableRoom& room = a.client()->getCurrentlyJoinedRoom();
    EXPECT_EQ(room.getMaxPlayers(), 4);
    EXPECT_EQ(room.getPropsListedInLobby().getSize(), 2u);
    ASSERT_NE(room.getCustomProperties().getValue(Object::single<JString>(L"mt")), nullptr);
    EXPECT_EQ(*room.getCustomProperties().getValue(Object::single<JString>(L"mt"))->getValueAddress<int>(), 0);

    frames(150);  // 5 s of the master's 10
    SearchingQuickGameDialogPhoton* second = search(b);
    ASSERT_TRUE(runUntil([&] { return b.inRoom(); }, 600));
    EXPECT_FALSE(second->isCreateRequested());
    frame();
    EXPECT_EQ(second->getStatusText(), str("gamejoined") + "2");
    EXPECT_EQ(first->getStatusText(), str("gamecreated") + "2");
    // The master starts after its 10 s; the other device starts on the
    // master's hello, before its own 10 s are up.
    ASSERT_TRUE(runUntil([&] { return a.screen && b.screen; }, 400));
    EXPECT_LT(second->getAmountOfTimeWaitedSoFar_Seconds(), SearchingQuickGameDialogPhoton::QUICK_BATTLE_START_SECONDS);
    EXPECT_EQ(a.connection->getLastRoomName(), b.connection->getLastRoomName());
    ASSERT_NE(b.controller(), nullptr);
    EXPECT_EQ(b.model()->getGameType(), GAMETYPE_QUICKMATCH);
    // The search screens are gone; the room stays for the match.
    frame();
    EXPECT_TRUE(a.inRoom());
    EXPECT_TRUE(b.inRoom());
    EXPECT_EQ(a.connection->getMPlistener(), static_cast<MultiplayerListener*>(a.controller()));
}

TEST_F(QuickMatchSearchTest, AQuickBattleAloneStartsAfterTenSecondsATournamentAloneNever) {
    Device& a = addDevice();
    Device& b = addDevice();
    SearchingQuickGameDialogPhoton* quick = search(a);
    SearchingQuickGameDialogPhoton* tournament = search(b, 1);
    ASSERT_TRUE(runUntil([&] { return a.inRoom() && b.inRoom(); }, 600));
    // Different multiplay types never share a room.
    EXPECT_NE(a.connection->getLastRoomName(), b.connection->getLastRoomName());
    frames(270);
    EXPECT_FALSE(quick->isStarted());
    ASSERT_TRUE(runUntil([&] { return a.screen != nullptr; }, 60));
    EXPECT_EQ(a.model()->getGameType(), GAMETYPE_QUICKMATCH);
    frames(300);
    EXPECT_FALSE(tournament->isStarted());
    EXPECT_EQ(b.screen, nullptr);
}

TEST_F(QuickMatchSearchTest, AFourthPlayerStartsEveryDeviceAtOnceAsATournament) {
    std::vector<Device*> four;
    for (int i = 0; i < 4; ++i) four.push_back(&addDevice());
    search(*four[0], 1);
    ASSERT_TRUE(runUntil([&] { return four[0]->inRoom(); }, 600));
    for (int i = 1; i < 4; ++i) search(*four[i], 1);
    ASSERT_TRUE(runUntil([&] { return std::all_of(four.begin(), four.end(), [](Device* d) { return d->screen != nullptr; }); },
                         300));
    for (Device* d : four) {
        EXPECT_EQ(d->model()->getGameType(), GAMETYPE_TOURNAMENT);
        EXPECT_EQ(d->connection->getLastRoomName(), four[0]->connection->getLastRoomName());
    }
}

TEST_F(QuickMatchSearchTest, CancelLeavesAtOnceUnlessThreePlayersAreInTheRoom) {
    Device& a = addDevice();
    SearchingQuickGameDialogPhoton* alone = search(a, 1);
    ASSERT_TRUE(runUntil([&] { return a.inRoom(); }, 600));
    tap(a, alone->getCancelButton());
    EXPECT_EQ(deepest<SearchingQuickGameDialogPhoton>(a), nullptr);
    ASSERT_TRUE(runUntil([&] { return a.client()->getState() == ExitGames::LoadBalancing::PeerStates::Disconnected; }, 300));

    std::vector<Device*> three{&addDevice(), &addDevice(), &addDevice()};
    std::vector<SearchingQuickGameDialogPhoton*> searches;
    for (Device* d : three) {
        searches.push_back(search(*d, 1));
        ASSERT_TRUE(runUntil([&] { return d->inRoom(); }, 600));
    }
    ASSERT_TRUE(runUntil([&] { return three[0]->connection->getAmountOfPlayersInRoom() == 3; }, 100));
    Device& d = *three[2];
    SearchingQuickGameDialogPhoton* s = searches[2];
    tap(d, s->getCancelButton());
    EXPECT_EQ(deepest<SearchingQuickGameDialogPhoton>(d), s);
    EXPECT_EQ(s->getCancelButton()->getNormalImage()->getColor(), engine::Color3B(180, 180, 180));
    frames(15);
    tap(d, s->getCancelButton());  // 0.5 s after the first press
    EXPECT_EQ(deepest<SearchingQuickGameDialogPhoton>(d), s);
    frames(30);
    tap(d, s->getCancelButton());  // 1.5 s after the first press
    EXPECT_EQ(deepest<SearchingQuickGameDialogPhoton>(d), nullptr);
    ASSERT_TRUE(runUntil([&] { return three[0]->connection->getAmountOfPlayersInRoom() == 2; }, 300));
}

// A search whose room creation asks for a room name another room has.
class CollidingSearch : public SearchingQuickGameDialogPhoton {
public:
    CollidingSearch(VortPhotonImpl* connection, std::string taken)
        : SearchingQuickGameDialogPhoton(0, BATTLETYPE_CLASSIC, connection), mTaken(std::move(taken)) {}
    bool createRoom() override {
        ++creations;
        return getConnection()->getLoadBalancingClient()->opCreateRoom(JString(mTaken));
    }
    int creations = 0;

private:
    std::string mTaken;
};

TEST_F(QuickMatchSearchTest, AFailedJoinAndAFailedCreationGiveUpWithoutAThirdAttempt) {
    Device& owner = addDevice();
    Device& d = addDevice();
    // The room of that name has other properties, so the random join finds nothing.
    enterRoom(owner, "taken", 4);
    auto* s = open(d, new CollidingSearch(d.connection.get(), "taken"));
    ASSERT_TRUE(runUntil([&] { return s->isCreateRequested(); }, 600));
    frames(120);
    EXPECT_EQ(s->creations, 1);
    EXPECT_FALSE(d.inRoom());
    EXPECT_EQ(s->getStatusText(), str("connfailedsearching"));
    EXPECT_EQ(deepest<SearchingQuickGameDialogPhoton>(d), s);  // only Cancel or Back leaves
    driver.backKey();
    frame();
    EXPECT_EQ(deepest<SearchingQuickGameDialogPhoton>(d), nullptr);
}

TEST_F(QuickMatchSearchTest, AnUnreachableCloudIsTriedAgainTwiceThenTheErrorIsShownOnce) {
    // No name server listens there.
    PhotonSettings::setNameServerAddress("127.0.0.1:1");
    Device& d = addDevice();
    SearchingQuickGameDialogPhoton* s = search(d);
    ASSERT_TRUE(runUntil([&] { return s->getDisconnectCount() >= 3; }, 30 * 120));
    EXPECT_EQ(s->getStatusText(), str("connfailedsearching"));
    EXPECT_FALSE(s->getFailureText().empty());
    const int count = s->getDisconnectCount();
    frames(60);
    EXPECT_EQ(s->getDisconnectCount(), count + 60);  // every frame observed disconnected counts
    EXPECT_EQ(d.client()->getState(), ExitGames::LoadBalancing::PeerStates::Disconnected);  // no fourth attempt
}

TEST_F(QuickMatchSearchTest, WithoutANetworkTheParentShowsTheNotConnectedDialog) {
    Device& d = addDevice();
    auto* parent = open(d, new LogInDialog(LogInDialog::KIND_NO_NETWORK));
    parent->addChildScreen(new SearchingQuickGameDialogPhoton(0, BATTLETYPE_CLASSIC, d.connection.get()));
    frame();
    fakeHost->answer(GooglePlayServiceAndroid::HOST_CLASS, "isNetworkAvailable", false);
    frames(2);
    EXPECT_NE(dynamic_cast<LogInDialog*>(parent->getChildScreen()), nullptr);
    EXPECT_EQ(deepest<SearchingQuickGameDialogPhoton>(d), nullptr);
}

}  // namespace
}  // namespace onlinetest
