// The battle hall's room properties as other devices may send them: the
// players list, display names cut to whole characters, and rooms whose
// properties are of the wrong kind or size, which are not listed.
#include <gtest/gtest.h>

#include "loadbalancing/Room.h"
#include "online/PhotonHelpers.h"
#include "online/RoomProperties.h"

using ExitGames::Common::Hashtable;
using ExitGames::Common::JString;
using ExitGames::Common::Object;
namespace LB = ExitGames::LoadBalancing;

namespace {

// The tuple holds flagId, rankScore and name in that order. An empty players list means the text
// must yield no rows at all.
struct PlayersCase {
    const char* label;
    std::string text;
    std::vector<std::tuple<int, int, std::string>> players;
};

TEST(RoomPropertiesTest, ThePlayersListKeepsWellFormedRowsWithCutNames) {
    const std::string longName = "abcdefghijkl";                      // 12 characters
    const std::string cjk = "的的的的的的的的的的的的的的";                    // 14 characters, 42 bytes
    // A row needs two leading numbers, while its name is optional: in "rows", [5,40] is kept with
    // an empty name and [7] is dropped. A bad row does not take its neighbours with it. Names are
    // cut by characters, not bytes, so both the 12-letter name and the 42-byte one keep 10
    // characters, the latter 30 bytes. The oversized text is refused whole instead of having its
    // name cut.
    const PlayersCase cases[] = {
        {"empty", "", {}},
        {"four bytes", "{\"\"}", {}},
        {"not an object", "[1, 2, 3, 4]", {}},
        {"not JSON", "{\"p\":[[1,2,\"a\"]", {}},
        {"rows not an array", "{\"p\":\"rows\"}", {}},
        {"rows", "{\"p\":[[3,120,\"owner\"],[5,40],[7]]}", {{3, 120, "owner"}, {5, 40, ""}}},
        {"flag not a number", "{\"p\":[[\"x\",1,\"a\"],[2,3,\"b\"]]}", {{2, 3, "b"}}},
        {"name not a text", "{\"p\":[[1,2,{\"n\":1}]]}", {{1, 2, ""}}},
        {"long name", "{\"p\":[[1,2,\"" + longName + "\"]]}", {{1, 2, "abcdefghij"}}},
        {"wide name", "{\"p\":[[1,2,\"" + cjk + "\"]]}", {{1, 2, "的的的的的的的的的的"}}},
        {"hidden characters", "{\"p\":[[1,2,\"a\\u0000b\\u202Ec\"]]}", {{1, 2, "abc"}}},
        {"oversized", "{\"p\":[[1,2,\"" + std::string(5000, 'a') + "\"]]}", {}},
    };
    for (const PlayersCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<FriendsPlayerData> got = RoomProperties::getPlayersVec(c.text);
        // Must be fatal, because the loop below indexes c.players with the size of got.
        ASSERT_EQ(got.size(), c.players.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].flagId, std::get<0>(c.players[i]));
            EXPECT_EQ(got[i].rankScore, std::get<1>(c.players[i]));
            EXPECT_EQ(got[i].name, std::get<2>(c.players[i]));
        }
    }
    // At most a room's worth of rows is read.
    std::string many = "{\"p\":[";
    // The comma goes before every row but the first. The finished text is only 307 bytes, so it is
    // the row limit that cuts it, not the size limit of the "oversized" case.
    for (int i = 0; i < 50; ++i) many += std::string(i ? "," : "") + "[1,2]";
    EXPECT_EQ(RoomProperties::getPlayersVec(many + "]}").size(), RoomProperties::MAX_PLAYER_ROWS);
}

TEST(RoomPropertiesTest, DisplayNamesLoseTheirQuotesAndAreCutToWholeCharacters) {
    EXPECT_EQ(RoomProperties::displayRoomName("\"Quoted\" hall"), "Quoted hall");
    // 21 bytes are well within the 40-byte limit, so here the limit of 20 characters decides. The
    // 14 wide characters below pass that one and meet the byte limit instead.
    EXPECT_EQ(RoomProperties::displayRoomName(std::string(21, 'n')), std::string(20, 'n'));
    // 42 bytes: cut to 40, that is 13 whole characters.
    EXPECT_EQ(RoomProperties::displayRoomName("的的的的的的的的的的的的的的"), "的的的的的的的的的的的的的");
    // A broken character shows as the replacement mark, never as broken text.
    EXPECT_EQ(RoomProperties::displayRoomName("hall\xE7\x9A"), "hall\xEF\xBF\xBD");
}

class ListedRoomTest : public ::testing::Test {
protected:
    // Adds the seat limit (key 255) and the player count (key 252) to a copy, so the caller's
    // table stays as it was. The defaults leave three seats free, so that a room is not turned
    // down for being full.
    static LB::Room room(const Hashtable& custom, int players = 1, int maxPlayers = 4) {
        Hashtable all = custom;
        all.put(Object::single<nByte>(255), Object::single<nByte>(static_cast<nByte>(maxPlayers)));
        all.put(Object::single<nByte>(252), Object::single<nByte>(static_cast<nByte>(players)));
        return LB::Room(JString(L"room-1"), all);
    }
    // The baseline comes from the game's own writer, so a test changes one property and knows the
    // rest is good.
    static Hashtable wellFormed(const std::string& password = std::string()) {
        RoomProperties::CreatedRoom r;
        r.displayName = "hall";
        r.battleType = 2;
        r.creatorFlag = 4;
        r.creatorRankScore = 10;
        r.creatorName = "me";
        r.password = password;
        r.mapIds = {2, 5};
        return RoomProperties::writeCreatedRoom(r);
    }
    // Stores a value of any kind, replacing the one already under the key, which lets a case put a
    // number where a text belongs.
    static void put(Hashtable& t, const wchar_t* key, const Object& value) {
        t.put(Object::single<JString>(JString(key)), value);
    }
};

TEST_F(ListedRoomTest, AWellFormedRoomReadsBackAsWritten) {
    const RoomProperties::ListedRoom r = RoomProperties::readListedRoom(room(wellFormed("pass")));
    EXPECT_TRUE(r.valid);
    // The room's own name comes from LB::Room, the display name from the custom properties.
    EXPECT_EQ(r.roomName, "room-1");
    EXPECT_EQ(r.displayName, "hall");
    EXPECT_EQ(r.battleType, 2);
    EXPECT_TRUE(r.hasPassword);
    EXPECT_EQ(r.password, "pass");
    // The creator's flag, score and name come back as the only row of the players list.
    ASSERT_EQ(r.players.size(), 1u);
    EXPECT_EQ(r.players[0].name, "me");
    EXPECT_EQ(RoomProperties::mapsJson({2, 5}), "{\"maps\":[2,5]}");
    EXPECT_FALSE(RoomProperties::readListedRoom(room(wellFormed(), 4, 4)).valid);  // full
}

TEST_F(ListedRoomTest, PropertiesOfTheWrongKindOrSizeAreNotTrusted) {
    struct Case {
        const char* label;
        std::function<void(Hashtable&)> change;
        bool valid;
        int battleType;
        bool hasPassword;
    };
    // A bad name or password makes the room invalid, whereas a bad battle type only reads as -1
    // and a bad players list changes none of the checked fields. An invalid room still has its
    // battle type read, hence the 2 in those rows.
    const Case cases[] = {
        {"name as a number", [](Hashtable& t) { put(t, L"rn", Object::single<int>(5)); }, false, 2, false},
        {"name of quotes only", [](Hashtable& t) { PhotonHelpers::putDataToRoomProps(t, "rn", {'"', '"'}); }, false, 2,
         false},
        {"password as a text", [](Hashtable& t) { put(t, L"pw", Object::single<JString>(L"secret")); }, false, 2, false},
        {"password too long",
         [](Hashtable& t) { PhotonHelpers::putDataToRoomProps(t, "pw", std::vector<uint8_t>(13, 'x')); }, false, 2,
         false},
        {"battle type out of range", [](Hashtable& t) { put(t, L"bt", Object::single<JString>(L"7")); }, true, -1, false},
        {"battle type as a number", [](Hashtable& t) { put(t, L"bt", Object::single<int>(1)); }, true, -1, false},
        {"battle type quoted", [](Hashtable& t) { put(t, L"bt", Object::single<JString>(L"\"3\"")); }, true, 3, false},
        {"players as a text", [](Hashtable& t) { put(t, L"pl", Object::single<JString>(L"{\"p\":[[1,2]]}")); }, true, 2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from a new table, so changes do not add up.
        Hashtable t = wellFormed();
        c.change(t);
        const RoomProperties::ListedRoom r = RoomProperties::readListedRoom(room(t));
        EXPECT_EQ(r.valid, c.valid);
        EXPECT_EQ(r.battleType, c.battleType);
        EXPECT_EQ(r.hasPassword, c.hasPassword);
        // A refused password shows only in valid, since hasPassword is false then too; its content
        // must not be passed on.
        if (!c.valid) {
            EXPECT_TRUE(r.password.empty());
        }
    }
}

}  // namespace
