// What the friend screens read from the game server's replies and the
// player's typing, kept apart from the screens so that it can be tested on
// its own: friend and request rows, the found player's costume, name
// shortening, the friend-request result, and the ids the player types or
// scans.
//
// Every reader takes outside text (the server's replies, the host's input
// and scan results): a member of the wrong kind reads as absent, and nothing
// here crashes on any input.
#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/Types.h"
#include "wardrobe/CostumeIDs.h"

namespace OmbraTools {
// The friend-search gate: true while no found player's costume view is
// open; the friend screens start a look-up only while it is true.
extern bool m_bisMainFriendListClick;
}  // namespace OmbraTools

namespace ombrafriends {

// The longest id the player can type (the host's numeric input).
constexpr int MAX_NAME_LENGTH = 10;
// Request rows beyond this are not listed: a row's accept id is its index
// and its refuse id the index + 1000, so more would collide.
constexpr size_t MAX_REQUEST_ROWS = 1000;
constexpr int REFUSE_ID_BASE = 1000;
// Ids longer than this are no account ids.
constexpr size_t MAX_ID_LENGTH = 32;

// A friend request another player sent.
struct RequestRow {
    std::string nickname;
    std::string headIcon;
    std::string askId;
};

// A friend of the ranking list.
struct FriendRow {
    std::string ombraid;
    std::string nickname;
    int sex = 0;
    std::string headIcon;
    int winBattleCount = 0;
    int battleCount = 0;
    int killCount = 0;
    int score = 0;
};

// The rows of a requests reply's "data"; null when "data" is no array (the
// document is not an object, or no request waits). Elements without a text
// "nickname" and "headIcon" are left out; at most MAX_REQUEST_ROWS. A row's
// index in the result is its index in "data".
std::optional<std::vector<std::optional<RequestRow>>> requestRows(const rapidjson::Value& reply);
// The rows of a friend-list reply's "data" (null when no array); an element
// lacking one of its eight members (or with one of another kind) is null.
std::optional<std::vector<std::optional<FriendRow>>> friendRows(const rapidjson::Value& reply);

// Splits UTF-8 text into characters: a byte below 128 is one character, a
// lead byte with n leading one-bits starts an n-byte character. A lead byte
// whose character would run past the end, or whose continuation bytes are
// not continuation bytes, is one character of its own (so are stray
// continuation bytes).
std::vector<std::string> splitWordText(const std::string& text);
// Characters counted 1 for one byte and 2 for more; once the count passes
// `limit` and characters remain, "..." ends the text.
std::string shortenName(const std::string& text, int limit = 11);

// The font size of the player's own name on the invite tab, by its length
// in bytes and the host's screen scale.
int ownNameFontSize(size_t bytes, float screenScale);

// The result pop-up of a friend invitation: the result for the server's
// code (1000 sent, 1021 asked before, 1022 own id, else failed), and the
// text key for a result (0 to 3; other values as 1).
int inviteResultForCode(int code);
const char* inviteResultKey(int result);

// A typed or scanned id fit to be sent: 1 to MAX_ID_LENGTH decimal digits.
bool isPlainId(const std::string& id);

// The decimal text of an integer.
std::string IntToString(int value);

// The found player's view, read from a look-up reply.
struct FoundPlayer {
    bool found = false;   // "data" holds an object "searchIdInfo"
    std::string nickname;
    int score = 0;        // "searchIdBattleInfo" "score", 0 when missing
    bool isFriend = false;
    bool hasEquip = false;  // "equip" is an object with "0"
    CostumeIDs costume;
};
FoundPlayer readFoundPlayer(const std::string& replyText);

// A colour with its darkness applied, each channel clamped to 0 to 255 and
// the darkness to 0 to 1 (a value that is no number reads as 0.5).
engine::Color3B colourWithDarkness(double r, double g, double b, double darkness);
// The costume of an "equip" object: hat "0", hair "3", face "4", body "5",
// hair colour "70" to "73", accessories "80" to "82" and their colours
// "800" to "823"; missing members read as 0. Null without "0".
std::optional<CostumeIDs> costumeFromEquip(const rapidjson::Value& equip);

}  // namespace ombrafriends
