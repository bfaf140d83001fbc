// The daily reward: when the prompt is due, what a box gives, and the box
// chooser and the prompt as a player uses them.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "engine/Clock.h"
#include "engine/UserDefault.h"
#include "tests/shops/ShopsFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/ItemType.h"

namespace shopstest {
namespace {

// Checks the daily reward on two levels: the rules for when it is due and what it gives are called
// directly on SpinnerDialog, and the dialogs are driven by button ids, taps and the back key. The
// date of the last reward is a pair of integers in the user defaults, which record writes and
// recordedToday compares with the engine's clock. Tests set that date or advance the clock to move
// between days. Random draws are seeded where their outcome matters, and grants are measured as
// the change in a balance.
class DailyRewardTest : public ShopsTest {
protected:
    // Fetched anew on each call, because a test destroys the instance and a kept pointer would
    // dangle.
    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    static std::tm today() { return engine::Clock::localTime(); }
    // Both numbers are in the form of std::tm: the day counts from 0 on 1 January, the year from
    // 1900.
    static void record(int day, int year) {
        store()->setIntegerForKey(SpinnerDialog::KEY_DAY, day);
        store()->setIntegerForKey(SpinnerDialog::KEY_YEAR, year);
    }
    static bool recordedToday() {
        const std::tm now = today();
        // The default -1 matches no date, so a missing key counts as not recorded.
        return store()->getIntegerForKey(SpinnerDialog::KEY_DAY, -1) == now.tm_yday &&
               store()->getIntegerForKey(SpinnerDialog::KEY_YEAR, -1) == now.tm_year;
    }
};

TEST_F(DailyRewardTest, AFirstStartWaitsForTheNextCalendarDay) {
    // The first question on an empty store answers no and records today as the starting date.
    ASSERT_FALSE(SpinnerDialog::shouldCreateDailySpinnerDialog());
    EXPECT_TRUE(recordedToday());
    // Destroying the instance forces the next read to come from storage instead of memory.
    engine::UserDefault::destroyInstance();  // it was flushed
    EXPECT_TRUE(recordedToday());
    EXPECT_FALSE(SpinnerDialog::shouldCreateDailySpinnerDialog());
    // The clock is advanced in milliseconds; this is one day.
    engine::Clock::advance(24LL * 3600 * 1000);
    EXPECT_TRUE(SpinnerDialog::shouldCreateDailySpinnerDialog());
    EXPECT_TRUE(SpinnerDialog::shouldCreateDailySpinnerDialog());  // claiming records nothing
}

TEST_F(DailyRewardTest, TheRecordedDateDecides) {
    const std::tm now = today();
    // Any day but today will do: 100, or 101 when today is day 100.
    const int otherDay = now.tm_yday == 100 ? 101 : 100;
    // With nothing stored, the number of rounds decides: none means a first start, as in the test
    // above, and one makes the prompt due at once. In the last case today counts as recorded
    // because the case itself stored it, and four rounds do not make it due again.
    const struct {
        const char* name;
        bool stored;
        int day, year, rounds;
        bool due, recordsToday;
    } cases[] = {
        {"nothing recorded, a round played", false, 0, 0, 1, true, false},
        {"1 January of an earlier year is nothing recorded", true, 0, now.tm_year - 1, 0, false, true},
        {"the same day of another year", true, now.tm_yday, now.tm_year - 1, 0, true, false},
        {"another day of this year", true, otherDay, now.tm_year, 0, true, false},
        {"today", true, now.tm_yday, now.tm_year, 4, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys are cleared for each case, since the one before may have recorded a date.
        store()->deleteValueForKey(SpinnerDialog::KEY_DAY);
        store()->deleteValueForKey(SpinnerDialog::KEY_YEAR);
        if (c.stored) record(c.day, c.year);
        // Property 3 is where the due check finds the number of rounds played.
        profile()->setProperty(3, c.rounds, false);
        EXPECT_EQ(SpinnerDialog::shouldCreateDailySpinnerDialog(), c.due);
        EXPECT_EQ(recordedToday(), c.recordsToday);
        // A prompt that is due leaves the store untouched, so the key must still be absent.
        if (!c.stored && !c.recordsToday) EXPECT_FALSE(store()->hasKey(SpinnerDialog::KEY_DAY));
    }
}

TEST_F(DailyRewardTest, BoxesGiveOneOfThreeAmountsOrRarelyTheJackpot) {
    srand48(1234);
    std::map<int, int> kinds;
    for (int i = 0; i < 5000; ++i) ++kinds[SpinnerDialog::drawRewardKind()];
    // Counted before the lookups below, because indexing a map adds a missing key and would hide a
    // kind that was never drawn.
    EXPECT_EQ(kinds.size(), 4u);
    EXPECT_GT(kinds[SpinnerDialog::REWARD_JACKPOT], 50);  // about 2 %
    EXPECT_LT(kinds[SpinnerDialog::REWARD_JACKPOT], 160);
    // About 100 of the 5000 draws are jackpots; the other 4900 shared by three kinds come to some
    // 1630 each, so 1400 leaves room for chance.
    for (int kind : {0, 1, 2}) EXPECT_GT(kinds[kind], 1400) << kind;

    for (int kind : {SpinnerDialog::REWARD_COINS, SpinnerDialog::REWARD_GOLD_BARS}) {
        std::set<int> amounts;
        // Forty draws make it very unlikely that one of three equally likely amounts is missed.
        for (int i = 0; i < 40; ++i) {
            const int coins = profile()->getCoins();
            const int gold = SinglePlayerData::getInstance()->getAmountOfGoldBars();
            const SpinnerDialog::Prize prize = SpinnerDialog::grantReward(kind);
            amounts.insert(prize.amount);
            const int now = kind == SpinnerDialog::REWARD_COINS ? profile()->getCoins()
                                                                : SinglePlayerData::getInstance()->getAmountOfGoldBars();
            // The prize reported must equal what the balance really gained.
            EXPECT_EQ(now - (kind == SpinnerDialog::REWARD_COINS ? coins : gold), prize.amount);
        }
        EXPECT_EQ(amounts, (std::set<int>{100, 200, 300})) << kind;
    }
}

TEST_F(DailyRewardTest, TheJackpotIsTheSnowmanPackOrCoinsWhenItIsOwned) {
    ASSERT_FALSE(profile()->isSnowmanPackBought());
    const int coins = profile()->getCoins();
    // The order matters: this grant makes the pack owned, which turns the next jackpot into 2500
    // coins. The first one leaves the coins alone.
    SpinnerDialog::Prize prize = SpinnerDialog::grantReward(SpinnerDialog::REWARD_JACKPOT);
    EXPECT_TRUE(prize.snowmanPack);
    EXPECT_TRUE(profile()->isSnowmanPackBought());
    EXPECT_EQ(profile()->getCoins(), coins);
    prize = SpinnerDialog::grantReward(SpinnerDialog::REWARD_JACKPOT);
    EXPECT_FALSE(prize.snowmanPack);
    EXPECT_EQ(prize.amount, 2500);
    EXPECT_EQ(profile()->getCoins(), coins + 2500);
}

TEST_F(DailyRewardTest, ACostumePrizeIsAnItemPricedUpTo1000CoinsOrNothing) {
    // Pairs each costume category with its item type and price function, so that candidates are
    // checked against the catalogue itself.
    const struct {
        int category, type;
        int (*price)(int);
    } categories[] = {{SpinnerDialog::COSTUME_FACE, ITEMTYPE_HEADS, HEADS::getHeadPrice},
                      {SpinnerDialog::COSTUME_HAIR, ITEMTYPE_HAIRS, HEADS::getHairPrice},
                      {SpinnerDialog::COSTUME_HAT, ITEMTYPE_HATS, HATS::getPrice}};
    for (const auto& c : categories) {
        const std::vector<int> ids = SpinnerDialog::costumeCandidates(c.category);
        ASSERT_FALSE(ids.empty()) << c.category;
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        // A price of 0 is excluded as well as anything above 1000.
        for (int id : ids) EXPECT_TRUE(c.price(id) > 0 && c.price(id) <= 1000) << c.category << " " << id;
        srand48(c.category);
        const SpinnerDialog::Prize prize = SpinnerDialog::grantCostume(c.category);
        ASSERT_NE(prize.itemId, -1);
        EXPECT_NE(std::find(ids.begin(), ids.end(), prize.itemId), ids.end());
        // Granting must also unlock the item, not just name it in the prize.
        EXPECT_FALSE(ITEMS::isItemLocked(c.type, prize.itemId));
        EXPECT_FALSE(prize.picture.empty());
    }
    // A category without candidates gives nothing (and divides by nothing).
    EXPECT_TRUE(SpinnerDialog::costumeCandidates(7).empty());
    const SpinnerDialog::Prize none = SpinnerDialog::grantCostume(7);
    EXPECT_EQ(none.itemId, -1);
    EXPECT_TRUE(none.picture.empty());
}

TEST_F(DailyRewardTest, OneBoxIsChosenAndOnlyOkClosesTheChooser) {
    auto* spinner = openDialog(new SpinnerDialog());
    // Before a box is chosen the back key must not close the dialog, and there is no OK button
    // yet.
    spinner->keyBackClicked();
    frames(2);
    ASSERT_EQ(menu->getChildScreen(), spinner);
    EXPECT_EQ(spinner->getOkButton(), nullptr);
    srand48(7);
    // Box ids follow one another from the first, so + 1 chooses the second of the three.
    spinner->vortButtonPressed(SpinnerDialog::BUTTON_FIRST_BOX + 1);
    EXPECT_TRUE(spinner->isRewardGiven());
    // The date is recorded when the box is chosen, not when the dialog closes.
    EXPECT_TRUE(recordedToday());
    ASSERT_NE(spinner->getOkButton(), nullptr);
    const SpinnerDialog::Prize first = spinner->getPrize();
    frames(60);
    // After 60 frames all three boxes are gone, the chosen one included.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(spinner->getBox(i), nullptr) << i;
    // A second choice gives nothing more; the back key still does nothing.
    const int coins = profile()->getCoins();
    spinner->vortButtonPressed(SpinnerDialog::BUTTON_FIRST_BOX);
    EXPECT_EQ(profile()->getCoins(), coins);
    EXPECT_EQ(spinner->getPrize().kind, first.kind);
    spinner->keyBackClicked();
    frames(2);
    ASSERT_EQ(menu->getChildScreen(), spinner);
    tap(spinner->getOkButton());
    frames(30);
    EXPECT_EQ(menu->getChildScreen(), nullptr);
}

TEST_F(DailyRewardTest, ThePromptClosesOnClaimCloseAndBack) {
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        auto* prompt = openDialog(new ClaimDailyDialog());
        if (way == 0) prompt->vortButtonPressed(ClaimDailyDialog::BUTTON_CLAIM);
        else if (way == 1) tap(prompt->getCloseButton());
        else prompt->keyBackClicked();
        frames(30);
        // The cast gives null both for no child and for a child of another type, so a dialog that
        // took the prompt's place passes.
        EXPECT_EQ(dynamic_cast<ClaimDailyDialog*>(menu->getChildScreen()), nullptr);
        // Whatever is still open is closed, so that the next way starts from the bare menu.
        if (VortScreenBase* child = menu->getChildScreen()) child->closeScreen();
        frames(30);
    }
}

}  // namespace
}  // namespace shopstest
