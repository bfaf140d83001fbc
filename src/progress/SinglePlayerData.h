// The campaign store: everything the single-player modes keep between
// sessions (campaign and quest progress, fail counters, gold bars, the gem
// bag and the five equipment slots, reload lives, three-TNT packs, milestone
// rewards, bonus-level passes), the fixed world and level structure, the gem
// effect table, the nodes that show the hero's attribute values and the
// level music.
//
// Every value lives in the key-value store and is read and written at each
// call (nothing is cached but the free-gem marker), so screens see each
// other's changes at once. Every write is flushed, so progress and
// currencies survive a crash or a kill of the process. A stored value
// outside its range reads as its fresh default, with a log line; the stored
// value is left as it is. Changes of gold bars, gems, slots and reload lives
// are reported to the publisher's game server.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {
class Label;
class Node;
}  // namespace engine

// One gem kind: colour 0 red, 1 green, 2 blue (5 no gem); level 0 to 4 (-1 no gem).
struct Gem {
    int colour = 5;
    int level = -1;
    bool isEmpty() const { return colour == 5; }
};

// Equipment slots 0 to 4; slot 4 is open from the start.
using PLAYER_SLOT = int;
constexpr int PLAYER_SLOT_COUNT = 5;

enum GEM_ATTRIBUTE : int {
    GEM_ATTRIBUTE_ATTACK = 0,
    GEM_ATTRIBUTE_HEALTH = 1,
    // 2 to 5 damage kinds, 6 to 9 resistance kinds
    GEM_ATTRIBUTE_BOMB_AMOUNT = 10,
    GEM_ATTRIBUTE_BOMB_POWER = 11,
    GEM_ATTRIBUTE_SPEED = 12,
    GEM_ATTRIBUTE_PIERCING = 13,
};

// The six attributes of the single-player HUD column, top to bottom.
constexpr int GAMEUI_UI_VALUES[6] = {0, 1, 11, 10, 12, 13};

// (attribute, value) pairs.
using GemStats = std::vector<std::pair<int, int>>;

class SinglePlayerData {
public:
    static SinglePlayerData* getInstance();
    // Test support: drops the instance.
    static void destroyInstance();

    // --- world and level structure ---------------------------------------

    // The campaign world 1 to 6 of a level number: bonus levels 10001 to
    // 10006 give 1 to 6, challenge stages (20000 on) 1; levels up to 300 by
    // the cumulative level counts 30, 60, 110, 160, 220, 300; 301 gives 6.
    static int getWorldNo(int level);
    static int getStartingLevelNoForWorld(int world);
    static int getEndLevelNoForWorld(int world);
    static bool isBonusLevel(int level) { return level > 10000; }
    // The boss levels of the campaign (and of quest types 0 and 2), or of the
    // robot quest (quest type 1).
    static bool isBossLevel(int level, int questType);
    static bool isCastleLevel(int level, int questType) { return isBossLevel(level, questType); }
    static int getStartingHealthForQuestLevel(int level, int questType);
    // "lvl_" and the number with at least three digits.
    static std::string createLevelStringForAnalytics(int level);
    std::string getLevelString() const { return createLevelStringForAnalytics(getAmountOfLevelsCompleted()); }
    bool hasPlayerReachedWorld4() const { return getAmountOfLevelsCompleted() >= 110; }
    // The boss track on a boss level when asked for, else the quest's or the
    // world's track; a track that already plays goes on.
    static std::string getMusicForLevel(int level, bool bossMusic, int questType);
    static void playMusicAccordingToLevel(int level, bool bossMusic, int questType);

    // --- progress ----------------------------------------------------------

    // Campaign levels completed, 0 to 300; the next level is this + 1.
    int getAmountOfLevelsCompleted() const;
    void setAmountOfLevelsCompleted(int completed);
    // Levels completed in a quest, 0 to 30 (quest type 2 the medieval quest,
    // every other type the robot quest).
    int getAmountOfQuestLevelsCompleted(int questType) const;
    void setAmountOfQuestLevelsCompleted(int questType, int completed);
    // Fails in the next unfinished level: campaign (game type 4) or quest (6);
    // other game types read 0 and write nothing.
    int getAmountOfFailsInLastCompletedLevel(int gameType) const;
    void setAmountOfFailsInLastCompletedLevel(int gameType, int fails);
    // Extra health the hero starts the next unfinished level with.
    int getAmountOfExtraHealthForPlayerInLevel(int gameType, int questType, int level) const;
    int getAmountOfTimesPassedBonusLevel(int level) const;
    void setAmountOfTimesPassedBonusLevel(int level, int count);
    bool campaignRewardAcquired(int world, int index) const;
    void setCampaignRewardAcquired(int world, int index, bool taken);

    // --- gold bars ---------------------------------------------------------

    int getAmountOfGoldBars() const;
    // Stores the amount (a negative one asserts and stores 0), counts an
    // increase into the total received and reports [{"diamond":N}].
    void setAmountOfGoldBars(int amount);
    void modifyAmountOfGoldBars(int delta, bool unused = false);
    int getAmountOfTotalGoldPlayerHasReceived() const;
    void increaseAmountOfTotalGoldPlayerHasReceivedDuringGame(int amount);

    // --- gems and slots ----------------------------------------------------

    // "gemi_" + (colour x 5) + "_" + level.
    static std::string getKeyForGem(const Gem& gem);
    // "geme_" + slot + "_gem", or + "_lvl" for the level key.
    static std::string getKeyForSlot(PLAYER_SLOT slot, bool level);
    int getAmountOfGems(const Gem& gem) const;
    // Stores the count (a negative one is stored as 0, with a log line),
    // reports the gem's new count in the bag and, when asked, recomputes the
    // gem total.
    void setAmountOfGems(const Gem& gem, int count, bool recompute);
    // Adds delta, reports the new count and recomputes; a change that would
    // take the count below 0 is refused (false, nothing stored or reported).
    bool modifyAmountOfGems(const Gem& gem, int delta);
    Gem getGemForSlot(PLAYER_SLOT slot) const;
    // Puts one gem of the bag into the slot. A gem the slot held goes back
    // into the bag first; with none of that gem in the bag nothing happens
    // (false). Reported as slot and bag changes.
    bool setGemForSlotAndDecreaseFromItems(const Gem& gem, PLAYER_SLOT slot);
    // Empties the slot and puts what it held back into the bag; an empty
    // slot changes nothing (false). The gem argument names what the caller
    // expects to find; the slot's own content is what goes back.
    bool removeGemFromSlotAndIncreaseInItems(const Gem& gem, PLAYER_SLOT slot);
    bool getSlotAvailableState(PLAYER_SLOT slot) const;
    void setSlotAvailableState(PLAYER_SLOT slot, bool available);
    bool playerHasBoughtSlots() const;
    // "pisara_pun.png" ... "vitoslevel_sin.png"; "missing.png" for colours
    // and levels outside the table.
    static std::string getSpriteForGem(const Gem& gem);
    static std::string getIconForAttribute(int attribute);
    // The effects of a gem in a slot; empty for a gem or slot outside the table.
    static GemStats getGemStatsOnSlot(const Gem& gem, PLAYER_SLOT slot);
    // Parses one effect text of the gem table ("7sp, 1ap").
    static GemStats parseGemEffects(const std::string& text);
    // Health starts from 2, attack from 1, others from 0; plus the effects of
    // every equipped gem.
    int getTotalValueForAttribute(int attribute) const;
    // Rewrites "gggtotamount": every gem in the bag and the slots in level-0
    // equivalents (a level-n gem is worth 3^n).
    void gemAmountsModified();
    bool isFreeGemRewardAvailableInShop() const;
    void setFreeGemRewardUsed();

    // --- reload lives and TNT packs ----------------------------------------

    int hasReloadLivesBoughtRemaining() const;
    // Adds n lives (a negative stored count is replaced by n) and reports
    // [{"resurgence_card_num":N}].
    void setReloadLivesBought(int n);
    // Spends one life: stores and reports the new count and the spend. With
    // no life left nothing is stored or reported and the answer is false.
    bool decreaseReloadLivesAmountByOne();
    int hasExtraTnsRemaining() const;
    void setAmountOf3ExtraTntsToGiveToPlayerWhenReloading(int packs);
    void decreaseExtraTntstByOne();

    // --- display nodes -----------------------------------------------------

    // 384 x 96: the hero's attack, health and piercing over bomb power, bomb
    // amount and speed, each an icon and a value label tagged with the
    // attribute (bomb amount, power and speed shown one higher).
    void addAllPlayerValuesOnNode(engine::Node* node) const;
    // 128 x 270: the HUD column of GAMEUI_UI_VALUES; the piercing row is
    // hidden until world 4 is reached.
    void addGameUIPlayerValuesOnNode(engine::Node* node) const;
    // The value label of an attribute on a node built above; null (with an
    // assertion) when there is none.
    static engine::Label* getGameUIPlayerValueLabel_FromNode(engine::Node* node, int attribute);
    static void addGemStatsOnNode(const GemStats& stats, engine::Node* node);

    // --- housekeeping ------------------------------------------------------

    // Empties the slots and the bag, resets campaign progress, locks slots 0
    // to 3 and sets the gold bars to 0 (quest progress, fail counters,
    // rewards, lives and packs stay).
    void clearCampaignData();

private:
    SinglePlayerData() = default;

    int mFreeGemMarker = -1;
};
