// The costume catalogue: everything a player can wear or show (hats, faces,
// hairs, bodies, accessories in three slots, taunts, greeting bubbles, bomb
// skins, flags), the rank ladder, the blast rules of the bomb kinds and the
// preset costumes.
//
// The tables are fixed and built into the program. Lock flags live in the
// key-value store (one bool per item, true = locked, key = kind prefix + id);
// the active item of each kind lives in the profile's integer properties.
//
// Every operation that takes an item id checks it first: an id outside the
// kind's table is replaced by that kind's fallback id (hats 1, faces 0, hairs
// 0, bodies 0, taunts 0, bomb skins 40, greetings 0, accessories 29), so a bad
// id from a message or the store never reads outside a table.
//
// Views of a worn part: 0 back, 1 front, 2 left, 3 right.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Types.h"
#include "wardrobe/CostumeIDs.h"
#include "wardrobe/GameTheme.h"
#include "wardrobe/ItemType.h"

namespace engine {
class Sprite;
}

namespace HATS {
int getAmountOfHats();  // 61
int getIndex(int id);   // fallback 1
// Base name + view suffix ("_taka", "_etu", "_vasen", "_oikea") + ".png"; hat
// 0 (no hat) answers the empty text; hat 37 appends "hair" first when withHair.
std::string getHatSprite(int id, int view, bool withHair);
int getPrice(int id);
bool isHatLocked(int id);
void setHatLocked(int id, bool locked, bool flush);
void setActiveHat(int id, bool flush);
int getActiveHat();
}  // namespace HATS

// Faces ("heads") and hairs.
namespace HEADS {
int getAmountOfHeads();  // 103
int getAmountOfHairs();  // 56
int getHeadIndex(int id);  // fallback 0
int getHairIndex(int id);  // fallback 0
// Base name + "_" + view word + "_256.png".
std::string getHeadSprite(int id, int view);
std::string getHairSprite(int id, int view);
int getHeadPrice(int id);
int getHairPrice(int id);
// Faces drawn in front of the body (90 to 94 and 101).
bool shouldHeadBeInFrontOfCharacter(int id);

// Faces 0, 3, 7 and 90 to 97 are always free and never read their key.
bool isHeadLocked(int id);
void setHeadLocked(int id, bool locked, bool flush);
void setHeadLockedIMPL_Index(int checkedId, bool locked, bool flush);
bool isHairLocked(int id);
void setHairLocked(int id, bool locked, bool flush);

void setActiveHead(int id, bool flush);
int getActiveHead();
void setActiveHair(int id, bool flush);  // always flushes
int getActiveHair();

// Hair colour: stored channels "har", "hag", "hab" (default 255) and the
// darkness "hadark" (0 to 1, default 0.5).
engine::Color3B getOriginalHairColor();
float getHairColorDarknessValueFromZeroToOne();
void setHairColor(const engine::Color3B& color, float darkness);  // flushes
engine::Color3B getRealHairColor();
// Darkness d <= 0.5 scales each channel by 2d; above 0.5 it moves the channel
// toward 255 by (2d - 1); 0.5 keeps the colour, 0 is black, 1 white.
engine::Color3B getRealColorUsingDarknessValue(const engine::Color3B& color, float darkness);

// The 16 preset colours of the colour picker (HairColorDialog), which are
// also the random hair colours of the whole game: one of them chosen with
// RandomEngine::randomInt(0, 15).
inline constexpr int PRESET_COLOURS = 16;
inline constexpr engine::Color3B PRESET_COLORS[PRESET_COLOURS] = {
    {60, 60, 60},   {255, 255, 255}, {255, 0, 0},   {255, 126, 0},  {255, 206, 0},  {244, 255, 0},
    {155, 255, 0},  {20, 255, 88},   {0, 255, 151}, {0, 255, 255},  {0, 148, 255},  {0, 42, 255},
    {118, 0, 255},  {181, 0, 255},   {255, 0, 215}, {255, 0, 110},
};
engine::Color3B getRandomPresetColor();
}  // namespace HEADS

namespace BODIES {
extern const char* const CHAR_JSON_ORIGINAL;  // "characters/Hahmo.json"
extern const char* const CHAR_JSON_SKIRT;     // "characters/Hahmo_skirt.json"

int getAmountOfBodies();  // 80
int getIndex(int id);     // fallback 0
std::string getBodyAtlasFile(int id);  // atlas base name + ".atlas"
std::string getBodyIcon(int id);       // icon base name + ".png"
// The skirt skeleton for bodies 65 and 72, the normal one for every other id.
std::string getBodyJsonFileFullPath(int id);
int getPrice(int id);
int getTournamentFinishRequirements(int id);   // tournaments to finish, 0 when none
int getTournamentVictoryRequirements(int id);  // tournaments to win, 0 when none
bool isBodyLocked(int id);
void setBodyLocked(int id, bool locked, bool flush);
void setBodyLockedIMPL_DirectIndex(int checkedId, bool locked, bool flush);
void setActiveBody(int id, bool flush);
int getActiveBody();
}  // namespace BODIES

namespace ACCESSORIES {
enum ACCESSORY_TYPES : int {
    ACCESSORY_TYPE_EYES = 0,
    ACCESSORY_TYPE_GLASSES = 1,
    ACCESSORY_TYPE_FACE = 2,
};

int getAmountOfAccessories();              // 66
int getAmountOfAccessoriesByType(int type);  // 21, 19, 26
int getAccessoryIndex(int id);             // fallback 29
std::string getAccessorySprite(int id, int view);
int getAccessoryPrice(int id);  // -1 = never sold
int getAccessoryType(int id);
bool isAccessoryLocked(int id);
void setAccessoryLocked(int id, bool locked, bool flush);
void setAccessoryLockedIMPL_Index(int checkedId, bool locked, bool flush);
// Stores the checked id as the active accessory of its slot type.
void setActiveAccessory(int id, bool flush);
int getActiveAccessory(int slotType);

// Colour of accessory slot s: "tmp_acc" + s + "r" / "g" / "b" (default 255)
// and "tmp_acc" + s + "dark" (default 0.5). A slot outside 0 to 2 uses slot 0.
engine::Color3B getOriginalAccessoryColor(int slot);
float getAccessoryColorDarknessValueFromZeroToOne(int slot);
void setAccessoryColor(int slot, const engine::Color3B& color, float darkness);  // flushes
engine::Color3B getRealAccessoryColor(int slot);
}  // namespace ACCESSORIES

namespace TAUNTS {
int getAmountOfTaunts();  // 11
int getIndex(int id);     // fallback 0
std::string getTauntAnimName(int id);
int getPrice(int id);
bool isTauntLocked(int id);
void setTauntLocked(int id, bool locked, bool flush);
void setActiveTaunt(int id, bool flush);
int getActiveTaunt();
}  // namespace TAUNTS

namespace GREETINGS {
int getAmountOfGreetings();  // 35
int getIndex(int id);        // fallback 0
std::string getGreetingSprite(int id);
int getPrice(int id);
bool isGreetingLocked(int id);
void setGreetingLocked(int id, bool locked, bool flush);
// True when the greeting's picture is in no theme pack.
bool canGreetingBeBoughtWithCoins(int id);
}  // namespace GREETINGS

namespace BOMBS {
// Bomb kinds of the match. Normal bombs carry the owner's bomb skin id; these
// ids are the special bombs and the ones with special blast rules.
enum BombTypes : int {
    BOMB_DEFAULT = 0,
    BOMB_TNT = 10,
    BOMB_STUN = 11,
    BOMB_SMOKE = 12,
    BOMB_THROWN = 24,
    BOMB_SLOW = 25,
    BOMB_FLYING_TNT = 29,
};

int getAmountOfBombs();  // 41
int getIndex(int id);    // fallback 40
std::string getBombSprite(int id);
int getBombPrice(int id);
bool isBombLocked(int id);
void setBombLocked(int id, bool locked, bool flush);
void setActiveBomb(int id);  // flushes
int getActiveBomb();
float getBombDuration(int type);  // 3.5 s for every type
// Adds two wings ("levels/wing_back.png") to a bomb sprite, behind and in
// front of it, at the given opacity; with flap they beat for ever.
void addWingsToBomb(engine::Sprite* sprite, bool flap, uint8_t opacity);

namespace PROPERTIES {
bool shouldBombDestroyWalls(int type);
bool shouldBombDestroyItems(int type);
bool shouldBombDestroyPlayers(int type);
bool shouldBombDestroyOtherBombs(int type);
bool shouldBombShowEffectOnUndestroyableWalls(int type);
bool shouldBombStunPlayers(int type);
bool shouldBombDestroyGhosts(int type);
bool shouldBombBlockGhosts(int type);
bool isSpecialBomb(int type);
}  // namespace PROPERTIES
}  // namespace BOMBS

namespace FLAGS {
int getAmountOfFlags();  // 206
// The flag's code; only flags 0 and 199 to 203 have their own picture, every
// other id answers "default".
std::string getCountryCodeForId(int id);
std::string getFlagForId(int id);  // "ui/flags3/" + code + ".png"
// Lower-cases the code and answers the first id with that code, -1 when none.
int getIndexForCountryCodeOrNegativeIfNotFound(const std::string& code);
// Flags 199 to 203 (challenge flags) are locked until the horror or the
// president challenge level reaches id - 198; the others are free.
bool isFlagLocked(int id);
void setActiveFlag(int id);  // flushes
int getActiveFlag();
// Pictures of other sizes than the flags' own 128 x 85 get the flag filter
// ("ui/flagfilter.png") stretched over them, in place of their children.
void addFlagFilterToFlag(engine::Sprite* sprite);
// Drops every flag picture but the active flag's from the texture cache.
// Sprites that still show one keep it alive.
void clearUnusedFlagsFromMemory();
}  // namespace FLAGS

namespace RANKS {
int getAmountOfRanks();  // 20
// Score at which the player leaves rank `rank` (1 to 20); -1 otherwise.
int getScoreRequiredForRank(int rank);
int getRankForScore(int score);  // 1 to 20
// True when the two scores fall in different ranks.
bool isRankDifferent(int scoreBefore, int scoreAfter);
std::string getRankIconForRank(int rank);  // "ranks/rank" + rank + ".png"
std::string getRankNameForRank(int rank);  // localised "rank" + rank; empty outside 1 to 20
}  // namespace RANKS

namespace COSTUMES {
int getAmountOfPresetCostumes();  // 39
}  // namespace COSTUMES

// The same questions by item kind.
namespace ITEMS {
int getAmount(int type);
std::string getSprite(int type, int id, int view, bool withHair);
std::string getSprite(int type, int id, int view);
bool isItemLocked(int type, int id, int& price);
bool isItemLocked(int type, int id);
// Writes the lock flag with flush; an unlock is also reported (analytics
// event and reward log). Flags have no stored lock and are left alone.
void setItemLocked(int type, int id, bool locked);
int getActiveItem(int type);
void setActiveItem(int type, int id);
// Replaces each locked active item (hats, taunts, greetings, hairs, faces,
// bodies, bomb skins, flags) by the kind's free default.
void checkAllActiveItemsAreUnlocked();
CostumeIDs getActiveCostume();
CostumeIDs getPresetCostume(int index);     // 0 to 38
CostumeIDs getPresidentCostume(int index);  // 0 to 4 = presets 33 to 37
bool isPrizeItem(int type, int id);
GameTheme::Theme getThemePackOfItem(const std::string& spriteName);
GameTheme::Theme getThemePackOfItem(int type, int id);
std::string getNameOfThemeInXML(int theme);
int getTournamentFinishRequirements(int type, int id);
int getTournamentVictoryRequirements(int type, int id);
int getSeasonalScoreRequirements(int type, int id);
// Raises the stored item index version to 1 when it is 0 or below.
void moveIndexesToNewVersionIfNeeded();
}  // namespace ITEMS
