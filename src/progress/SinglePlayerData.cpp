/*
 * Keeps the single-player progress, gold, gems, slots and reload lives under separate keys in
 * engine::UserDefault, and answers questions about levels from a fixed table of worlds. Getters
 * read the store afresh and replace values out of range; setters write and flush. Gold, gem, slot
 * and reload-life changes are also reported through OmbraReportingInterface. A gem lies either in
 * the bag, as a count per colour and level, or in a slot, and the two move methods keep both sides
 * in step. The display methods at the end turn the slots' gem effects into icons and numbers.
 */
#include "progress/SinglePlayerData.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "framework/Audio.h"
#include "framework/VUU.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"

namespace {

SinglePlayerData* gInstance = nullptr;

// These strings are the save format on the device. After a change to one, the old value is no
// longer found and its getter returns the default.
const char* const KEY_LEVELS_COMPLETED = "lastlevelcompleted";
const char* const KEY_QUEST_COMPLETED = "240tj3owegml";
// Appended to KEY_QUEST_COMPLETED for quest type 2, which gives that quest a counter of its own.
const char* const KEY_QUEST2_SUFFIX = "2t0ujw";
const char* const KEY_FAILS_CAMPAIGN = "tmp_rtrlclcur";
const char* const KEY_FAILS_QUEST = "tmp_rtrlqqcur";
const char* const KEY_GOLD_BARS = "itkl18af";
const char* const KEY_TOTAL_GOLD = "agw510asd";
const char* const KEY_GEM_TOTAL = "gggtotamount";
const char* const KEY_RELOAD_LIVES = "ohiwiohgpwj2";
const char* const KEY_TNT_PACKS = "30u9jeolmvas";
const char* const KEY_BONUS_PREFIX = "blstr";
const char* const KEY_REWARD_PREFIX = "riphsj";
const char* const KEY_WORLD6_REWARD = "eoriphsjoj";
const char* const KEY_GEMS_VIDEO_COUNT = "checkGemsVideoPlayCount";

// Equals the last level of world 6, 221 + 80 - 1, and bounds the stored progress, so a longer
// world table needs a higher limit here.
constexpr int LAST_CAMPAIGN_LEVEL = 300;
constexpr int QUEST_LEVELS = 30;
// Used when the key is absent, so a new player starts with five reload lives.
constexpr int DEFAULT_RELOAD_LIVES = 5;
// The bag accepts colours 0 to 4, but effects and pictures exist for 0 to 2. Gems of colour 3 or 4
// therefore give no stats and show "missing.png".
constexpr int GEM_COLOURS_IN_TABLE = 3;
constexpr int GEM_LEVELS = 5;
// Lies far above the value labels' tags (the attribute) and the icons' tags (the attribute plus
// 1000), so a lookup by tag cannot hit the background.
constexpr int STATS_BACKGROUND_TAG = 1234567;

struct World {
    int first;
    int count;
    const char* music;
};
// The ranges must ascend without gaps, because getWorldNo compares with the upper end alone. World
// 3 ends at 61 + 50 - 1 = 110 and world 4 starts at 111.
const World WORLDS[6] = {
    {1, 30, "music/World1.ogg"},   {31, 30, "music/World2.ogg"},  {61, 50, "music/World3.ogg"},
    {111, 50, "music/World1.ogg"}, {161, 60, "music/World1.ogg"}, {221, 80, "music/World1.ogg"},
};

// Slot-major: index = slot x 15 + colour x 5 + level.
const char* const GEM_EFFECTS[PLAYER_SLOT_COUNT * GEM_COLOURS_IN_TABLE * GEM_LEVELS] = {
    // slot 0
    "1hp", "2hp", "3hp,1ba", "6hp,2ba", "10hp,3ba",
    "1ap", "2ap", "3ap,1ba", "5ap,2ba", "8ap,3ba",
    "1ap,1hp", "2ap,1hp", "3ap,2hp", "4ap,1pi", "8ap,1pi",
    // slot 1
    "1hp,1bp", "2hp,2bp", "3hp,3bp", "7hp,4bp", "12hp,4bp",
    "1ap,1ba", "2ap,2ba", "3ap,3ba", "6ap,4ba", "10ap,4ba",
    "2ap,1hp", "3ap,2hp", "4ap,4hp", "6hp,1pi", "11hp,1pi",
    // slot 2
    "1bp", "1bp,1hp", "2bp,2hp", "4bp,4hp", "5bp,8hp",
    "1ba", "1ba,1hp", "2ba,2hp", "4ba,4hp", "5ba,8hp",
    "1ap,1hp", "2ap,1hp", "3ap,2hp", "5ap,3hp", "6ap,8hp",
    // slot 3
    "1sp", "2sp", "4sp", "7sp, 1ap", "8sp, 4ap",
    "1sp", "2sp", "4sp", "5sp, 3bp", "8sp, 4bp",
    "2sp", "3sp", "4sp,1hp", "5sp,3hp", "6sp,6hp",
    // slot 4
    "1bp", "1bp,1ba", "2bp,2ba", "4bp,3ba", "5bp,4ba, 1pi",
    "1ap", "2ap", "3ap,1bp", "5ap,2bp", "6ap,3bp,1pi",
    "1ap,1bp", "2ap,1bp", "3ap,2bp", "3bp,1pi", "4bp,2pi",
};

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

void flush() { store()->flush(); }

// A stored integer within [low, high], or the fallback (the fresh default)
// with a log line.
int readInt(const std::string& key, int fallback, int low, int high) {
    // A value on either limit is accepted. One outside is not moved to the nearest limit: 301
    // completed levels read as 0, not 300. The store keeps the bad value, so the log line returns
    // on each read until a setter overwrites it.
    const int value = store()->getIntegerForKey(key, fallback);
    if (value < low || value > high) {
        engine::log("SinglePlayerData: stored \"%s\" = %d is outside %d to %d; read as %d", key.c_str(), value, low,
                    high, fallback);
        return fallback;
    }
    return value;
}

// Checks no range; a caller that needs a limit applies it first. The flush comes with each write,
// so loops over many keys are better written with the store directly.
void writeInt(const std::string& key, int value) {
    store()->setIntegerForKey(key, value);
    flush();
}

// The name "diamond" with 50 gives [{"diamond":50}]. The text belongs to the local buffer, and the
// return copies it into a std::string before the buffer is destroyed.
std::string jsonOneMember(const char* name, int value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    writer.StartObject();
    writer.Key(name);
    writer.Int(value);
    writer.EndObject();
    writer.EndArray();
    return buffer.GetString();
}

// Guards the slot before it becomes part of a table index or a stored key.
bool validSlot(int slot) { return slot >= 0 && slot < PLAYER_SLOT_COUNT; }

// A gem that can lie in the bag or a slot: colours 0 to 4, levels 0 to 4.
bool validGem(const Gem& gem) { return gem.colour >= 0 && gem.colour <= 4 && gem.level >= 0 && gem.level < GEM_LEVELS; }

OmbraReportingInterface* reports() { return OmbraReportingInterface::GetInstance(); }

void reportBag(const Gem& gem, int count) {
    OmbraReportingInterface::srtupLoadDiamondInfo record;
    record.level = gem.level;
    record.colour = gem.colour;
    record.count = count;
    reports()->sendupLoadDiamondInfo(&record, 1);
}

}  // namespace

SinglePlayerData* SinglePlayerData::getInstance() {
    if (!gInstance) gInstance = new SinglePlayerData();
    return gInstance;
}

// Pointers from earlier getInstance calls are invalid afterwards. The saved values survive, as
// they live in UserDefault, and the next getInstance builds a new object.
void SinglePlayerData::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

// --- world and level structure ---------------------------------------------

int SinglePlayerData::getWorldNo(int level) {
    // Ids 10001 to 10006 carry the world in their last digit, so 10004 is world 4. Ids from 20000
    // up count as world 1.
    if (level >= 10001 && level <= 10006) return level - 10000;
    if (level > 9999) {
        if (level >= 20000) return 1;
        ENGINE_ASSERT(false, "unknown level?");
        return 2;
    }
    for (int world = 0; world < 6; ++world) {
        // The first world whose last level is not below the level wins: 110 passes the ends 30 and
        // 60 and stops at 110, world 3. Zero and negative levels land in world 1.
        if (level <= WORLDS[world].first + WORLDS[world].count - 1) return world + 1;
    }
    // The level after the last one, which is the "next level" once 300 are completed, still
    // belongs to world 6.
    if (level == 301) return 6;
    ENGINE_ASSERT(false, "INVALID LEVEL");
    return 6;
}

int SinglePlayerData::getStartingLevelNoForWorld(int world) {
    // Worlds count from 1 and the table from 0, hence the subtraction.
    if (world >= 1 && world <= 6) return WORLDS[world - 1].first;
    ENGINE_ASSERT(false, "UNKNOWN WORLD in getStartingLevelNoForWorld.");
    return 221;
}

int SinglePlayerData::getEndLevelNoForWorld(int world) {
    // The count includes the first level, hence the -1: world 6 ends at 221 + 80 - 1 = 300.
    if (world >= 1 && world <= 6) return WORLDS[world - 1].first + WORLDS[world - 1].count - 1;
    ENGINE_ASSERT(false, "UNKNOWN WORLD in getStartingLevelNoForWorld.");
    return 221;
}

bool SinglePlayerData::isBossLevel(int level, int questType) {
    // Quest type 1 is decided by this list alone; the other types, campaign included, go on to the
    // bonus levels and the BOSSES list.
    if (questType == 1) return level == 10 || level == 15 || level == 20 || level == 25 || level == 30;
    if (isBonusLevel(level)) return true;
    static const int BOSSES[] = {10,  30,  40,  60,  70,  90,  110, 120, 140, 160, 180,
                                 200, 220, 230, 240, 250, 260, 270, 280, 290, 300};
    for (int boss : BOSSES) {
        if (level == boss) return true;
    }
    return false;
}

// Levels up to 8 start with 2 health and later ones with 3; the second argument has no influence.
int SinglePlayerData::getStartingHealthForQuestLevel(int level, int) { return level <= 8 ? 2 : 3; }

// Pads to three digits so that the names sort by level: 7 gives "lvl_007", 42 gives "lvl_042" and
// 300 stays "lvl_300".
std::string SinglePlayerData::createLevelStringForAnalytics(int level) {
    std::string digits = std::to_string(level);
    if (level >= 0 && level <= 9) return "lvl_00" + digits;
    if (level >= 10 && level <= 99) return "lvl_0" + digits;
    if (level < 0) return "lvl_00" + digits;
    return "lvl_" + digits;
}

std::string SinglePlayerData::getMusicForLevel(int level, bool bossMusic, int questType) {
    // Tested first, so boss music also takes precedence over a quest's own track. It needs both
    // the caller's flag and a boss level.
    if (bossMusic && isBossLevel(level, questType)) return "music/Bossbattle.ogg";
    if (questType == 2) return "music/SapperpalsMedieval.ogg";
    if (questType != 0) return "music/World1.ogg";
    // Only the campaign, quest type 0, gets its track from the world table: level 45 lies in world
    // 2 and plays "music/World2.ogg".
    return WORLDS[getWorldNo(level) - 1].music;
}

void SinglePlayerData::playMusicAccordingToLevel(int level, bool bossMusic, int questType) {
    Audio::playMusicIfSameMusicNotAlreadyPlaying(getMusicForLevel(level, bossMusic, questType));
}

// --- progress ----------------------------------------------------------------

int SinglePlayerData::getAmountOfLevelsCompleted() const {
    return readInt(KEY_LEVELS_COMPLETED, 0, 0, LAST_CAMPAIGN_LEVEL);
}

void SinglePlayerData::setAmountOfLevelsCompleted(int completed) {
    // New progress makes the free gem offer possible again, since isFreeGemRewardAvailableInShop
    // refuses while this marker is positive.
    mFreeGemMarker = -1;
    writeInt(KEY_LEVELS_COMPLETED, completed);
}

// Type 2 has its own key; the other types share the plain one and so the same progress.
static std::string questKey(int questType) {
    return questType == 2 ? std::string(KEY_QUEST_COMPLETED) + KEY_QUEST2_SUFFIX : std::string(KEY_QUEST_COMPLETED);
}

int SinglePlayerData::getAmountOfQuestLevelsCompleted(int questType) const {
    return readInt(questKey(questType), 0, 0, QUEST_LEVELS);
}

void SinglePlayerData::setAmountOfQuestLevelsCompleted(int questType, int completed) {
    mFreeGemMarker = -1;
    writeInt(questKey(questType), completed);
}

// Game type 4 has the campaign counter and type 6 the quest counter. Other types read as 0 here,
// and the setter ignores them.
int SinglePlayerData::getAmountOfFailsInLastCompletedLevel(int gameType) const {
    if (gameType == 4) return readInt(KEY_FAILS_CAMPAIGN, 0, 0, 1000000);
    if (gameType == 6) return readInt(KEY_FAILS_QUEST, 0, 0, 1000000);
    return 0;
}

void SinglePlayerData::setAmountOfFailsInLastCompletedLevel(int gameType, int fails) {
    if (gameType == 4) writeInt(KEY_FAILS_CAMPAIGN, fails);
    else if (gameType == 6) writeInt(KEY_FAILS_QUEST, fails);
}

// Helps a player who is stuck, so it applies only to the level right after the last completed one.
// Both divisions drop the remainder: with 110 levels completed and 12 fails, level 111 in world 4
// gives 12 / 5 = 2 times (4 + 1) / 2 = 2, which is 4 extra health.
int SinglePlayerData::getAmountOfExtraHealthForPlayerInLevel(int gameType, int questType, int level) const {
    if (gameType == 4) {
        if (level != getAmountOfLevelsCompleted() + 1) return 0;
        return (getAmountOfFailsInLastCompletedLevel(4) / 5) * ((getWorldNo(level) + 1) / 2);
    }
    if (gameType == 6) {
        if (level != getAmountOfQuestLevelsCompleted(questType) + 1) return 0;
        // Quests have no world factor: 12 fails give 2 extra health.
        return getAmountOfFailsInLastCompletedLevel(6) / 5;
    }
    return 0;
}

// Each level has its own counter, its key formed from the prefix and the level number.
int SinglePlayerData::getAmountOfTimesPassedBonusLevel(int level) const {
    return readInt(KEY_BONUS_PREFIX + std::to_string(level), 0, 0, 2147483647);
}

void SinglePlayerData::setAmountOfTimesPassedBonusLevel(int level, int count) {
    writeInt(KEY_BONUS_PREFIX + std::to_string(level), count);
}

bool SinglePlayerData::campaignRewardAcquired(int world, int index) const {
    // The index comes before the world: index 2 in world 3 gives "riphsj23". The setter must join
    // them in the same order.
    const std::string key = KEY_REWARD_PREFIX + std::to_string(index) + std::to_string(world);
    if (store()->getBoolForKey(key, false)) return true;
    // A reward also counts as taken under the "tmp_" form of the key and, for world 6, under one
    // key that covers every index. setCampaignRewardAcquired writes only the plain key.
    if (store()->getBoolForKey("tmp_" + key, false)) return true;
    return world == 6 && store()->getBoolForKey(KEY_WORLD6_REWARD, false);
}

void SinglePlayerData::setCampaignRewardAcquired(int world, int index, bool taken) {
    store()->setBoolForKey(KEY_REWARD_PREFIX + std::to_string(index) + std::to_string(world), taken);
    flush();
}

// --- gold bars -----------------------------------------------------------------

int SinglePlayerData::getAmountOfGoldBars() const {
    const int value = store()->getIntegerForKey(KEY_GOLD_BARS, 0);
    if (value < 0) {
        engine::log("SinglePlayerData: stored gold bars %d are negative; read as 0", value);
        return 0;
    }
    return value;
}

void SinglePlayerData::setAmountOfGoldBars(int amount) {
    const int current = getAmountOfGoldBars();
    // The lifetime total grows by the gain alone: going from 100 to 150 bars adds 50, and spending
    // leaves it as it is. The old amount has to be read before the new one is stored.
    if (amount > current) increaseAmountOfTotalGoldPlayerHasReceivedDuringGame(amount - current);
    if (amount < 0) {
        ENGINE_ASSERT(false, "GOLDBARS WENT TO UNDER ZERO!!!");
        amount = 0;
    }
    // Sent after the negative case is settled, so the reported amount and the stored one agree.
    reports()->senduploadPlayerCurrencyInfo(jsonOneMember("diamond", amount));
    writeInt(KEY_GOLD_BARS, amount);
}

// The sum is formed in 64 bits, so it cannot overflow before it is capped: 2147483000 plus 1000
// stores 2147483647. A negative sum is passed on, and setAmountOfGoldBars deals with it. The bool
// has no effect.
void SinglePlayerData::modifyAmountOfGoldBars(int delta, bool) {
    const long long sum = static_cast<long long>(getAmountOfGoldBars()) + delta;
    setAmountOfGoldBars(sum > 2147483647LL ? 2147483647 : static_cast<int>(sum < -2147483647LL ? -2147483647 : sum));
}

int SinglePlayerData::getAmountOfTotalGoldPlayerHasReceived() const {
    return readInt(KEY_TOTAL_GOLD, 0, 0, 2147483647);
}

// A negative amount adds its size too, so the total never falls through this method, and it stops
// at the largest int.
void SinglePlayerData::increaseAmountOfTotalGoldPlayerHasReceivedDuringGame(int amount) {
    const long long total = static_cast<long long>(getAmountOfTotalGoldPlayerHasReceived()) + std::llabs(amount);
    writeInt(KEY_TOTAL_GOLD, total > 2147483647LL ? 2147483647 : static_cast<int>(total));
}

// --- gems and slots --------------------------------------------------------------

std::string SinglePlayerData::getKeyForGem(const Gem& gem) {
    // The colour is multiplied by 5 in the key: colour 2, level 3 is stored under "gemi_10_3".
    // Existing saves depend on this form.
    return "gemi_" + std::to_string(gem.colour * 5) + "_" + std::to_string(gem.level);
}

// A slot takes two keys: for slot 3 the colour lies under "geme_3_gem" and the level under
// "geme_3_lvl".
std::string SinglePlayerData::getKeyForSlot(PLAYER_SLOT slot, bool level) {
    return "geme_" + std::to_string(slot) + (level ? "_lvl" : "_gem");
}

int SinglePlayerData::getAmountOfGems(const Gem& gem) const { return readInt(getKeyForGem(gem), 0, 0, 2147483647); }

// Sets the count rather than adding to it. With recompute false, the stored gem total keeps its
// old value until a later call renews it.
void SinglePlayerData::setAmountOfGems(const Gem& gem, int count, bool recompute) {
    if (count < 0) {
        engine::log("SinglePlayerData: gem count %d for %s refused; stored as 0", count, getKeyForGem(gem).c_str());
        count = 0;
    }
    // Every grant and spend of the bag goes through here: the server hears
    // the new count of the gem, as it hears the new gold bars.
    reportBag(gem, count);
    store()->setIntegerForKey(getKeyForGem(gem), count);
    // Has to follow the write of the count, because the total is summed from the store. The flush
    // comes last and covers both values.
    if (recompute) gemAmountsModified();
    flush();
}

// Refuses instead of capping, unlike the gold bars: with 2 gems, a delta of -3 returns false and
// leaves 2. Callers can therefore use the result to tell whether a payment went through.
bool SinglePlayerData::modifyAmountOfGems(const Gem& gem, int delta) {
    const long long count = static_cast<long long>(getAmountOfGems(gem)) + delta;
    if (count < 0 || count > 2147483647LL) {
        engine::log("SinglePlayerData: %d more of %s would leave %lld; refused", delta, getKeyForGem(gem).c_str(), count);
        return false;
    }
    setAmountOfGems(gem, static_cast<int>(count), true);
    return true;
}

Gem SinglePlayerData::getGemForSlot(PLAYER_SLOT slot) const {
    if (!validSlot(slot)) return Gem{};
    Gem gem;
    gem.colour = store()->getIntegerForKey(getKeyForSlot(slot, false), 5);
    gem.level = store()->getIntegerForKey(getKeyForSlot(slot, true), -1);
    // Colour 5 with level -1 is the empty slot, and also what a slot never written reads as. A
    // half-empty pair such as colour 5, level 2 fails the next check and is logged.
    if (gem.colour == 5 && gem.level == -1) return gem;
    if (!validGem(gem)) {
        engine::log("SinglePlayerData: slot %d holds colour %d level %d, no gem; read as empty", slot, gem.colour,
                    gem.level);
        return Gem{};
    }
    return gem;
}

// Does not flush. Both callers follow it with setAmountOfGems, whose flush covers the slot and the
// bag together.
static void storeSlot(PLAYER_SLOT slot, const Gem& gem) {
    store()->setIntegerForKey(SinglePlayerData::getKeyForSlot(slot, false), gem.colour);
    store()->setIntegerForKey(SinglePlayerData::getKeyForSlot(slot, true), gem.level);
}

bool SinglePlayerData::setGemForSlotAndDecreaseFromItems(const Gem& gem, PLAYER_SLOT slot) {
    if (!validSlot(slot) || !validGem(gem)) {
        engine::log("SinglePlayerData: gem colour %d level %d into slot %d refused", gem.colour, gem.level, slot);
        return false;
    }
    // The old gem returns to the bag before the wanted one is counted. So a slot can be refilled
    // with the gem it already holds, even with none in the bag: the count goes from 0 to 1 and
    // back to 0. If the wanted gem is missing, the slot stays empty and the old gem stays in the
    // bag.
    if (!getGemForSlot(slot).isEmpty()) removeGemFromSlotAndIncreaseInItems(getGemForSlot(slot), slot);
    const int owned = getAmountOfGems(gem);
    if (owned < 1) {
        engine::log("SinglePlayerData: no %s in the bag for slot %d", getKeyForGem(gem).c_str(), slot);
        return false;
    }
    storeSlot(slot, gem);
    reports()->sendupLoadFormationInfo(slot, 1, gem.colour, gem.level);
    // Comes after storeSlot, so the recomputed total sees the gem in the slot and one fewer in the
    // bag, and its value does not change.
    setAmountOfGems(gem, owned - 1, true);
    return true;
}

// The slot decides what goes back to the bag; the gem argument is compared with it for a log line
// and nothing more.
bool SinglePlayerData::removeGemFromSlotAndIncreaseInItems(const Gem& gem, PLAYER_SLOT slot) {
    if (!validSlot(slot)) return false;
    const Gem held = getGemForSlot(slot);
    if (held.isEmpty()) {
        engine::log("SinglePlayerData: slot %d is empty; nothing to take out", slot);
        return false;
    }
    if (held.colour != gem.colour || held.level != gem.level)
        engine::log("SinglePlayerData: slot %d holds colour %d level %d, not colour %d level %d; that gem goes back",
                    slot, held.colour, held.level, gem.colour, gem.level);
    // Emptied before the bag count rises, otherwise the total computed in setAmountOfGems would
    // include this gem twice.
    storeSlot(slot, Gem{});
    // 5 and -1 are the colour and level of an empty slot.
    reports()->sendupLoadFormationInfo(slot, 1, 5, -1);
    const int owned = getAmountOfGems(held);
    setAmountOfGems(held, owned + 1, true);
    return true;
}

bool SinglePlayerData::getSlotAvailableState(PLAYER_SLOT slot) const {
    // Slot 4 is open until something else is stored, while slots 0 to 3 start closed.
    return store()->getBoolForKey("playerslot" + std::to_string(slot), slot == 4);
}

void SinglePlayerData::setSlotAvailableState(PLAYER_SLOT slot, bool available) {
    store()->setBoolForKey("playerslot" + std::to_string(slot), available);
    reports()->sendupLoadFormationInfo(slot, available ? 1 : 0, 5, -1);
    flush();
}

// Slot 4 is left out because it is open by default and would make the answer true for a new
// player.
bool SinglePlayerData::playerHasBoughtSlots() const {
    for (int slot = 0; slot < 4; ++slot)
        if (getSlotAvailableState(slot)) return true;
    return false;
}

// The level picks the shape and the colour the ending: colour 1, level 2 gives
// "timantti_vihrea.png".
std::string SinglePlayerData::getSpriteForGem(const Gem& gem) {
    static const char* const SHAPES[GEM_LEVELS] = {"pisara", "pyorea", "timantti", "nelio", "vitoslevel"};
    static const char* const COLOURS[GEM_COLOURS_IN_TABLE] = {"pun", "vihrea", "sin"};
    if (gem.colour < 0 || gem.colour >= GEM_COLOURS_IN_TABLE || gem.level < 0 || gem.level >= GEM_LEVELS)
        return "missing.png";
    return std::string(SHAPES[gem.level]) + "_" + COLOURS[gem.colour] + ".png";
}

// The cases must keep to the numbers of the GEM_ATTRIBUTE constants, which callers pass in. An
// unknown number gives "ERROR!", which is no picture path.
std::string SinglePlayerData::getIconForAttribute(int attribute) {
    switch (attribute) {
        case 0: return "singleplay/powerup_sword.png";
        case 1: return "singleplay/powerup_heart.png";
        case 2: return "gems/dmg_f.png";
        case 3: return "gems/dmg_t.png";
        case 4: return "gems/dmg_m.png";
        case 5: return "gems/dmg_j.png";
        case 6: return "gems/res_f.png";
        case 7: return "gems/res_t.png";
        case 8: return "gems/res_m.png";
        case 9: return "gems/res_j.png";
        case 10: return "levels/items/bombamount.png";
        case 11: return "levels/items/bombpower.png";
        case 12: return "levels/items/speedup.png";
        case 13: return "levels/items/powerup_piercing.png";
        default: return "ERROR!";
    }
}

// Splits at the commas; in each part the last two characters are the code and the rest is the
// number. "7sp, 1ap" gives speed 7 and attack 1, as atoi skips the blank before the 1.
GemStats SinglePlayerData::parseGemEffects(const std::string& text) {
    GemStats stats;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        // The last part has no comma, so its end is the end of the text. start then becomes size +
        // 1, which ends the loop.
        if (comma == std::string::npos) comma = text.size();
        const std::string part = text.substr(start, comma - start);
        start = comma + 1;
        // A part needs at least one digit before its two-letter code, so empty and shorter parts
        // are skipped.
        if (part.size() <= 2) continue;
        const std::string code = part.substr(part.size() - 2);
        const int value = std::atoi(part.substr(0, part.size() - 2).c_str());
        int attribute = -1;
        if (code == "ap") attribute = GEM_ATTRIBUTE_ATTACK;
        else if (code == "hp") attribute = GEM_ATTRIBUTE_HEALTH;
        else if (code == "ba") attribute = GEM_ATTRIBUTE_BOMB_AMOUNT;
        else if (code == "bp") attribute = GEM_ATTRIBUTE_BOMB_POWER;
        else if (code == "sp") attribute = GEM_ATTRIBUTE_SPEED;
        else if (code == "pi") attribute = GEM_ATTRIBUTE_PIERCING;
        // the damage and resistance codes (dt, dm, dj, df, rt, rm, rj, rf) are read and dropped
        if (attribute < 0 || value == 0) continue;
        stats.emplace_back(attribute, value);
    }
    return stats;
}

// The slot matters as much as the gem. Colour 0, level 3 is entry 3, "6hp,2ba", in slot 0, but
// entry 15 + 3 = 18, "7hp,4bp", in slot 1. A gem or slot outside the table gives an empty list.
GemStats SinglePlayerData::getGemStatsOnSlot(const Gem& gem, PLAYER_SLOT slot) {
    if (!validSlot(slot) || gem.colour < 0 || gem.colour >= GEM_COLOURS_IN_TABLE || gem.level < 0 ||
        gem.level >= GEM_LEVELS)
        return {};
    return parseGemEffects(GEM_EFFECTS[slot * 15 + gem.colour * 5 + gem.level]);
}

int SinglePlayerData::getTotalValueForAttribute(int attribute) const {
    // The player's values without gems: health 2, attack 1 and the rest 0. A "3hp,1ba" gem in slot
    // 0 raises health to 5 and the bomb amount to 1.
    int total = attribute == GEM_ATTRIBUTE_HEALTH ? 2 : attribute == GEM_ATTRIBUTE_ATTACK ? 1 : 0;
    for (int slot = 0; slot < PLAYER_SLOT_COUNT; ++slot) {
        const Gem gem = getGemForSlot(slot);
        if (gem.isEmpty()) continue;
        for (const auto& [kind, value] : getGemStatsOnSlot(gem, slot))
            if (kind == attribute) total += value;
    }
    return total;
}

// Sums the worth of the gems in slots and bag, where each level is worth three times the one
// below. A level 2 gem in a slot (9) and four of level 1 in the bag (12) make 21. The sum is a
// double, so large counts can be capped at the end instead of overflowing. The flush is left to
// the caller.
void SinglePlayerData::gemAmountsModified() {
    double value = 0.0;
    for (int slot = 0; slot < PLAYER_SLOT_COUNT; ++slot) {
        const Gem gem = getGemForSlot(slot);
        if (!gem.isEmpty()) value += std::pow(3.0, gem.level);
    }
    for (int colour = 0; colour < 5; ++colour) {
        for (int level = 0; level < GEM_LEVELS; ++level) {
            const int count = getAmountOfGems(Gem{colour, level});
            if (count > 0) value += count * std::pow(3.0, level);
        }
    }
    store()->setIntegerForKey(KEY_GEM_TOTAL, value > 2147483647.0 ? 2147483647 : static_cast<int>(value));
}

bool SinglePlayerData::isFreeGemRewardAvailableInShop() const {
    // The offer needs at least six completed levels and no use since progress was last stored. The
    // stored video count and a ready video are checked after that.
    if (getAmountOfLevelsCompleted() <= 5 || mFreeGemMarker > 0) return false;
    if (store()->getIntegerForKey(KEY_GEMS_VIDEO_COUNT, 0) <= 0) return false;
    return OmbraJniCall::GetInstance()->LUPOVideoready();
}

// The marker is the completed level count, positive whenever the offer was open. It is held in
// this object, not in the store.
void SinglePlayerData::setFreeGemRewardUsed() { mFreeGemMarker = getAmountOfLevelsCompleted(); }

// --- reload lives and TNT packs ----------------------------------------------------

int SinglePlayerData::hasReloadLivesBoughtRemaining() const {
    return readInt(KEY_RELOAD_LIVES, DEFAULT_RELOAD_LIVES, 0, 2147483647);
}

// Adds n to the stored lives, although the name speaks of setting: a new player with 5 who gets 3
// has 8. A negative stored value counts as nothing, and the result is kept between 0 and the
// largest int.
void SinglePlayerData::setReloadLivesBought(int n) {
    const int stored = store()->getIntegerForKey(KEY_RELOAD_LIVES, DEFAULT_RELOAD_LIVES);
    const long long sum = stored < 0 ? n : static_cast<long long>(stored) + n;
    const int lives = sum > 2147483647LL ? 2147483647 : sum < 0 ? 0 : static_cast<int>(sum);
    reports()->senduploadPlayerCurrencyInfo(jsonOneMember("resurgence_card_num", lives));
    writeInt(KEY_RELOAD_LIVES, lives);
}

bool SinglePlayerData::decreaseReloadLivesAmountByOne() {
    const int lives = hasReloadLivesBoughtRemaining();
    // Nothing is stored or reported when no life is left, so the caller has to check the result
    // before letting the player continue.
    if (lives <= 0) {
        engine::log("SinglePlayerData: no reload life left to spend");
        return false;
    }
    reports()->senduploadPlayerCurrencyInfo(jsonOneMember("resurgence_card_num", lives - 1));
    // The Chinese texts name the item spent, a revival card, and the place, the level scene.
    reports()->sendupLoadCostLog("复活卡", 1, 0, "关卡场景");
    writeInt(KEY_RELOAD_LIVES, lives - 1);
    return true;
}

int SinglePlayerData::hasExtraTnsRemaining() const { return readInt(KEY_TNT_PACKS, 0, 0, 2147483647); }

// Replaces the stored number instead of adding to it; a negative one becomes 0.
void SinglePlayerData::setAmountOf3ExtraTntsToGiveToPlayerWhenReloading(int packs) {
    writeInt(KEY_TNT_PACKS, packs < 0 ? 0 : packs);
}

void SinglePlayerData::decreaseExtraTntstByOne() {
    const int packs = hasExtraTnsRemaining();
    // Stays at 0 when no pack is left, without telling the caller.
    writeInt(KEY_TNT_PACKS, packs - 1 < 0 ? 0 : packs - 1);
}

// --- display nodes -------------------------------------------------------------------

namespace {

// Stretches one pixel over the whole node, behind the other children through the order of -1. The
// callers set the node's content size first, since position and size are given as fractions of it.
engine::Sprite* addBackground(engine::Node* node, uint8_t opacity) {
    engine::Sprite* background = VUU::addSpriteStreched(node, "misc/pixel.png", engine::Vec2(0.5f, 0.5f),
                                                        engine::Vec2(0.5f, 0.5f), engine::Size(1.f, 1.f), -1);
    if (background) {
        background->setOpacity(opacity);
        background->setTag(STATS_BACKGROUND_TAG);
    }
    return background;
}

// The box is a fraction of the node that the text must fit into. The tag is the attribute number,
// by which getGameUIPlayerValueLabel_FromNode finds the label again.
engine::Label* addValueLabel(engine::Node* node, const std::string& text, const engine::Vec2& pos,
                             const engine::Vec2& anchor, const engine::Size& box, int tag,
                             engine::TextHAlignment alignment) {
    engine::Label* label = VUU::addLabel(node, text, pos, anchor, FONTSIZE::SIZE_2, 1, false, alignment, anchor);
    if (!label) return nullptr;
    VUU::makeSureChildFitsInsideParent(label, box.width, box.height);
    label->setTag(tag);
    return label;
}

}  // namespace

void SinglePlayerData::addAllPlayerValuesOnNode(engine::Node* node) const {
    if (!node) return;
    node->setContentSize(engine::Size(384.f, 96.f));
    addBackground(node, 50);
    struct Cell {
        int attribute;
        float x;
        float y;
    };
    const Cell cells[6] = {{GEM_ATTRIBUTE_ATTACK, 0.15f, 0.72f},      {GEM_ATTRIBUTE_HEALTH, 0.4f, 0.72f},
                           {GEM_ATTRIBUTE_PIERCING, 0.65f, 0.72f},    {GEM_ATTRIBUTE_BOMB_POWER, 0.15f, 0.28f},
                           {GEM_ATTRIBUTE_BOMB_AMOUNT, 0.4f, 0.28f},  {GEM_ATTRIBUTE_SPEED, 0.65f, 0.28f}};
    const engine::Size box(0.19f, 0.38f);
    for (const Cell& cell : cells) {
        // The icon is anchored at its right edge, just left of the cell's x, and the number is
        // centred to the right of it.
        VUU::addSprite(node, getIconForAttribute(cell.attribute), engine::Vec2(cell.x - 0.01f, cell.y),
                       engine::Vec2(1.f, 0.5f), box, 1, false, engine::Vec2(1.f, 0.5f));
        int value = getTotalValueForAttribute(cell.attribute);
        // These three are shown one higher than the gem total, so a player without gems sees 1
        // instead of 0, and a "2ba" gem shows 3. addGameUIPlayerValuesOnNode shows the plain
        // totals.
        if (cell.attribute == GEM_ATTRIBUTE_BOMB_AMOUNT || cell.attribute == GEM_ATTRIBUTE_BOMB_POWER ||
            cell.attribute == GEM_ATTRIBUTE_SPEED)
            value += 1;
        addValueLabel(node, std::to_string(value), engine::Vec2(cell.x + 0.05f, cell.y), engine::Vec2(0.5f, 0.5f), box,
                      cell.attribute, engine::TextHAlignment::CENTER);
    }
}

void SinglePlayerData::addGameUIPlayerValuesOnNode(engine::Node* node) const {
    if (!node) return;
    node->setContentSize(engine::Size(128.f, 270.f));
    addBackground(node, 0);
    // The top edge of each row, from the top down; there must be one for each entry of
    // GAMEUI_UI_VALUES that the loop reads.
    const float tops[6] = {1.0f, 0.8f, 0.605f, 0.44f, 0.275f, 0.11f};
    const bool piercingShown = hasPlayerReachedWorld4();
    for (int row = 0; row < 6; ++row) {
        const int attribute = GAMEUI_UI_VALUES[row];
        // The first two rows are taller than the four below, in step with the wider gaps between
        // their tops.
        const engine::Size box(0.45f, row < 2 ? 0.195f : 0.15f);
        engine::Sprite* icon = VUU::addSprite(node, getIconForAttribute(attribute), engine::Vec2(0.49f, tops[row]),
                                              engine::Vec2(1.f, 1.f), box, 1, false, engine::Vec2(1.f, 1.f));
        // Offset by 1000 to keep the icon's tag apart from its label's, which is the bare
        // attribute number.
        if (icon) icon->setTag(attribute + 1000);
        engine::Label* label =
            addValueLabel(node, std::to_string(getTotalValueForAttribute(attribute)), engine::Vec2(0.51f, tops[row]),
                          engine::Vec2(0.f, 1.f), box, attribute, engine::TextHAlignment::LEFT);
        // Hidden rather than left out, so that a lookup of the piercing label still finds it and
        // does not assert.
        if (attribute == GEM_ATTRIBUTE_PIERCING && !piercingShown) {
            if (icon) icon->setVisible(false);
            if (label) label->setVisible(false);
        }
    }
}

engine::Label* SinglePlayerData::getGameUIPlayerValueLabel_FromNode(engine::Node* node, int attribute) {
    // The cast gives null for a missing child and also for a child of another type with that tag.
    // A label without a bitmap font is refused as well.
    engine::Label* label = node ? dynamic_cast<engine::Label*>(node->getChildByTag(attribute)) : nullptr;
    if (!label || !label->isBMFont()) {
        ENGINE_ASSERT(false, "label should always exist in GameUI in singleplayer.");
        return nullptr;
    }
    return label;
}

void SinglePlayerData::addGemStatsOnNode(const GemStats& stats, engine::Node* node) {
    if (!node) return;
    // Each stat takes 40 units, stacked upwards from the bottom. Two stats give a height of 80
    // with centres at 20 and 60, the fractions 0.25 and 0.75. An empty list gives height 0 and no
    // rows.
    const float height = 40.f * static_cast<float>(stats.size());
    node->setContentSize(engine::Size(128.f, height));
    addBackground(node, 50);
    for (size_t i = 0; i < stats.size(); ++i) {
        const float y = 40.f * static_cast<float>(i) + 20.f;
        const float fy = height > 0.f ? y / height : 0.5f;
        VUU::addSprite(node, getIconForAttribute(stats[i].first), engine::Vec2(32.f / 128.f, fy),
                       engine::Vec2(0.5f, 0.5f), engine::Size(0.25f, 40.f / height * 0.9f), 1);
        const int value = stats[i].second;
        // Values from 1 up get a plus sign; a negative number brings its own minus.
        const std::string text = value < 1 ? std::to_string(value) : "+" + std::to_string(value);
        VUU::addLabel(node, text, engine::Vec2(58.f / 128.f, fy), engine::Vec2(0.f, 0.5f), FONTSIZE::SIZE_2, 1, false,
                      engine::TextHAlignment::LEFT, engine::Vec2(0.f, 0.5f));
    }
}

// --- housekeeping ----------------------------------------------------------------------

void SinglePlayerData::clearCampaignData() {
    // The slots are emptied first because taking a gem out adds it to the bag. Clearing the bag
    // before that would leave those gems in it.
    for (int slot = 0; slot < PLAYER_SLOT_COUNT; ++slot) {
        const Gem gem = getGemForSlot(slot);
        if (!gem.isEmpty()) removeGemFromSlotAndIncreaseInItems(gem, slot);
    }
    for (int colour = 0; colour < 5; ++colour)
        for (int level = 0; level < GEM_LEVELS; ++level) setAmountOfGems(Gem{colour, level}, 0, true);
    // Goes through the setter, which also resets the free gem marker. Quest progress, fail
    // counters, campaign rewards, reload lives and TNT packs are not touched by this method.
    setAmountOfLevelsCompleted(0);
    for (int slot = 0; slot < PLAYER_SLOT_COUNT; ++slot) setSlotAvailableState(slot, false);
    // Must follow the loop, which closes slot 4 as well; this restores what a new player has.
    setSlotAvailableState(4, true);
    // A drop to 0 is no gain, so the lifetime gold total stays as it was.
    setAmountOfGoldBars(0);
}
