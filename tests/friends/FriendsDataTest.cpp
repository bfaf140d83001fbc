// What the friend screens read from replies and typing: name shortening,
// UTF-8 splitting of malformed names, the rows, the found player's costume
// and the darkness of its colours, the invitation results and typed ids.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "publisher/OmbraFriendsData.h"
#include "wardrobe/Catalogue.h"

using namespace ombrafriends;

namespace {

// In the calls below the document is a temporary that is gone before the rows are looked at, so
// the rows must own their strings and not point into it.
rapidjson::Document parse(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    return doc;
}

// The expected texts fit a count of one unit for a letter and two for a Chinese character. The
// character that takes the sum past 11 is kept, and dots follow if anything remains: "ab" and four
// Chinese characters make 10, the fifth makes 12, so the "c" is cut.
TEST(FriendNames, AreShortenedAfterElevenUnitsAtWholeCharacters) {
    const std::string han = "\xE4\xB8\xAD";  // one Chinese character, three bytes
    struct Case {
        std::string name, shown;
    } cases[] = {
        {"abcdefghijklm", "abcdefghijkl..."},  // 13 letters: the twelfth passes 11
        {"abcdefghijkl", "abcdefghijkl"},      // 12 letters: nothing remains
        {han + han + han + han + han + han, han + han + han + han + han + han},
        {han + han + han + han + han + han + han, han + han + han + han + han + han + "..."},
        {"ab" + han + han + han + han + han + "c", "ab" + han + han + han + han + han + "..."},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(shortenName(c.name), c.shown) << c.name;
}

// The literal is broken before "b" because a hex escape would otherwise take that letter as one
// more digit.
TEST(FriendNames, MalformedBytesNeverRunPastTheText) {
    // A four-byte lead followed by a continuation and a letter, a stray
    // continuation byte and a two-byte lead at the very end.
    const std::string bad = std::string("a\xF0\x9F") + "b" + "\x80" + "\xC3";
    const std::vector<std::string> chars = splitWordText(bad);
    std::string joined;
    for (const std::string& c : chars) joined += c;
    // Joining the pieces must give back the same six bytes, so no byte is lost, doubled or read
    // from beyond the end. Six pieces for six bytes means that each malformed byte stands alone,
    // while the well-formed character below stays in one piece.
    EXPECT_EQ(joined, bad);
    EXPECT_EQ(chars.size(), 6u);
    EXPECT_EQ(splitWordText("\xE4\xB8\xAD" "x").size(), 2u);
    // A stray 0xFF counts as one unit, so twelve of the forty are kept and the three dots make 15
    // bytes.
    EXPECT_EQ(shortenName(std::string(40, '\xFF')).size(), 12u + 3u);
}

// An entry that cannot be read stays in the list as an empty row instead of being dropped, so a
// row's index is still its place in the reply. Code that walks the rows has to test each one
// before using it.
TEST(FriendRows, RequestRowsKeepTheirIndexAndStopAtAThousand) {
    auto rows = requestRows(parse(R"({"data":[{"nickname":"Ann","headIcon":"","askId":"7"},
                                             {"nickname":"no head"},
                                             {"nickname":"Bob","headIcon":"http://x/h.png","askId":"9"}]})"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0]->askId, "7");
    EXPECT_FALSE((*rows)[1]);
    EXPECT_EQ((*rows)[2]->nickname, "Bob");
    // No list at all gives an unset result, which is distinct from a list with no rows. That holds
    // when data is an object, when it is missing and when the root is an array.
    for (const char* notAList : {R"({"data":{}})", R"({"code":1000})", "[1,2]"})
        EXPECT_FALSE(requestRows(parse(notAList))) << notAList;

    std::string many = "{\"data\":[";
    // The comma goes before every entry but the first, which keeps the built text valid JSON. Of
    // the 1200 entries the reader keeps MAX_REQUEST_ROWS.
    for (int i = 0; i < 1200; ++i) many += std::string(i ? "," : "") + R"({"nickname":"n","headIcon":"","askId":"1"})";
    EXPECT_EQ(requestRows(parse(many + "]}"))->size(), MAX_REQUEST_ROWS);
}

// Row B lacks score and row C has sex as text instead of a number. Either fault empties that row
// alone: A is still read, and all three keep their places.
TEST(FriendRows, AFriendRowNeedsAllItsMembers) {
    auto rows = friendRows(parse(R"({"data":[
        {"ombraid":"1","nickname":"A","sex":1,"headIcon":"","winBattleCount":1,"battleCount":2,"killCount":3,"score":40},
        {"ombraid":"2","nickname":"B","sex":1,"headIcon":"","winBattleCount":1,"battleCount":2,"killCount":3},
        {"ombraid":"3","nickname":"C","sex":"1","headIcon":"","winBattleCount":1,"battleCount":2,"killCount":3,"score":1}]})"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0]->score, 40);
    EXPECT_FALSE((*rows)[1]);
    EXPECT_FALSE((*rows)[2]);
}

// The record holds catalogue ids while the costume holds indices, so each expected value goes
// through the catalogue's lookup. Keys 0, 3, 4 and 5 are hat, hair, head and body, and 81 is the
// second accessory. Keys 70 to 73 are the hair's red, green, blue and darkness, and 800 to 803 the
// same for the first accessory.
TEST(FoundPlayer, TheCostumeComesFromTheEquipRecord) {
    const FoundPlayer p = readFoundPlayer(R"({"code":1000,"data":{"searchIdInfo":{"nickname":"Kim"},
        "searchIdBattleInfo":{"score":250},"isfriend":1,
        "equip":{"0":5,"3":2,"4":7,"5":4,"6":99,"70":200,"71":100,"72":0,"73":0.5,
                 "80":3,"81":22,"82":45,"800":10,"801":20,"802":30,"803":1}}})");
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.nickname, "Kim");
    EXPECT_EQ(p.score, 250);
    EXPECT_TRUE(p.isFriend);
    ASSERT_TRUE(p.hasEquip);
    EXPECT_EQ(p.costume.hat, HATS::getIndex(5));
    EXPECT_EQ(p.costume.hair, HEADS::getHairIndex(2));
    EXPECT_EQ(p.costume.head, HEADS::getHeadIndex(7));
    EXPECT_EQ(p.costume.body, BODIES::getIndex(4));
    EXPECT_EQ(p.costume.hairColor, engine::Color3B(200, 100, 0));
    EXPECT_EQ(p.costume.accessory[1], ACCESSORIES::getAccessoryIndex(22));
    EXPECT_EQ(p.costume.accessoryColor[0], engine::Color3B(255, 255, 255));  // darkness 1
    EXPECT_EQ(p.costume.accessoryColor[1], engine::Color3B(0, 0, 0));        // missing rows read 0
}

// The hat's key 0 decides whether there is a costume: a record with key 0 alone has one, a record
// with key 3 alone has none. Other missing keys read as 0, which gives hair id 0 and a black hair
// colour. Without searchIdInfo no player is found, whatever else the reply holds.
TEST(FoundPlayer, MissingPartsOfTheReply) {
    const FoundPlayer hatOnly =
        readFoundPlayer(R"({"data":{"searchIdInfo":{"nickname":"A"},"isfriend":0,"equip":{"0":3}}})");
    EXPECT_TRUE(hatOnly.hasEquip);
    EXPECT_EQ(hatOnly.score, 0);  // no battle record: rank of score 0
    EXPECT_FALSE(hatOnly.isFriend);
    EXPECT_EQ(hatOnly.costume.hair, HEADS::getHairIndex(0));
    EXPECT_EQ(hatOnly.costume.hairColor, engine::Color3B(0, 0, 0));
    EXPECT_FALSE(readFoundPlayer(R"({"data":{"searchIdInfo":{"nickname":"A"},"equip":{"3":1}}})").hasEquip);
    EXPECT_FALSE(readFoundPlayer(R"({"data":{"searchIdInfo":{"nickname":"A"}}})").hasEquip);
    EXPECT_FALSE(readFoundPlayer(R"({"code":1000,"data":{"isfriend":0}})").found);
    EXPECT_FALSE(readFoundPlayer("not json").found);
}

// Darkness runs from black at 0 through the unchanged colour at 0.5 to white at 1. At 0.25, 100 is
// halved to 50; at 0.75 it goes half of the way to 255, 177.5, cut to 177. Darkness outside 0 to 1
// and channels outside 0 to 255 are brought back to the nearest end.
TEST(FoundPlayer, DarknessAndColoursAreClamped) {
    struct Case {
        double c, d;
        int out;
    } cases[] = {{100, 0.5, 100}, {100, 0, 0}, {100, 1, 255}, {100, 0.25, 50}, {100, 0.75, 177},
                 {100, -3, 0},    {100, 9, 255}, {900, 0.5, 255}, {-20, 0.5, 0}};
    for (const Case& k : cases)
        EXPECT_EQ(colourWithDarkness(k.c, k.c, k.c, k.d).r, k.out) << k.c << " " << k.d;
}

TEST(FriendInvitation, CodesGiveTheirResultAndText) {
    const std::pair<int, const char*> codes[] = {
        {1000, "inviteFriendSuccess"}, {1021, "alreadyinviteFriend"}, {1022, "owninviteFriend"},
        {1015, "inviteFriendFail"},    {0, "inviteFriendFail"}};
    for (const auto& [code, key] : codes) EXPECT_STREQ(inviteResultKey(inviteResultForCode(code)), key) << code;
    // The two steps fall back differently: an unlisted code such as 0 ends in the failure text,
    // but result 7 gives the success text.
    EXPECT_STREQ(inviteResultKey(7), "inviteFriendSuccess");
}

// An id is digits only, with no sign, point or blank, and at most 32 of them: the longest accepted
// one has 32 digits and the last refused one 33. Leading zeros are allowed.
TEST(FriendIds, OnlyPlainNumbersAreLookedUp) {
    for (const char* ok : {"1", "10002", "00012345678901234567890123456789"}) EXPECT_TRUE(isPlainId(ok)) << ok;
    for (const char* bad : {"", "12a", "1&searchid=2", " 12", "-1", "1.5", "000123456789012345678901234567890"})
        EXPECT_FALSE(isPlainId(bad)) << bad;
}

// The size drops after 8, 16 and 24 bytes. It goes by bytes and not characters, so three Chinese
// characters, 9 bytes, already take the second size. Scale 2 gives the larger size of each pair.
TEST(FriendIds, OwnNameSizeByLengthAndScale) {
    const std::tuple<size_t, int, int> rows[] = {{8, 45, 50}, {9, 38, 45}, {16, 38, 45},
                                                 {17, 30, 38}, {24, 30, 38}, {25, 22, 30}};
    for (const auto& [bytes, one, other] : rows) {
        EXPECT_EQ(ownNameFontSize(bytes, 1.f), one) << bytes;
        EXPECT_EQ(ownNameFontSize(bytes, 2.f), other) << bytes;
    }
    EXPECT_EQ(IntToString(-42), "-42");
}

}  // namespace
