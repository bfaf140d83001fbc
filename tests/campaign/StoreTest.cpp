// The campaign store: world structure, stored keys and defaults, gold bars,
// gems and slots, reload lives, range checks of stored values, persistence
// across a restart, and the attribute display nodes.
#include <functional>
#include <string>
#include <vector>

#include "progress/SinglePlayerData.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "framework/Audio.h"
#include "host/ScriptableHost.h"
#include "publisher/OmbraJniCall.h"
#include "tests/campaign/CampaignFixture.h"
#include "wardrobe/PlayerData.h"

namespace campaigntest {
namespace {

using Store = CampaignTest;

// Rows sit on both sides of the world borders (30/31, 110/111, 220/221), so a border moved by one
// level fails here. Zero and negative levels count as world 1. From 10004 and 10006 the last digit
// gives the world, 4 and 6, while 20000 and 20007 both give world 1. A row with a fragment still
// expects a usable world back along with the logged assertion: 15000 logs and returns 2.
TEST_F(Store, WorldOfLevelNumbers) {
    struct Case {
        int level;
        int world;
        const char* assertion;  // expected log fragment, or null
    };
    const Case cases[] = {{0, 1, nullptr},    {-5, 1, nullptr},        {1, 1, nullptr},      {30, 1, nullptr},
                          {31, 2, nullptr},   {110, 3, nullptr},       {111, 4, nullptr},    {220, 5, nullptr},
                          {221, 6, nullptr},  {300, 6, nullptr},       {301, 6, nullptr},    {302, 6, "INVALID LEVEL"},
                          {10004, 4, nullptr}, {10006, 6, nullptr},    {20000, 1, nullptr},  {20007, 1, nullptr},
                          {15000, 2, "unknown level?"}};
    for (const Case& c : cases) {
        // A new capture for each row keeps a message logged by one level number from satisfying,
        // or failing, the row after it.
        engine::LogCapture log;
        EXPECT_EQ(SinglePlayerData::getWorldNo(c.level), c.world) << c.level;
        if (c.assertion) EXPECT_TRUE(log.contains(c.assertion)) << c.level;
        else EXPECT_FALSE(log.contains("Assert failed")) << c.level;
    }
    // Worlds join without a gap, each start being the previous end plus one: world 1 ends at 30
    // and world 2 starts at 31. Both arrays are indexed by world minus one because worlds count
    // from 1.
    const int first[6] = {1, 31, 61, 111, 161, 221};
    const int last[6] = {30, 60, 110, 160, 220, 300};
    for (int w = 1; w <= 6; ++w) {
        EXPECT_EQ(SinglePlayerData::getStartingLevelNoForWorld(w), first[w - 1]);
        EXPECT_EQ(SinglePlayerData::getEndLevelNoForWorld(w), last[w - 1]);
    }
    engine::LogCapture log;
    // Numbers outside 1 to 6 fall back to 221, the first level of world 6, and this holds for the
    // end lookup too, which does not return 300. Both calls log the same text naming
    // getStartingLevelNoForWorld, hence a count of two.
    EXPECT_EQ(SinglePlayerData::getStartingLevelNoForWorld(7), 221);
    EXPECT_EQ(SinglePlayerData::getEndLevelNoForWorld(0), 221);
    EXPECT_EQ(log.count("UNKNOWN WORLD in getStartingLevelNoForWorld."), 2u);
}

TEST_F(Store, LevelPredicatesTextsAndMusic) {
    // Numbers are padded with zeros to three digits, so 7 gives "lvl_007" and 100 stays as it is.
    // Changing the width would split one level's analytics under two names.
    EXPECT_EQ(SinglePlayerData::createLevelStringForAnalytics(0), "lvl_000");
    EXPECT_EQ(SinglePlayerData::createLevelStringForAnalytics(7), "lvl_007");
    EXPECT_EQ(SinglePlayerData::createLevelStringForAnalytics(42), "lvl_042");
    EXPECT_EQ(SinglePlayerData::createLevelStringForAnalytics(100), "lvl_100");
    // The second argument selects the level set, 0 being the campaign. The same number can
    // therefore answer differently: 15 is a boss level in quest 1 but not in the campaign, so
    // callers must pass the quest along with the level.
    EXPECT_TRUE(SinglePlayerData::isBossLevel(250, 0));
    EXPECT_TRUE(SinglePlayerData::isBossLevel(10003, 2));
    EXPECT_FALSE(SinglePlayerData::isBossLevel(15, 0));
    EXPECT_TRUE(SinglePlayerData::isBossLevel(15, 1));
    EXPECT_FALSE(SinglePlayerData::isBossLevel(40, 1));
    EXPECT_TRUE(SinglePlayerData::isCastleLevel(30, 2));
    // Starting health differs by quest here, 2 in quest 1 and 3 in quest 2. A negative level
    // number is accepted and gives the same 2 as level 8.
    EXPECT_EQ(SinglePlayerData::getStartingHealthForQuestLevel(8, 1), 2);
    EXPECT_EQ(SinglePlayerData::getStartingHealthForQuestLevel(-3, 1), 2);
    EXPECT_EQ(SinglePlayerData::getStartingHealthForQuestLevel(9, 2), 3);

    // In the campaign the boss flag wins over the world's own track: level 40 lies in world 2 (31
    // to 60) and plays World2.ogg only without the flag. Level 150 is in world 4 and plays
    // World1.ogg, so the track number is not simply the world number.
    EXPECT_EQ(SinglePlayerData::getMusicForLevel(40, true, 0), "music/Bossbattle.ogg");
    EXPECT_EQ(SinglePlayerData::getMusicForLevel(40, false, 0), "music/World2.ogg");
    EXPECT_EQ(SinglePlayerData::getMusicForLevel(70, false, 0), "music/World3.ogg");
    EXPECT_EQ(SinglePlayerData::getMusicForLevel(150, false, 0), "music/World1.ogg");
    // Quest 2 keeps its medieval track even with the boss flag set. In quest 1 the flag alone is
    // not enough: level 10 gets the boss track, level 11 with the same flag gets World1.ogg.
    EXPECT_EQ(SinglePlayerData::getMusicForLevel(5, true, 2), "music/SapperpalsMedieval.ogg");
    EXPECT_EQ(SinglePlayerData::getMusicForLevel(10, true, 1), "music/Bossbattle.ogg");
    EXPECT_EQ(SinglePlayerData::getMusicForLevel(11, true, 1), "music/World1.ogg");
    SinglePlayerData::playMusicAccordingToLevel(45, false, 0);
    EXPECT_TRUE(Audio::isCurrentMusic("music/World2.ogg"));
}

// Keys are spelled out as literals on purpose. Players' saves are stored under these names, so
// renaming one would make existing progress read as a fresh default, and a test that took the name
// from the code would not notice.
TEST_F(Store, ExactKeysAndFreshDefaults) {
    // The first number in a gem key is not always the colour itself: colour 1 is written as 5
    // here, while colour 0 stays 0 in "gemi_0_3" further down. The second number is the level.
    EXPECT_EQ(SinglePlayerData::getKeyForGem({1, 2}), "gemi_5_2");
    EXPECT_EQ(SinglePlayerData::getKeyForSlot(3, false), "geme_3_gem");
    EXPECT_EQ(SinglePlayerData::getKeyForSlot(3, true), "geme_3_lvl");
    // With nothing stored, a slot yields the empty gem, colour 5 and level -1, rather than colour
    // 0 level 0, which is a real gem. Slot 4 is open from the start without counting as bought,
    // and five reload lives are there before any purchase.
    const Gem empty = data()->getGemForSlot(3);
    EXPECT_EQ(empty.colour, 5);
    EXPECT_EQ(empty.level, -1);
    EXPECT_TRUE(data()->getSlotAvailableState(4));
    EXPECT_FALSE(data()->getSlotAvailableState(0));
    EXPECT_FALSE(data()->playerHasBoughtSlots());
    EXPECT_EQ(data()->hasReloadLivesBoughtRemaining(), 5);
    EXPECT_EQ(data()->hasExtraTnsRemaining(), 0);
    EXPECT_EQ(data()->getAmountOfLevelsCompleted(), 0);

    // Values go in through the setters and are then read from the raw store below, which checks
    // the key as well as the value. A round trip through the getters would pass even if a key had
    // changed.
    data()->setAmountOfLevelsCompleted(12);
    data()->setAmountOfQuestLevelsCompleted(1, 4);
    data()->setAmountOfQuestLevelsCompleted(2, 7);
    // The first argument is the game mode. Modes 4 and 6 each have a fail count under a key of
    // their own, so 3 and 9 must not overwrite each other.
    data()->setAmountOfFailsInLastCompletedLevel(4, 3);
    data()->setAmountOfFailsInLastCompletedLevel(6, 9);
    data()->setAmountOfFailsInLastCompletedLevel(5, 99);  // challenges keep no fail count
    data()->setAmountOfTimesPassedBonusLevel(10003, 2);
    data()->setSlotAvailableState(2, true);
    data()->setReloadLivesBought(2);
    data()->setAmountOf3ExtraTntsToGiveToPlayerWhenReloading(1);
    EXPECT_EQ(store()->getIntegerForKey("lastlevelcompleted"), 12);
    EXPECT_EQ(store()->getIntegerForKey("240tj3owegml"), 4);
    EXPECT_EQ(store()->getIntegerForKey("240tj3owegml2t0ujw"), 7);
    EXPECT_EQ(store()->getIntegerForKey("tmp_rtrlclcur"), 3);
    EXPECT_EQ(store()->getIntegerForKey("tmp_rtrlqqcur"), 9);
    EXPECT_EQ(data()->getAmountOfFailsInLastCompletedLevel(5), 0);
    EXPECT_EQ(store()->getIntegerForKey("blstr10003"), 2);
    EXPECT_TRUE(store()->getBoolForKey("playerslot2"));
    // Stored is the whole number of lives, not the number bought: the default 5 plus 2 bought
    // makes 7.
    EXPECT_EQ(store()->getIntegerForKey("ohiwiohgpwj2"), 7);
    EXPECT_EQ(store()->getIntegerForKey("30u9jeolmvas"), 1);
    EXPECT_EQ(data()->getAmountOfQuestLevelsCompleted(0), 4);  // every quest but the medieval one shares the key
}

// A reward counts as acquired when any one of several keys is set. The setter writes one of them,
// and the others are put straight into the store to show that the getter reads them too.
TEST_F(Store, MilestoneRewardsReadAnyOfTheirKeys) {
    EXPECT_FALSE(data()->campaignRewardAcquired(2, 0));
    data()->setCampaignRewardAcquired(2, 0, true);
    // World and milestone number are appended to the key in that order, so world 2, milestone 0
    // ends in "02".
    EXPECT_TRUE(store()->getBoolForKey("riphsj02"));
    EXPECT_TRUE(data()->campaignRewardAcquired(2, 0));
    store()->setBoolForKey("tmp_riphsj13", true);
    EXPECT_TRUE(data()->campaignRewardAcquired(3, 1));
    EXPECT_FALSE(data()->campaignRewardAcquired(6, 3));
    // This key carries no numbers and stands for world 6, milestone 3 alone. The check on world 5,
    // milestone 3 makes sure it does not unlock the same milestone elsewhere.
    store()->setBoolForKey("eoriphsjoj", true);
    EXPECT_TRUE(data()->campaignRewardAcquired(6, 3));
    EXPECT_FALSE(data()->campaignRewardAcquired(5, 3));
}

// Two counters are kept apart: the balance, which rises and falls, and the total received, which
// only increases feed. After +10, +5 and -12 the balance is 3 and the total 15.
TEST_F(Store, GoldBarsCountIncreasesAndReportEveryValue) {
    data()->modifyAmountOfGoldBars(+10);
    data()->modifyAmountOfGoldBars(+5);
    data()->modifyAmountOfGoldBars(-12);
    EXPECT_EQ(data()->getAmountOfGoldBars(), 3);
    EXPECT_EQ(store()->getIntegerForKey("itkl18af"), 3);
    EXPECT_EQ(store()->getIntegerForKey("agw510asd"), 15);
    // An upload carries the new balance, not the change: 10, 15, then 3. The order matters, since
    // the last upload is what the server is left with.
    EXPECT_EQ(reports()->currencyUploads(),
              (std::vector<std::string>{"[{\"diamond\":10}]", "[{\"diamond\":15}]", "[{\"diamond\":3}]"}));

    engine::LogCapture log;
    // A negative balance is logged, then stored and reported as 0, so neither the save nor the
    // server sees the -5.
    data()->setAmountOfGoldBars(-5);
    EXPECT_TRUE(log.contains("GOLDBARS WENT TO UNDER ZERO!!!"));
    EXPECT_EQ(store()->getIntegerForKey("itkl18af"), 0);
    EXPECT_EQ(reports()->currencyUploads().back(), "[{\"diamond\":0}]");

    // Writing to the store directly goes round the setter's limit, which shows that the getter
    // guards against negative values by itself.
    store()->setIntegerForKey("itkl18af", -3);
    EXPECT_EQ(data()->getAmountOfGoldBars(), 0);
    // The total stood at 15, since the spend and the negative balance above did not touch it.
    // Adding the size of -4 gives 19, not 11.
    data()->increaseAmountOfTotalGoldPlayerHasReceivedDuringGame(-4);  // counted by its size
    EXPECT_EQ(data()->getAmountOfTotalGoldPlayerHasReceived(), 19);
}

TEST_F(Store, ProgressAndCurrenciesSurviveARestart) {
    data()->setAmountOfLevelsCompleted(57);
    data()->modifyAmountOfGoldBars(120);
    data()->setAmountOfGems({2, 1}, 3, true);
    // One of the three gems moves from the bag to slot 4, so after the restart the bag must hold 2
    // and the slot colour 2. Losing either half of that move would lose or double a gem.
    data()->setGemForSlotAndDecreaseFromItems({2, 1}, 4);
    data()->decreaseReloadLivesAmountByOne();
    restart();  // nothing held in memory; the store is read back from its file
    EXPECT_EQ(data()->getAmountOfLevelsCompleted(), 57);
    EXPECT_EQ(data()->getAmountOfGoldBars(), 120);
    EXPECT_EQ(data()->getAmountOfGems({2, 1}), 2);
    EXPECT_EQ(data()->getGemForSlot(4).colour, 2);
    EXPECT_EQ(data()->hasReloadLivesBoughtRemaining(), 4);
}

TEST_F(Store, StoredValuesOutOfRangeReadAsFreshDefaults) {
    struct Case {
        const char* key;
        int stored;
        // A plain function pointer is enough because the lambdas in the table capture nothing and
        // reach the store through data().
        int (*read)();
    };
    // Bad values are taken from below and above the allowed range. For the campaign 301 is the
    // first number too high, as world 6 ends at 300; for quest 1 a stored 31 is already refused.
    // Counts have no upper case here, just the negative one.
    const Case cases[] = {
        {"lastlevelcompleted", -2, [] { return data()->getAmountOfLevelsCompleted(); }},
        {"lastlevelcompleted", 301, [] { return data()->getAmountOfLevelsCompleted(); }},
        {"240tj3owegml", 31, [] { return data()->getAmountOfQuestLevelsCompleted(1); }},
        {"240tj3owegml2t0ujw", -1, [] { return data()->getAmountOfQuestLevelsCompleted(2); }},
        {"tmp_rtrlclcur", -7, [] { return data()->getAmountOfFailsInLastCompletedLevel(4); }},
        {"gemi_0_3", -4, [] { return data()->getAmountOfGems({0, 3}); }},
        {"blstr10002", -1, [] { return data()->getAmountOfTimesPassedBonusLevel(10002); }},
        {"30u9jeolmvas", -1, [] { return data()->hasExtraTnsRemaining(); }},
    };
    for (const Case& c : cases) {
        // Two rows use the same key, and the rows share one store, so it is emptied before each.
        wipe();
        store()->setIntegerForKey(c.key, c.stored);
        // Capturing starts after the bad value is written, so the key found in the log must come
        // from the read.
        engine::LogCapture log;
        EXPECT_EQ(c.read(), 0) << c.key << " = " << c.stored;
        EXPECT_TRUE(log.contains(c.key)) << c.key;
        // Reading replaces the value for the caller and leaves the save alone. A getter that
        // repaired the store would fail here.
        EXPECT_EQ(store()->getIntegerForKey(c.key), c.stored) << "the stored value stays";
    }
    wipe();
    // Reload lives stand apart from the table because their fresh default is 5, not 0.
    store()->setIntegerForKey("ohiwiohgpwj2", -3);
    EXPECT_EQ(data()->hasReloadLivesBoughtRemaining(), 5);
    // Level 2 is valid but colour 7 is not, and one bad half is enough to make the whole slot read
    // as empty. The health total of 2 below is the bare hero's, so the broken gem adds nothing.
    store()->setIntegerForKey("geme_1_gem", 7);
    store()->setIntegerForKey("geme_1_lvl", 2);
    engine::LogCapture log;
    EXPECT_TRUE(data()->getGemForSlot(1).isEmpty());
    EXPECT_TRUE(log.contains("slot 1"));
    EXPECT_EQ(data()->getTotalValueForAttribute(GEM_ATTRIBUTE_HEALTH), 2);
}

TEST_F(Store, GemEffectsAndAttributeTotals) {
    // Effects come out as pairs of attribute number and value, in the order of the text, and a
    // space after the comma is accepted.
    EXPECT_EQ(SinglePlayerData::parseGemEffects("7sp, 1ap"), (GemStats{{12, 7}, {0, 1}}));
    // Of five entries one survives: a zero value, the unknown "xx", and the "dt" and "rm" entries
    // give no pair, and the parser carries on past them to the last.
    EXPECT_EQ(SinglePlayerData::parseGemEffects("0hp,3xx,2dt,1rm,4pi"), (GemStats{{13, 4}}));
    // What a gem gives depends on the slot as well as on the gem, so both are needed for the
    // lookup. A colour without stats, the empty gem and slot number 5, beyond the last slot, all
    // give an empty list instead of an error.
    EXPECT_EQ(SinglePlayerData::getGemStatsOnSlot({0, 3}, 1), (GemStats{{1, 7}, {11, 4}}));
    EXPECT_EQ(SinglePlayerData::getGemStatsOnSlot({2, 4}, 4), (GemStats{{11, 4}, {13, 2}}));
    EXPECT_TRUE(SinglePlayerData::getGemStatsOnSlot({3, 0}, 4).empty());
    EXPECT_TRUE(SinglePlayerData::getGemStatsOnSlot({5, -1}, 4).empty());
    EXPECT_TRUE(SinglePlayerData::getGemStatsOnSlot({0, 0}, 5).empty());
    EXPECT_EQ(SinglePlayerData::getSpriteForGem({1, 2}), "timantti_vihrea.png");
    // Colour and level are both checked: colour 3 and level 7 each lead to the placeholder
    // picture, so drawing never gets an empty name.
    EXPECT_EQ(SinglePlayerData::getSpriteForGem({3, 1}), "missing.png");
    EXPECT_EQ(SinglePlayerData::getSpriteForGem({0, 7}), "missing.png");
    EXPECT_EQ(SinglePlayerData::getIconForAttribute(13), "levels/items/powerup_piercing.png");
    EXPECT_EQ(SinglePlayerData::getIconForAttribute(14), "ERROR!");

    // Totals start from the bare hero's values, 2 health and 1 attack, and worn gems are added on
    // top. The gem in slot 1 brings 7 health and 4 bomb power: 2 + 7 = 9, 0 + 4 = 4, and attack
    // stays at 1.
    EXPECT_EQ(data()->getTotalValueForAttribute(GEM_ATTRIBUTE_HEALTH), 2);
    EXPECT_EQ(data()->getTotalValueForAttribute(GEM_ATTRIBUTE_ATTACK), 1);
    data()->setAmountOfGems({0, 3}, 1, true);
    data()->setGemForSlotAndDecreaseFromItems({0, 3}, 1);
    EXPECT_EQ(data()->getTotalValueForAttribute(GEM_ATTRIBUTE_HEALTH), 9);
    EXPECT_EQ(data()->getTotalValueForAttribute(GEM_ATTRIBUTE_BOMB_POWER), 4);
    EXPECT_EQ(data()->getTotalValueForAttribute(GEM_ATTRIBUTE_ATTACK), 1);
}

TEST_F(Store, GemsMoveBetweenBagAndSlotsWithoutBeingLostOrMade) {
    data()->setAmountOfGems({1, 0}, 2, true);
    data()->setAmountOfGems({2, 2}, 1, true);
    // The total is weighed in level 0 gems, with each level worth three of the one below. Two gems
    // of level 0 count 2 and one of level 2 counts 3 * 3 = 9.
    EXPECT_EQ(store()->getIntegerForKey("gggtotamount"), 2 + 9);

    // Setting up the bag has already sent reports, so the equip is measured against the number
    // there were before it.
    const size_t bagReports = reports()->diamondReports().size();
    ASSERT_TRUE(data()->setGemForSlotAndDecreaseFromItems({1, 0}, 4));
    EXPECT_EQ(data()->getAmountOfGems({1, 0}), 1);
    // The size is asserted before the first element is read, because indexing an empty vector is
    // undefined behaviour.
    ASSERT_EQ(reports()->formationReports().size(), 1u);
    EXPECT_EQ(reports()->formationReports()[0].slot, 4);
    EXPECT_EQ(reports()->formationReports()[0].colour, 1);
    ASSERT_EQ(reports()->diamondReports().size(), bagReports + 1) << "the bag change once";
    EXPECT_EQ(reports()->diamondReports().back()[0].count, 1);
    EXPECT_EQ(store()->getIntegerForKey("gggtotamount"), 2 + 9);  // equipped gems still count

    // Equipping over a gem puts the old one back first.
    ASSERT_TRUE(data()->setGemForSlotAndDecreaseFromItems({2, 2}, 4));
    // Both gems of colour 1 are in the bag again, one of them straight from the slot. Skipping
    // that return would destroy the worn gem.
    EXPECT_EQ(data()->getAmountOfGems({1, 0}), 2);
    EXPECT_EQ(data()->getAmountOfGems({2, 2}), 0);
    EXPECT_EQ(data()->getGemForSlot(4).colour, 2);

    // Nothing of it in the bag: refused.
    EXPECT_FALSE(data()->setGemForSlotAndDecreaseFromItems({0, 4}, 3));
    // A refused equip must leave the slot as it was; filling it first and checking the bag later
    // would create a gem.
    EXPECT_TRUE(data()->getGemForSlot(3).isEmpty());
    // An empty slot gives nothing back.
    EXPECT_FALSE(data()->removeGemFromSlotAndIncreaseInItems({1, 0}, 3));
    // The gem named in the call was not in slot 3, and the bag still holds 2. Trusting the
    // argument would have made it 3.
    EXPECT_EQ(data()->getAmountOfGems({1, 0}), 2);
    // Taking out returns what the slot holds, reported with level -1 as 1000.
    EXPECT_TRUE(data()->removeGemFromSlotAndIncreaseInItems({2, 2}, 4));
    EXPECT_EQ(data()->getAmountOfGems({2, 2}), 1);
    EXPECT_EQ(reports()->formationReports().back().level, 1000);
    EXPECT_EQ(reports()->formationReports().back().colour, 5);

    // A spend is all or nothing: taking 2 from a bag of 1 is refused and leaves 1, whereas taking
    // exactly the last one works.
    EXPECT_FALSE(data()->modifyAmountOfGems({2, 2}, -2));
    EXPECT_EQ(data()->getAmountOfGems({2, 2}), 1);
    EXPECT_TRUE(data()->modifyAmountOfGems({2, 2}, -1));
    EXPECT_EQ(data()->getAmountOfGems({2, 2}), 0);
}

// Each grant and spend of gems tells the server the gem's new count in the
// bag, one record a change; a refused change tells it nothing.
TEST_F(Store, EveryGrantAndSpendOfGemsIsReportedWithTheNewCount) {
    struct Step {
        const char* what;
        // Returns whether the change went as the row expects, so the refused spend negates its
        // result and all rows can be asserted alike.
        std::function<bool()> change;
        bool reported;
        // Level comes before colour here, the reverse of a Gem's braces: gem {0, 1} is reported as
        // level 1, colour 0.
        int level, colour, count;
    };
    // Rows build on each other and must keep their order. The bag goes 3, 4, 2, then a spend of 3
    // is refused and leaves 2. The last row asks for -5 and must be reported as 0, the number
    // kept.
    const Step steps[] = {
        {"grant of three", [] { data()->setAmountOfGems({0, 1}, 3, true); return true; }, true, 1, 0, 3},
        {"one more", [] { return data()->modifyAmountOfGems({0, 1}, 1); }, true, 1, 0, 4},
        {"spend of two", [] { return data()->modifyAmountOfGems({0, 1}, -2); }, true, 1, 0, 2},
        {"spend of more than the bag holds", [] { return !data()->modifyAmountOfGems({0, 1}, -3); }, false, 0, 0, 0},
        {"another gem", [] { return data()->modifyAmountOfGems({2, 4}, 1); }, true, 4, 2, 1},
        {"a negative count", [] { data()->setAmountOfGems({2, 4}, -5, true); return true; }, true, 4, 2, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const size_t before = reports()->diamondReports().size();
        ASSERT_TRUE(s.change());
        // Rows without a report stop here, so their level, colour and count are never compared and
        // the zeros in the table mean nothing.
        if (!s.reported) {
            EXPECT_EQ(reports()->diamondReports().size(), before);
            continue;
        }
        ASSERT_EQ(reports()->diamondReports().size(), before + 1);
        ASSERT_EQ(reports()->diamondReports().back().size(), 1u);
        const auto& record = reports()->diamondReports().back()[0];
        EXPECT_EQ(record.level, s.level);
        EXPECT_EQ(record.colour, s.colour);
        EXPECT_EQ(record.count, s.count);
    }
    // The campaign pack's gems are grants too.
    const size_t before = reports()->diamondReports().size();
    // The pack is unlocked through PlayerData, not the store, yet its grants must be reported the
    // same way, three records in all. Destroying the singleton afterwards keeps its unlocked state
    // out of what follows.
    PlayerData::getInstance()->unlockCampaignPack();
    PlayerData::destroyInstance();
    EXPECT_EQ(reports()->diamondReports().size(), before + 3);
}

TEST_F(Store, ExtraHealthForTheNextUnfinishedLevel) {
    data()->setAmountOfLevelsCompleted(70);
    data()->setAmountOfFailsInLastCompletedLevel(4, 10);
    // Whole-number division on both sides: ten fails give 10 / 5 = 2, and level 71 is in world 3,
    // so (3 + 1) / 2 = 2, together 4 extra health. Nine fails would count as one group of five.
    EXPECT_EQ(data()->getAmountOfExtraHealthForPlayerInLevel(4, 0, 71), (10 / 5) * ((3 + 1) / 2));
    // Level 70 is already completed, and the help goes to the next unfinished level alone, here
    // 71.
    EXPECT_EQ(data()->getAmountOfExtraHealthForPlayerInLevel(4, 0, 70), 0);
    data()->setAmountOfQuestLevelsCompleted(1, 2);
    data()->setAmountOfFailsInLastCompletedLevel(6, 14);
    // Quest 1 has 2 levels done, so level 3 is next; 14 / 5 gives 2 health. The same level in
    // quest 2 gets nothing because that quest's own progress is still 0, and mode 5 has no fail
    // count to work from.
    EXPECT_EQ(data()->getAmountOfExtraHealthForPlayerInLevel(6, 1, 3), 2);
    EXPECT_EQ(data()->getAmountOfExtraHealthForPlayerInLevel(6, 2, 3), 0);
    EXPECT_EQ(data()->getAmountOfExtraHealthForPlayerInLevel(5, 0, 71), 0);
}

TEST_F(Store, ReloadLivesAndTntPacks) {
    data()->setReloadLivesBought(3);
    EXPECT_EQ(data()->hasReloadLivesBoughtRemaining(), 8);
    EXPECT_EQ(reports()->currencyUploads().back(), "[{\"resurgence_card_num\":8}]");
    // Buying on top of a stored negative number starts from 0, so one life bought gives 1, neither
    // -1 nor 6. This differs from a plain read, which takes a negative value for the default 5.
    store()->setIntegerForKey("ohiwiohgpwj2", -2);
    data()->setReloadLivesBought(1);
    EXPECT_EQ(data()->hasReloadLivesBoughtRemaining(), 1);

    EXPECT_TRUE(data()->decreaseReloadLivesAmountByOne());
    EXPECT_EQ(data()->hasReloadLivesBoughtRemaining(), 0);
    ASSERT_EQ(reports()->costLogs().size(), 1u);
    // These texts are sent to the server exactly as written, so they must not be translated or
    // reworded.
    EXPECT_EQ(reports()->costLogs()[0].rewardType, "复活卡");
    EXPECT_EQ(reports()->costLogs()[0].reqType, "关卡场景");
    const size_t uploads = reports()->currencyUploads().size();
    // With none left nothing is spent, so nothing is reported.
    EXPECT_FALSE(data()->decreaseReloadLivesAmountByOne());
    EXPECT_EQ(data()->hasReloadLivesBoughtRemaining(), 0);
    EXPECT_EQ(reports()->costLogs().size(), 1u);
    EXPECT_EQ(reports()->currencyUploads().size(), uploads);

    // One pack is taken twice; the count stops at 0 instead of going to -1.
    data()->setAmountOf3ExtraTntsToGiveToPlayerWhenReloading(1);
    data()->decreaseExtraTntstByOne();
    data()->decreaseExtraTntstByOne();
    EXPECT_EQ(data()->hasExtraTnsRemaining(), 0);
}

TEST_F(Store, FreeGemRewardOncePerProgress) {
    // The host's SDK says whether a video is ready.
    host::ScriptableHost& sdk = host::emplace<host::ScriptableHost>();
    bool videoReady = true;
    // The flag is captured by reference, so flipping it later changes the host's answer without
    // registering again. The answer is the text "true" or "false", not a boolean value.
    sdk.answerWith(OmbraJniCall::HOST_CLASS, OmbraJniCall::HOST_METHOD, [&videoReady](const std::vector<host::Value>&) {
        return host::Value(std::string(videoReady ? "true" : "false"));
    });
    // The offer needs a play count above zero, enough levels and a ready video. All are met in
    // turn and then taken away one at a time, so each is shown to block the offer alone.
    store()->setIntegerForKey("checkGemsVideoPlayCount", 1);
    // Five completed levels are one too few; the sixth makes the offer available.
    data()->setAmountOfLevelsCompleted(5);
    EXPECT_FALSE(data()->isFreeGemRewardAvailableInShop());
    data()->setAmountOfLevelsCompleted(6);
    EXPECT_TRUE(data()->isFreeGemRewardAvailableInShop());
    // Use is remembered together with the progress at that moment: taken at 6 levels, the offer
    // stays closed until a seventh is completed.
    data()->setFreeGemRewardUsed();
    EXPECT_FALSE(data()->isFreeGemRewardAvailableInShop());
    data()->setAmountOfLevelsCompleted(7);
    EXPECT_TRUE(data()->isFreeGemRewardAvailableInShop());
    videoReady = false;
    EXPECT_FALSE(data()->isFreeGemRewardAvailableInShop());
    videoReady = true;
    store()->setIntegerForKey("checkGemsVideoPlayCount", 0);
    EXPECT_FALSE(data()->isFreeGemRewardAvailableInShop());
}

TEST_F(Store, ClearingKeepsQuestsRewardsAndLives) {
    data()->setAmountOfLevelsCompleted(90);
    data()->setAmountOfQuestLevelsCompleted(1, 5);
    data()->modifyAmountOfGoldBars(300);
    data()->setAmountOfGems({0, 1}, 2, true);
    // One gem is left in the bag and one worn, so clearing has to empty both places.
    data()->setGemForSlotAndDecreaseFromItems({0, 1}, 4);
    data()->setSlotAvailableState(1, true);
    data()->setCampaignRewardAcquired(1, 0, true);
    data()->setReloadLivesBought(1);
    data()->clearCampaignData();
    EXPECT_EQ(data()->getAmountOfLevelsCompleted(), 0);
    EXPECT_EQ(data()->getAmountOfGoldBars(), 0);
    EXPECT_TRUE(data()->getGemForSlot(4).isEmpty());
    EXPECT_EQ(data()->getAmountOfGems({0, 1}), 0);
    // The bought slot 1 closes again while slot 4 is open as on a fresh start, so clearing returns
    // slots to their defaults instead of closing them all.
    EXPECT_FALSE(data()->getSlotAvailableState(1));
    EXPECT_TRUE(data()->getSlotAvailableState(4));
    EXPECT_EQ(store()->getIntegerForKey("gggtotamount"), 0);
    // Quest progress, milestone rewards and lives must outlast a campaign reset. The 6 lives are
    // the default 5 plus the one bought; a reset to defaults would read 5.
    EXPECT_EQ(data()->getAmountOfQuestLevelsCompleted(1), 5);
    EXPECT_TRUE(data()->campaignRewardAcquired(1, 0));
    EXPECT_EQ(data()->hasReloadLivesBoughtRemaining(), 6);
}

std::string labelText(engine::Node* node, int tag) {
    auto* label = dynamic_cast<engine::Label*>(node->getChildByTag(tag));
    return label ? label->getString() : "<none>";
}

TEST_F(Store, AttributeNodesShowTheTotals) {
    data()->setAmountOfGems({0, 2}, 1, true);
    data()->setGemForSlotAndDecreaseFromItems({0, 2}, 0);  // health 3, bomb amount 1

    auto* column = engine::Node::create();
    data()->addGameUIPlayerValuesOnNode(column);
    EXPECT_EQ(column->getContentSize().width, 128.f);
    EXPECT_EQ(column->getContentSize().height, 270.f);
    // Labels are found by using the attribute number as the tag. Health shows the bare 2 plus the
    // gem's 3, which makes 5.
    EXPECT_EQ(labelText(column, GEM_ATTRIBUTE_HEALTH), "5");
    EXPECT_EQ(labelText(column, GEM_ATTRIBUTE_BOMB_AMOUNT), "1");
    // A second node for each attribute sits at its number plus 1000. Piercing is built from the
    // start but hidden, so code looking it up finds a label even before it is shown.
    EXPECT_NE(column->getChildByTag(GEM_ATTRIBUTE_PIERCING + 1000), nullptr);
    EXPECT_FALSE(column->getChildByTag(GEM_ATTRIBUTE_PIERCING)->isVisible());
    EXPECT_EQ(SinglePlayerData::getGameUIPlayerValueLabel_FromNode(column, GEM_ATTRIBUTE_HEALTH),
              column->getChildByTag(GEM_ATTRIBUTE_HEALTH));
    {
        engine::LogCapture log;
        // An attribute without a label gives null as well as a log entry, so callers have to be
        // ready for null.
        EXPECT_EQ(SinglePlayerData::getGameUIPlayerValueLabel_FromNode(column, 7), nullptr);
        EXPECT_TRUE(log.contains("label should always exist in GameUI in singleplayer."));
    }

    data()->setAmountOfLevelsCompleted(110);
    // A new node is used because the first already has children under the same tags, and a lookup
    // could return the old, hidden label.
    auto* shown = engine::Node::create();
    data()->addGameUIPlayerValuesOnNode(shown);
    EXPECT_TRUE(shown->getChildByTag(GEM_ATTRIBUTE_PIERCING)->isVisible());

    // The panel and the column read the same totals but present them differently: bomb amount 1
    // appears as "1" in the column and "2" here. Comparing the two on screen is no check of the
    // store.
    auto* panel = engine::Node::create();
    data()->addAllPlayerValuesOnNode(panel);
    EXPECT_EQ(panel->getContentSize().width, 384.f);
    EXPECT_NE(panel->getChildByTag(1234567), nullptr);
    EXPECT_EQ(labelText(panel, GEM_ATTRIBUTE_HEALTH), "5");
    EXPECT_EQ(labelText(panel, GEM_ATTRIBUTE_BOMB_AMOUNT), "2");  // shown one higher
    EXPECT_EQ(labelText(panel, GEM_ATTRIBUTE_SPEED), "1");

    auto* stats = engine::Node::create();
    SinglePlayerData::addGemStatsOnNode({{1, 3}, {10, 1}}, stats);
    EXPECT_EQ(stats->getContentSize().height, 80.f);
}

}  // namespace
}  // namespace campaigntest
