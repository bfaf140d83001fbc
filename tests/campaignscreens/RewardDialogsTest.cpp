// The prize dialogs: what a world's chest, the last world's prize and a
// quest's prize pay (once), what they report, and when they let go.
#include "tests/campaignscreens/HubFixture.h"
#include "wardrobe/Catalogue.h"

namespace campaignscreenstest {
namespace {

// Puts prize dialogs and notices on a world map and compares gold bars, coins, unlocked items and
// report logs before and after. A prize pays while its dialog opens; the chest inside it merely
// releases the icons, after which the dialog may be closed. World prizes are paid or not by the
// stored record of the chest, quest prizes by whether their items are still locked. State carries
// over within a test, so the second claim of the same prize shows the repeat case.
class RewardDialogsTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        map = openMap(60, 2);
    }
    // The stored record is read at the moment of the call, so a second claim of the same world
    // chest tells the dialog that it was acquired. For a quest the argument is false each time,
    // which leaves the dialog to find out from the items whether to pay. The step lets the dialog
    // come up before it is looked for.
    ClaimQuestPrizeDialog* claim(bool worldReward, int world, int chest, int quest) {
        map->addChildScreen(Factory::createClaimQuestPrizeDialog(
            worldReward, world, chest, worldReward && store()->campaignRewardAcquired(world, chest), quest));
        driver.step();
        return shown<ClaimQuestPrizeDialog>();
    }
    // Closing takes some frames; without the 20 steps the old dialog could still be found as the
    // shown one.
    void close(VortScreenBase* dialog) {
        dialog->closeScreen();
        driver.step(20);
    }
    // Adds 1 for each log that matches in all three fields, so a result of 1 proves both that the
    // report went out and that it was not doubled.
    int rewardLogs(const std::string& type, int count, const std::string& reason) const {
        int n = 0;
        for (const auto& log : reports()->rewardLogs())
            n += log.rewardType == type && log.rewardCount == count && log.reqType == reason;
        return n;
    }
    WorldScreen* map = nullptr;
};

TEST_F(RewardDialogsTest, AWorldChestPaysItsAmountsOnceAndShowsThemAfterwards) {
    struct Case {
        int world, chest, coins, bars;
    };
    // The amounts grow with the world, 300 coins and 600 gold bars for each step: world 3 gives
    // 900 and 1800. As no two cases share an amount, the logs of one world are not counted for
    // another.
    for (const Case& c : {Case{1, 0, 300, 600}, Case{3, 0, 900, 1800}, Case{5, 0, 1500, 3000}}) {
        SCOPED_TRACE("world " + std::to_string(c.world));
        const int gold0 = gold(), coins0 = coins();
        ClaimQuestPrizeDialog* first = claim(true, c.world, c.chest, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->wasPaid());
        EXPECT_EQ(gold(), gold0 + c.bars);
        EXPECT_EQ(coins(), coins0 + c.coins);
        EXPECT_TRUE(store()->campaignRewardAcquired(c.world, c.chest));
        EXPECT_EQ(rewardLogs("金币", c.coins, "10/30/60通关奖励"), 1);
        EXPECT_EQ(rewardLogs("金条", c.bars, "10/30/60通关奖励"), 1);
        // Closed until the chest is opened; two icons fly out and rock.
        EXPECT_TRUE(first->getIcons().empty());
        // Neither the back key nor OK may dismiss the dialog while its chest is shut, hence the
        // check for the same pointer afterwards.
        first->keyBackClicked_OverrideThis();
        first->vortButtonPressed(ClaimQuestPrizeDialog::BUTTON_OK);
        driver.step(5);
        ASSERT_EQ(shown<ClaimQuestPrizeDialog>(), first);
        first->vortButtonPressed(ClaimQuestPrizeDialog::BUTTON_CHEST);
        EXPECT_EQ(first->getIcons().size(), 2u);
        driver.advance(1.0);
        // Both icons have landed after a second, and the back key that was ignored before now
        // closes the dialog.
        EXPECT_EQ(first->getLandedIcons(), 2);
        first->keyBackClicked_OverrideThis();
        driver.step(20);
        EXPECT_EQ(shown<ClaimQuestPrizeDialog>(), nullptr);

        // Again: the icons with their amounts at once, nothing paid.
        ClaimQuestPrizeDialog* again = claim(true, c.world, c.chest, 0);
        // The first claim stored the chest as acquired, so this dialog needs no press on the chest
        // to show its icons.
        EXPECT_TRUE(again->isAlreadyAcquired());
        EXPECT_FALSE(again->wasPaid());
        EXPECT_EQ(again->getIcons().size(), 2u);
        EXPECT_NE(again->getOkButton(), nullptr);
        EXPECT_EQ(gold(), gold0 + c.bars);
        EXPECT_EQ(coins(), coins0 + c.coins);
        close(again);
    }
}

TEST_F(RewardDialogsTest, TheFinalPrizeUnlocksItsAccessoriesAndUploadsThemOnlyWhenTheyChange) {
    const int gold0 = gold(), coins0 = coins();
    close(claim(true, 6, 0, 0));
    EXPECT_EQ(gold(), gold0 + 6000);
    EXPECT_EQ(coins(), coins0 + 3000);
    EXPECT_FALSE(ACCESSORIES::isAccessoryLocked(18));
    EXPECT_FALSE(ACCESSORIES::isAccessoryLocked(20));
    const std::vector<std::string> uploads = reports()->decorateUploads();
    // The size is asserted first because the lines below index both entries.
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_NE(uploads[0].find("\"type\":8"), std::string::npos);
    EXPECT_NE(uploads[0].find("\"id\":18"), std::string::npos);
    EXPECT_NE(uploads[1].find("\"id\":20"), std::string::npos);

    // Opened again: nothing more to pay or upload.
    ClaimQuestPrizeDialog* again = claim(true, 6, 0, 0);
    EXPECT_EQ(again->getIcons().size(), 4u);
    EXPECT_EQ(gold(), gold0 + 6000);
    // Still 2 in total: accessories that are unlocked already cause no new upload.
    EXPECT_EQ(reports()->decorateUploads().size(), 2u);
}

TEST_F(RewardDialogsTest, AQuestPrizePaysWhileAnItemIsLockedAndUnlocksBoth) {
    const int gold0 = gold(), coins0 = coins();
    // World and chest are -1 as a quest has neither; claim() does not look them up when
    // worldReward is false.
    ClaimQuestPrizeDialog* robot = claim(false, -1, -1, 1);
    EXPECT_TRUE(robot->wasPaid());
    EXPECT_EQ(gold(), gold0 + 1000);
    EXPECT_EQ(coins(), coins0 + 600);
    EXPECT_FALSE(BOMBS::isBombLocked(26));
    EXPECT_FALSE(GREETINGS::isGreetingLocked(25));
    EXPECT_EQ(rewardLogs("金条", 1000, "机器人副本奖励"), 1);
    // Four icons land before they rock.
    robot->vortButtonPressed(ClaimQuestPrizeDialog::BUTTON_CHEST);
    EXPECT_EQ(robot->getIcons().size(), 4u);
    driver.advance(1.0);
    EXPECT_EQ(robot->getLandedIcons(), 4);
    close(robot);

    // Both items owned already (bought elsewhere): nothing is paid, the
    // amounts are still shown.
    ClaimQuestPrizeDialog* again = claim(false, -1, -1, 1);
    // This dialog was created with false for "acquired" too, so the refusal to pay comes from the
    // two unlocked items alone.
    EXPECT_FALSE(again->wasPaid());
    EXPECT_EQ(gold(), gold0 + 1000);
    close(again);

    // The medieval quest with one hat owned pays and unlocks the other.
    HATS::setHatLocked(47, false, false);
    const size_t uploads = reports()->decorateUploads().size();
    close(claim(false, -1, -1, 2));
    // 1000 from the first quest and 1000 from this one; one locked item is enough for the full
    // payment.
    EXPECT_EQ(gold(), gold0 + 2000);
    EXPECT_FALSE(HATS::isHatLocked(48));
    // The first quest paid 600 coins as well, so the reason text is what tells the two logs apart.
    EXPECT_EQ(rewardLogs("金币", 600, "中世纪副本奖励"), 1);
    // One upload, for hat 48; hat 47 was owned and does not change.
    EXPECT_EQ(reports()->decorateUploads().size(), uploads + 1);

    // Any other quest pays nothing.
    close(claim(false, -1, -1, 7));
    EXPECT_EQ(gold(), gold0 + 2000);
}

TEST_F(RewardDialogsTest, TheNoticesCloseOnAnyButton) {
    struct Case {
        bool worldReward;
        int world, chest, quest;
        std::string message;
    };
    // The message depends on the place: world 1 names a level, world 4 asks for all levels, and a
    // quest has its own text.
    for (const Case& c : {Case{true, 1, 0, 0, Localization::getStrReplace("lockeduntil", "5", "10")},
                          Case{true, 4, 0, 0, Localization::getStr("reachalllevelstoopen")},
                          Case{false, -1, -1, 2, Localization::getStr("reachmedievalquesttoopen")}}) {
        map->addChildScreen(Factory::createRewardsLockedDialog(c.worldReward, c.world, c.chest, c.quest));
        driver.step();
        RewardsLockedDialog* notice = shown<RewardsLockedDialog>();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->getMessage(), c.message);
        notice->vortButtonPressed(RewardsLockedDialog::BUTTON_OK);
        driver.step(20);
        EXPECT_EQ(shown<RewardsLockedDialog>(), nullptr);
    }
    map->addChildScreen(Factory::createOutOfLevelsDialog());
    driver.step();
    ASSERT_NE(shown<OutOfLevelsDialog>(), nullptr);
    shown<OutOfLevelsDialog>()->vortButtonPressed(OutOfLevelsDialog::BUTTON_OK);
    driver.step(20);
    EXPECT_EQ(shown<OutOfLevelsDialog>(), nullptr);
}

}  // namespace
}  // namespace campaignscreenstest
