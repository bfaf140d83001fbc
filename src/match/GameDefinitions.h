// The vocabulary the match core and the screens around it share: match
// states, modes, game and battle types, who drives a player, teams, movement
// kinds, joystick directions, integer cell coordinates, cell states, the item
// kinds that can lie on a cell, objectives, and the stateless helpers on them.
//
// Every number here travels in messages or map files, so the values are
// fixed.
#pragma once

#include <string>
#include <vector>

#include "engine/Types.h"

enum GameState : int {
    GAMESTATE_NOT_STARTED = 0,
    GAMESTATE_START_TIMER = 1,  // countdown before the start
    GAMESTATE_RUNNING = 2,
    GAMESTATE_PAUSED = 3,
    GAMESTATE_ENDING = 4,
    GAMESTATE_FINISHED = 5,
};
// "NotStarted", "StartTimer", "Running", "Paused", "Ending", "Finished".
extern const char* const GAME_STATE_NAMES[6];
// The name of a state; "Unknown" outside 0 to 5.
const char* getGameStateName(int state);

enum GameMode : int {
    GAMEMODE_SINGLEPLAYER = 0,  // everything decided on this device
    GAMEMODE_MULTIPLAYER = 1,   // online match through the match controller
};

enum GameType : int {
    GAMETYPE_TRAINING = 0,
    GAMETYPE_QUICKMATCH = 1,  // offline (single-player mode): the scripted tutorial
    GAMETYPE_FRIENDS_ROOM = 2,
    GAMETYPE_TOURNAMENT = 3,
    GAMETYPE_CAMPAIGN = 4,
    GAMETYPE_CHALLENGE = 5,
    GAMETYPE_QUEST = 6,
};

enum BattleType : int {
    BATTLETYPE_CLASSIC = 0,
    BATTLETYPE_TERRITORY = 1,
    BATTLETYPE_TEAM_2V2 = 2,
    BATTLETYPE_TEAM_4V4 = 3,
    BATTLETYPE_WARMUP = 4,
    BATTLETYPE_BATTLE_HALL = 5,  // only an icon, never the battle type of a match
};

enum PlayerType : int {
    PLAYERTYPE_HUMAN = 0,   // the human on this device
    PLAYERTYPE_REMOTE = 1,  // driven by network messages
    PLAYERTYPE_BOT = 2,
};

enum PlayerTeam : int {
    TEAM_NONE = 0,
    TEAM_1 = 1,
    TEAM_2 = 2,
};

enum MoveType : int {
    MOVETYPE_WALKING = 0,
    MOVETYPE_FLYING = 1,
    MOVETYPE_GHOST = 2,
};

// Bit values; rows grow downwards.
enum JoystickDirection : int {
    JOYSTICK_UP = 1,
    JOYSTICK_RIGHT = 2,
    JOYSTICK_DOWN = 4,
    JOYSTICK_LEFT = 8,
    JOYSTICK_UP_RIGHT = 9,
    JOYSTICK_DOWN_RIGHT = 10,
    JOYSTICK_DOWN_LEFT = 11,
    JOYSTICK_UP_LEFT = 12,
    JOYSTICK_NONE = 13,
};

// Integer cell coordinates: column x (0 the left edge), row y (0 the top row).
struct PointInt {
    int x = 0;
    int y = 0;
    constexpr PointInt() = default;
    constexpr PointInt(int ax, int ay) : x(ax), y(ay) {}
    constexpr bool operator==(const PointInt& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const PointInt& o) const { return !(*this == o); }
    constexpr bool operator<(const PointInt& o) const { return y != o.y ? y < o.y : x < o.x; }
    // Becomes one of the four unit steps (1, 0), (-1, 0), (0, -1), (0, 1),
    // chosen by lrand48() modulo 4.
    void randomDirection();
};

struct PointUInt {
    unsigned int x = 0;
    unsigned int y = 0;
};

// The state of a map cell. Passability per state is in ModelTile.
enum TileState : int {
    TILESTATE_NONE = 0,  // only in grids that have not been filled
    TILESTATE_FLOOR = 1,
    TILESTATE_BRICK = 2,
    TILESTATE_WALL = 3,
    TILESTATE_DESTROYING = 4,  // a block burning away; floor when its fire ends
    TILESTATE_SLIME_SOURCE = 5,
    TILESTATE_SLIME = 6,
    TILESTATE_BARREL = 7,
    TILESTATE_UNDESTRUCTIBLE_BOX = 8,
    TILESTATE_MONSTER_BOX = 9,
    TILESTATE_MERCHANT_CHEST = 10,
    TILESTATE_BEAM_PYLON = 11,
    TILESTATE_POWER_SOURCE = 12,
    TILESTATE_LAVA = 13,
    TILESTATE_SPIKES_DOWN = 14,
    TILESTATE_SPIKES_UP = 15,
    TILESTATE_DOOR_CLOSED = 16,
    TILESTATE_DOOR_OPEN = 17,
    TILESTATE_MONSTER_PORTAL = 18,
    TILESTATE_LEVER_OFF = 19,
    TILESTATE_LEVER_ON = 20,
    TILESTATE_TRAPDOOR_CLOSED = 21,
    TILESTATE_TRAPDOOR_OPEN = 22,
    TILESTATE_WATER = 23,
    TILESTATE_PLATE_PRESSED = 24,
    TILESTATE_PLATE_RELEASED = 25,
    TILESTATE_LOOT_CRATE = 26,
};
constexpr int TILESTATE_FIRST = 1;
constexpr int TILESTATE_LAST = 26;

// Killer values a death may carry besides a player id: -1 a monster or the
// level (a beam, a trapdoor), KILLER_MATCH_END the losers of a decided match
// (no kill message, no ranked death).
constexpr int KILLER_MONSTER = -1;
constexpr int KILLER_MATCH_END = -2;

// What lies on a cell. Stored in a cell, in map messages as value + 1 and in
// map files by name.
enum TileItem : int {
    ITEM_EMPTY = 0,
    ITEM_BOMBAMOUNT = 1,
    ITEM_BOMBPOWER = 2,
    ITEM_SPEEDUP = 3,
    ITEM_COINS10 = 4,
    ITEM_COINS20 = 5,
    ITEM_COINS30 = 6,
    ITEM_SPECIAL_TNT = 7,
    ITEM_SPECIAL_STUN = 8,
    ITEM_SPECIAL_SMOKE = 9,
    ITEM_SPECIAL_THROW = 10,
    ITEM_SPECIAL_SLOWBOMB = 11,
    ITEM_SPECIAL_FLYINGTNT = 12,
    ITEM_KEY = 13,
    ITEM_HEALTH = 14,
    ITEM_ATTACKPOWER = 15,
    ITEM_BOMBPIERCING = 16,
    ITEM_GOLD = 17,
    ITEM_KICKBOMB = 18,
    ITEM_IMMORTAL = 19,  // temporary immortality (the shield)
    ITEM_UNASSIGNED = 20,
    ITEM_CURSE_FASTBOMB = 21,
    ITEM_CURSE_SLOWBOMB = 22,
    ITEM_CURSE_DROPBOMBS = 23,
    ITEM_CURSE_INVERTCONTROLS = 24,
    ITEM_CURSE_FASTWALK = 25,
    ITEM_CURSE_SLOWWALK = 26,
    ITEM_CURSE_NOPOWERBOMBS = 27,
    ITEM_RANDOM_PLACEHOLDER = 28,  // a generator may put a random item here
    ITEM_START_PLAYER1 = 29,       // 29 to 36: start cells of players 1 to 8
    ITEM_START_PLAYER8 = 36,
    ITEM_RANDOM_PLACEHOLDER2 = 37,
    ITEM_CURSE_RANDOM = 38,
    ITEM_MONSTER = 39,  // monster marker of map files
    ITEM_INVALID = 40,  // unknown map-file name; empty merchant slot
    ITEM_EVENT = 41,
};
constexpr int ITEM_LAST = 41;
// Items a player record counts, indexed 0 to 27.
constexpr int COUNTED_ITEM_AMOUNT = 28;

enum GameObjectiveType : int {
    KILL_MONSTERS = 0,
    COLLECT_ITEMS = 1,
    GOTO_DOOR = 2,
    SAVE_PERSON = 3,
    DESTROY = 4,
    INVALID_OBJECTIVE = 6,
};

struct GameObjective {
    GameObjectiveType type = INVALID_OBJECTIVE;
    int amount = 0;
    int parameter = 0;
    int remaining = 0;
};

namespace Items {
bool IsNonCollectibleItem(int item);  // 29 to 36, the start cells
bool IsDestroyableItem(int item);     // all but 13, 18 and 33 to 36
bool IsSpecialItem(int item);         // 7 to 12
// The item whose map-file name equals the text in any letter case; an
// unknown text asserts "UNKNOWN ITEM" and gives 40. The caller's text is not
// changed.
int getItemEnumFromString(const std::string& text);
}  // namespace Items

// The picture of an item, empty for items without one. For the event item
// (41): the writable folder followed by the profile's event picture file,
// when one is set and its name is a plain file name.
std::string getSpriteForTileItem(int item);

// Directions.
engine::Vec2 getDeltaFromDir(int direction);
PointInt getDeltaIntFromDir(int direction);
engine::Vec2 getNextTileFromDir(int direction, const engine::Vec2& point);
// The opposite of 1, 2, 4 or 8; anything else gives 13.
int getOppositeDirection(int direction);
// The direction of a cell delta (rows grow downwards): the signs of dx and
// dy pick one of the eight directions; (0, 0) is none. The steering of bots,
// monsters and the joystick (Joystick::getJoystickDirection) in one place.
int getJoystickDirection(int dx, int dy);
int getJoystickDirection(const PointInt& delta);
// The direction of an angle in degrees (0 right, 90 up): 35 either side of
// an axis is straight, the 20 degrees between are diagonal, the bounds
// belong to the straight directions; none for NaN.
int getDirectionForAngle(float degrees);

// Objectives.
GameObjective go(GameObjectiveType type, int amount, int parameter);
GameObjectiveType getObjectiveEnumFromString(const std::string& text);
std::string getSpriteNameForObjective(const GameObjective& objective);

// The games service's leaderboard that the match end reports to and the
// menus open (a build setting, 18 characters).
extern const char* const GPS_BOARD_ID;

// The ItemType name of a catalogue kind 0 to 12; empty outside.
std::string getItemTypeAsString(int type);
// The full-screen advert hook of the match flow; does nothing.
void commonShowFullscreenAd(bool flag);
// At least count head pictures, the first always president 1, then the four
// others in cyclic order from a random one.
std::vector<std::string> getRandomPresidentHeadsInRandomOrderIncludeDrumvell(int count);

// Logs an analytics event of the given category; the analytics bridge of
// this edition only logs.
void sendAnalyticsEvent(const std::string& category, const std::string& action, const std::string& label);
