// Pictures of the campaign hub at 1280 x 720 in English and Chinese: the map
// of every world, a quest map, the gem inventory and each reward dialog,
// saved beside the test program (screens/hub-*.png) and put through the
// layout check: no placeholder box, no raw language key, no text on another
// or out of its panel or the window.
#include <algorithm>

#include "tests/campaignscreens/HubFixture.h"
#include "tests/screens/Shots.h"

namespace campaignscreenstest {
namespace {

// The box a node and everything in it cover on the screen.
engine::Rect coverOf(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    engine::Rect box = node->getNodeToWorldTransform().applyRect(engine::Rect(0.f, 0.f, s.width, s.height));
    for (const engine::Node* child : node->getChildren()) {
        const engine::Rect c = coverOf(child);
        const float x0 = std::min(box.getMinX(), c.getMinX()), y0 = std::min(box.getMinY(), c.getMinY());
        box = engine::Rect(x0, y0, std::max(box.getMaxX(), c.getMaxX()) - x0, std::max(box.getMaxY(), c.getMaxY()) - y0);
    }
    return box;
}

// The map scrolls: what the window does not show whole (beside it, or cut
// by its edge) is left out of the check.
void leaveOutWhatIsScrolledAway(const WorldScreen* map, testsupport::LayoutCheckOptions* options) {
    const engine::Rect window(0.f, 0.f, 1280.f, 720.f);
    for (const engine::Node* child : map->getMapLayer()->getChildren()) {
        const engine::Rect box = coverOf(child);
        if (!window.containsPoint(box.origin) || !window.containsPoint(engine::Vec2(box.getMaxX(), box.getMaxY())))
            options->skip.push_back(child);
    }
    // The hero stands just left of his level, over the way from the one
    // before.
    for (int i : {map->getHeroNodeIndex() - 1, map->getHeroNodeIndex()})
        if (const engine::Node* node = map->getNodeSprite(i)) options->allowCovered.push_back(node);
    // The castle world's fog drifts over the whole path by the map's layout.
    if (map->getActiveWorld() == 3) options->allowCovered.push_back(map->getMapLayer());
}

class HubScreenshotTest : public HubTest, public ::testing::WithParamInterface<Language> {
protected:
    void SetUp() override {
        HubTest::SetUp();
        screenstest::useLanguage(GetParam());
    }
    void TearDown() override {
        Localization::purgeLocalizationFORDEBUG();
        HubTest::TearDown();
    }
    void shoot(VortScreenBase* screen, const std::string& name, testsupport::LayoutCheckOptions options = {}) {
        ASSERT_NE(screen, nullptr) << name;
        SCOPED_TRACE(name);
        screenstest::shoot(scene, screen, "hub-" + name, options);
    }
};

TEST_P(HubScreenshotTest, TheMapOfEveryWorld) {
    // Half-way through each world, the hero on his next level.
    const int completed[] = {14, 44, 84, 134, 189, 259};
    for (int world = 1; world <= 6; ++world) {
        WorldScreen* map = openMap(completed[world - 1], world);
        ASSERT_NE(map, nullptr);
        for (int i = 0; i < map->getNodeCount(); ++i) map->getNodeButton(i)->setTag(i);
        driver.step(30);
        testsupport::LayoutCheckOptions options;
        leaveOutWhatIsScrolledAway(map, &options);
        shoot(map, "world" + std::to_string(world), options);
    }
}

TEST_P(HubScreenshotTest, AQuestMapAndTheGemInventory) {
    QuestScreen* quest = openQuest(1, 12);
    driver.step(30);
    shoot(quest, "robot-quest");
    QuestScreen* medieval = openQuest(2, 5);
    driver.step(30);
    shoot(medieval, "medieval-quest");

    store()->setAmountOfLevelsCompleted(40);
    store()->setAmountOfGoldBars(2500);
    store()->setAmountOfGems({0, 0}, 4, true);
    store()->setAmountOfGems({1, 1}, 2, true);
    store()->setAmountOfGems({2, 0}, 1, true);
    store()->setSlotAvailableState(PLAYER_SLOT(0), true);
    store()->setGemForSlotAndDecreaseFromItems({0, 0}, PLAYER_SLOT(4));
    CampaignShop* shop = openShop();
    driver.step(30);
    for (int slot = 0; slot < PLAYER_SLOT_COUNT; ++slot) shop->getSlotButton(slot)->setTag(200 + slot);
    for (int c = 0; c < 3; ++c)
        for (int l = 0; l < 3; ++l)
            if (VortButton* b = shop->getGemButton({c, l})) b->setTag(CampaignShop::gemIdentifier({c, l}));
    shoot(shop, "gem-inventory");
    shop->vortButtonPressed(CampaignShop::gemIdentifier({1, 1}));
    driver.step(10);
    shoot(shop, "gem-inventory-selected");
    shop->vortButtonPressed(CampaignShop::gemIdentifier({1, 1}));  // deselects
    shop->vortButtonPressed(CampaignShop::BUTTON_SLOT + 1);
    driver.step(10);
    UnlockSlotDialog* unlock = shown<UnlockSlotDialog>();
    driver.step(20);
    shoot(unlock, "unlock-slot");
}

TEST_P(HubScreenshotTest, TheRewardDialogs) {
    WorldScreen* map = openMap(30, 1);
    ASSERT_NE(map, nullptr);
    map->addChildScreen(Factory::createClaimQuestPrizeDialog(true, 1, 1, false, 0));
    driver.step(30);
    shoot(shown<ClaimQuestPrizeDialog>(), "claim-world-closed");
    shown<ClaimQuestPrizeDialog>()->vortButtonPressed(ClaimQuestPrizeDialog::BUTTON_CHEST);
    driver.step(60);
    shoot(shown<ClaimQuestPrizeDialog>(), "claim-world-opened");
    shown<ClaimQuestPrizeDialog>()->closeScreen();
    driver.step(20);

    map->addChildScreen(Factory::createClaimQuestPrizeDialog(false, -1, -1, true, 1));
    driver.step(30);
    shoot(shown<ClaimQuestPrizeDialog>(), "claim-robot-quest-taken");
    shown<ClaimQuestPrizeDialog>()->closeScreen();
    driver.step(20);

    map->addChildScreen(Factory::createRewardsLockedDialog(true, 6, 0, 0));
    driver.step(30);
    shoot(shown<RewardsLockedDialog>(), "rewards-locked-world6");
    shown<RewardsLockedDialog>()->closeScreen();
    driver.step(20);

    map->addChildScreen(Factory::createOutOfLevelsDialog());
    driver.step(30);
    shoot(shown<OutOfLevelsDialog>(), "out-of-levels");
}

INSTANTIATE_TEST_SUITE_P(Languages, HubScreenshotTest, ::testing::Values(LANGUAGE_ENGLISH, LANGUAGE_CHINESE));

}  // namespace
}  // namespace campaignscreenstest
