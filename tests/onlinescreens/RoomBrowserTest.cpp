// The battle hall through its buttons against the in-process cloud: the
// list of the lobby "F2" with its placeholders and pages, rooms that leave
// or fill, the password prompt, and a room made on the create-room screen
// that another device finds, joins and plays on the chosen maps.
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "framework/Localization.h"
#include "host/Value.h"
#include "match/GameModel.h"
#include "commonscreens/ErrorDialog.h"
#include "onlinescreens/CreateRoomScreenPhoton.h"
#include "onlinescreens/FriendsScreenPhoton.h"
#include "tests/onlinescreens/ScreensFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerData.h"

using ExitGames::Common::Hashtable;
using ExitGames::Common::JString;
using ExitGames::Common::Object;
namespace LB = ExitGames::LoadBalancing;

namespace onlinetest {
namespace {

class RoomBrowserTest : public ScreensTest {
protected:
    FriendsScreenPhoton* browse(Device& d) {
        auto* s = open(d, new FriendsScreenPhoton(d.connection.get()));
        EXPECT_TRUE(runUntil([&] { return s->getState() == FS_STATE_ROOMS_SHOWN; }, 600));
        return s;
    }

    static Hashtable hallProperties(const std::string& name, int battleType = BATTLETYPE_CLASSIC,
                                    const std::string& password = std::string()) {
        RoomProperties::CreatedRoom room;
        room.displayName = name;
        room.battleType = battleType;
        room.creatorFlag = 3;
        room.creatorRankScore = 120;
        room.creatorName = "owner";
        room.password = password;
        room.mapIds = {1};
        return RoomProperties::writeCreatedRoom(room);
    }

    // The owner connects and makes a room with these properties in `lobby`.
    void hostRoom(Device& owner, const Hashtable& properties, int maxPlayers, const char* lobby = "F2") {
        ASSERT_TRUE(owner.connection->initServerConnection());
        ASSERT_TRUE(runUntil([&] { return onMaster(owner); }, 600));
        LB::RoomOptions options(true, true, static_cast<nByte>(maxPlayers), properties,
                                RoomProperties::lobbyListedKeys(), JString(lobby), LB::LobbyType::DEFAULT, 0, 0);
        ASSERT_TRUE(owner.client()->opCreateRoom(JString(), options));
        ASSERT_TRUE(runUntil([&] { return owner.inRoom(); }, 600));
    }

    static const RoomDataPhoton* entryOf(FriendsScreenPhoton* s, Device& owner) {
        return s->findRoomEntry(owner.connection->getLastRoomName());
    }

    // Frames until the browser lists the owner's room (one listing a second).
    const RoomDataPhoton* waitForEntry(FriendsScreenPhoton* s, Device& owner) {
        runUntil([&] { return entryOf(s, owner) != nullptr; }, 120);
        return entryOf(s, owner);
    }

    static std::vector<int> kindsOnPage(FriendsScreenPhoton* s, size_t page) {
        std::vector<int> kinds;
        if (page < s->getPages().size())
            for (const RoomDataPhoton& e : s->getPages()[page].rooms) kinds.push_back(e.kind);
        return kinds;
    }

    static std::string joinedRoom(const Device& d) {
        return d.inRoom() ? d.client()->getCurrentlyJoinedRoom().getName().UTF8Representation() : std::string();
    }

    std::vector<host::RecordedCall> inputRequests() const { return fakeHost->callsTo("askForUserInput"); }

    static const std::string& str(const char* key) { return Localization::getStr(key); }
};

TEST_F(RoomBrowserTest, TheHallListsItsOwnLobbyWithPlaceholdersAndKeepsVanishedRoomsGreyed) {
    Device& quick = addDevice();
    Device& b = addDevice();
    // A quick-match room of the default lobby, with the same battle type.
    Hashtable quickProps;
    quickProps.put(Object::single<JString>(L"bt"), Object::single<int>(0));
    quickProps.put(Object::single<JString>(L"mt"), Object::single<int>(0));
    hostRoom(quick, quickProps, 4, "");

    FriendsScreenPhoton* s = browse(b);
    EXPECT_TRUE(b.client()->getIsInLobby());
    EXPECT_EQ(kindsOnPage(s, 0), std::vector<int>{RoomDataPhoton::KIND_LOADING});  // first listing
    frames(35);
    EXPECT_EQ(kindsOnPage(s, 0), std::vector<int>{RoomDataPhoton::KIND_NO_ROOMS});  // from the second on
    EXPECT_EQ(entryOf(s, quick), nullptr);
    EXPECT_FALSE(s->isSpinnerShown());
    // The refresh button waits 3 s after the spinner hid, then rebuilds the list.
    VortButton* refresh = s->getRefreshButton();
    EXPECT_TRUE(refresh->isVisible());
    EXPECT_FALSE(refresh->isEnabled());
    frames(60);
    EXPECT_TRUE(refresh->isEnabled());
    tap(b, refresh);
    EXPECT_EQ(kindsOnPage(s, 0), std::vector<int>{RoomDataPhoton::KIND_LOADING});  // listed anew
    EXPECT_FALSE(refresh->isEnabled());

    // Seven rooms of the hall: six fill the first page, the seventh opens a second.
    std::vector<Device*> owners;
    for (int i = 0; i < 7; ++i) {
        owners.push_back(&addDevice());
        hostRoom(*owners.back(), hallProperties("hall " + std::to_string(i)), 4);
    }
    frames(40);
    ASSERT_EQ(s->getPages().size(), 2u);
    EXPECT_EQ(s->getPages()[0].rooms.size(), 6u);
    EXPECT_EQ(s->getPages()[1].rooms.size(), 1u);
    for (Device* o : owners) ASSERT_NE(entryOf(s, *o), nullptr) << o->name;
    EXPECT_EQ(entryOf(s, quick), nullptr);
    const RoomDataPhoton* first = entryOf(s, *owners[0]);
    EXPECT_EQ(text(first->nameLabel), "hall 0");
    EXPECT_TRUE(first->button->isEnabled());

    // The first owner leaves: its entry keeps its place, greyed and disabled.
    const int firstId = first->id;
    owners[0]->connection->quitRoomAndServerIfExists();
    frames(60);
    const RoomDataPhoton& kept = s->getPages()[0].rooms[0];
    EXPECT_EQ(kept.id, firstId);
    EXPECT_NE(kept.removedLabel, nullptr);
    EXPECT_FALSE(kept.button->isEnabled());
    EXPECT_EQ(kept.creatorStrip, nullptr);
    EXPECT_EQ(s->getPages()[0].rooms.size(), 6u);
}

TEST_F(RoomBrowserTest, RoomsMadeFromThePlayersOwnCountryComeFirst) {
    const int ours = FLAGS::getActiveFlag();
    int foreign = 0;
    while (FLAGS::getCountryCodeForId(foreign) == FLAGS::getCountryCodeForId(ours)) ++foreign;
    Device& far = addDevice();
    Device& near = addDevice();
    Device& b = addDevice();
    auto made = [](const std::string& name, int flag) {
        RoomProperties::CreatedRoom room;
        room.displayName = name;
        room.creatorFlag = flag;
        room.creatorName = name;
        return RoomProperties::writeCreatedRoom(room);
    };
    hostRoom(far, made("far", foreign), 4);
    hostRoom(near, made("near", ours), 4);
    FriendsScreenPhoton* s = browse(b);
    ASSERT_EQ(s->getPages().front().rooms.size(), 2u);
    EXPECT_EQ(text(s->getPages().front().rooms[0].nameLabel), "near");
    EXPECT_EQ(text(s->getPages().front().rooms[1].nameLabel), "far");
}

TEST_F(RoomBrowserTest, AFullRoomIsGreyedUntilAPlaceFreesAndRoomsWithoutANameAreNotShown) {
    Device& owner = addDevice();
    Device& guest = addDevice();
    Device& nameless = addDevice();
    Device& b = addDevice();
    hostRoom(owner, hallProperties("duel"), 2);
    Hashtable noName = hallProperties("x");
    noName.remove(Object::single<JString>(L"rn"));
    hostRoom(nameless, noName, 4);
    FriendsScreenPhoton* s = browse(b);
    const RoomDataPhoton* entry = waitForEntry(s, owner);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->button->isEnabled());
    EXPECT_EQ(entry->slots.size(), 2u);
    EXPECT_EQ(entryOf(s, nameless), nullptr);

    ASSERT_TRUE(guest.connection->initServerConnection());
    ASSERT_TRUE(runUntil([&] { return onMaster(guest); }, 600));
    ASSERT_TRUE(guest.client()->opJoinRoom(JString(owner.connection->getLastRoomName())));
    ASSERT_TRUE(runUntil([&] { return guest.inRoom(); }, 600));
    frames(40);
    entry = entryOf(s, owner);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->button->isEnabled());
    EXPECT_EQ(entry->removedLabel, nullptr);  // full, not gone

    guest.connection->quitRoomAndServerIfExists();
    frames(60);
    entry = entryOf(s, owner);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->button->isEnabled());
}

TEST_F(RoomBrowserTest, AWrongPasswordIsRefusedAndKeptForTheNextTryTheRightOneJoinsAndStartsTheMatch) {
    Device& owner = addDevice();
    Device& b = addDevice();
    hostRoom(owner, hallProperties("locked", BATTLETYPE_CLASSIC, "abc"), 4);
    FriendsScreenPhoton* s = browse(b);
    const RoomDataPhoton* entry = waitForEntry(s, owner);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->hasPassword);
    EXPECT_NE(entry->lock, nullptr);

    tap(b, entry->button);
    ASSERT_EQ(inputRequests().size(), 1u);
    EXPECT_EQ(inputRequests()[0].args[0], host::Value(str("roompassword")));
    typeText("abd");
    auto* refused = dynamic_cast<ErrorDialog*>(s->getChildScreen());
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->getMessage(), str("wrongpassword"));
    EXPECT_FALSE(b.inRoom());
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("tmp_roomJoinPass", ""), "abd");

    // The typed text outlives a restart of the game.
    PlayerData::destroyInstance();
    engine::UserDefault::destroyInstance();
    driver.backKey();  // closes the dialog; the list is built again
    entry = waitForEntry(s, owner);
    ASSERT_NE(entry, nullptr);
    tap(b, entry->button);
    ASSERT_EQ(inputRequests().size(), 2u);
    EXPECT_EQ(inputRequests()[1].args[1], host::Value(std::string("abd")));  // the last typed text
    typeText("abc");
    EXPECT_EQ(s->getState(), FS_STATE_JOINING_ROOM);
    ASSERT_TRUE(runUntil([&] { return b.screen != nullptr; }, 300));
    EXPECT_EQ(joinedRoom(b), owner.connection->getLastRoomName());
    EXPECT_EQ(b.model()->getGameType(), GAMETYPE_FRIENDS_ROOM);
    EXPECT_EQ(b.model()->getBattleType(), BATTLETYPE_CLASSIC);
    EXPECT_EQ(b.connection->getMPlistener(), static_cast<MultiplayerListener*>(b.controller()));
}

// A room made by a raw client may carry any player limit: one outside 2..8
// never reaches a match (the room is left with the "room removed" error),
// whether the join came from a tap on the list or from elsewhere.
TEST_F(RoomBrowserTest, ARoomAllowingFewerThanTwoOrMoreThanEightPlayersIsLeftWithoutAMatch) {
    for (const int limit : {0, 1, 9, 255}) {
        Device& owner = addDevice();
        Device& b = addDevice();
        hostRoom(owner, hallProperties("odd"), limit);
        FriendsScreenPhoton* s = browse(b);
        waitForEntry(s, owner);  // listed or not, as the limit has it
        engine::LogCapture log;
        ASSERT_TRUE(b.client()->opJoinRoom(JString(owner.connection->getLastRoomName())));
        frames(60);
        EXPECT_EQ(b.screen, nullptr) << limit;
        EXPECT_FALSE(b.inRoom()) << limit;
        if (limit != 1) {  // a room of one is full with its owner: the cloud refuses the join
            EXPECT_TRUE(log.contains("the joined room allows " + std::to_string(limit) + " players")) << limit;
            auto* error = dynamic_cast<ErrorDialog*>(s->getChildScreen());
            ASSERT_NE(error, nullptr) << limit;
            EXPECT_EQ(error->getMessage(), str("roomremoved")) << limit;
        }
        // The next case starts on fresh devices.
        for (auto& [device, root] : roots)
            if (root && root->getParent()) root->removeFromParent();
        roots.clear();
        driver.step();
        for (auto& d : devices) {
            dropScreen(*d);
            if (d->runner) d->runner->removeFromParent();
            d->runner = nullptr;
        }
        devices.clear();
    }
}

// The typed room name and private password outlive leaving the create
// screen and a restart of the game: the screen shows the player's name in
// the name field again (the stored room name is not read back) and the last
// password in the password field.
TEST_F(RoomBrowserTest, TheCreateScreenShowsThePlayersNameAndTheLastPasswordAfterARestart) {
    Device& a = addDevice();
    FriendsScreenPhoton* hall = browse(a);
    tap(a, hall->getCreateButton());
    auto* create = deepest<CreateRoomScreenPhoton>(a);
    ASSERT_NE(create, nullptr);
    const std::string player = PlayerData::getInstance()->getPlayerName();
    tap(a, create->getButton(CreateRoomScreenPhoton::BUTTON_NAME));
    typeText("Hall");
    tap(a, create->getButton(CreateRoomScreenPhoton::BUTTON_PRIVATE));
    tap(a, create->getButton(CreateRoomScreenPhoton::BUTTON_PASSWORD));
    typeText("4321");
    EXPECT_EQ(create->getRoomName(), "Hall");
    EXPECT_EQ(create->getPassword(), "4321");
    tap(a, create->getButton(CreateRoomScreenPhoton::BUTTON_CLOSE));
    frames(30);
    ASSERT_EQ(deepest<FriendsScreenPhoton>(a), hall);

    PlayerData::destroyInstance();
    engine::UserDefault::destroyInstance();
    tap(a, hall->getCreateButton());
    create = deepest<CreateRoomScreenPhoton>(a);
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->getRoomName(), player);
    EXPECT_EQ(create->getPassword(), "4321");
    EXPECT_FALSE(create->isPrivateRoom());
    tap(a, create->getButton(CreateRoomScreenPhoton::BUTTON_NAME));
    EXPECT_EQ(inputRequests().back().args[1], host::Value(player));
    typeText("", false);
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("tmp_roomName", ""), "Hall");
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("tmp_roomCreatePass", ""), "4321");
}

TEST_F(RoomBrowserTest, ARoomMadeOnTheCreateScreenIsFoundJoinedAndPlayedOnItsChosenMaps) {
    Device& a = addDevice();
    Device& b = addDevice();
    FriendsScreenPhoton* hall = browse(a);
    tap(a, hall->getCreateButton());
    auto* create = deepest<CreateRoomScreenPhoton>(a);
    ASSERT_NE(create, nullptr);

    // What a new screen proposes.
    EXPECT_EQ(create->getMaxPlayers(), 4);
    EXPECT_EQ(create->getBattleType(), BATTLETYPE_CLASSIC);
    EXPECT_FALSE(create->isPrivateRoom());
    EXPECT_EQ(create->getRoomName(), PlayerData::getInstance()->getPlayerName());
    const size_t smallMaps = create->getALLSmallMaps().size();
    ASSERT_GE(smallMaps, 3u);
    EXPECT_EQ(create->getActiveSmallMaps().size(), smallMaps);
    const std::string all = std::to_string(smallMaps);
    EXPECT_EQ(create->getMapButtonText(), "Maps: " + all + " / " + all);

    // Players and battle type.
    tap(a, create->getButton(CreateRoomScreenPhoton::BUTTON_TEAM));
    EXPECT_EQ(create->getBattleType(), BATTLETYPE_TEAM_2V2);
    tap(a, create->getButton(CreateRoomScreenPhoton::BUTTON_PLAYERS_2));
    EXPECT_EQ(create->getMaxPlayers(), 2);
    tap(a, create->getButton(CreateRoomScreenPhoton::BUTTON_CLASSIC));
    EXPECT_EQ(create->getBattleType(), BATTLETYPE_CLASSIC);

    // The maps: all off refuses OK; the third map alone is kept.
    tap(a, create->getButton(CreateRoomScreenPhoton::BUTTON_MAPS));
    auto* maps = deepest<SelectMapsScreen>(a);
    ASSERT_NE(maps, nullptr);
    const size_t shown = std::min(smallMaps, static_cast<size_t>(SelectMapsScreen::MAX_SHOWN_MAPS));
    for (size_t i = 0; i < shown; ++i) tap(a, maps->getButton(SelectMapsScreen::BUTTON_MAP_BASE + static_cast<int>(i)));
    EXPECT_FALSE(maps->isChosenMarkShown(0));
    tap(a, maps->getButton(SelectMapsScreen::BUTTON_OK));
    EXPECT_EQ(deepest<SelectMapsScreen>(a), maps);
    tap(a, maps->getButton(SelectMapsScreen::BUTTON_MAP_BASE + 2));
    EXPECT_TRUE(maps->isChosenMarkShown(2));
    tap(a, maps->getButton(SelectMapsScreen::BUTTON_OK));
    frame();
    EXPECT_EQ(deepest<CreateRoomScreenPhoton>(a), create);
    const int chosenMap = create->getALLSmallMaps()[2].id;
    ASSERT_EQ(create->getActiveSmallMaps().size(), 1u);
    EXPECT_EQ(create->getActiveSmallMaps()[0].id, chosenMap);
    EXPECT_EQ(create->getMapButtonText(), "Maps: 1 / " + all);

    // A typed name is cut to whole characters; it is kept for the next time.
    tap(a, create->getButton(CreateRoomScreenPhoton::BUTTON_NAME));
    typeText("Zoë的房间Hall and more");
    EXPECT_EQ(create->getRoomName(), "Zoë的房间Hall");
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("tmp_roomName", ""), "Zoë的房间Hall");
    // A private room; an empty password becomes a number.
    tap(a, create->getButton(CreateRoomScreenPhoton::BUTTON_PRIVATE));
    EXPECT_TRUE(create->isPrivateRoom());
    tap(a, create->getButton(CreateRoomScreenPhoton::BUTTON_PASSWORD));
    typeText("");
    const std::string password = create->getPassword();
    ASSERT_EQ(password.size(), 4u);
    EXPECT_GE(std::stoi(password), 1000);
    EXPECT_LE(std::stoi(password), 9998);
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("tmp_roomCreatePass", ""), password);

    tap(a, create->getButton(CreateRoomScreenPhoton::BUTTON_CREATE));
    EXPECT_TRUE(create->isSpinnerShown());
    EXPECT_FALSE(create->getButton(CreateRoomScreenPhoton::BUTTON_CREATE)->isEnabled());
    ASSERT_TRUE(runUntil([&] { return a.screen != nullptr; }, 300));
    EXPECT_EQ(a.model()->getGameType(), GAMETYPE_FRIENDS_ROOM);
    const LB::MutableRoom& room = a.client()->getCurrentlyJoinedRoom();
    EXPECT_EQ(room.getMaxPlayers(), 2);
    EXPECT_EQ(room.getPropsListedInLobby().getSize(), 4u);

    // The other device finds it, types the password and plays on that map.
    FriendsScreenPhoton* other = browse(b);
    const RoomDataPhoton* entry = waitForEntry(other, a);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(text(entry->nameLabel), "Zoë的房间Hall");
    EXPECT_TRUE(entry->hasPassword);
    tap(b, entry->button);
    typeText(password);
    ASSERT_TRUE(runUntil([&] { return b.screen != nullptr; }, 300));
    EXPECT_EQ(joinedRoom(b), a.connection->getLastRoomName());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b.model()->getValidRandomMapForThisPhotonRoom(), chosenMap);
}

TEST_F(RoomBrowserTest, BackLeavesTheServerOutsideARoom) {
    Device& a = addDevice();
    browse(a);
    ASSERT_TRUE(onMaster(a));
    driver.backKey();
    frame();
    EXPECT_EQ(deepest<FriendsScreenPhoton>(a), nullptr);
    roots.erase(&a);  // the closed screen goes as the game lets it go
    ASSERT_TRUE(runUntil([&] { return a.client()->getState() == LB::PeerStates::Disconnected; }, 300));
    EXPECT_EQ(a.connection->getMPlistener(), nullptr);
}

TEST_F(RoomBrowserTest, AFailedCreationShowsOneErrorAndAllowsANewAttempt) {
    Device& a = addDevice();
    FriendsScreenPhoton* hall = browse(a);
    tap(a, hall->getCreateButton());
    auto* create = deepest<CreateRoomScreenPhoton>(a);
    ASSERT_NE(create, nullptr);
    // The connection is lost: the client takes no creation request.
    a.client()->disconnect();
    ASSERT_TRUE(runUntil([&] { return a.client()->getState() == LB::PeerStates::Disconnected; }, 300));
    tap(a, create->getButton(CreateRoomScreenPhoton::BUTTON_CREATE));
    auto* failed = dynamic_cast<ErrorDialog*>(create->getChildScreen());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->getMessage(), str("matchfailednew"));
    frames(10);
    EXPECT_EQ(create->getChildScreen(), failed);
    EXPECT_EQ(failed->getChildScreen(), nullptr);
    EXPECT_TRUE(create->getButton(CreateRoomScreenPhoton::BUTTON_CREATE)->isEnabled());
    EXPECT_FALSE(create->isSpinnerShown());
    EXPECT_FALSE(a.inRoom());
}

}  // namespace
}  // namespace onlinetest
