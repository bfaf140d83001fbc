/*
 * Checks the wardrobe's item tables and the functions that read and change them: pictures, prices,
 * locks, colours, active items, costumes, themes, ranks, bomb rules and display orders. ITEMS
 * takes a kind and an id and passes the call to the code of that kind, so several tests write
 * through one side and read through the other. Locks and colours are kept in the key-value store,
 * active items and challenge points in the profile; a restart() between writing and reading proves
 * that a value was really saved. Failed assertions are only logged here, so tests capture the log
 * and also check the fallback value. Ids are table positions, so moving or adding rows means
 * updating the numbers below.
 */
#include <functional>
#include <set>

#include "engine/Log.h"
#include "framework/RandomEngine.h"
#include "tests/wardrobe/WardrobeFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/ItemOrders.h"

namespace wardrobetest {
namespace {

using CatalogueTest = WardrobeTest;

// The three accessory slots, 21 + 19 + 26, must add up to the 66 accessories of the whole kind. A
// change to one table therefore touches two expectations.
TEST_F(CatalogueTest, KindSizes) {
    const std::pair<int, int> amounts[] = {{ITEMTYPE_HATS, 61},       {ITEMTYPE_TAUNTS, 11},
                                           {ITEMTYPE_GREETINGS, 35},  {ITEMTYPE_HAIRS, 56},
                                           {ITEMTYPE_HEADS, 103},     {ITEMTYPE_BODIES, 80},
                                           {ITEMTYPE_BOMBS, 41},      {ITEMTYPE_ACCESSORIES, 66},
                                           {ITEMTYPE_FLAGS, 206},     {ITEMTYPE_PRESET_CHARACTERS, 39},
                                           {ITEMTYPE_PRESIDENT_CHARACTERS, 5}};
    for (const auto& [type, amount] : amounts) EXPECT_EQ(ITEMS::getAmount(type), amount) << type;
    EXPECT_EQ(ACCESSORIES::getAmountOfAccessoriesByType(0), 21);
    EXPECT_EQ(ACCESSORIES::getAmountOfAccessoriesByType(1), 19);
    EXPECT_EQ(ACCESSORIES::getAmountOfAccessoriesByType(2), 26);
    EXPECT_EQ(RANKS::getAmountOfRanks(), 20);

    engine::LogCapture log;
    // Kind 7 does not exist. The call logs the assertion and carries on with 0, so a loop over
    // such a kind simply has no rounds.
    EXPECT_EQ(ITEMS::getAmount(7), 0);
    EXPECT_EQ(ACCESSORIES::getAmountOfAccessoriesByType(3), 0);
    EXPECT_TRUE(log.contains("Assert failed: unknown itemtype"));
    EXPECT_TRUE(log.contains("Assert failed: MISSING TYPE?!?!?!"));
}

TEST_F(CatalogueTest, TableRowsAtTheEndsAndInTheMiddle) {
    // Expected content of one table row, picked by kind and id.
    struct Row {
        int type, id;
        const char* sprite;  // front view, without hair
        int price;
    };
    const Row rows[] = {
        {ITEMTYPE_HATS, 0, "", 0},
        {ITEMTYPE_HATS, 1, "hat_cap_etu.png", 500},
        {ITEMTYPE_HATS, 3, "hat_elf_etu.png", 100000},
        {ITEMTYPE_HATS, 27, "cp_pipo1_etu.png", 0},
        {ITEMTYPE_HATS, 53, "Enosaanimeta_etu.png", 10000},
        {ITEMTYPE_HATS, 60, "ombra_vip_etu.png", 0},
        {ITEMTYPE_HEADS, 0, "paa1_etu_256.png", 0},
        {ITEMTYPE_HEADS, 28, "paa30_etu_256.png", 10000},
        {ITEMTYPE_HEADS, 47, "orc_f5_etu_256.png", 10000},
        {ITEMTYPE_HEADS, 102, "medieval_princess_head_etu_256.png", 0},
        {ITEMTYPE_HAIRS, 0, "tukka1_etu_256.png", 0},
        {ITEMTYPE_HAIRS, 10, "tukka3_etu_256.png", 20000},
        {ITEMTYPE_HAIRS, 35, "wtukka3_etu_256.png", 200},
        {ITEMTYPE_HAIRS, 55, "VD_PinkW_etu_256.png", 0},
        {ITEMTYPE_BODIES, 0, "hahmo_001.png", 0},
        {ITEMTYPE_BODIES, 43, "horror_body_horror001.png", 0},
        {ITEMTYPE_BODIES, 78, "ombra_hd_opera.png", 1},
        {ITEMTYPE_BODIES, 79, "ombra_vip.png", 0},
        {ITEMTYPE_ACCESSORIES, 0, "tyhja_etu_256.png", 0},
        {ITEMTYPE_ACCESSORIES, 9, "a5_etu_256.png", 30000},
        {ITEMTYPE_ACCESSORIES, 18, "robotworld_a14_etu_256.png", -1},
        {ITEMTYPE_ACCESSORIES, 65, "VD_heart_etu_256.png", 0},
        {ITEMTYPE_TAUNTS, 0, "", 0},
        {ITEMTYPE_TAUNTS, 5, "taunt6", 2000},
        {ITEMTYPE_TAUNTS, 10, "taunt11", 10000},
        {ITEMTYPE_GREETINGS, 0, "bubble_GoodGame.png", 0},
        {ITEMTYPE_GREETINGS, 19, "bye.png", 250},
        {ITEMTYPE_GREETINGS, 34, "new_speech9.png", 6000},
        {ITEMTYPE_BOMBS, 0, "bomb.png", 0},
        {ITEMTYPE_BOMBS, 20, "a_challenge_bomb.png", 20000},
        {ITEMTYPE_BOMBS, 38, "sapper_dragon1.png", 20000},
        {ITEMTYPE_BOMBS, 39, "sapper_dragon2.png", 20000},
        {ITEMTYPE_BOMBS, 40, "firstnew_bomb.png", 0},
        {ITEMTYPE_FLAGS, 0, "ui/flags3/default.png", 0},
        {ITEMTYPE_FLAGS, 203, "ui/flags3/a_challenge5.png", 0},
    };
    for (const auto& r : rows) {
        // isItemLocked hands the price back through its third argument. The start value -99 is in
        // no row, so a price that was never written cannot pass as a real 0 or -1.
        int price = -99;
        ITEMS::isItemLocked(r.type, r.id, price);
        EXPECT_EQ(ITEMS::getSprite(r.type, r.id, 1, false), r.sprite) << r.type << "/" << r.id;
        EXPECT_EQ(price, r.price) << r.type << "/" << r.id;
    }
    EXPECT_EQ(BODIES::getBodyAtlasFile(43), "horror_hahmot/horror_hahmo001.atlas");
    EXPECT_EQ(BODIES::getBodyAtlasFile(79), "hahmo_ombra_vip.atlas");
    // The accessory type is also the slot, 0 to 2, in which the accessory is worn.
    EXPECT_EQ(ACCESSORIES::getAccessoryType(29), 0);
    EXPECT_EQ(ACCESSORIES::getAccessoryType(22), 1);
    EXPECT_EQ(ACCESSORIES::getAccessoryType(64), 2);
    EXPECT_EQ(ACCESSORIES::getAccessoryType(65), 0);
    // Each entry is body id, finishes needed, victories needed. Body 16 is the one that asks for
    // victories, and body 17 asks for neither.
    const std::tuple<int, int, int> requirements[] = {{4, 3, 0}, {14, 20, 0}, {16, 0, 20}, {18, 50, 0}, {17, 0, 0}};
    for (const auto& [body, finish, win] : requirements) {
        EXPECT_EQ(ITEMS::getTournamentFinishRequirements(ITEMTYPE_BODIES, body), finish) << body;
        EXPECT_EQ(ITEMS::getTournamentVictoryRequirements(ITEMTYPE_BODIES, body), win) << body;
    }
    // Hat 4 shares its number with body 4, which needs 3 finishes. The 0 here shows that the
    // requirement depends on the kind as well as the id.
    EXPECT_EQ(ITEMS::getTournamentFinishRequirements(ITEMTYPE_HATS, 4), 0);
}

// Bad ids are replaced by a fallback that differs by kind: hats go to 1, bombs to 40, accessories
// to 29 and the others here to 0. Callers must not assume that a bad id becomes 0.
TEST_F(CatalogueTest, OutOfRangeIdsFallBack) {
    // One index check: the function, the bad id, the id it must return and the assertion text it
    // must log.
    struct FallbackCase {
        std::function<int(int)> check;
        int id, fallback;
        const char* assertion;  // null: no assertion
    };
    const FallbackCase cases[] = {
        {HATS::getIndex, 61, 1, "INVALID HAT INDEX."},
        {HATS::getIndex, -1, 1, "INVALID HAT INDEX."},
        {HEADS::getHeadIndex, 103, 0, "INVALID HEAD INDEX."},
        {HEADS::getHairIndex, 56, 0, "INVALID HAIR INDEX."},
        {BODIES::getIndex, 80, 0, "INVALID BODY INDEX."},
        {TAUNTS::getIndex, 11, 0, "INVALID TAUNT INDEX."},
        {BOMBS::getIndex, 41, 40, "INVALID BOMB INDEX."},
        {GREETINGS::getIndex, 35, 0, nullptr},
        {ACCESSORIES::getAccessoryIndex, 66, 29, nullptr},
        {ACCESSORIES::getAccessoryIndex, -7, 29, nullptr},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that a message from an earlier case cannot satisfy a
        // later one.
        engine::LogCapture log;
        EXPECT_EQ(c.check(c.id), c.fallback) << c.id;
        if (c.assertion) EXPECT_TRUE(log.contains(std::string("Assert failed: ") + c.assertion)) << c.assertion;
        else EXPECT_FALSE(log.contains("Assert failed")) << c.id;
    }
    engine::LogCapture log;
    // The sprite functions run the id through the same check: 1000 becomes bomb 40, and its
    // picture comes back. Bombs log this extra message as well.
    EXPECT_EQ(BOMBS::getBombSprite(1000), "firstnew_bomb.png");
    EXPECT_TRUE(log.contains("ERROR IN BOMBS, UNKNOWN BOMB USED!"));
    EXPECT_EQ(HATS::getHatSprite(61, 1, false), "hat_cap_etu.png");
    EXPECT_EQ(ACCESSORIES::getAccessorySprite(100, 1), "s3_etu_256.png");
    // Flags fall back to the default picture at both ends of the range.
    EXPECT_EQ(FLAGS::getFlagForId(206), "ui/flags3/default.png");
    EXPECT_EQ(FLAGS::getFlagForId(-1), "ui/flags3/default.png");
}

// The view number picks a suffix: 0 is _taka, 1 is _etu, 2 is _vasen and 3 is _oikea. Any other
// view, such as 4 or -1, gives the name without a suffix. Where the name ends in _256, the suffix
// goes in front of that part.
TEST_F(CatalogueTest, PictureNamesByView) {
    // Hat 0 has no picture, and its name must stay empty instead of turning into a bare suffix.
    EXPECT_EQ(HATS::getHatSprite(0, 1, false), "");
    // The last argument asks for the variant with hair. Hat 37 has one; hat 2 below does not and
    // returns its usual name even when asked.
    EXPECT_EQ(HATS::getHatSprite(37, 0, true), "cmp_hat1hair_taka.png");
    EXPECT_EQ(HATS::getHatSprite(37, 0, false), "cmp_hat1_taka.png");
    EXPECT_EQ(HATS::getHatSprite(2, 1, true), "hat_crown_etu.png");
    EXPECT_EQ(HATS::getHatSprite(2, 2, false), "hat_crown_vasen.png");
    EXPECT_EQ(HATS::getHatSprite(2, 3, false), "hat_crown_oikea.png");
    EXPECT_EQ(HATS::getHatSprite(2, 4, false), "hat_crown.png");
    EXPECT_EQ(HEADS::getHeadSprite(0, 0), "paa1_taka_256.png");
    EXPECT_EQ(HEADS::getHairSprite(1, 2), "tukka8_vasen_256.png");
    EXPECT_EQ(ACCESSORIES::getAccessorySprite(5, 3), "a1_oikea_256.png");
    EXPECT_EQ(HEADS::getHeadSprite(0, -1), "paa1_256.png");
    // Accessories by kind always give the front view.
    EXPECT_EQ(ITEMS::getSprite(ITEMTYPE_ACCESSORIES, 5, 0, false), "a1_etu_256.png");
    EXPECT_EQ(ITEMS::getSprite(ITEMTYPE_HATS, 37, 1, true), "cmp_hat1hair_etu.png");
    // Leaving out the last argument means without hair.
    EXPECT_EQ(ITEMS::getSprite(ITEMTYPE_HATS, 37, 1), "cmp_hat1_etu.png");
    // Bodies 65 and 72 use the skirt skeleton. An id out of range, like 500, ends up with the
    // ordinary one.
    EXPECT_EQ(BODIES::getBodyJsonFileFullPath(65), "characters/Hahmo_skirt.json");
    EXPECT_EQ(BODIES::getBodyJsonFileFullPath(72), "characters/Hahmo_skirt.json");
    EXPECT_EQ(BODIES::getBodyJsonFileFullPath(0), "characters/Hahmo.json");
    EXPECT_EQ(BODIES::getBodyJsonFileFullPath(500), "characters/Hahmo.json");
    EXPECT_EQ(BODIES::getBodyAtlasFile(0), "hahmo_orange.atlas");
    // Goes through all heads, so that a head wrongly added to the group in front is caught as well
    // as a missing one: the group is 90 to 94 and 101.
    for (int id = 0; id < HEADS::getAmountOfHeads(); ++id) {
        EXPECT_EQ(HEADS::shouldHeadBeInFrontOfCharacter(id), (id >= 90 && id <= 94) || id == 101) << id;
    }

    engine::LogCapture log;
    // Preset characters are whole costumes and have no single picture, so this kind counts as
    // unknown here.
    EXPECT_EQ(ITEMS::getSprite(ITEMTYPE_PRESET_CHARACTERS, 0, 1, false), "");
    EXPECT_TRUE(log.contains("Assert failed: unknown itemtype"));
}

// With nothing stored, the lock state comes from defaults. The cases sit on both sides of each
// border, for example heads 89 and 90 or 97 and 98, where an off-by-one error would show.
TEST_F(CatalogueTest, LockDefaultsOnAFreshStore) {
    struct LockCase {
        int type, id;
        bool locked;
    };
    const LockCase cases[] = {
        {ITEMTYPE_HATS, 0, false},        {ITEMTYPE_HATS, 1, true},         {ITEMTYPE_HATS, 59, true},
        {ITEMTYPE_HATS, 60, false},       {ITEMTYPE_TAUNTS, 0, false},      {ITEMTYPE_TAUNTS, 1, false},
        {ITEMTYPE_TAUNTS, 2, true},       {ITEMTYPE_GREETINGS, 1, false},   {ITEMTYPE_GREETINGS, 2, true},
        {ITEMTYPE_HAIRS, 1, false},       {ITEMTYPE_HAIRS, 2, true},        {ITEMTYPE_HAIRS, 25, false},
        {ITEMTYPE_HEADS, 0, false},       {ITEMTYPE_HEADS, 1, true},        {ITEMTYPE_HEADS, 3, false},
        {ITEMTYPE_HEADS, 7, false},       {ITEMTYPE_HEADS, 89, true},       {ITEMTYPE_HEADS, 90, false},
        {ITEMTYPE_HEADS, 97, false},      {ITEMTYPE_HEADS, 98, true},       {ITEMTYPE_BODIES, 1, false},
        {ITEMTYPE_BODIES, 2, true},       {ITEMTYPE_BODIES, 54, true},      {ITEMTYPE_BODIES, 55, false},
        {ITEMTYPE_BODIES, 57, false},     {ITEMTYPE_BODIES, 59, false},     {ITEMTYPE_BODIES, 60, true},
        {ITEMTYPE_BODIES, 78, true},      {ITEMTYPE_BODIES, 79, false},     {ITEMTYPE_BOMBS, 0, false},
        {ITEMTYPE_BOMBS, 1, true},        {ITEMTYPE_ACCESSORIES, 2, false}, {ITEMTYPE_ACCESSORIES, 3, true},
        {ITEMTYPE_FLAGS, 0, false},       {ITEMTYPE_FLAGS, 198, false},     {ITEMTYPE_FLAGS, 199, true},
        {ITEMTYPE_FLAGS, 203, true},      {ITEMTYPE_FLAGS, 204, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ITEMS::isItemLocked(c.type, c.id), c.locked) << c.type << "/" << c.id;

    // Always-free faces never read their key.
    store()->setBoolForKey("he95", true);
    // The stored value means "locked", so false frees the head. Head 1 is locked by default and
    // becomes free through this key alone.
    store()->setBoolForKey("he1", false);
    EXPECT_FALSE(HEADS::isHeadLocked(95));
    EXPECT_FALSE(HEADS::isHeadLocked(1));
}

// An unlock writes the lock key, sends one event and adds one reward log. All three must carry the
// id after the range check, not the id passed in.
TEST_F(CatalogueTest, UnlockingWritesTheLockAndReportsTheGrant) {
    // One unlock with its expected traces: the store key made of the kind's prefix and the id, the
    // checked id, the event text and the reward type. The event text is the reward type, a
    // full-width colon and the checked id.
    struct UnlockCase {
        int type, id;
        const char* key;
        int checkedId;
        const char* event;
        const char* rewardType;
    };
    const UnlockCase cases[] = {
        {ITEMTYPE_HATS, 5, "h5", 5, "玩家购买帽子ID：5", "玩家购买帽子ID"},
        {ITEMTYPE_TAUNTS, 3, "t3", 3, "玩家购买嘲讽ID：3", "玩家购买嘲讽ID"},
        {ITEMTYPE_GREETINGS, 12, "g12", 12, "玩家购买问候ID：12", "玩家购买问候ID"},
        {ITEMTYPE_HAIRS, 7, "ha7", 7, "玩家购买头发ID：7", "玩家购买头发ID"},
        {ITEMTYPE_HEADS, 9, "he9", 9, "玩家购买面部ID：9", "玩家购买面部ID"},
        {ITEMTYPE_BODIES, 10, "bb10", 10, "玩家购买躯干ID：10", "玩家购买躯干ID"},
        {ITEMTYPE_BOMBS, 2, "bt2", 2, "玩家购买炸弹ID：2", "玩家购买炸弹ID"},
        {ITEMTYPE_ACCESSORIES, 30, "ac30", 30, "玩家购买配饰ID：30", "玩家购买配饰ID"},
        // An out-of-range id unlocks and reports the fallback item.
        {ITEMTYPE_HATS, 61, "h1", 1, "玩家购买帽子ID：1", "玩家购买帽子ID"},
    };
    for (const auto& c : cases) {
        ITEMS::setItemLocked(c.type, c.id, false);
        // Reads the key as text to make sure that "false" was actually written. A missing key
        // could also read as false through a bool getter.
        EXPECT_EQ(store()->getStringForKey(c.key), "false") << c.key;
        // back() is the entry of the call just made, since each unlock adds to the end of the
        // list.
        EXPECT_EQ(bridge()->events().back(), c.event);
        const auto& log = reports()->rewardLogs().back();
        EXPECT_EQ(log.rewardType, c.rewardType);
        EXPECT_EQ(log.rewardCount, 1);
        EXPECT_EQ(log.rewardCode, c.checkedId);
        EXPECT_EQ(log.reqType, "装扮界面");
    }
    // Reads the locks again after a restart, which shows that they were saved. Hat 61 passes too,
    // because the read goes to fallback hat 1 just as the write did.
    restart();
    for (const auto& c : cases) EXPECT_FALSE(ITEMS::isItemLocked(c.type, c.id)) << c.key;

    // Locking is not reported; flags and unknown kinds change nothing.
    ITEMS::setItemLocked(ITEMTYPE_HATS, 5, true);
    // Flag locks follow from challenge levels and are not stored, so this call has nothing to
    // write and flag 201 stays locked.
    ITEMS::setItemLocked(ITEMTYPE_FLAGS, 201, false);
    engine::LogCapture log;
    ITEMS::setItemLocked(7, 1, false);
    EXPECT_TRUE(log.contains("Assert failed: unknown itemtype"));
    EXPECT_TRUE(HATS::isHatLocked(5));
    EXPECT_TRUE(FLAGS::isFlagLocked(201));
    // The lists start empty after restart(), so they would hold only what the three calls above
    // reported, and that must be nothing.
    EXPECT_TRUE(bridge()->events().empty());
    EXPECT_TRUE(reports()->rewardLogs().empty());
}

// Flag 199 needs level 1, flag 200 level 2 and so on up to flag 203 with level 5. The better of
// the two challenge levels counts, whichever challenge it comes from.
TEST_F(CatalogueTest, ChallengeFlagsUnlockWithEitherChallengeLevel) {
    auto* p = profile();
    p->setProperty(PD::HORROR_CHALLENGE_POINTS, 2000, false);  // level 2
    EXPECT_FALSE(FLAGS::isFlagLocked(199));
    EXPECT_FALSE(FLAGS::isFlagLocked(200));
    EXPECT_TRUE(FLAGS::isFlagLocked(201));
    // Levels are not added together: 2 and 3 would make 5 and free flag 203, but here even flag
    // 202 stays locked.
    p->setProperty(PD::PRESIDENT_CHALLENGE_POINTS, 5000, false);  // level 3
    EXPECT_FALSE(FLAGS::isFlagLocked(201));
    EXPECT_TRUE(FLAGS::isFlagLocked(202));
    p->setProperty(PD::HORROR_CHALLENGE_POINTS, 20000, false);  // level 5
    EXPECT_FALSE(FLAGS::isFlagLocked(203));
}

// Maps ids to pictures and codes, and codes back to ids. A flag may have its own code and still
// use the default picture, as 57 does.
TEST_F(CatalogueTest, FlagCodes) {
    EXPECT_EQ(FLAGS::getFlagForId(57), "ui/flags3/default.png");
    EXPECT_EQ(FLAGS::getFlagForId(201), "ui/flags3/a_challenge3.png");
    EXPECT_EQ(FLAGS::getCountryCodeForId(199), "a_challenge1");
    // The way back is not always the same: flag 205 gives the code "default", while looking up
    // "default" gives 0 and only "PS" leads to 205.
    EXPECT_EQ(FLAGS::getCountryCodeForId(205), "default");
    // Lookup ignores upper and lower case. Unknown and empty codes give -1, which must be checked
    // before it is used as an id.
    const std::pair<const char*, int> lookups[] = {{"FI", 57},          {"fi", 57},  {"default", 0}, {"bf", 16},
                                                   {"a_challenge3", 201}, {"PS", 205}, {"zz", -1},     {"", -1}};
    for (const auto& [code, id] : lookups) {
        EXPECT_EQ(FLAGS::getIndexForCountryCodeOrNegativeIfNotFound(code), id) << code;
    }
}

// Scores are tested just below and on the borders: 49 is rank 1 and 50 is rank 2. Negative scores
// stay at rank 1 and huge ones at rank 20.
TEST_F(CatalogueTest, RankLadder) {
    const std::pair<int, int> scores[] = {{-5, 1},      {0, 1},        {49, 1},       {50, 2},
                                          {199, 2},     {200, 3},      {3999, 6},     {4000, 7},
                                          {7499, 7},     {7500, 8},     {1499999, 19}, {1500000, 20},
                                          {1999999, 20}, {2000000, 20},
                                          {INT_MAX, 20}};
    for (const auto& [score, rank] : scores) EXPECT_EQ(RANKS::getRankForScore(score), rank) << score;
    EXPECT_EQ(RANKS::getScoreRequiredForRank(0), -1);
    // The value for a rank is the score at which it ends, not where it begins: rank 1 gives 50,
    // the first score of rank 2.
    EXPECT_EQ(RANKS::getScoreRequiredForRank(1), 50);
    EXPECT_EQ(RANKS::getScoreRequiredForRank(10), 25000);
    // Rank 20 begins at 1500000, yet its own value is 2000000. Reaching that score does not lead
    // to a rank 21.
    EXPECT_EQ(RANKS::getScoreRequiredForRank(20), 2000000);
    EXPECT_EQ(RANKS::getScoreRequiredForRank(21), -1);
    EXPECT_EQ(RANKS::getRankIconForRank(20), "ranks/rank20.png");
    // Ranks outside 1 to 20 get three different answers: the icon of rank 1, an empty name and a
    // score of -1.
    EXPECT_EQ(RANKS::getRankIconForRank(0), "ranks/rank1.png");
    EXPECT_EQ(RANKS::getRankIconForRank(21), "ranks/rank1.png");
    EXPECT_EQ(RANKS::getRankNameForRank(5), "rank5");
    EXPECT_EQ(RANKS::getRankNameForRank(21), "");
    // Compares the ranks of two scores, not the scores: 49 and 50 lie on different sides of a
    // border, while 50 and 199 are both rank 2.
    EXPECT_TRUE(RANKS::isRankDifferent(49, 50));
    EXPECT_FALSE(RANKS::isRankDifferent(50, 199));
    EXPECT_FALSE(RANKS::isRankDifferent(3000000, 2000000));
}

// Darkness 0.5 leaves the colour alone. Below that each channel is multiplied by twice the
// darkness, so 0.25 turns 200 into 100. Above it the channel moves toward 255: 0.75 goes half way,
// 200 + 55 * 0.5 = 227.5, cut down to 227. Values outside 0 to 1 act like the nearest end. Despite
// its name, a higher value gives a lighter colour.
TEST_F(CatalogueTest, DarknessScalesTowardBlackOrWhite) {
    struct DarkCase {
        engine::Color3B in;
        float darkness;
        engine::Color3B out;
    };
    const DarkCase cases[] = {
        {{200, 100, 0}, 0.75f, {227, 177, 127}}, {{200, 100, 0}, 0.5f, {200, 100, 0}},
        {{200, 100, 0}, 0.25f, {100, 50, 0}},    {{200, 100, 0}, 0.f, {0, 0, 0}},
        {{200, 100, 0}, 1.f, {255, 255, 255}},   {{200, 100, 0}, 3.f, {255, 255, 255}},
        {{200, 100, 0}, -1.f, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HEADS::getRealColorUsingDarknessValue(c.in, c.darkness), c.out) << c.darkness;
    }
}

TEST_F(CatalogueTest, ColoursAreStoredAndReadBackInRange) {
    // The chosen colour and its darkness are stored separately and combined on reading. The
    // original can therefore be read back unchanged even when, as for slot 1 below, darkness 0
    // makes the real colour black.
    HEADS::setHairColor({200, 100, 0}, 0.75f);
    ACCESSORIES::setAccessoryColor(1, {10, 20, 30}, 0.f);
    restart();
    EXPECT_EQ(HEADS::getRealHairColor(), engine::Color3B(227, 177, 127));
    EXPECT_EQ(ACCESSORIES::getOriginalAccessoryColor(1), engine::Color3B(10, 20, 30));
    EXPECT_EQ(ACCESSORIES::getRealAccessoryColor(1), engine::Color3B(0, 0, 0));
    // Slot 0 was never set, and an unset colour reads as white.
    EXPECT_EQ(ACCESSORIES::getRealAccessoryColor(0), engine::Color3B(255, 255, 255));

    // Damaged stored values are brought into range.
    store()->setIntegerForKey("har", 300);
    store()->setIntegerForKey("hag", -4);
    store()->setFloatForKey("hadark", 7.f);
    // 300 becomes 255 and -4 becomes 0. Blue was not damaged; it is the 0 stored by setHairColor
    // above.
    EXPECT_EQ(HEADS::getOriginalHairColor(), engine::Color3B(255, 0, 0));
    EXPECT_FLOAT_EQ(HEADS::getHairColorDarknessValueFromZeroToOne(), 1.f);

    engine::LogCapture log;
    // An accessory slot that does not exist is treated as slot 0 after the assertion is logged.
    EXPECT_EQ(ACCESSORIES::getOriginalAccessoryColor(5), ACCESSORIES::getOriginalAccessoryColor(0));
    EXPECT_TRUE(log.contains("Assert failed: !?!?!?!?"));
}

// The last argument of the setters decides whether the profile is saved at once. Without a saving
// call, the items set with false would not outlast the restart.
TEST_F(CatalogueTest, ActiveItemsLiveInTheProfile) {
    HATS::setActiveHat(12, false);
    TAUNTS::setActiveTaunt(4, false);
    HEADS::setActiveHead(20, false);
    BODIES::setActiveBody(8, false);
    ACCESSORIES::setActiveAccessory(6, false);  // a slot-1 accessory
    ACCESSORIES::setActiveAccessory(34, false);
    BOMBS::setActiveBomb(3);  // flushes everything above with it
    HEADS::setActiveHair(9, false);  // always flushes
    restart();
    EXPECT_EQ(ITEMS::getActiveItem(ITEMTYPE_HATS), 12);
    EXPECT_EQ(ITEMS::getActiveItem(ITEMTYPE_TAUNTS), 4);
    EXPECT_EQ(ITEMS::getActiveItem(ITEMTYPE_HEADS), 20);
    EXPECT_EQ(ITEMS::getActiveItem(ITEMTYPE_HAIRS), 9);
    EXPECT_EQ(ITEMS::getActiveItem(ITEMTYPE_BODIES), 8);
    EXPECT_EQ(ITEMS::getActiveItem(ITEMTYPE_BOMBS), 3);
    EXPECT_EQ(ITEMS::getActiveItem(ITEMTYPE_GREETINGS), 0);
    // Three accessories are active at the same time, one in each slot, so the general getter has
    // no single answer and returns -1. The slots are read with getActiveAccessory.
    EXPECT_EQ(ITEMS::getActiveItem(ITEMTYPE_ACCESSORIES), -1);
    // Nothing was put into slot 0, so it keeps its default. Accessories 6 and 34 found slots 1 and
    // 2 by their type, as the setter takes no slot.
    EXPECT_EQ(ACCESSORIES::getActiveAccessory(0), 0);
    EXPECT_EQ(ACCESSORIES::getActiveAccessory(1), 6);
    EXPECT_EQ(ACCESSORIES::getActiveAccessory(2), 34);

    ITEMS::setActiveItem(ITEMTYPE_FLAGS, 57);
    // Setting works through the general function although reading does not, because accessory 29
    // itself tells that it belongs to slot 0.
    ITEMS::setActiveItem(ITEMTYPE_ACCESSORIES, 29);
    ITEMS::setActiveItem(ITEMTYPE_GREETINGS, 5);
    EXPECT_EQ(FLAGS::getActiveFlag(), 57);
    EXPECT_EQ(ACCESSORIES::getActiveAccessory(0), 29);
    // A bad active hat reads as 0, no hat, and not as the 1 that HATS::getIndex gives for a bad
    // id.
    HATS::setActiveHat(-3, false);
    EXPECT_EQ(HATS::getActiveHat(), 0);
}

// Covers ids that no longer fit, such as those just past the end of a table (hair 56, body 80,
// bomb 41, flag 206) and negative ones.
TEST_F(CatalogueTest, StoredActiveIdsOutOfRangeGiveTheDefaultItem) {
    const std::pair<const char*, int> damaged[] = {{"PD9", 999}, {"PD10", 11},  {"PD17", -5}, {"PD18", 56},
                                                   {"PD23", 80}, {"PD26", 41}, {"PD33", 206}, {"PD46", 5},
                                                   {"PD47", 66}, {"PD48", -1}};
    for (const auto& [key, value] : damaged) store()->setIntegerForKey(key, value);
    // The store was changed behind the profile's back, so the profile has to read it again before
    // the getters can see the damaged values.
    profile()->refreshFromUserData();
    const CostumeIDs costume = ITEMS::getActiveCostume();
    // A default CostumeIDs is what a player with no usable choices wears, so this one comparison
    // covers hat, head, hair, body, accessories and colours.
    EXPECT_EQ(costume, CostumeIDs());
    // The default taunt is 1, not 0 as for the other kinds checked here.
    EXPECT_EQ(TAUNTS::getActiveTaunt(), 1);
    EXPECT_EQ(BOMBS::getActiveBomb(), 0);
    EXPECT_EQ(FLAGS::getActiveFlag(), 0);
    engine::LogCapture log;
    EXPECT_EQ(ACCESSORIES::getActiveAccessory(3), 0);
    EXPECT_TRUE(log.contains("Assert failed: MISSING TYPE?!?!?!"));
}

// An active item that is locked goes back to its kind's default, while a free or unlocked one
// stays. The mix of both shows that the check does not simply reset everything.
TEST_F(CatalogueTest, LockedActiveItemsAreReset) {
    HATS::setActiveHat(5, false);            // locked
    TAUNTS::setActiveTaunt(4, false);        // locked
    BODIES::setActiveBody(57, false);        // free
    FLAGS::setActiveFlag(201);               // locked challenge flag
    ACCESSORIES::setActiveAccessory(30, false);  // locked, but accessories are not checked
    HEADS::setActiveHair(3, true);
    // Hair 3 is unlocked by hand, so the check has to follow the stored lock and leave it on.
    HEADS::setHairLocked(3, false, true);
    engine::LogCapture log;
    ITEMS::checkAllActiveItemsAreUnlocked();
    // The message names the kind and the id that was dropped; type 0 is the hats.
    EXPECT_TRUE(log.contains("MainMenuStart reseting active item of type: 0, was index: 5"));
    EXPECT_EQ(HATS::getActiveHat(), 0);
    EXPECT_EQ(TAUNTS::getActiveTaunt(), 1);
    EXPECT_EQ(BODIES::getActiveBody(), 57);
    EXPECT_EQ(FLAGS::getActiveFlag(), 0);
    EXPECT_EQ(HEADS::getActiveHair(), 3);
    EXPECT_EQ(ACCESSORIES::getActiveAccessory(0), 30);
}

// The costume carries finished colours with the darkness already worked in, so code that draws it
// must not apply darkness again.
TEST_F(CatalogueTest, ActiveCostumeAppliesDarkness) {
    HATS::setActiveHat(2, false);
    HEADS::setActiveHead(4, false);
    HEADS::setActiveHair(6, false);
    BODIES::setActiveBody(7, false);
    ACCESSORIES::setActiveAccessory(33, false);
    HEADS::setHairColor({200, 100, 0}, 0.25f);
    ACCESSORIES::setAccessoryColor(2, {200, 100, 0}, 0.75f);
    const CostumeIDs c = ITEMS::getActiveCostume();
    EXPECT_EQ(c.hat, 2);
    EXPECT_EQ(c.head, 4);
    EXPECT_EQ(c.hair, 6);
    EXPECT_EQ(c.body, 7);
    EXPECT_EQ(c.accessory[0], 33);
    // Slots 1 and 2 were not set and show their defaults, accessories 1 and 2. Each slot's default
    // is the accessory with the slot's own number.
    EXPECT_EQ(c.accessory[1], 1);
    EXPECT_EQ(c.accessory[2], 2);
    EXPECT_EQ(c.hairColor, engine::Color3B(100, 50, 0));
    EXPECT_EQ(c.accessoryColor[0], engine::Color3B(255, 255, 255));
    // The colour belongs to the slot and not to the accessory: slot 2 has its colour although only
    // the default accessory is in it.
    EXPECT_EQ(c.accessoryColor[2], engine::Color3B(227, 177, 127));
}

// Preset 0 is the same as a default costume. The five president costumes are not a table of their
// own but presets 33 to 37, so moving those rows would change both lists.
TEST_F(CatalogueTest, PresetCostumes) {
    EXPECT_EQ(ITEMS::getPresetCostume(0), CostumeIDs());
    const CostumeIDs p1 = ITEMS::getPresetCostume(1);
    EXPECT_EQ(p1.hat, 15);
    EXPECT_EQ(p1.head, 22);
    EXPECT_EQ(p1.hair, 3);
    EXPECT_EQ(p1.hairColor, engine::Color3B(78, 53, 25));
    EXPECT_EQ(p1.body, 13);
    const CostumeIDs p25 = ITEMS::getPresetCostume(25);
    EXPECT_EQ(p25.accessory[2], 38);
    const CostumeIDs p35 = ITEMS::getPresetCostume(35);
    EXPECT_EQ(p35.accessory[0], 65);
    EXPECT_EQ(p35.accessoryColor[0], engine::Color3B(255, 45, 70));
    // A preset that gives a colour for one accessory leaves the other slots white.
    EXPECT_EQ(p35.accessoryColor[1], engine::Color3B(255, 255, 255));
    const CostumeIDs p38 = ITEMS::getPresetCostume(38);
    EXPECT_EQ(p38.hat, 60);
    EXPECT_EQ(p38.body, 79);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ITEMS::getPresidentCostume(i), ITEMS::getPresetCostume(33 + i)) << i;

    engine::LogCapture log;
    // A bad preset id falls back to preset 0, but a bad president id falls back to the first
    // president, preset 33. The count below makes sure that each call logs the assertion once.
    EXPECT_EQ(ITEMS::getPresetCostume(39), ITEMS::getPresetCostume(0));
    EXPECT_EQ(ITEMS::getPresidentCostume(5), ITEMS::getPresetCostume(33));
    EXPECT_EQ(log.count("Assert failed: INVALID PRESET COSTUME INDEX."), 2u);

    // Every preset names items that exist, with accessories in their own slots.
    for (int i = 0; i < COSTUMES::getAmountOfPresetCostumes(); ++i) {
        // This sweep protects hand-written preset rows: an id past the end of a table, or an
        // accessory placed in another type's slot, fails here with the preset number.
        const CostumeIDs c = ITEMS::getPresetCostume(i);
        EXPECT_LT(c.hat, HATS::getAmountOfHats());
        EXPECT_LT(c.head, HEADS::getAmountOfHeads());
        EXPECT_LT(c.hair, HEADS::getAmountOfHairs());
        EXPECT_LT(c.body, BODIES::getAmountOfBodies());
        for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(ACCESSORIES::getAccessoryType(c.accessory[slot]), slot) << i;
    }
}

// The theme is found from the beginning of the picture name. A bare prefix is not enough: "hw_"
// gives 0 and "hw_x" gives 1. Prefixes that start alike must stay apart, as robot_ (12) and
// robotworld_ (15) do, and so must ombra_hd (21) and ombra_vip (23).
TEST_F(CatalogueTest, ThemePacksByPictureName) {
    const std::pair<const char*, int> names[] = {
        {"hw_", 0},           {"hw_x", 1},          {"ar_5_etu.png", 2},      {"cp_pipo1_etu.png", 3},
        {"sp_1", 4},          {"orc_", 0},          {"orc_h1", 5},            {"robot_bomb.png", 12},
        {"cmp_bomb.png", 6},  {"nfl_bomb1.png", 7}, {"horror_bomb.png", 8},   {"pressa_president1", 13},
        {"quest_", 0},        {"quest_x", 0},       {"quest_bomb.png", 14},   {"robotworld_hockey", 15},
        {"medieval_bomb", 16}, {"xm_bomb1.png", 17}, {"VD_Rose_bomb.png", 18}, {"FR_bomb.png", 19},
        {"QD_bomb.png", 20},  {"ombra_hd_opera.png", 21}, {"firstnew_bomb.png", 22}, {"ombra_vip", 23},
        {"bomb.png", 0},      {"", 0},
    };
    for (const auto& [name, theme] : names) EXPECT_EQ(ITEMS::getThemePackOfItem(name), theme) << name;
    // With a kind and an id, the theme comes from the item's picture: hat 60 is ombra_vip_etu.png
    // and therefore theme 23. Renaming a picture can move its item to another theme.
    EXPECT_EQ(ITEMS::getThemePackOfItem(ITEMTYPE_HATS, 60), 23);
    EXPECT_EQ(ITEMS::getThemePackOfItem(ITEMTYPE_BODIES, 78), 21);
    EXPECT_EQ(ITEMS::getThemePackOfItem(ITEMTYPE_HATS, 59), 0);
    EXPECT_EQ(ITEMS::getThemePackOfItem(ITEMTYPE_GREETINGS, 25), 14);
    EXPECT_EQ(ITEMS::getNameOfThemeInXML(1), "halloweenpack");
    EXPECT_EQ(ITEMS::getNameOfThemeInXML(15), "themerobotworld");
    EXPECT_EQ(ITEMS::getNameOfThemeInXML(23), "vippack");
    // Theme numbers have gaps. 9 has no name, just like 0, which stands for no theme, and both
    // give an empty string.
    EXPECT_EQ(ITEMS::getNameOfThemeInXML(9), "");
    EXPECT_EQ(ITEMS::getNameOfThemeInXML(0), "");

    EXPECT_EQ(ITEMS::getSeasonalScoreRequirements(ITEMTYPE_GREETINGS, 34), 0);
    // Greeting 25 asks for a seasonal score of 20000 and, as checked below, cannot be bought with
    // coins. Bomb 26 is a prize item too, but asks for no score.
    EXPECT_EQ(ITEMS::getSeasonalScoreRequirements(ITEMTYPE_GREETINGS, 25), 20000);
    EXPECT_EQ(ITEMS::getSeasonalScoreRequirements(ITEMTYPE_BOMBS, 26), 0);
    EXPECT_TRUE(GREETINGS::canGreetingBeBoughtWithCoins(0));
    EXPECT_FALSE(GREETINGS::canGreetingBeBoughtWithCoins(25));
}

TEST_F(CatalogueTest, PrizeItems) {
    // The complete list of prize items as pairs of kind and id. A new prize has to be added here,
    // because the loop below expects false for every other item.
    const std::set<std::pair<int, int>> prizes = {{ITEMTYPE_BOMBS, 26},     {ITEMTYPE_BOMBS, 28},
                                                  {ITEMTYPE_GREETINGS, 25}, {ITEMTYPE_HATS, 47},
                                                  {ITEMTYPE_HATS, 48},      {ITEMTYPE_ACCESSORIES, 18},
                                                  {ITEMTYPE_ACCESSORIES, 20}};
    // The nine kinds of single items. 7 is not a kind, and the two costume kinds are left out.
    for (int type : {0, 1, 2, 3, 4, 5, 6, 8, 9}) {
        for (int id = 0; id < ITEMS::getAmount(type); ++id) {
            EXPECT_EQ(ITEMS::isPrizeItem(type, id), prizes.count({type, id}) == 1) << type << "/" << id;
        }
    }
}

// Each rule is compared with the full set of bombs it holds for, so a bomb that gains a property
// by mistake fails as surely as one that loses it.
TEST_F(CatalogueTest, BombBlastRules) {
    using Rule = bool (*)(int);
    // Builds a set from ranges that include both ends: {2, 4} gives 2, 3 and 4, and {1, 1} gives
    // just 1.
    auto ids = [](std::initializer_list<std::pair<int, int>> ranges) {
        std::set<int> s;
        for (const auto& [a, b] : ranges)
            for (int i = a; i <= b; ++i) s.insert(i);
        return s;
    };
    // All 41 bombs. A new bomb stays untested until this range is widened.
    const std::set<int> all = ids({{0, 40}});
    // Describes a rule by its exceptions, for rules that hold for nearly every bomb.
    auto allBut = [&](std::set<int> except) {
        std::set<int> s;
        for (int i : all)
            if (!except.count(i)) s.insert(i);
        return s;
    };
    // Bombs 11 and 12 destroy none of the four targets, and 11 stuns players instead. Bomb 28
    // spares only walls. Bomb 19 is in both ghost lists, so destroying and blocking ghosts do not
    // exclude each other.
    const std::pair<Rule, std::set<int>> rules[] = {
        {BOMBS::PROPERTIES::shouldBombDestroyWalls, allBut({11, 12, 28})},
        {BOMBS::PROPERTIES::shouldBombDestroyItems, allBut({11, 12})},
        {BOMBS::PROPERTIES::shouldBombDestroyPlayers, allBut({11, 12})},
        {BOMBS::PROPERTIES::shouldBombDestroyOtherBombs, allBut({11, 12})},
        {BOMBS::PROPERTIES::shouldBombShowEffectOnUndestroyableWalls, {11, 12, 29}},
        {BOMBS::PROPERTIES::shouldBombStunPlayers, {11}},
        {BOMBS::PROPERTIES::shouldBombDestroyGhosts, ids({{2, 4}, {6, 9}, {13, 15}, {19, 23}, {30, 32}})},
        {BOMBS::PROPERTIES::shouldBombBlockGhosts, ids({{1, 1}, {5, 5}, {16, 19}, {33, 34}})},
        {BOMBS::PROPERTIES::isSpecialBomb, {10, 11, 12, 24, 25, 29}},
    };
    for (size_t r = 0; r < std::size(rules); ++r) {
        std::set<int> got;
        for (int i : all)
            if (rules[r].first(i)) got.insert(i);
        EXPECT_EQ(got, rules[r].second) << "rule " << r;
    }
    EXPECT_FLOAT_EQ(BOMBS::getBombDuration(0), 3.5f);
    // Being special does not change the duration: bomb 29 burns as long as bomb 0.
    EXPECT_FLOAT_EQ(BOMBS::getBombDuration(29), 3.5f);
}

TEST_F(CatalogueTest, DisplayOrders) {
    // How many items the display order of each kind contains. This can be less than the table
    // holds: 32 of 41 bombs and 97 of 103 heads are listed, while hairs and flags are listed in
    // full.
    const std::pair<int, int> visible[] = {{ITEMTYPE_HATS, 60},  {ITEMTYPE_TAUNTS, 10}, {ITEMTYPE_GREETINGS, 34},
                                           {ITEMTYPE_HAIRS, 56}, {ITEMTYPE_HEADS, 97},  {ITEMTYPE_BODIES, 79},
                                           {ITEMTYPE_BOMBS, 32}, {ITEMTYPE_FLAGS, 206}};
    for (const auto& [type, count] : visible) {
        EXPECT_EQ(ITEM_ORDERS::getAmountOfVisibleItems(type), count) << type;
        std::set<int> seen;
        for (int pos = 0; pos < count; ++pos) {
            const int id = ITEM_ORDERS::getItemByOrderNo(type, pos);
            EXPECT_GE(id, 0) << type << "@" << pos;
            EXPECT_LT(id, ITEMS::getAmount(type)) << type << "@" << pos;
            seen.insert(id);
        }
        // As many different ids as positions means that no item is listed twice.
        EXPECT_EQ(seen.size(), static_cast<size_t>(count)) << type;
        // A position before the first or after the last gives -1, which is no valid id, so callers
        // have to check for it.
        EXPECT_EQ(ITEM_ORDERS::getItemByOrderNo(type, count), -1) << type;
        EXPECT_EQ(ITEM_ORDERS::getItemByOrderNo(type, -1), -1) << type;
    }
    // Each entry is kind, position and the id expected there. Position and id are different
    // numbers: hat position 2 shows hat 16.
    const std::tuple<int, int, int> positions[] = {
        {ITEMTYPE_HATS, 2, 16},     {ITEMTYPE_HATS, 59, 60},     {ITEMTYPE_TAUNTS, 6, 8},
        {ITEMTYPE_GREETINGS, 33, 25}, {ITEMTYPE_HAIRS, 0, 25},   {ITEMTYPE_HEADS, 1, 95},
        {ITEMTYPE_HEADS, 96, 102},  {ITEMTYPE_BODIES, 40, 42},   {ITEMTYPE_BOMBS, 10, 13},
        {ITEMTYPE_FLAGS, 71, 204},  {ITEMTYPE_FLAGS, 205, 203},
    };
    for (const auto& [type, pos, id] : positions) EXPECT_EQ(ITEM_ORDERS::getItemByOrderNo(type, pos), id);
    // The costume kinds have no order of their own, so the position is the id.
    EXPECT_EQ(ITEM_ORDERS::getItemByOrderNo(ITEMTYPE_PRESET_CHARACTERS, 7), 7);
    EXPECT_EQ(ITEM_ORDERS::getItemByOrderNo(ITEMTYPE_PRESIDENT_CHARACTERS, 3), 3);

    engine::LogCapture log;
    // Unlike the other kinds, a preset position past the end is logged and then returned as it is,
    // not turned into -1.
    EXPECT_EQ(ITEM_ORDERS::getItemByOrderNo(ITEMTYPE_PRESET_CHARACTERS, 39), 39);
    EXPECT_TRUE(log.contains("Assert failed: INVALID INDEX FOR PRESET COSTUMES"));
    // Accessories are ordered for each slot, so this general function cannot serve them. It logs
    // the assertion and returns 0, which looks like a real id.
    EXPECT_EQ(ITEM_ORDERS::getItemByOrderNo(ITEMTYPE_ACCESSORIES, 0), 0);
    EXPECT_TRUE(log.contains("Assert failed: accessoryt ei mee tätä kautta kun erilaisia!"));
    EXPECT_EQ(ITEM_ORDERS::getItemByOrderNo(7, 0), 0);
    EXPECT_TRUE(log.contains("Assert failed: unknown itemtype"));
}

TEST_F(CatalogueTest, RandomAccessoryComesFromTheSlotsList) {
    // A fixed seed makes the draws the same on every run.
    RandomEngine::init(7);
    // Slot 1 has 19 accessories but only 18 in its list, because accessory 5 is left out.
    const size_t listSizes[] = {21, 18, 26};
    for (int slot = 0; slot < 3; ++slot) {
        std::set<int> seen;
        // Even for the longest list, 400 draws give about 15 per id on average, enough for every
        // id to turn up and for the size check below to hold.
        for (int i = 0; i < 400; ++i) {
            const int id = ITEM_ORDERS::getRandomAccessoryIdForAccessoryType(slot);
            EXPECT_EQ(ACCESSORIES::getAccessoryType(id), slot) << id;
            seen.insert(id);
        }
        EXPECT_EQ(seen.size(), listSizes[slot]) << slot;
        EXPECT_EQ(seen.count(5), 0u);  // accessory 5 is not in the slot-1 list
    }
}

// The version goes up to 1 on the first call and is still there after a restart, so the function
// saves it without help from the test.
TEST_F(CatalogueTest, ItemIndexVersionIsRaisedOnce) {
    ITEMS::moveIndexesToNewVersionIfNeeded();
    EXPECT_EQ(profile()->getProperty(PD::ITEM_INDEX_VERSION), 1);
    restart();
    EXPECT_EQ(profile()->getProperty(PD::ITEM_INDEX_VERSION), 1);
    // A version already higher than 1 must stay as it is; the step only ever raises the number.
    profile()->setProperty(PD::ITEM_INDEX_VERSION, 4, false);
    ITEMS::moveIndexesToNewVersionIfNeeded();
    EXPECT_EQ(profile()->getProperty(PD::ITEM_INDEX_VERSION), 4);
}

}  // namespace
}  // namespace wardrobetest
