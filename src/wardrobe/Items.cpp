// The catalogue by item kind: dispatch of the per-kind questions, theme packs,
// prize items, preset costumes and the reset of locked active items.
#include <cstring>

#include "engine/Log.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/CatalogueTables.h"
#include "wardrobe/PlayerData.h"

using namespace catalogue_tables;

namespace {

// Links a picture name prefix to a theme and to the text key of that theme's name. The table is
// read in both directions: by prefix in getThemePackOfItem and by theme in getNameOfThemeInXML.
struct ThemePrefix {
    const char* prefix;
    size_t longerThan;  // the name must be longer than this many characters
    GameTheme::Theme theme;
    const char* textKey;
};

// Tested in this order; the first prefix that starts the name wins.
const ThemePrefix kThemePrefixes[] = {
    {"hw_", 3, GameTheme::THEME_HALLOWEEN, "halloweenpack"},
    {"ar_", 3, GameTheme::THEME_ARMY, "armypack"},
    {"cp_", 3, GameTheme::THEME_XMAS, "xmaspack"},
    {"sp_", 3, GameTheme::THEME_SNOWMAN, "snowmanpack"},
    {"orc_", 4, GameTheme::THEME_ORC, "orcpack"},
    {"robot_", 6, GameTheme::THEME_ROBOT, "robotpack"},
    {"cmp_", 4, GameTheme::THEME_CAMPAIGN, "campaignpack"},
    {"nfl_", 4, GameTheme::THEME_SPORTS, "sportspack"},
    {"horror_", 7, GameTheme::THEME_HORROR, "horrorpack"},
    {"pressa_", 7, GameTheme::THEME_PRESIDENT, "presidentpack"},
    {"quest_", 7, GameTheme::THEME_ROBOT_QUEST, "themerobotquest"},
    {"robotworld_", 10, GameTheme::THEME_ROBOT_WORLD, "themerobotworld"},
    {"medieval_", 9, GameTheme::THEME_MEDIEVAL, "medievalpack"},
    {"xm_", 3, GameTheme::THEME_XMAS2016, "xmas2016pack"},
    {"VD_", 3, GameTheme::THEME_VALENTINE, "vdpack"},
    {"FR_", 3, GameTheme::THEME_FIRST_BETA, "firstBeta"},
    {"QD_", 3, GameTheme::THEME_SIGN, "sign"},
    {"ombra_hd_", 9, GameTheme::THEME_OMBRA_EVENT, "ombraactiveCustomize"},
    {"firstnew_", 9, GameTheme::THEME_FIRST_RECHARGE, "firstrecharge"},
    {"ombra_vip", 8, GameTheme::THEME_VIP, "vippack"},
};

// Analytics event (with "%d" for the id) and reward-log type of an unlock.
struct UnlockReport {
    // Has to contain "%d", which is replaced as plain text and not by a printf call.
    const char* eventText;
    const char* rewardType;
};

// The reports are function statics, so the returned pointer stays valid for the whole run. Kinds
// without a report, flags among them, give null.
const UnlockReport* unlockReportFor(int type) {
    static const UnlockReport hat{"玩家购买帽子ID：%d", "玩家购买帽子ID"};
    static const UnlockReport taunt{"玩家购买嘲讽ID：%d", "玩家购买嘲讽ID"};
    static const UnlockReport greeting{"玩家购买问候ID：%d", "玩家购买问候ID"};
    static const UnlockReport hair{"玩家购买头发ID：%d", "玩家购买头发ID"};
    static const UnlockReport face{"玩家购买面部ID：%d", "玩家购买面部ID"};
    static const UnlockReport body{"玩家购买躯干ID：%d", "玩家购买躯干ID"};
    static const UnlockReport bomb{"玩家购买炸弹ID：%d", "玩家购买炸弹ID"};
    static const UnlockReport accessory{"玩家购买配饰ID：%d", "玩家购买配饰ID"};
    switch (type) {
        case ITEMTYPE_HATS: return &hat;
        case ITEMTYPE_TAUNTS: return &taunt;
        case ITEMTYPE_GREETINGS: return &greeting;
        case ITEMTYPE_HAIRS: return &hair;
        case ITEMTYPE_HEADS: return &face;
        case ITEMTYPE_BODIES: return &body;
        case ITEMTYPE_BOMBS: return &bomb;
        case ITEMTYPE_ACCESSORIES: return &accessory;
        default: return nullptr;
    }
}

// The search resumes after the inserted text, so a replacement that itself contains the searched
// text is not replaced again. The searched text must not be empty: it would match at every step
// and the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
    return text;
}

// The id whose lock an item operation touches (after the kind's range check).
int checkedIdFor(int type, int id) {
    // Flags and kinds without a range check keep the id they were given. The mapping has to stay
    // in step with the kinds handled by setItemLocked, because its result is what gets reported.
    switch (type) {
        case ITEMTYPE_HATS: return HATS::getIndex(id);
        case ITEMTYPE_TAUNTS: return TAUNTS::getIndex(id);
        case ITEMTYPE_GREETINGS: return GREETINGS::getIndex(id);
        case ITEMTYPE_HAIRS: return HEADS::getHairIndex(id);
        case ITEMTYPE_HEADS: return HEADS::getHeadIndex(id);
        case ITEMTYPE_BODIES: return BODIES::getIndex(id);
        case ITEMTYPE_BOMBS: return BOMBS::getIndex(id);
        case ITEMTYPE_ACCESSORIES: return ACCESSORIES::getAccessoryIndex(id);
        default: return id;
    }
}

// Copies the tints as they stand in the row. CostumeIDs expects colours with darkness already
// applied, so the table has to hold final colours.
CostumeIDs toCostume(const PresetRow& row) {
    CostumeIDs costume;
    costume.hat = row.hat;
    costume.head = row.head;
    costume.hair = row.hair;
    costume.hairColor = {row.hairColor.r, row.hairColor.g, row.hairColor.b};
    costume.body = row.body;
    for (int i = 0; i < 3; ++i) {
        costume.accessory[i] = row.accessory[i];
        costume.accessoryColor[i] = {row.accessoryColor[i].r, row.accessoryColor[i].g, row.accessoryColor[i].b};
    }
    return costume;
}

}  // namespace

namespace ITEMS {

// For the listed kinds this is the full catalogue amount, hidden items included. The number shown
// in a grid comes from ITEM_ORDERS::getAmountOfVisibleItems.
int getAmount(int type) {
    switch (type) {
        case ITEMTYPE_HATS: return HATS::getAmountOfHats();
        case ITEMTYPE_TAUNTS: return TAUNTS::getAmountOfTaunts();
        case ITEMTYPE_GREETINGS: return GREETINGS::getAmountOfGreetings();
        case ITEMTYPE_HAIRS: return HEADS::getAmountOfHairs();
        case ITEMTYPE_HEADS: return HEADS::getAmountOfHeads();
        case ITEMTYPE_BODIES: return BODIES::getAmountOfBodies();
        case ITEMTYPE_BOMBS: return BOMBS::getAmountOfBombs();
        case ITEMTYPE_ACCESSORIES: return ACCESSORIES::getAmountOfAccessories();
        case ITEMTYPE_FLAGS: return FLAGS::getAmountOfFlags();
        case ITEMTYPE_PRESET_CHARACTERS: return COSTUMES::getAmountOfPresetCostumes();
        // The president costumes are five rows inside the preset table, not a table of their own.
        // The number must match the index range in getPresidentCostume.
        case ITEMTYPE_PRESIDENT_CHARACTERS: return 5;
        default: ENGINE_ASSERT(false, "unknown itemtype"); return 0;
    }
}

// The view matters only for hats, hairs and faces, and withHair only for hats. The other kinds
// ignore both. Taunts answer an animation name and bodies their icon, so the result is not a plain
// sprite name for every kind.
std::string getSprite(int type, int id, int view, bool withHair) {
    switch (type) {
        case ITEMTYPE_HATS: return HATS::getHatSprite(id, view, withHair);
        case ITEMTYPE_TAUNTS: return TAUNTS::getTauntAnimName(id);
        case ITEMTYPE_GREETINGS: return GREETINGS::getGreetingSprite(id);
        case ITEMTYPE_HAIRS: return HEADS::getHairSprite(id, view);
        case ITEMTYPE_HEADS: return HEADS::getHeadSprite(id, view);
        case ITEMTYPE_BODIES: return BODIES::getBodyIcon(id);
        case ITEMTYPE_BOMBS: return BOMBS::getBombSprite(id);
        // Accessories are asked for with a fixed 1 in place of the caller's view, so view 0 and
        // view 2 give the same picture.
        case ITEMTYPE_ACCESSORIES: return ACCESSORIES::getAccessorySprite(id, 1);
        case ITEMTYPE_FLAGS: return FLAGS::getFlagForId(id);
        default: ENGINE_ASSERT(false, "unknown itemtype"); return "";
    }
}

std::string getSprite(int type, int id, int view) { return getSprite(type, id, view, false); }

// Price is written on every path, also for an item that is already unlocked, so the caller need
// not set it first. Flags cost 0. An unknown kind reports price 0 and not locked.
bool isItemLocked(int type, int id, int& price) {
    switch (type) {
        case ITEMTYPE_HATS: price = HATS::getPrice(id); return HATS::isHatLocked(id);
        case ITEMTYPE_TAUNTS: price = TAUNTS::getPrice(id); return TAUNTS::isTauntLocked(id);
        case ITEMTYPE_GREETINGS: price = GREETINGS::getPrice(id); return GREETINGS::isGreetingLocked(id);
        case ITEMTYPE_HAIRS: price = HEADS::getHairPrice(id); return HEADS::isHairLocked(id);
        case ITEMTYPE_HEADS: price = HEADS::getHeadPrice(id); return HEADS::isHeadLocked(id);
        case ITEMTYPE_BODIES: price = BODIES::getPrice(id); return BODIES::isBodyLocked(id);
        case ITEMTYPE_BOMBS: price = BOMBS::getBombPrice(id); return BOMBS::isBombLocked(id);
        case ITEMTYPE_ACCESSORIES:
            price = ACCESSORIES::getAccessoryPrice(id);
            return ACCESSORIES::isAccessoryLocked(id);
        case ITEMTYPE_FLAGS: price = 0; return FLAGS::isFlagLocked(id);
        default: ENGINE_ASSERT(false, "unknown itemtype"); price = 0; return false;
    }
}

// For callers that need only the lock state; the price is looked up and dropped.
bool isItemLocked(int type, int id) {
    int price = 0;
    return isItemLocked(type, id, price);
}

// Writes the lock first and then, for an unlock only, sends an analytics event and a reward log
// entry. Every call with locked false reports, even if the item was open before, so call it once
// per unlock.
void setItemLocked(int type, int id, bool locked) {
    switch (type) {
        case ITEMTYPE_HATS: HATS::setHatLocked(id, locked, true); break;
        case ITEMTYPE_TAUNTS: TAUNTS::setTauntLocked(id, locked, true); break;
        case ITEMTYPE_GREETINGS: GREETINGS::setGreetingLocked(id, locked, true); break;
        case ITEMTYPE_HAIRS: HEADS::setHairLocked(id, locked, true); break;
        case ITEMTYPE_HEADS: HEADS::setHeadLocked(id, locked, true); break;
        case ITEMTYPE_BODIES: BODIES::setBodyLocked(id, locked, true); break;
        case ITEMTYPE_BOMBS: BOMBS::setBombLocked(id, locked, true); break;
        case ITEMTYPE_ACCESSORIES: ACCESSORIES::setAccessoryLocked(id, locked, true); break;
        // Leaves before the reporting part: flags have no lock to write here and no report, and
        // the null report would be dereferenced below.
        case ITEMTYPE_FLAGS: return;
        default: ENGINE_ASSERT(false, "unknown itemtype"); return;
    }
    if (locked) return;
    // Not null here, because each kind that reaches this line has a report. A new kind added to
    // the switch above needs one in unlockReportFor as well.
    const UnlockReport* report = unlockReportFor(type);
    // The id reported is the one whose lock was written.
    const int checkedId = checkedIdFor(type, id);
    // For hat 12 the text ends in 12: the "%d" is swapped for the decimal id before the event is
    // sent.
    OmbraJniCall::GetInstance()->TD_OnEvent(replaceAll(report->eventText, "%d", std::to_string(checkedId)));
    OmbraReportingInterface::GetInstance()->sendupLoadRewardLog(report->rewardType, 1, checkedId, "装扮界面");
}

// Two kinds have no single active item. Greetings answer 0, and accessories answer -1 because one
// is worn per slot type; ask ACCESSORIES::getActiveAccessory for those.
int getActiveItem(int type) {
    switch (type) {
        case ITEMTYPE_HATS: return HATS::getActiveHat();
        case ITEMTYPE_TAUNTS: return TAUNTS::getActiveTaunt();
        case ITEMTYPE_GREETINGS: return 0;
        case ITEMTYPE_HAIRS: return HEADS::getActiveHair();
        case ITEMTYPE_HEADS: return HEADS::getActiveHead();
        case ITEMTYPE_BODIES: return BODIES::getActiveBody();
        case ITEMTYPE_BOMBS: return BOMBS::getActiveBomb();
        case ITEMTYPE_ACCESSORIES: return -1;
        case ITEMTYPE_FLAGS: return FLAGS::getActiveFlag();
        default: ENGINE_ASSERT(false, "unknown itemtype"); return 0;
    }
}

// Setting a greeting does nothing, in line with the constant 0 that getActiveItem gives for it. An
// accessory needs no slot argument here, only its id.
void setActiveItem(int type, int id) {
    switch (type) {
        case ITEMTYPE_HATS: HATS::setActiveHat(id, true); break;
        case ITEMTYPE_TAUNTS: TAUNTS::setActiveTaunt(id, true); break;
        case ITEMTYPE_GREETINGS: break;
        case ITEMTYPE_HAIRS: HEADS::setActiveHair(id, true); break;
        case ITEMTYPE_HEADS: HEADS::setActiveHead(id, true); break;
        case ITEMTYPE_BODIES: BODIES::setActiveBody(id, true); break;
        case ITEMTYPE_BOMBS: BOMBS::setActiveBomb(id); break;
        case ITEMTYPE_ACCESSORIES: ACCESSORIES::setActiveAccessory(id, true); break;
        case ITEMTYPE_FLAGS: FLAGS::setActiveFlag(id); break;
        default: ENGINE_ASSERT(false, "unknown itemtype"); break;
    }
}

// Puts a default in place of each active item that is locked. Accessories are left out of the list
// because getActiveItem answers -1 for them, which is not an id that can be tested.
void checkAllActiveItemsAreUnlocked() {
    const int kinds[] = {ITEMTYPE_HATS,  ITEMTYPE_TAUNTS, ITEMTYPE_GREETINGS, ITEMTYPE_HAIRS,
                         ITEMTYPE_HEADS, ITEMTYPE_BODIES, ITEMTYPE_BOMBS,     ITEMTYPE_FLAGS};
    for (int type : kinds) {
        const int active = getActiveItem(type);
        if (!isItemLocked(type, active)) continue;
        engine::log("MainMenuStart reseting active item of type: %d, was index: %d", type, active);
        // Taunts fall back to 1 because id 0 is not in their grid order, which starts at 1. The
        // other kinds fall back to 0, which for hats means no hat.
        setActiveItem(type, type == ITEMTYPE_TAUNTS ? 1 : 0);
    }
}

// Takes a snapshot: later changes to the active items do not reach the returned costume. The real
// colours are used because CostumeIDs carries tints with the darkness already applied.
CostumeIDs getActiveCostume() {
    CostumeIDs costume;
    costume.hat = HATS::getActiveHat();
    costume.head = HEADS::getActiveHead();
    costume.hair = HEADS::getActiveHair();
    costume.hairColor = HEADS::getRealHairColor();
    costume.body = BODIES::getActiveBody();
    for (int slot = 0; slot < 3; ++slot) {
        costume.accessory[slot] = ACCESSORIES::getActiveAccessory(slot);
        costume.accessoryColor[slot] = ACCESSORIES::getRealAccessoryColor(slot);
    }
    return costume;
}

// A bad index is answered with preset 0 after the assertion, so the table is not read out of
// bounds and the caller still gets a complete costume.
CostumeIDs getPresetCostume(int index) {
    if (index < 0 || index >= kAmountOfPresets) {
        ENGINE_ASSERT(false, "INVALID PRESET COSTUME INDEX.");
        index = 0;
    }
    return toCostume(kPresets[index]);
}

CostumeIDs getPresidentCostume(int index) {
    if (index < 0 || index > 4) {
        ENGINE_ASSERT(false, "INVALID PRESET COSTUME INDEX.");
        index = 0;
    }
    // Index 0 gives preset row 33 and index 4 gives row 37. Reordering the preset table would
    // change these costumes without any error.
    return toCostume(kPresets[33 + index]);
}

// The ids are written out here and not marked in the tables, so a new prize item has to be added
// by hand. Kinds that are not listed have no prize items.
bool isPrizeItem(int type, int id) {
    switch (type) {
        case ITEMTYPE_BOMBS: return id == 26 || id == 28;
        case ITEMTYPE_GREETINGS: return id == 25;
        case ITEMTYPE_HATS: return id == 47 || id == 48;
        case ITEMTYPE_ACCESSORIES: return id == 18 || id == 20;
        default: return false;
    }
}

// Both tests must hold. "hw_" alone is only 3 characters long and gives THEME_NONE, while "hw_hat"
// gives the halloween pack. The comparison is case-sensitive, and an empty name matches nothing.
GameTheme::Theme getThemePackOfItem(const std::string& spriteName) {
    for (const auto& entry : kThemePrefixes) {
        const bool startsWithPrefix = spriteName.compare(0, std::strlen(entry.prefix), entry.prefix) == 0;
        // "robot_" does not catch names of the "robotworld_" pack, since their sixth character is
        // "w" and not an underscore. A new prefix that begins with an existing one would have to
        // stand before it.
        if (spriteName.size() > entry.longerThan && startsWithPrefix) {
            return entry.theme;
        }
    }
    return GameTheme::THEME_NONE;
}

// Judges an item by its picture for view 1 without hair, so renaming a picture can move the item
// to another pack.
GameTheme::Theme getThemePackOfItem(int type, int id) { return getThemePackOfItem(getSprite(type, id, 1, false)); }

// Each theme occurs once in the table, so the first match is the only one. THEME_NONE and numbers
// without an entry give an empty key.
std::string getNameOfThemeInXML(int theme) {
    for (const auto& entry : kThemePrefixes) {
        if (entry.theme == theme) return entry.textKey;
    }
    return "";
}

// Only bodies carry tournament requirements. The 0 for other kinds means that nothing is required.
int getTournamentFinishRequirements(int type, int id) {
    return type == ITEMTYPE_BODIES ? BODIES::getTournamentFinishRequirements(id) : 0;
}

int getTournamentVictoryRequirements(int type, int id) {
    return type == ITEMTYPE_BODIES ? BODIES::getTournamentVictoryRequirements(id) : 0;
}

// Coins and seasonal score exclude each other for a greeting: one that coins can buy needs no
// score, and one that they cannot buy needs 20000.
int getSeasonalScoreRequirements(int type, int id) {
    if (type == ITEMTYPE_GREETINGS && !GREETINGS::canGreetingBeBoughtWithCoins(id)) return 20000;
    return 0;
}

// Sets the stored version to 1 when it is 0 or negative and leaves a higher one alone, so calling
// it again changes nothing.
void moveIndexesToNewVersionIfNeeded() {
    auto* profile = PlayerData::getInstance();
    if (profile->getProperty(PD::ITEM_INDEX_VERSION) <= 0) profile->setProperty(PD::ITEM_INDEX_VERSION, 1, true);
}

}  // namespace ITEMS
