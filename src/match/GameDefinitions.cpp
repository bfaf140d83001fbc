/*
 * Supplies the stateless helpers of the match code, plus the shared name tables. Text from map
 * files goes through an upper-case copy and an exact lookup to become an item or objective number,
 * and other functions turn such numbers into picture paths. The direction helpers convert between
 * direction values, cell steps and angles, with rows growing downwards. Input outside the known
 * values falls back to a fixed result, in the text lookups and objective pictures after an
 * assertion. Nothing here keeps match state; only the event item's picture depends on outside
 * data, the player's profile.
 */
#include "match/GameDefinitions.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "framework/RandomEngine.h"
#include "wardrobe/OmbraActivityData.h"
#include "wardrobe/PlayerData.h"

const char* const GAME_STATE_NAMES[6] = {"NotStarted", "StartTimer", "Running", "Paused", "Ending", "Finished"};

void PointInt::randomDirection() {
    // lrand48() never returns a negative number, so the remainder is a usable index from 0 to 3.
    // Both coordinates are overwritten, so the old value has no influence on the step.
    static const PointInt STEPS[4] = {PointInt(1, 0), PointInt(-1, 0), PointInt(0, -1), PointInt(0, 1)};
    *this = STEPS[lrand48() % 4];
}

const char* getGameStateName(int state) {
    // This check has to run before the array is indexed, and its upper bound must move together
    // with the array's size if a state is added.
    if (state < 0 || state > 5) return "Unknown";
    return GAME_STATE_NAMES[state];
}

namespace {

std::string upperCopy(const std::string& text) {
    std::string out = text;
    // toupper is undefined for negative values other than EOF, and a plain char may be negative
    // for non-ASCII bytes, hence the detour through unsigned char.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// One accepted spelling and its item number. Only the searched text is upper-cased, so a name
// added to the table must be written in capitals or it can never match.
struct ItemName {
    const char* name;
    int item;
};

// Map-file names; items with two names accept both.
const ItemName ITEM_NAMES[] = {
    {"EMPTY", 0},
    {"BOMBAMOUNT", 1},
    {"POWERUP_BOMBAMOUNT", 1},
    {"BOMBPOWER", 2},
    {"POWERUP_BOMBPOWER", 2},
    {"SPEEDUP", 3},
    {"POWERUP_SPEEDUP", 3},
    {"SPECIAL_ITEM_TNT", 7},
    {"TNT", 7},
    {"SPECIAL_ITEM_STUN", 8},
    {"STUN", 8},
    {"SPECIAL_ITEM_SMOKE", 9},
    {"SMOKE", 9},
    {"SPECIAL_ITEM_THROW", 10},
    {"THROW", 10},
    {"SPECIAL_ITEM_SLOWBOMB", 11},
    {"SLOWBOMB", 11},
    {"SPECIAL_ITEM_FLYINGTNT", 12},
    {"FLYINGTNT", 12},
    {"ITEM_KEY_YELLOW", 13},
    {"KEY", 13},
    {"POWERUP_HEALTH", 14},
    {"HEALTH", 14},
    {"POWERUP_ATTACKPOWER", 15},
    {"ATTACKPOWER", 15},
    {"POWERUP_BOMBPIERCING", 16},
    {"BOMBPIERCING", 16},
    {"POWERUP_GOLD", 17},
    {"GOLD", 17},
    {"POWERUP_KICKBOMB", 18},
    {"KICKBOMB", 18},
    {"IMMORTAL_TEMPORARY", 19},
    {"IMMORTAL", 19},
    {"CURSE_FASTBOMB", 21},
    {"CURSE_SLOWBOMB", 22},
    {"CURSE_DROPBOMBS", 23},
    {"CURSE_INVERTCONTROLS", 24},
    {"CURSE_FASTWALK", 25},
    {"CURSE_SLOWWALK", 26},
    {"CURSE_NOPOWERBOMBS", 27},
    {"CURSE", 38},
    {"MONSTER", 39},
};

// The numbers are TileItem values. The eight curse items share one picture, so a player can't tell
// from it which curse lies on the cell. Start cells, placeholders and the monster marker have no
// picture and end in the default.
const char* itemPicture(int item) {
    switch (item) {
        case 1: return "levels/items/bombamount.png";
        case 2: return "levels/items/bombpower.png";
        case 3: return "levels/items/speedup.png";
        case 4: return "levels/items/coins10.png";
        case 5: return "levels/items/coins20.png";
        case 6: return "levels/items/coins30.png";
        case 7: return "levels/items/powerup_special_big.png";
        case 8: return "levels/items/powerup_special_stun.png";
        case 9: return "levels/items/powerup_special_smoke.png";
        case 10: return "levels/items/throw.png";
        case 11: return "levels/items/powerup_timeplus.png";
        case 12: return "levels/items/flyingtnt2.png";
        case 13: return "singleplay/key.png";
        case 14: return "singleplay/powerup_heart.png";
        case 15: return "singleplay/powerup_sword.png";
        case 16: return "levels/items/powerup_piercing.png";
        case 17: return "levels/items/golditem.png";
        case 18: return "levels/items/powerup_kickbomb.png";
        case 19: return "levels/items/lifevest.png";
        case 21: case 22: case 23: case 24: case 25: case 26: case 27: case 38:
            return "levels/items/curse.png";
        default: return "";
    }
}

// A downloaded picture name is used only when it is a plain file name: no
// folder part, no "..", only letters, digits, '.', '_' and '-'.
bool isPlainFileName(const std::string& name) {
    // The empty name needs its own test because all_of is true for an empty range. Dots are
    // allowed singly for the extension, so two in a row are refused here.
    if (name.empty() || name.find("..") != std::string::npos) return false;
    // Slashes, backslashes, colons and spaces are all refused because they are not in this list.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

}  // namespace

namespace Items {

bool IsNonCollectibleItem(int item) { return item >= ITEM_START_PLAYER1 && item <= ITEM_START_PLAYER8; }

bool IsDestroyableItem(int item) { return !(item == ITEM_KEY || item == ITEM_KICKBOMB || (item >= 33 && item <= 36)); }

bool IsSpecialItem(int item) { return item >= ITEM_SPECIAL_TNT && item <= ITEM_SPECIAL_FLYINGTNT; }

int getItemEnumFromString(const std::string& text) {
    const std::string upper = upperCopy(text);
    for (const ItemName& entry : ITEM_NAMES) {
        // Comparison is by whole name, so "key" becomes "KEY" and gives 13, while "KEYS" matches
        // nothing. "SLOWBOMB" gives the special item 11; the curse needs its full name,
        // "CURSE_SLOWBOMB", to give 22.
        if (upper == entry.name) return entry.item;
    }
    ENGINE_ASSERT(false, "UNKNOWN ITEM");
    // Reached only for an unknown name, when the assertion lets execution continue; callers must
    // be ready for 40.
    return ITEM_INVALID;
}

}  // namespace Items

std::string getSpriteForTileItem(int item) {
    if (item != ITEM_EVENT) return itemPicture(item);
    const OmbraActivityData* activity = PlayerData::getInstance()->getActivityData();
    // Without activity data or a picture name the event item simply has no picture, and nothing is
    // logged.
    if (!activity || activity->mShardIconFile.empty()) return "";
    if (!isPlainFileName(activity->mShardIconFile)) {
        engine::log("Event item picture name rejected: not a plain file name");
        return "";
    }
    // The two parts are joined without a separator, so the writable path has to end with one.
    return engine::FileUtils::getInstance()->getWritablePath() + activity->mShardIconFile;
}

engine::Vec2 getDeltaFromDir(int direction) {
    // Goes through the integer version so that both always agree on what a direction means.
    const PointInt d = getDeltaIntFromDir(direction);
    return engine::Vec2(static_cast<float>(d.x), static_cast<float>(d.y));
}

PointInt getDeltaIntFromDir(int direction) {
    switch (direction) {
        case JOYSTICK_UP: return {0, -1};
        case JOYSTICK_RIGHT: return {1, 0};
        case JOYSTICK_DOWN: return {0, 1};
        case JOYSTICK_LEFT: return {-1, 0};
        // Diagonals land here too, not only JOYSTICK_NONE: direction 9 gives (0, 0), so
        // getNextTileFromDir then returns the point it was given.
        default: return {0, 0};
    }
}

engine::Vec2 getNextTileFromDir(int direction, const engine::Vec2& point) { return point + getDeltaFromDir(direction); }

int getOppositeDirection(int direction) {
    switch (direction) {
        case JOYSTICK_UP: return JOYSTICK_DOWN;
        case JOYSTICK_DOWN: return JOYSTICK_UP;
        case JOYSTICK_LEFT: return JOYSTICK_RIGHT;
        case JOYSTICK_RIGHT: return JOYSTICK_LEFT;
        default: return JOYSTICK_NONE;
    }
}

int getJoystickDirection(int dx, int dy) {
    static constexpr int table[3][3] = {
        // dy < 0 (up), dy == 0, dy > 0 (down); rows by dx < 0, 0, > 0
        {JOYSTICK_UP_LEFT, JOYSTICK_LEFT, JOYSTICK_DOWN_LEFT},
        {JOYSTICK_UP, JOYSTICK_NONE, JOYSTICK_DOWN},
        {JOYSTICK_UP_RIGHT, JOYSTICK_RIGHT, JOYSTICK_DOWN_RIGHT},
    };
    // Gives -1, 0 or 1; adding 1 turns that into a table index from 0 to 2.
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    // Only the signs count, not the distances. For (-3, 2) the indices are 0 and 2, which is
    // JOYSTICK_DOWN_LEFT; (5, 1) is already JOYSTICK_DOWN_RIGHT, although the way is mostly to the
    // right.
    return table[sign(dx) + 1][sign(dy) + 1];
}

int getJoystickDirection(const PointInt& delta) { return getJoystickDirection(delta.x, delta.y); }

int getDirectionForAngle(float a) {
    // In this order, bounds included: the straight directions take the
    // boundary angles.
    if (a >= -35.f && a <= 35.f) return JOYSTICK_RIGHT;
    // Left straddles the jump from 180 to -180, so it needs an "or" where the others use a range.
    // Angles must already lie within -180 to 180: 370 would end up here as left instead of right.
    if (a >= 145.f || a <= -145.f) return JOYSTICK_LEFT;
    if (a >= 55.f && a <= 125.f) return JOYSTICK_UP;
    if (a >= -125.f && a <= -55.f) return JOYSTICK_DOWN;
    // Exactly 35 and 55 were taken by the tests above, so this one sees only what lies between
    // them; 45 gives JOYSTICK_UP_RIGHT.
    if (a >= 35.f && a <= 55.f) return JOYSTICK_UP_RIGHT;
    if (a >= 125.f && a <= 145.f) return JOYSTICK_UP_LEFT;
    if (a >= -55.f && a <= -35.f) return JOYSTICK_DOWN_RIGHT;
    if (a >= -145.f && a <= -125.f) return JOYSTICK_DOWN_LEFT;
    return JOYSTICK_NONE;
}

GameObjective go(GameObjectiveType type, int amount, int parameter) {
    GameObjective objective;
    objective.type = type;
    objective.amount = amount;
    objective.parameter = parameter;
    // The whole amount is still to be done at the start: go(KILL_MONSTERS, 5, 2) begins with 5
    // remaining.
    objective.remaining = amount;
    return objective;
}

GameObjectiveType getObjectiveEnumFromString(const std::string& text) {
    const std::string upper = upperCopy(text);
    if (upper == "KILL_MONSTERS") return KILL_MONSTERS;
    if (upper == "COLLECT_ITEMS") return COLLECT_ITEMS;
    if (upper == "GOTO_DOOR") return GOTO_DOOR;
    if (upper == "SAVE_PERSON") return SAVE_PERSON;
    if (upper == "DESTROY") return DESTROY;
    ENGINE_ASSERT(false, "INVALID_OBJECTIVE_TYPE");
    return INVALID_OBJECTIVE;
}

// What the parameter means depends on the type: a monster number for KILL_MONSTERS and
// SAVE_PERSON, an object number for DESTROY, and unused for the other two. Every path of the inner
// switch returns, so it never falls through into COLLECT_ITEMS. An invalid type yields an error
// text, not a picture path.
std::string getSpriteNameForObjective(const GameObjective& objective) {
    switch (objective.type) {
        case KILL_MONSTERS:
        case SAVE_PERSON:
            switch (objective.parameter) {
                case 2: return "monsters/ikonit/spider.png";
                case 4: return "monsters/ikonit/orkki.png";
                case 5: return "monsters/ikonit/skeleton.png";
                case 6: return "monsters/ikonit/skeletonboss.png";
                case 7: case 8: return "monsters/ikonit/tumblah_big.png";
                case 9: return "monsters/ikonit/tumblah_small.png";
                case 10: return "monsters/ikonit/lohari-icon.png";
                case 11: return "monsters/ikonit/ghost-icon.png";
                case 13: return "monsters/ikonit/merchant.png";
                case 14: return "monsters/ikonit/merchantboss-icon.png";
                case 17: return "monsters/ikonit/robottv.png";
                case 20: return "monsters/ikonit/cyborg.png";
                case 21: case 22: return "monsters/ikonit/cyborgboss.png";
                case 23: return "monsters/ikonit/executioner.png";
                case 24: return "monsters/ikonit/jester.png";
                case 25: return "monsters/ikonit/knight.png";
                case 26: return "monsters/ikonit/king.png";
                case 27: case 28: return "monsters/ikonit/questionicon.png";
                default:
                    ENGINE_ASSERT(false, "UNKNOWN MONSTER ICON.");
                    return "singleplay/monsu.png";
            }
        case COLLECT_ITEMS: return "singleplay/key.png";
        case GOTO_DOOR: return "tiles/sp/dooropen.png";
        case DESTROY:
            if (objective.parameter == 10) return "singleplay/merchantchest_gold.png";
            // Any number besides 10 and 18 trips the assertion, yet still gets the same picture as
            // 18 if execution goes on.
            if (objective.parameter != 18) ENGINE_ASSERT(false, "UNKNOWN ITEMCONTROLLER ICON.");
            return "monsters/ikonit/powersource_icon.png";
        default: return "ERROR - INVALID OBJECTIVE";
    }
}

std::string getItemTypeAsString(int type) {
    // Position equals type number, so the order must not change, and a new kind also needs the
    // bound below raised.
    static const char* const NAMES[13] = {"HATS",        "TAUNTS", "GREETINGS",    "HAIRS",
                                          "HEADS",       "BODIES", "BOMBS",        "HAIRCOLOR",
                                          "ACCESSORIES", "FLAGS",  "ITEMS_AMOUNT", "PRESET_CHARACTERS",
                                          "PRESIDENT_CHARACTERS"};
    if (type < 0 || type > 12) return "";
    return NAMES[type];
}

const char* const GPS_BOARD_ID = "CgkI8sPk0qAZEAIQAQ";

void commonShowFullscreenAd(bool) {}

std::vector<std::string> getRandomPresidentHeadsInRandomOrderIncludeDrumvell(int count) {
    auto picture = [](int n) { return "characters/heads/pressa_president" + std::to_string(n) + "_etu_256.png"; };
    std::vector<std::string> heads{picture(1)};
    int next = RandomEngine::randomInt(0, 3);
    // The cast keeps the comparison signed. Against an unsigned size a negative count would become
    // huge; this way the loop ends at once and the first head alone is returned.
    while (static_cast<int>(heads.size()) < count) {
        heads.push_back(picture(2 + next));
        // Steps through pictures 2 to 5 and wraps around. With count 5 and a start of 2 the result
        // is 1, 4, 5, 2, 3; from the sixth head on, pictures repeat.
        next = (next + 1) % 4;
    }
    return heads;
}

void sendAnalyticsEvent(const std::string& category, const std::string& action, const std::string& label) {
    engine::log("Analytics event: %s / %s / %s", category.c_str(), action.c_str(), label.c_str());
}
