// The merchant's shop on real levels, with the real hero: what a curse and
// the life vest do to the hero, and the curse of level 300 that lasts the
// level.
#include "campaignscreens/CampaignShopInLevelDialog.h"
#include "match/GameChar.h"
#include "tests/campaignscreens/LevelScreensFixture.h"

namespace campaignscreenstest {
namespace {

// Buys one offer at the merchant in each of three levels and checks the effect on the hero in the
// running match. Each round loads the level, places the merchant, opens his dialog over the match
// screen and presses its buttons directly. Effect, immortality and time left are read before the
// dialog closes.
class ShopOnALevelTest : public LevelScreensTest {};

TEST_F(ShopOnALevelTest, CursesAndTheVestTakeEffectAtOnceAndLevel300sCurseLastsTheLevel) {
    struct Case {
        int level, tag, offer, kind;
        bool endless;
    } cases[] = {
        {300, -1, 0, ITEM_CURSE_FASTBOMB, true},
        {190, 3039, 1, ITEM_CURSE_FASTBOMB, false},
        {170, -1, 2, ITEM_IMMORTAL, false},
    };
    store()->setAmountOfLevelsCompleted(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        playLevel(c.level);
        MonsterChar* merchant = placeMerchant(c.tag);
        ASSERT_NE(merchant, nullptr);
        // Refilled each round, so an earlier purchase can't leave a later one short of gold.
        store()->setAmountOfGoldBars(500);
        VortScreenBase* dialog = Factory::createCampaignShopInLevelDialog(screen(), merchant);
        screen()->addChildScreen(dialog);
        driver.step();
        auto* shop = dynamic_cast<CampaignShopInLevelDialog*>(dialog);
        ASSERT_NE(shop, nullptr);
        // Guards the purchase: with another item in this slot, the checks below would judge the
        // wrong effect.
        ASSERT_EQ(shop->getGoods().items[c.offer].item, c.kind);
        GameChar* character = hero()->mCharacter;
        ASSERT_NE(character, nullptr);
        shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_BUY + c.offer);
        EXPECT_EQ(character->getEffect(), c.kind);
        EXPECT_EQ(character->isImmortal(), c.kind == ITEM_IMMORTAL);
        // Time left, since the effect's end is stored as a point on the model's clock.
        const float left = character->getEffectEnd() - model()->getTimeElapsed();
        EXPECT_EQ(left > 999999.f, c.endless) << left;
        EXPECT_GT(left, 0.f);
        shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_CLOSE);
        driver.step(10);
        EXPECT_EQ(model()->getGameState(), GAMESTATE_RUNNING);
    }
}

}  // namespace
}  // namespace campaignscreenstest
