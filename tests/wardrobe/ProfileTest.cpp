/*
 * Checks the player's stored profile: its defaults, the exact keys and texts it writes, the limits
 * on coins, score and names, and the locks that packs and the account reset change. The tests act
 * through the profile object and the static catalogue classes, then look at the result through the
 * same getters, the raw store, the recorded reports or the bridge's events. The profile keeps its
 * own copy of the numbered properties, so a direct write to the store shows there only after a
 * refresh or a restart. A restart loses what was not flushed, and after one the tests fetch the
 * profile again instead of using an earlier pointer.
 */
#include <climits>
#include <fstream>
#include <functional>
#include <regex>
#include <vector>

#include "engine/Log.h"
#include "framework/RandomEngine.h"
#include "tests/wardrobe/WardrobeFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/ItemType.h"
#include "wardrobe/OmbraActivityData.h"

namespace wardrobetest {
namespace {

using ProfileTest = WardrobeTest;

TEST_F(ProfileTest, FreshStoreGivesTheDefaultProfile) {
    auto* p = profile();
    for (int i = 0; i < PD::PROPERTY_AMOUNT; ++i) {
        // The defaults other than 0 belong to the coins (0), the active taunt (10), two accessory
        // slots (47 and 48) and the tile set choice (38). There -1 means that nothing was chosen
        // yet, because 0 already stands for the old tile set.
        int expected = 0;
        if (i == 0) expected = 2000;
        if (i == 10 || i == 47) expected = 1;
        if (i == 38) expected = -1;
        if (i == 48) expected = 2;
        EXPECT_EQ(p->getProperty(i), expected) << "property " << i;
    }
    EXPECT_EQ(p->getCoins(), 2000);
    EXPECT_FALSE(p->hasUserChosenTileset());
    EXPECT_FALSE(p->isOldTileSetInUse());
    // Property 2 is kept inverted: its default 0 means ads are on, and switching them off writes
    // 1.
    EXPECT_TRUE(p->isAdsEnabled());
    EXPECT_TRUE(p->getJoystickFollowsFinger());
    EXPECT_TRUE(p->getUseDefaultJoystick());
    EXPECT_FALSE(p->getShouldFlipJoysticks());
    EXPECT_EQ(p->getOnlineAccountType(), 10);
    EXPECT_EQ(p->getOnlineAccountUserSex(), 0);
    EXPECT_EQ(p->getcheckVideoTime(), "0");
    EXPECT_EQ(p->getCurrentDate(), "0");
    EXPECT_TRUE(p->isOpenGuide());
    EXPECT_TRUE(p->ischeckVideoShopPlay());
    EXPECT_TRUE(p->isPopupTodayRewardView());
    EXPECT_EQ(p->getOldPrivateRoomJoinPassword(), "");
    // With no version stored, the one the host hands over through the bridge is the answer. It is
    // not saved on the way, as the check for an empty store below shows.
    bridge()->invokeCommandToC("getVersionId", "2.4.1");
    EXPECT_EQ(p->getLastAppVersion(), "2.4.1");
    // Reading defaults writes nothing.
    EXPECT_TRUE(store()->values().empty());

    EXPECT_EQ(p->mAnnouncementState, 1);
    EXPECT_EQ(p->mGuideStep, 1);
    EXPECT_TRUE(p->getAutomaticLanding());
    EXPECT_FALSE(p->getHaveFriendRequest());
    EXPECT_TRUE(p->getActivityData()->mExchanged);
    EXPECT_FALSE(p->getActivityData()->mActivityPresent);
}

// Each operation writes exactly the key (and value text) that other devices'
// saves and the publisher's server mirror expect.
TEST_F(ProfileTest, WritesTheLiteralStoreKeys) {
    // One operation with the key it must write and the exact text expected there. Flags among the
    // numbered properties are stored as 1 or 0, while flags with a key of their own are stored as
    // true or false.
    struct KeyCase {
        std::function<void()> write;
        const char* key;
        const char* value;
    };
    auto* p = profile();
    // The cases run in order on one store, so a value may rest on what came before: the coins
    // start at 2000 and 500 less gives 1500. The accessory's id decides its slot, with 30 going to
    // PD46, 6 to PD47 and 34 to PD48. A colour is split over one key per channel and one for its
    // darkness, which is why the same call appears several times.
    const KeyCase cases[] = {
        {[&] { p->modifyCoins(-500, false); }, "PD0", "1500"},
        {[&] { p->setAdsEnabled(false); }, "PD2", "1"},
        {[&] { p->saveNewRank(120); }, "PD5", "120"},
        {[&] { HATS::setActiveHat(4, false); }, "PD9", "4"},
        {[&] { TAUNTS::setActiveTaunt(3, false); }, "PD10", "3"},
        {[&] { HEADS::setActiveHead(8, false); }, "PD17", "8"},
        {[&] { HEADS::setActiveHair(2, false); }, "PD18", "2"},
        {[&] { BODIES::setActiveBody(5, false); }, "PD23", "5"},
        {[&] { BOMBS::setActiveBomb(2); }, "PD26", "2"},
        {[&] { FLAGS::setActiveFlag(57); }, "PD33", "57"},
        {[&] { p->setUseOldTileSet(true); }, "PD38", "0"},
        {[&] { ACCESSORIES::setActiveAccessory(30, false); }, "PD46", "30"},
        {[&] { ACCESSORIES::setActiveAccessory(6, false); }, "PD47", "6"},
        {[&] { ACCESSORIES::setActiveAccessory(34, false); }, "PD48", "34"},
        {[&] { p->setLastTimeRateUsDialogShown(1700000000); }, "PD51", "1700000000"},
        {[&] { p->setNeverShowRateUsDialog(true); }, "PD52", "1"},
        {[&] { p->savePlayerName("Bob"); }, "playerName", "Bob"},
        {[&] { p->saveRoomName("Room"); }, "tmp_roomName", "Room"},
        {[&] { p->savePrivateRoomPassword("1234"); }, "tmp_roomCreatePass", "1234"},
        {[&] { p->savePrivateRoomJoinPassword("99"); }, "tmp_roomJoinPass", "99"},
        {[&] { p->setJoystickFollowsFinger(false); }, "jfw", "false"},
        {[&] { p->setUseDefaultJoystick(false); }, "tmpirhtj", "false"},
        {[&] { p->setShouldFlipJoysticks(true); }, "tmpkohtj", "true"},
        {[&] { p->setOnlineAccountType(4); }, "OnlineAccountType", "4"},
        {[&] { p->setOnlineAccountUserid("u1"); }, "OnlineAccountUserid", "u1"},
        {[&] { p->setOnlineAccountUserName("n"); }, "OnlineAccountUserName", "n"},
        {[&] { p->setOnlineAccountUserUrl("x.png"); }, "OnlineAccountUserUrl", "x.png"},
        {[&] { p->setOnlineAccountUserSex(1); }, "OnlineAccountUserSex", "1"},
        {[&] { p->setcheckVideoShopPlayCount(3); }, "checkVideoShopPlayCount", "3"},
        {[&] { p->setcheckGemsVideoPlayCount(1); }, "checkGemsVideoPlayCount", "1"},
        {[&] { p->setCheckVideoGoldsShopPlayCount(false, 2); }, "VideoGoldsShopPlayCount", "2"},
        {[&] { p->setLuxuryGiftBagVideoPlayCount(false, 3); }, "LuxuryGiftBagVideoPlayCount", "3"},
        {[&] { p->setShowTodayRewardCount(false); }, "showTodayRewardCount", "1"},
        {[&] { p->setcheckFirstAfterSigned(true); }, "FirstAfterSigned", "true"},
        {[&] { p->setcheckGateNo(true); }, "checkGateNo", "true"},
        {[&] { p->setOmbra5LevelGuide(true); }, "b5LevelGuide", "true"},
        {[&] { p->setcheckVideoTime("77"); }, "checkVideoTime", "77"},
        {[&] { p->setLastAppVersion("3.0"); }, "LastAppVersion", "3.0"},
        {[&] { p->setCurrentDate("20240101"); }, "ZCurrentDate", "20240101"},
        {[&] { p->setLPVideoSwitch(true); }, "LPVideoSwitch", "true"},
        {[&] { p->setInterstitialSwitch(true); }, "InterstitialSwitch", "true"},
        {[&] { p->setRedeemcodeSwitch(true); }, "RedeemcodeSwitch", "true"},
        {[&] { p->setSmhySwitch(true); }, "SmhySwitch", "true"},
        {[&] { p->setGuideState(false); }, "GuideState", "false"},
        {[&] { p->setEnterGameCount(); }, "EnterGameCount", "1"},
        {[&] { HEADS::setHairColor({10, 20, 30}, 0.25f); }, "har", "10"},
        {[&] { HEADS::setHairColor({10, 20, 30}, 0.25f); }, "hab", "30"},
        {[&] { HEADS::setHairColor({10, 20, 30}, 0.25f); }, "hadark", "0.25"},
        {[&] { ACCESSORIES::setAccessoryColor(2, {1, 2, 3}, 0.75f); }, "tmp_acc2g", "2"},
        {[&] { ACCESSORIES::setAccessoryColor(2, {1, 2, 3}, 0.75f); }, "tmp_acc2dark", "0.75"},
        {[&] { p->setFloatProperty("somefloat", 1.5f, false); }, "somefloat", "1.5"},
        {[&] { HATS::setHatLocked(5, false, false); }, "h5", "false"},
        {[&] { TAUNTS::setTauntLocked(3, false, false); }, "t3", "false"},
        {[&] { GREETINGS::setGreetingLocked(4, false, false); }, "g4", "false"},
        {[&] { HEADS::setHairLocked(7, false, false); }, "ha7", "false"},
        {[&] { HEADS::setHeadLocked(9, false, false); }, "he9", "false"},
        {[&] { BODIES::setBodyLocked(10, false, false); }, "bb10", "false"},
        {[&] { BOMBS::setBombLocked(2, true, false); }, "bt2", "true"},
        {[&] { ACCESSORIES::setAccessoryLocked(30, false, false); }, "ac30", "false"},
        // The lock key carries the checked id: hat 99 is hat 1.
        {[&] { HATS::setHatLocked(99, false, false); }, "h1", "false"},
    };
    for (const auto& c : cases) {
        c.write();
        const auto& values = store()->values();
        auto it = values.find(c.key);
        // A missing key has to end the test here, because the iterator is read on the next line.
        ASSERT_NE(it, values.end()) << c.key;
        EXPECT_EQ(it->second, c.value) << c.key;
    }
}

TEST_F(ProfileTest, ValuesSurviveARestart) {
    auto* p = profile();
    p->modifyCoins(345, true);
    p->saveNewRank(777);
    p->setProperty(PD::KILLS, 12, true);
    p->setBoolProperty(PD::FLAG_CHOSEN_ONCE, true, true);
    p->savePlayerName("Alice");
    p->setJoystickFollowsFinger(false);
    p->setOnlineAccountUserid("acc-1");
    HATS::setActiveHat(7, true);
    BODIES::setBodyLocked(20, false, true);
    // Nothing after this call flushes, so the colour survives the restart only if the call flushes
    // the store itself. The values set before it could also be carried to the file by a later
    // flush.
    HEADS::setHairColor({200, 100, 0}, 0.75f);
    restart();

    p = profile();
    // The default 2000 and the 345 gained before the restart.
    EXPECT_EQ(p->getCoins(), 2345);
    EXPECT_EQ(p->getCurrentRank(), 777);
    EXPECT_EQ(p->getProperty(PD::KILLS), 12);
    EXPECT_TRUE(p->getBoolProperty(PD::FLAG_CHOSEN_ONCE));
    EXPECT_EQ(p->getPlayerName(), "Alice");
    EXPECT_FALSE(p->getJoystickFollowsFinger());
    EXPECT_EQ(p->getOnlineAccountUserid(), "acc-1");
    EXPECT_EQ(HATS::getActiveHat(), 7);
    EXPECT_FALSE(BODIES::isBodyLocked(20));
    EXPECT_EQ(HEADS::getOriginalHairColor(), engine::Color3B(200, 100, 0));
    EXPECT_FLOAT_EQ(HEADS::getHairColorDarknessValueFromZeroToOne(), 0.75f);
}

TEST_F(ProfileTest, UnflushedPropertyIsLostOnRestartUntilSomethingFlushes) {
    profile()->setProperty(PD::KILLS, 5, false);
    restart();
    EXPECT_EQ(profile()->getProperty(PD::KILLS), 0);
    // Written a second time because the restart lost the first value. This time the flush that
    // comes with the other property saves it too: a flush writes the whole store and not just the
    // key it was asked for.
    profile()->setProperty(PD::KILLS, 5, false);
    profile()->setProperty(PD::SELF_KILLS, 1, true);
    restart();
    EXPECT_EQ(profile()->getProperty(PD::KILLS), 5);
}

TEST_F(ProfileTest, RefreshReadsThePropertiesAgainFromTheStore) {
    auto* p = profile();
    // This goes past the profile, which still answers 2000 from its own copy until it is told to
    // refresh.
    store()->setIntegerForKey("PD0", 77);
    EXPECT_EQ(p->getCoins(), 2000);
    p->refreshFromUserData();
    EXPECT_EQ(p->getCoins(), 77);
}

// The joystick settings are kept decoded between reads; every way the store
// can change underneath (the settings dialog, another writer of the keys, a
// clear, a delete, a new store read from a file) shows at the next read.
TEST_F(ProfileTest, JoystickSettingsFollowEveryChangeOfTheStore) {
    auto* p = profile();
    // The three values stand for the keys tmpirhtj, jfw and tmpkohtj, in this order.
    auto settings = [p] {
        return std::vector<bool>{p->getUseDefaultJoystick(), p->getJoystickFollowsFinger(),
                                 p->getShouldFlipJoysticks()};
    };
    const std::vector<bool> defaults = {true, true, false};
    EXPECT_EQ(settings(), defaults);

    p->setUseDefaultJoystick(false);
    p->setJoystickFollowsFinger(false);
    p->setShouldFlipJoysticks(true);
    EXPECT_EQ(settings(), (std::vector<bool>{false, false, true}));

    store()->setStringForKey("tmpirhtj", "true");
    EXPECT_EQ(settings(), (std::vector<bool>{true, false, true}));
    // A deleted key reads as its default again, so the flip goes back to false while the other two
    // keep their values.
    store()->deleteValueForKey("tmpkohtj");
    EXPECT_EQ(settings(), (std::vector<bool>{true, false, false}));
    store()->setStringForKey("jfw", "not a bool");
    EXPECT_TRUE(p->getJoystickFollowsFinger()) << "unreadable text reads as the default";

    store()->clear();
    EXPECT_EQ(settings(), defaults);

    // The store read again from a file that says otherwise, the profile kept.
    std::ofstream(store()->getFilePath(), std::ios::trunc) << "{\"tmpirhtj\":\"false\",\"tmpkohtj\":\"true\"}";
    // Dropping the instance makes the next read load the file written above. That file has no jfw,
    // so the middle value falls back to its default true.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(settings(), (std::vector<bool>{false, true, true}));
}

TEST_F(ProfileTest, InvalidPropertyIndexIsRefused) {
    engine::LogCapture log;
    auto* p = profile();
    // The two indices lie on either side of the valid range. The write is dropped, the read gives
    // 0 and the failed assertion is only logged, so the test runs on after it.
    p->setProperty(60, 5, true);
    p->setProperty(-1, 5, true);
    EXPECT_EQ(p->getProperty(60), 0);
    EXPECT_EQ(p->getProperty(-1), 0);
    EXPECT_TRUE(log.contains("Assert failed: INVALID PROPERTY INDEX."));
    EXPECT_TRUE(store()->values().empty());
}

TEST_F(ProfileTest, CoinsNeverGoBelowZeroAndEveryChangeIsReported) {
    auto* p = profile();
    p->modifyCoins(1000, false);
    EXPECT_EQ(p->getCoins(), 3000);
    {
        engine::LogCapture log;
        // 3000 - 5000 would leave -2000. The total stops at 0 instead, and the logged assertion is
        // the only sign that more was taken than was there.
        p->modifyCoins(-5000, true);
        EXPECT_TRUE(log.contains("Assert failed: COINS WENT TO UNDER ZERO!!!"));
    }
    EXPECT_EQ(p->getCoins(), 0);
    p->modifyCoins(1234, false);
    // Each upload carries the new total and not the difference: 3000 after the gain, 0 after the
    // loss that was cut short, then 1234. The order is that of the changes.
    const std::vector<std::string> expected = {R"([{"gold":3000}])", R"([{"gold":0}])", R"([{"gold":1234}])"};
    EXPECT_EQ(reports()->currencyUploads(), expected);

    // A negative stored total reads as 0 and is the base of the next change.
    store()->setIntegerForKey("PD0", -40);
    p->refreshFromUserData();
    EXPECT_EQ(p->getCoins(), 0);
    p->modifyCoins(10, false);
    // Counted from the 0 that was read. Counted from the stored -40 the sum would be -30, and the
    // gain would be lost.
    EXPECT_EQ(p->getCoins(), 10);

    // A gain past the integer range stops at the largest total.
    p->modifyCoins(INT_MAX, false);
    // The total was 10 before this, so a plain int addition would overflow, which C++ leaves
    // undefined.
    EXPECT_EQ(p->getCoins(), INT_MAX);
}

TEST_F(ProfileTest, RankScoreChangesAreStoredAndReported) {
    auto* p = profile();
    p->saveNewRank(500);
    EXPECT_EQ(p->getCurrentRank(), 500);
    {
        engine::LogCapture log;
        // Saving the score that is already held logs the error and sends no report, which is why
        // 500 appears only once in the events below.
        p->saveNewRank(500);
        EXPECT_TRUE(log.contains("Error: old rank was 500 and new rank is 500"));
    }
    // A loss is kept like a gain, so the profile shows what the match showed.
    p->saveNewRank(420);
    EXPECT_EQ(p->getCurrentRank(), 420);
    // A negative score is stored as 0, and it is this 0 that gets reported, not the -30 that was
    // passed in.
    p->saveNewRank(-30);
    EXPECT_EQ(p->getCurrentRank(), 0);
    EXPECT_EQ(reports()->levelEvents(), (std::vector<int>{500, 420, 0}));
    restart();
    EXPECT_EQ(profile()->getCurrentRank(), 0);
}

TEST_F(ProfileTest, NamesAreCutToTheirByteLimitAtACharacterBoundary) {
    auto* p = profile();
    const std::string ascii31(31, 'a');
    // Each of these characters takes three bytes in UTF-8, so eleven make 33. A player name keeps
    // 30 bytes, exactly ten characters. A room name may have 20 bytes but keeps 18, since a
    // seventh character would end at byte 21.
    const std::string chinese11 = [] {
        std::string s;
        for (int i = 0; i < 11; ++i) s += "\xE4\xB8\xAD";
        return s;
    }();
    // A save call paired with the getter that reads the same field back, so one loop covers all
    // the fields. The limits are 30 bytes for the player name, 20 for the room name and 12 for
    // each of the two passwords.
    struct NameCase {
        std::function<void(const std::string&)> save;
        std::function<std::string()> read;
        std::string input;
        std::string expected;
    };
    auto saveName = [&](const std::string& s) { p->savePlayerName(s); };
    auto readName = [&] { return p->getPlayerName(); };
    auto saveRoom = [&](const std::string& s) { p->saveRoomName(s); };
    auto readRoom = [&] { return p->getOldRoomName(); };
    auto savePass = [&](const std::string& s) { p->savePrivateRoomPassword(s); };
    auto readPass = [&] { return p->getOldPrivateRoomPassword(); };
    auto saveJoin = [&](const std::string& s) { p->savePrivateRoomJoinPassword(s); };
    auto readJoin = [&] { return p->getOldPrivateRoomJoinPassword(); };
    // A character that straddles the limit is dropped whole. 29 letters and a two-byte character
    // make 31 bytes and are cut to 29, not to 30 with half a character at the end. In the same way
    // 11 digits and such a character come back as the 11 digits.
    const NameCase cases[] = {
        {saveName, readName, ascii31, std::string(30, 'a')},
        {saveName, readName, std::string(30, 'b'), std::string(30, 'b')},
        {saveName, readName, std::string(29, 'c') + "\xC3\xA9", std::string(29, 'c')},
        {saveName, readName, chinese11, chinese11.substr(0, 30)},
        {saveRoom, readRoom, std::string(20, 'r'), std::string(20, 'r')},
        {saveRoom, readRoom, std::string(21, 'r'), std::string(20, 'r')},
        {saveRoom, readRoom, chinese11, chinese11.substr(0, 18)},
        {savePass, readPass, "1234567890123", "123456789012"},
        {saveJoin, readJoin, "abcdefghijklm", "abcdefghijkl"},
        {saveJoin, readJoin, "12345678901\xC3\xA9", "12345678901"},
    };
    for (const auto& c : cases) {
        c.save(c.input);
        EXPECT_EQ(c.read(), c.expected) << c.input;
    }
}

TEST_F(ProfileTest, MissingNamesAreGeneratedAndKept) {
    RandomEngine::init(1234);
    auto* p = profile();
    const std::string name = p->getPlayerName();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(name, m, std::regex("Player([0-9]{1,2})"))) << name;
    // Reading a missing name is also a write: the getter stores what it made up, so the next read
    // gives the same name.
    EXPECT_EQ(store()->getStringForKey("playerName"), name);
    // The default room name is built from the player name, so it depends on the name generated
    // just before.
    EXPECT_EQ(p->getOldRoomName(), name + "'s room");
    EXPECT_EQ(store()->getStringForKey("tmp_roomName"), name + "'s room");

    const std::string password = p->getOldPrivateRoomPassword();
    // Four digits without a leading zero, that is 1000 to 9999.
    ASSERT_TRUE(std::regex_match(password, std::regex("[1-9][0-9]{3}"))) << password;
    EXPECT_EQ(p->getOldPrivateRoomPassword(), password);
    // Only getters have run so far, so the name and the password come back after this only if the
    // getters flush what they generate.
    restart();
    EXPECT_EQ(profile()->getPlayerName(), name);
    EXPECT_EQ(profile()->getOldPrivateRoomPassword(), password);
}

TEST_F(ProfileTest, ChallengeLevelsFollowThePointThresholds) {
    // Each threshold is tried on both sides: 500, 2000, 5000, 10000 and 20000 points open levels 1
    // to 5. Negative points stay at level 0 and nothing goes beyond 5. The two challenges count
    // their points apart but share these thresholds.
    const std::pair<int, int> cases[] = {{INT_MIN, 0}, {-10, 0}, {0, 0},     {499, 0},     {500, 1},
                                         {1999, 1},    {2000, 2}, {4999, 2}, {5000, 3},    {9999, 3},
                                         {10000, 4},   {19999, 4}, {20000, 5}, {INT_MAX, 5}};
    auto* p = profile();
    for (const auto& [points, level] : cases) {
        p->setProperty(PD::HORROR_CHALLENGE_POINTS, points, false);
        p->setProperty(PD::PRESIDENT_CHALLENGE_POINTS, points, false);
        EXPECT_EQ(p->getAchievedHorrorChallengeLevel(), level) << points;
        EXPECT_EQ(p->getAchievedPresidentChallengeLevel(), level) << points;
    }
}

TEST_F(ProfileTest, VideoAndRewardCountersResetOrAdd) {
    auto* p = profile();
    // With false the number is added to the count, with true the count goes back to 0 and the
    // number is ignored. At 3 the video is still on offer, at 3 + 2 = 5 no longer.
    p->setCheckVideoGoldsShopPlayCount(false, 3);
    EXPECT_TRUE(p->isCheckVideoGoldsShopPlay());
    p->setCheckVideoGoldsShopPlayCount(false, 2);
    EXPECT_FALSE(p->isCheckVideoGoldsShopPlay());
    p->setCheckVideoGoldsShopPlayCount(true, 9);
    EXPECT_EQ(p->getCheckVideoGoldsShopPlayCount(), 0);

    // The reward view may still pop up after one count and stops at the second.
    p->setShowTodayRewardCount(false);
    EXPECT_TRUE(p->isPopupTodayRewardView());
    p->setShowTodayRewardCount(false);
    EXPECT_FALSE(p->isPopupTodayRewardView());
    restart();
    // The setter takes no flush argument and nothing else ran after it, so the 2 is here only
    // because the setter flushed it.
    EXPECT_EQ(profile()->getShowTodayRewardCount(), 2);
    profile()->setShowTodayRewardCount(true);
    EXPECT_TRUE(profile()->isPopupTodayRewardView());
}

TEST_F(ProfileTest, ThemePackOwnership) {
    auto* p = profile();
    // This theme counts as unlocked without having been bought, so whether the pack was really
    // paid for has to be asked separately.
    EXPECT_TRUE(p->isThemePackUnlocked(GameTheme::THEME_PRESIDENT));
    EXPECT_FALSE(p->isPresidentPackBought_Really());
    // Theme 1 is also in the table below: it is locked here and opens once its property is set.
    for (int theme : {0, 1, 14, 15, 20, 21, 23}) EXPECT_FALSE(p->isThemePackUnlocked(theme)) << theme;
    // The properties follow no formula, for example theme 4 has 30 and theme 5 has 32. The numbers
    // are part of the stored keys, so moving one would make a pack that was already bought read as
    // locked.
    const std::pair<int, int> themeToProperty[] = {{1, 27}, {2, 28},  {3, 29},  {4, 30},  {5, 32},
                                                   {6, 35}, {7, 37},  {8, 40},  {12, 43}, {16, 49},
                                                   {17, 50}, {18, 54}, {19, 56}, {22, 58}};
    for (const auto& [theme, property] : themeToProperty) {
        p->setBoolProperty(property, true, false);
        EXPECT_TRUE(p->isThemePackUnlocked(theme)) << theme;
    }
}

TEST_F(ProfileTest, XmasPackUnlocksItsPrefixOnlyAndIsFlushed) {
    auto* p = profile();
    // The pack opens the items whose names begin with cp_. The xm_ and sp_ items further down are
    // there to show that other prefixes stay locked.
    p->unlockXmasPack();
    EXPECT_FALSE(HATS::isHatLocked(27));      // cp_pipo1
    EXPECT_FALSE(HATS::isHatLocked(33));      // cp_sarvet
    EXPECT_FALSE(HEADS::isHeadLocked(39));    // cp_2
    EXPECT_FALSE(HEADS::isHairLocked(18));    // cp_1
    EXPECT_FALSE(BODIES::isBodyLocked(30));   // cp_hahmo_body_1
    EXPECT_FALSE(BOMBS::isBombLocked(6));     // cp_bomb3.png
    EXPECT_TRUE(HATS::isHatLocked(54));       // xm_Candles
    EXPECT_TRUE(HEADS::isHairLocked(47));     // xm_tukka1
    EXPECT_TRUE(BODIES::isBodyLocked(29));    // sp_hahmo_body_3
    EXPECT_TRUE(p->isXmasPackBought());
    // Looks for the key and not for the lock state, so a taunt that is free by default is not
    // mistaken for one the pack opened.
    for (int id = 0; id < TAUNTS::getAmountOfTaunts(); ++id) EXPECT_FALSE(store()->hasKey("t" + std::to_string(id)));
    // Pack unlocks report nothing per item.
    EXPECT_TRUE(bridge()->events().empty());

    // No flush is asked for in this test, so what is still unlocked afterwards was flushed by the
    // pack unlock itself.
    restart();
    EXPECT_FALSE(HATS::isHatLocked(27));
    EXPECT_TRUE(profile()->isThemePackUnlocked(GameTheme::THEME_XMAS));
}

TEST_F(ProfileTest, PackUnlocksWithExtras) {
    auto* p = profile();
    p->unlockHalloweenPack();
    EXPECT_FALSE(BOMBS::isBombLocked(1));
    EXPECT_FALSE(HEADS::isHeadLocked(31));  // hw_halloweenpaa1
    // Exactly one event, for the bomb. The pack's costume items are unlocked without a report,
    // while the extra bomb is reported like a purchase.
    EXPECT_EQ(bridge()->events(), std::vector<std::string>{"玩家购买炸弹ID：1"});

    p->unlockPresidentPack();
    EXPECT_FALSE(HEADS::isHairLocked(25));
    EXPECT_TRUE(p->isPresidentPackBought_Really());

    p->unlockfirstnewPack();
    EXPECT_FALSE(BOMBS::isBombLocked(40));
    p->unlockfirstPack();
    EXPECT_FALSE(BOMBS::isBombLocked(36));
    EXPECT_EQ(reports()->activeCostumeUploads(), 2);

    // Called twice on purpose. The two gems of each colour expected below are the result of both
    // calls together.
    p->unlockCampaignPack();
    p->unlockCampaignPack();
    EXPECT_FALSE(HATS::isHatLocked(37));  // cmp_hat1
    restart();
    EXPECT_TRUE(profile()->isCampaignPackBought());
    for (int colour = 0; colour < 3; ++colour) {
        EXPECT_EQ(SinglePlayerData::getInstance()->getAmountOfGems({colour, 0}), 2);
    }
    EXPECT_EQ(store()->getIntegerForKey("gemi_5_0"), 2);
}

TEST_F(ProfileTest, TheAccountResetLocksEveryBombBodyHatFaceAndHair) {
    // Everything unlocked by the previous account (written without a flush each).
    for (int id = 0; id < HATS::getAmountOfHats(); ++id) HATS::setHatLocked(id, false, false);
    for (int id = 0; id < TAUNTS::getAmountOfTaunts(); ++id) TAUNTS::setTauntLocked(id, false, false);
    for (int id = 0; id < HEADS::getAmountOfHairs(); ++id) HEADS::setHairLocked(id, false, false);
    for (int id = 0; id < HEADS::getAmountOfHeads(); ++id) HEADS::setHeadLocked(id, false, false);
    for (int id = 0; id < BODIES::getAmountOfBodies(); ++id) BODIES::setBodyLocked(id, false, false);
    for (int id = 0; id < BOMBS::getAmountOfBombs(); ++id) BOMBS::setBombLocked(id, false, false);
    profile()->lockAllClothesFOR_DEBUG_HAX();
    // Puts the unlocks above and the reset into the file together. If the restart lost them both,
    // the default locks could pass for the work of the reset.
    store()->flush();
    restart();

    // A kind and an id with the lock state expected after the reset. The taunt is the
    // counter-check: it stays unlocked, which also proves that the unlocks reached the file.
    struct LockCase {
        int type, id;
        bool locked;
    };
    // The free items are locked too; taunts are not this reset's.
    const LockCase cases[] = {
        {ITEMTYPE_HATS, 5, true},    {ITEMTYPE_HATS, 0, true},    {ITEMTYPE_HATS, 60, true},
        {ITEMTYPE_HAIRS, 25, true},  {ITEMTYPE_HAIRS, 0, true},   {ITEMTYPE_HEADS, 1, true},
        {ITEMTYPE_BODIES, 57, true}, {ITEMTYPE_BOMBS, 0, true},   {ITEMTYPE_BOMBS, 40, true},
        {ITEMTYPE_TAUNTS, 5, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ITEMS::isItemLocked(c.type, c.id), c.locked) << c.type << "/" << c.id;
}

TEST_F(ProfileTest, CloudSaveRequestWithoutHostServiceAnswersMinusOne) {
    engine::LogCapture log;
    // With no host service to pass the request to, the answer is -1 at once, but the request is
    // still logged.
    EXPECT_EQ(PlayerData::requestSaveToCloud(2, true), -1);
    EXPECT_TRUE(log.contains("Requesting save to cloud 2"));
}

TEST_F(ProfileTest, ActivityRecordResetsAndKeepsTheFirstCostumePerKind) {
    auto* activity = profile()->getActivityData();
    activity->setcostumemap(ITEMTYPE_HATS, 5);
    activity->setcostumemap(ITEMTYPE_HATS, 9);
    activity->setcostumemap(ITEMTYPE_BODIES, 3);
    // The map is keyed by item kind, 0 for hats and 5 for bodies. The second hat, 9, was ignored
    // because a kind keeps the first costume it was given.
    EXPECT_EQ(activity->mCostumeMap, (std::map<int, int>{{0, 5}, {5, 3}}));
    activity->mGameIconFile = "icon.png";
    // The file name alone is not enough: the path stays empty until the picture is marked as
    // ready.
    EXPECT_EQ(activity->getFullgamename(), "");
    activity->mPictureReady = true;
    EXPECT_NE(activity->getFullgamename().find("icon.png"), std::string::npos);
    // Moved off its default true first, since otherwise the check after the reset would pass
    // without the reset doing anything.
    activity->mExchanged = false;
    activity->reset();
    EXPECT_TRUE(activity->mCostumeMap.empty());
    EXPECT_TRUE(activity->mExchanged);
    EXPECT_FALSE(activity->mPictureReady);
}

}  // namespace
}  // namespace wardrobetest
