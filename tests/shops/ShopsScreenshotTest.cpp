// Pictures of every screen of the daily reward, the shops, statistics and
// sharing, the settings' choices and the studio's pages at 1280 x 720 in
// English and Chinese, saved under tests/menus-screens/ beside the test
// program, each checked as a player sees it (no placeholder picture, no raw
// key, no text over another or out of its picture or the window).
#include "menus/ShopHub.h"
#include "menus/StatisticsDialogs.h"
#include "menus/TilesetAndFrameRate.h"
#include "tests/shops/ShopsFixture.h"
#include "tests/support/LayoutCheck.h"

namespace shopstest {
namespace {

// Each test body runs once per language, and the parameter picks both the texts and the prefix of
// the picture names. A body repeats open, shootAndCheck and closeAll, so that each screen is taken
// over an otherwise bare menu.
class ShopsScreenshotTest : public ShopsTest, public ::testing::WithParamInterface<Language> {
protected:
    void SetUp() override {
        ShopsTest::SetUp();
        // Set after the base fixture is ready and before the menu or a dialog is built, so that
        // their labels are made in this language.
        useLanguage(GetParam());
        code = Localization::languageTypeToCode(GetParam());
        // 150 completed levels give the gem shop its second row; with the prepared video and the
        // count of 3 below, the free gem offer is in the picture too.
        SinglePlayerData::getInstance()->setAmountOfLevelsCompleted(150);
        SinglePlayerData::getInstance()->setAmountOfGoldBars(2400);
        profile()->modifyCoins(12500, false);
        // 10 + p gives each property its own number, 13 for property 3 and 35 for 25, so values
        // that changed places can be told apart.
        for (int p : {3, 16, 22, 21, 20, 24, 25}) profile()->setProperty(p, 10 + p, false);
        profile()->saveNewRank(1800);
        sdkAnswers["isMediaPrepared"] = "true";
        profile()->setcheckGemsVideoPlayCount(3);
        menu = openMenu();
        frames(30);
    }

    // The screen on top, saved and checked.
    void shootAndCheck(const std::string& name, VortScreenBase* screen) {
        SCOPED_TRACE(name);
        // Stops a picture of the wrong screen, such as a popup lying over the expected one. ASSERT
        // leaves only this helper, so the test goes on to its next picture.
        ASSERT_EQ(VortScene::getChildmostScreen(), screen);
        shoot(code + "-" + name);
        // Checked after saving, so the picture is there to look at when the layout fails.
        EXPECT_LAYOUT_CLEAN(screen);
    }

    template <class T>
    T* open(T* dialog) {
        menu->addChildScreen(dialog);
        frames(45);
        return dialog;
    }

    void closeAll() {
        // Only the menu's direct child is closed; the share rules and the frame-rate help lie on
        // such a child and have to go with it, or the next screen would not be on top.
        if (VortScreenBase* child = menu->getChildScreen()) child->closeScreen();
        frames(40);
    }

    std::string code;
};

TEST_P(ShopsScreenshotTest, DailyRewardBoxes) {
    shootAndCheck("claim-daily", open(new ClaimDailyDialog()));
    closeAll();
    auto* spinner = open(new SpinnerDialog());
    shootAndCheck("spinner", spinner);
    // Seeded right before the press, so that draws from the 48-bit generator repeat from run to
    // run and in both languages.
    srand48(3);
    spinner->vortButtonPressed(SpinnerDialog::BUTTON_FIRST_BOX + 2);
    frames(75);
    shootAndCheck("spinner-prize", spinner);
}

TEST_P(ShopsScreenshotTest, ShopsAndTheHub) {
    shootAndCheck("shop-hub", open(new ShopIAPDialog()));
    closeAll();
    shootAndCheck("gem-shop", open(new BuyGemsDialog()));
    closeAll();
    // 20 is below the 60 that brings a second row, and the shop reads it when it is built. SetUp
    // restores 150 for the next test.
    SinglePlayerData::getInstance()->setAmountOfLevelsCompleted(20);
    shootAndCheck("gem-shop-one-row", open(new BuyGemsDialog()));
    closeAll();
    shootAndCheck("merchandise", open(new ShopDialog()));
}

TEST_P(ShopsScreenshotTest, StatisticsRankUpAndSharing) {
    auto* stats = open(new StatisticsDialog(0));
    for (int page = 0; page < 3; ++page) {
        stats->showPage(page);
        frames(2);
        shootAndCheck("statistics-" + std::to_string(page), stats);
    }
    closeAll();
    shootAndCheck("rank-up", open(new RankUpgradeScreen()));
    closeAll();
    auto* contest = open(new ShareContestDialog());
    shootAndCheck("share-contest", contest);
    contest->vortButtonPressed(ShareContestDialog::BUTTON_RULES);
    frames(45);
    // The rules open as a child of the contest dialog, so that child is the screen expected on
    // top.
    shootAndCheck("share-rules", contest->getChildScreen());
    closeAll();
    shootAndCheck("rate", open(new RateUsDialog()));
    closeAll();
    shootAndCheck("invalid-version", open(new InvalidVersionDialog()));
}

TEST_P(ShopsScreenshotTest, SettingsChoicesSupportAndCloud) {
    shootAndCheck("tileset", open(new TilesetDialog(false)));
    closeAll();
    auto* power = open(new PowerSavingDialog());
    shootAndCheck("frame-rate", power);
    power->vortButtonPressed(PowerSavingDialog::BUTTON_HELP);
    frames(45);
    shootAndCheck("frame-rate-help", power->getChildScreen());
    closeAll();
    shootAndCheck("support", open(new SupportDialog()));
    closeAll();
    shootAndCheck("cloud", open(new SyncProgressDialog()));
}

INSTANTIATE_TEST_SUITE_P(Languages, ShopsScreenshotTest, ::testing::Values(LANGUAGE_ENGLISH, LANGUAGE_CHINESE),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             // Test name suffixes must be unique and hold only letters, digits or
                             // underscores, hence plain words instead of the printed parameter.
                             return std::string(info.param == LANGUAGE_ENGLISH ? "English" : "Chinese");
                         });

}  // namespace
}  // namespace shopstest
