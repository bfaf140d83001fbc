// Per-kind lookups of the catalogue: names, prices, locks, active items,
// colours, bomb rules, flags and ranks.
#include "wardrobe/Catalogue.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VUU.h"
#include "wardrobe/CatalogueStore.h"
#include "wardrobe/CatalogueTables.h"
#include "wardrobe/PlayerData.h"

using namespace catalogue_tables;

namespace catalogue_store {

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

// Hat 12 gives "h12", face 12 "he12" and hair 12 "ha12". The kinds cannot collide because a digit
// follows the prefix, and for the same reason the hair colour keys "har", "hag" and "hab" are
// never taken for locks. Changing a prefix would cut players off from their saved locks.
std::string lockKey(const char* prefix, int checkedId) { return prefix + std::to_string(checkedId); }

// The default counts only while the key has never been written; after that the stored flag wins,
// even for an item that starts out free. The id is not checked here, so callers pass it through
// their index method first.
bool readLock(const char* prefix, int checkedId, bool lockedByDefault) {
    return store()->getBoolForKey(lockKey(prefix, checkedId), lockedByDefault);
}

// With flush false the new value waits for a later flush of the same store, so a caller can change
// many locks and flush once.
void writeLock(const char* prefix, int checkedId, bool locked, bool flush) {
    store()->setBoolForKey(lockKey(prefix, checkedId), locked);
    if (flush) store()->flush();
}

// A negative value reads as 0, one past the end as the profile's default. The correction is not
// written back, so a bad value stays stored and is logged on each read. The default is returned
// without a check and must therefore lie inside the table.
int readActiveId(int property, int amount, const char* kind) {
    const int value = PlayerData::getInstance()->getProperty(property);
    if (value < 0) return 0;
    if (value >= amount) {
        // A stored id that no longer names an item (another version's save, a
        // damaged store) shows the fresh profile's choice instead.
        const int fallback = PlayerData::getInstance()->getDefaultProperty(property);
        engine::log("Stored active %s %d is out of range; using %d", kind, value, fallback);
        return fallback;
    }
    return value;
}

// Applies the same correction as readActiveId before storing: with 61 hats, -5 is stored as 0 and
// 75 as the profile's default hat. The per-kind fallback ids of the index methods play no part
// here.
void writeActiveId(int property, int id, int amount, bool flush) {
    if (id < 0) id = 0;
    if (id >= amount) id = PlayerData::getInstance()->getDefaultProperty(property);
    PlayerData::getInstance()->setProperty(property, id, flush);
}

}  // namespace catalogue_store

using namespace catalogue_store;

namespace {

// "_" + view word, or nothing for a view outside 0 to 3.
std::string viewPart(int view) {
    switch (view) {
        case 0: return "_taka";
        case 1: return "_etu";
        case 2: return "_vasen";
        case 3: return "_oikea";
        default: return "";
    }
}

// A base name "x" gives "x_etu_256.png" for view 1 and plain "x_256.png" for a view outside 0 to
// 3.
std::string partSprite(const char* base, int view) { return std::string(base) + viewPart(view) + "_256.png"; }

// With an assert text a bad id is treated as a programming error; with null it is only logged.
// Where the assert does not stop the program, the fallback is returned. The fallback is not
// checked itself, so it must be a valid index of the same table.
int checkId(int id, int amount, int fallback, const char* assertText) {
    if (id >= 0 && id < amount) return id;
    if (assertText) ENGINE_ASSERT(false, assertText);
    else engine::log("Catalogue id %d out of range 0 to %d; using %d", id, amount - 1, fallback);
    return fallback;
}

// Without the clamp the cast would wrap, turning a stored 256 into 0.
uint8_t clampChannel(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// The finite test has to come first, because std::clamp hands a NaN straight back. Infinities also
// become 0.5, the value that leaves a colour unchanged, and not 0 or 1.
float clampDarkness(float darkness) {
    if (!std::isfinite(darkness)) return 0.5f;
    return std::clamp(darkness, 0.f, 1.f);
}

// Each channel falls back to 255 on its own, so a colour that was never stored reads as white.
engine::Color3B readColor(const std::string& prefix) {
    return {clampChannel(store()->getIntegerForKey(prefix + "r", 255)),
            clampChannel(store()->getIntegerForKey(prefix + "g", 255)),
            clampChannel(store()->getIntegerForKey(prefix + "b", 255))};
}

}  // namespace

// ---------------------------------------------------------------------------
namespace HATS {

int getAmountOfHats() { return kAmountOfHats; }

int getIndex(int id) { return checkId(id, kAmountOfHats, 1, "INVALID HAT INDEX."); }

// Hat 0 returns its table name with no view or extension added. For hat 37 the extra word goes in
// before the view, so view 1 with hair ends in "hair_etu.png".
std::string getHatSprite(int id, int view, bool withHair) {
    id = getIndex(id);
    std::string name = kHats[id].name;
    if (id <= 0) return name;
    if (id == 37 && withHair) name += "hair";
    return name + viewPart(view) + ".png";
}

int getPrice(int id) { return kHats[getIndex(id)].price; }

// Hats 0 and 60 are free only by default; unlike the free faces, they can still be locked by a
// stored flag.
bool isHatLocked(int id) { return readLock("h", getIndex(id), !(id == 0 || id == 60)); }

void setHatLocked(int id, bool locked, bool flush) { writeLock("h", getIndex(id), locked, flush); }

void setActiveHat(int id, bool flush) { writeActiveId(PD::ACTIVE_HAT, id, kAmountOfHats, flush); }

int getActiveHat() { return readActiveId(PD::ACTIVE_HAT, kAmountOfHats, "hat"); }

}  // namespace HATS

// ---------------------------------------------------------------------------
namespace HEADS {

int getAmountOfHeads() { return kAmountOfHeads; }
int getAmountOfHairs() { return kAmountOfHairs; }

int getHeadIndex(int id) { return checkId(id, kAmountOfHeads, 0, "INVALID HEAD INDEX."); }
int getHairIndex(int id) { return checkId(id, kAmountOfHairs, 0, "INVALID HAIR INDEX."); }

std::string getHeadSprite(int id, int view) { return partSprite(kHeads[getHeadIndex(id)].name, view); }
std::string getHairSprite(int id, int view) { return partSprite(kHairs[getHairIndex(id)].name, view); }

int getHeadPrice(int id) { return kHeads[getHeadIndex(id)].price; }
int getHairPrice(int id) { return kHairs[getHairIndex(id)].price; }

bool shouldHeadBeInFrontOfCharacter(int id) {
    id = getHeadIndex(id);
    return (id >= 90 && id <= 94) || id == 101;
}

// The free faces are recognised by the id as given, before the index check. An id outside the
// table therefore reads the key "he0" with a default of locked, although face 0 itself is always
// free.
bool isHeadLocked(int id) {
    if (id == 0 || id == 3 || id == 7 || (id >= 90 && id <= 97)) return false;
    return readLock("he", getHeadIndex(id), true);
}

void setHeadLocked(int id, bool locked, bool flush) { setHeadLockedIMPL_Index(getHeadIndex(id), locked, flush); }

// Takes an index that has already been checked. A wrong one would not be caught here and would
// leave a flag for an item that does not exist.
void setHeadLockedIMPL_Index(int checkedId, bool locked, bool flush) { writeLock("he", checkedId, locked, flush); }

// Hairs 0, 1 and 25 start out free. The default is worked out from the id as given, while the key
// uses the checked one.
bool isHairLocked(int id) { return readLock("ha", getHairIndex(id), id > 1 && id != 25); }

void setHairLocked(int id, bool locked, bool flush) { writeLock("ha", getHairIndex(id), locked, flush); }

void setActiveHead(int id, bool flush) { writeActiveId(PD::ACTIVE_HEAD, id, kAmountOfHeads, flush); }
int getActiveHead() { return readActiveId(PD::ACTIVE_HEAD, kAmountOfHeads, "face"); }

void setActiveHair(int id, bool flush) { writeActiveId(PD::ACTIVE_HAIR, id, kAmountOfHairs, true); }
int getActiveHair() { return readActiveId(PD::ACTIVE_HAIR, kAmountOfHairs, "hair"); }

engine::Color3B getOriginalHairColor() { return readColor("ha"); }

float getHairColorDarknessValueFromZeroToOne() { return clampDarkness(store()->getFloatForKey("hadark", 0.5f)); }

// Expects the unshaded colour. getRealHairColor applies the darkness on each read, so passing in
// an already shaded colour would shade it twice. The four keys share one flush at the end.
void setHairColor(const engine::Color3B& color, float darkness) {
    store()->setIntegerForKey("har", color.r);
    store()->setIntegerForKey("hag", color.g);
    store()->setIntegerForKey("hab", color.b);
    store()->setFloatForKey("hadark", clampDarkness(darkness));
    store()->flush();
}

engine::Color3B getRealHairColor() {
    return getRealColorUsingDarknessValue(getOriginalHairColor(), getHairColorDarknessValueFromZeroToOne());
}

// The upper bound is itself a possible result, so it must be the last index, 15, and not the
// count.
engine::Color3B getRandomPresetColor() { return PRESET_COLORS[RandomEngine::randomInt(0, PRESET_COLOURS - 1)]; }

// Both formulas give the channel itself at 0.5, so there is no jump between them. For a channel of
// 200, darkness 0.25 gives 200 * 0.5 = 100, and 0.75 gives 200 + 55 * 0.5 = 227.5, which the cast
// cuts to 227.
engine::Color3B getRealColorUsingDarknessValue(const engine::Color3B& color, float darkness) {
    const float d = clampDarkness(darkness);
    auto channel = [d](uint8_t c) -> uint8_t {
        float v;
        if (d <= 0.5f) v = c * (2.f * d);
        else v = c + (255 - c) * (2.f * d - 1.f);
        return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f));
    };
    return {channel(color.r), channel(color.g), channel(color.b)};
}

}  // namespace HEADS

// ---------------------------------------------------------------------------
namespace BODIES {

const char* const CHAR_JSON_ORIGINAL = "characters/Hahmo.json";
const char* const CHAR_JSON_SKIRT = "characters/Hahmo_skirt.json";

int getAmountOfBodies() { return kAmountOfBodies; }

int getIndex(int id) { return checkId(id, kAmountOfBodies, 0, "INVALID BODY INDEX."); }

std::string getBodyAtlasFile(int id) { return std::string(kBodies[getIndex(id)].atlas) + ".atlas"; }

std::string getBodyIcon(int id) { return std::string(kBodies[getIndex(id)].icon) + ".png"; }

// No index check is needed, since the id is only compared: an id outside the table gets the normal
// skeleton, which is also the one of the fallback body 0.
std::string getBodyJsonFileFullPath(int id) {
    return (id == 65 || id == 72) ? CHAR_JSON_SKIRT : CHAR_JSON_ORIGINAL;
}

int getPrice(int id) { return kBodies[getIndex(id)].price; }

int getTournamentFinishRequirements(int id) { return kBodies[getIndex(id)].finishRequirement; }

int getTournamentVictoryRequirements(int id) { return kBodies[getIndex(id)].victoryRequirement; }

bool isBodyLocked(int id) {
    // Bodies 0, 1, 55 to 59 and 79 start out free; a stored flag overrides this.
    const bool lockedByDefault = id > 1 && !(id >= 55 && id <= 59) && id != 79;
    return readLock("bb", getIndex(id), lockedByDefault);
}

void setBodyLocked(int id, bool locked, bool flush) { setBodyLockedIMPL_DirectIndex(getIndex(id), locked, flush); }

void setBodyLockedIMPL_DirectIndex(int checkedId, bool locked, bool flush) {
    writeLock("bb", checkedId, locked, flush);
}

void setActiveBody(int id, bool flush) { writeActiveId(PD::ACTIVE_BODY, id, kAmountOfBodies, flush); }

int getActiveBody() { return readActiveId(PD::ACTIVE_BODY, kAmountOfBodies, "body"); }

}  // namespace BODIES

// ---------------------------------------------------------------------------
namespace ACCESSORIES {

namespace {
int checkSlot(int slot) {
    if (slot >= 0 && slot <= 2) return slot;
    ENGINE_ASSERT(false, "!?!?!?!?");
    return 0;
}
std::string colorPrefix(int slot) { return "tmp_acc" + std::to_string(slot); }
}  // namespace

int getAmountOfAccessories() { return kAmountOfAccessories; }

// Counts the table rows on each call, so the result follows the table when accessories are added,
// but a loop should keep it in a variable.
int getAmountOfAccessoriesByType(int type) {
    if (type < 0 || type > 2) {
        ENGINE_ASSERT(false, "MISSING TYPE?!?!?!");
        return 0;
    }
    return static_cast<int>(std::count_if(std::begin(kAccessories), std::end(kAccessories),
                                          [type](const AccessoryRow& row) { return row.type == type; }));
}

// The null text means that a bad id is logged and not asserted.
int getAccessoryIndex(int id) { return checkId(id, kAmountOfAccessories, 29, nullptr); }

std::string getAccessorySprite(int id, int view) { return partSprite(kAccessories[getAccessoryIndex(id)].name, view); }

int getAccessoryPrice(int id) { return kAccessories[getAccessoryIndex(id)].price; }

int getAccessoryType(int id) { return kAccessories[getAccessoryIndex(id)].type; }

// Accessories 0 to 2 start out free because they are the empty choices of the three slots, which
// getActiveAccessory falls back on.
bool isAccessoryLocked(int id) { return readLock("ac", getAccessoryIndex(id), id > 2); }

void setAccessoryLocked(int id, bool locked, bool flush) {
    setAccessoryLockedIMPL_Index(getAccessoryIndex(id), locked, flush);
}

void setAccessoryLockedIMPL_Index(int checkedId, bool locked, bool flush) {
    writeLock("ac", checkedId, locked, flush);
}

// The caller does not name a slot: the item's type picks the property, so a type 2 item goes to
// ACTIVE_ACCESSORY_0 + 2. This needs the three properties to be numbered in a row. A bad id
// becomes accessory 29 and replaces whatever is worn in that item's slot.
void setActiveAccessory(int id, bool flush) {
    id = getAccessoryIndex(id);
    PlayerData::getInstance()->setProperty(PD::ACTIVE_ACCESSORY_0 + kAccessories[id].type, id, flush);
}

// Does not use readActiveId, because an id inside the table can still belong to another slot. The
// returned slot number serves as an item id, so rows 0, 1 and 2 must stay the empty accessories of
// slots 0, 1 and 2.
int getActiveAccessory(int slotType) {
    if (slotType < 0 || slotType > 2) {
        ENGINE_ASSERT(false, "MISSING TYPE?!?!?!");
        return 0;
    }
    const int property = PD::ACTIVE_ACCESSORY_0 + slotType;
    const int value = PlayerData::getInstance()->getProperty(property);
    // The range tests must stay in front of the type test, which reads the table with this value.
    if (value < 0 || value >= kAmountOfAccessories || kAccessories[value].type != slotType) {
        // Out of range or worn in the wrong slot: the slot's empty accessory.
        engine::log("Stored active accessory %d does not fit slot %d; using %d", value, slotType, slotType);
        return slotType;
    }
    return value;
}

engine::Color3B getOriginalAccessoryColor(int slot) { return readColor(colorPrefix(checkSlot(slot))); }

float getAccessoryColorDarknessValueFromZeroToOne(int slot) {
    return clampDarkness(store()->getFloatForKey(colorPrefix(checkSlot(slot)) + "dark", 0.5f));
}

// The prefix is built from the checked slot, so a bad slot number recolours slot 0.
void setAccessoryColor(int slot, const engine::Color3B& color, float darkness) {
    const std::string prefix = colorPrefix(checkSlot(slot));
    store()->setIntegerForKey(prefix + "r", color.r);
    store()->setIntegerForKey(prefix + "g", color.g);
    store()->setIntegerForKey(prefix + "b", color.b);
    store()->setFloatForKey(prefix + "dark", clampDarkness(darkness));
    store()->flush();
}

// Uses the hair formula, so the same colour and darkness look alike on hair and accessories.
engine::Color3B getRealAccessoryColor(int slot) {
    return HEADS::getRealColorUsingDarknessValue(getOriginalAccessoryColor(slot),
                                                 getAccessoryColorDarknessValueFromZeroToOne(slot));
}

}  // namespace ACCESSORIES

// ---------------------------------------------------------------------------
namespace TAUNTS {

int getAmountOfTaunts() { return kAmountOfTaunts; }

int getIndex(int id) { return checkId(id, kAmountOfTaunts, 0, "INVALID TAUNT INDEX."); }

std::string getTauntAnimName(int id) { return kTaunts[getIndex(id)].name; }

int getPrice(int id) { return kTaunts[getIndex(id)].price; }

bool isTauntLocked(int id) { return readLock("t", getIndex(id), id > 1); }

void setTauntLocked(int id, bool locked, bool flush) { writeLock("t", getIndex(id), locked, flush); }

void setActiveTaunt(int id, bool flush) { writeActiveId(PD::ACTIVE_TAUNT, id, kAmountOfTaunts, flush); }

int getActiveTaunt() { return readActiveId(PD::ACTIVE_TAUNT, kAmountOfTaunts, "taunt"); }

}  // namespace TAUNTS

// ---------------------------------------------------------------------------
namespace GREETINGS {

int getAmountOfGreetings() { return kAmountOfGreetings; }

int getIndex(int id) { return checkId(id, kAmountOfGreetings, 0, nullptr); }

std::string getGreetingSprite(int id) { return kGreetings[getIndex(id)].name; }

int getPrice(int id) { return kGreetings[getIndex(id)].price; }

bool isGreetingLocked(int id) { return readLock("g", getIndex(id), id > 1); }

void setGreetingLocked(int id, bool locked, bool flush) { writeLock("g", getIndex(id), locked, flush); }

// Asks by picture name and not by id, so an id outside the table is answered for greeting 0.
bool canGreetingBeBoughtWithCoins(int id) {
    return ITEMS::getThemePackOfItem(getGreetingSprite(id)) == GameTheme::THEME_NONE;
}

}  // namespace GREETINGS

// ---------------------------------------------------------------------------
namespace BOMBS {

int getAmountOfBombs() { return kAmountOfBombs; }

// Does its own check instead of using checkId, so that a bad id is both asserted and logged. The
// fallback 40 is the last of the 41 skins.
int getIndex(int id) {
    if (id >= 0 && id < kAmountOfBombs) return id;
    ENGINE_ASSERT(false, "INVALID BOMB INDEX.");
    engine::log("ERROR IN BOMBS, UNKNOWN BOMB USED!");
    return 40;
}

std::string getBombSprite(int id) { return kBombs[getIndex(id)]; }

// A price of 0 does not mean that the skin is open: apart from skin 0 they all start locked,
// whatever their price.
int getBombPrice(int id) {
    id = getIndex(id);
    return (id == 20 || id == 38 || id == 39) ? 20000 : 0;
}

bool isBombLocked(int id) { return readLock("bt", getIndex(id), id != 0); }

void setBombLocked(int id, bool locked, bool flush) { writeLock("bt", getIndex(id), locked, flush); }

void setActiveBomb(int id) { writeActiveId(PD::ACTIVE_BOMB, id, kAmountOfBombs, true); }

int getActiveBomb() { return readActiveId(PD::ACTIVE_BOMB, kAmountOfBombs, "bomb skin"); }

float getBombDuration(int type) { return 3.5f; }

// The wings become children of the bomb sprite. Wings that are already there are not looked for,
// so calling this twice adds a second pair.
void addWingsToBomb(engine::Sprite* sprite, bool flap, uint8_t opacity) {
    if (!sprite) {
        ENGINE_ASSERT(false, "BOMBS::addWingsToBomb: no bomb sprite");
        return;
    }
    constexpr const char* kWing = "levels/wing_back.png";
    constexpr float kFrontWingAngle = -44.f;
    engine::Sprite* back = VUU::addSprite(sprite, kWing, engine::Vec2(0.26f, 0.40f), engine::Vec2(0.80f, 0.61f),
                                          engine::Size(0.7f, 0.7f), -1, false, engine::Vec2(0.89f, 0.55f));
    engine::Sprite* front = VUU::addSprite(sprite, kWing, engine::Vec2(0.83f, 0.51f), engine::Vec2(0.22f, 0.25f),
                                           engine::Size(0.7f, 0.7f), 1, false, engine::Vec2(0.13f, 0.55f));
    if (front) {
        // Both wings use the same picture; mirroring and turning it makes the front one.
        front->setFlippedX(true);
        front->setRotation(kFrontWingAngle);
    }
    for (engine::Sprite* wing : {back, front})
        if (wing) wing->setOpacity(opacity);
    if (!flap) return;
    // One beat lasts 0.66 seconds, 0.3 down and 0.36 up. The angles are absolute, so repeating the
    // beat does not make a wing drift.
    auto beat = [](float down, float up) {
        return engine::RepeatForever::create(
            engine::Sequence::create(engine::EaseIn::create(engine::RotateTo::create(0.3f, down), 2.f),
                                     engine::EaseIn::create(engine::RotateTo::create(0.36f, up), 1.5f)));
    };
    if (back) back->runAction(beat(-27.f, 0.f));
    // The front wing starts at -44 degrees, set above, and each beat ends there again, so the loop
    // has no visible jump.
    if (front) front->runAction(beat(0.f, kFrontWingAngle));
}

namespace PROPERTIES {

namespace {
// These two kinds do no blast damage; the four destroy rules below all build on this test.
bool isStunOrSmoke(int type) { return type == BOMB_STUN || type == BOMB_SMOKE; }
// Both ends of a range belong to it, so {5, 5} stands for kind 5 alone.
bool inRanges(int type, std::initializer_list<std::pair<int, int>> ranges) {
    for (const auto& [low, high] : ranges) {
        if (type >= low && type <= high) return true;
    }
    return false;
}
}  // namespace

// Kind 28 spares walls only; the rules below still let it destroy items, players and other bombs.
bool shouldBombDestroyWalls(int type) { return !isStunOrSmoke(type) && type != 28; }
bool shouldBombDestroyItems(int type) { return !isStunOrSmoke(type); }
bool shouldBombDestroyPlayers(int type) { return !isStunOrSmoke(type); }
bool shouldBombDestroyOtherBombs(int type) { return !isStunOrSmoke(type); }
bool shouldBombShowEffectOnUndestroyableWalls(int type) { return isStunOrSmoke(type) || type == 29; }
bool shouldBombStunPlayers(int type) { return type == BOMB_STUN; }

// Destroying and blocking ghosts are separate rules: kind 19 is in both lists, and kind 0 is in
// neither. None of the special bombs falls in either list.
bool shouldBombDestroyGhosts(int type) {
    return inRanges(type, {{2, 4}, {6, 9}, {13, 15}, {19, 23}, {30, 32}});
}

bool shouldBombBlockGhosts(int type) { return inRanges(type, {{1, 1}, {5, 5}, {16, 19}, {33, 34}}); }

bool isSpecialBomb(int type) {
    return type == BOMB_TNT || type == BOMB_STUN || type == BOMB_SMOKE || type == BOMB_THROWN || type == BOMB_SLOW ||
           type == BOMB_FLYING_TNT;
}

}  // namespace PROPERTIES

}  // namespace BOMBS

// ---------------------------------------------------------------------------
namespace FLAGS {

int getAmountOfFlags() { return kAmountOfFlags; }

// The table is longer than the set of pictures in use: id 57 is valid but still answers with entry
// 0. Only an id outside the table is logged.
std::string getCountryCodeForId(int id) {
    if (id < 0 || id >= kAmountOfFlags) {
        engine::log("Flag id %d out of range; using the default flag", id);
        return kFlags[0];
    }
    if (id == 0 || (id >= 199 && id <= 203)) return kFlags[id];
    return kFlags[0];
}

std::string getFlagForId(int id) { return "ui/flags3/" + getCountryCodeForId(id) + ".png"; }

// Only the argument is lower-cased, so a table code with a capital letter would never match. The
// cast to unsigned char is needed because tolower is undefined for negative values. A -1 passed on
// to setActiveFlag is stored as flag 0.
int getIndexForCountryCodeOrNegativeIfNotFound(const std::string& code) {
    std::string lower = code;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int id = 0; id < kAmountOfFlags; ++id) {
        if (lower == kFlags[id]) return id;
    }
    return -1;
}

// No lock key is read; the answer follows the profile's progress. With levels 1 and 3 the higher
// one counts: flag 201 needs 201 - 198 = 3 and is open, while flag 202 needs 4 and stays locked.
bool isFlagLocked(int id) {
    if (id < 199 || id > 203) return false;
    auto* profile = PlayerData::getInstance();
    const int level =
        std::max(profile->getAchievedHorrorChallengeLevel(), profile->getAchievedPresidentChallengeLevel());
    return level < id - 198;
}

void setActiveFlag(int id) { writeActiveId(PD::ACTIVE_FLAG, id, kAmountOfFlags, true); }

int getActiveFlag() { return readActiveId(PD::ACTIVE_FLAG, kAmountOfFlags, "flag"); }

void addFlagFilterToFlag(engine::Sprite* sprite) {
    if (!sprite) {
        ENGINE_ASSERT(false, "FLAGS::addFlagFilterToFlag: no flag sprite");
        return;
    }
    constexpr float kEpsilon = 0.0001f;
    const engine::Size size = sprite->getContentSize();
    // Returns before the children are removed, so a flag of this size keeps its children. For
    // other sizes the removal stops filters from piling up when the method is called again on the
    // same sprite.
    if (std::fabs(size.width - 128.f) < kEpsilon && std::fabs(size.height - 85.f) < kEpsilon) return;
    sprite->removeAllChildren();
    VUU::addSprite_FillParent(sprite, "ui/flagfilter.png");
}

void clearUnusedFlagsFromMemory() {
    // Most flags share one picture: the active flag's picture stays even when
    // another flag names it too.
    const std::string active = getFlagForId(getActiveFlag());
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (int id = 0; id < kAmountOfFlags; ++id) {
        const std::string picture = getFlagForId(id);
        // The 206 ids lead to six pictures at most, so the same name comes up many times. The
        // cache test skips a picture that is not loaded or was already dropped.
        if (picture != active && cache->getTextureForKey(picture)) cache->removeTextureForKey(picture);
    }
}

}  // namespace FLAGS

// ---------------------------------------------------------------------------
namespace RANKS {

int getAmountOfRanks() { return kAmountOfRanks; }

// Thresholds are stored from index 0, so the score that ends rank 1 is entry 0.
int getScoreRequiredForRank(int rank) {
    if (rank < 1 || rank > kAmountOfRanks) return -1;
    return kRankThresholds[rank - 1];
}

// Needs thresholds in rising order. If the first two were 100 and 300, a score of 99 would give
// rank 1, 100 rank 2 and 300 rank 3. Negative scores stay at rank 1 as long as the thresholds are
// not negative. The loop stops at the top rank, so the last threshold is never compared.
int getRankForScore(int score) {
    int rank = 1;
    while (rank < kAmountOfRanks && score >= kRankThresholds[rank - 1]) ++rank;
    return rank;
}

// A drop to a lower rank counts as well as a rise.
bool isRankDifferent(int scoreBefore, int scoreAfter) {
    return getRankForScore(scoreBefore) != getRankForScore(scoreAfter);
}

// A bad rank shows the icon of rank 1, whereas getRankNameForRank answers with an empty text.
std::string getRankIconForRank(int rank) {
    if (rank < 1 || rank > kAmountOfRanks) rank = 1;
    return "ranks/rank" + std::to_string(rank) + ".png";
}

std::string getRankNameForRank(int rank) {
    if (rank < 1 || rank > kAmountOfRanks) return "";
    return Localization::getStr("rank" + std::to_string(rank));
}

}  // namespace RANKS

// ---------------------------------------------------------------------------
namespace COSTUMES {

int getAmountOfPresetCostumes() { return kAmountOfPresets; }

}  // namespace COSTUMES
