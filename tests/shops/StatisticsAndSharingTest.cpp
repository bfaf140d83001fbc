// Statistics paging, the rank picture's share, the rate prompt's timing, the
// competition's caption and share outcome.
#include <filesystem>

#include "commonscreens/ErrorDialog.h"
#include "engine/Clock.h"
#include "menus/StatisticsDialogs.h"
#include "tests/shops/ShopsFixture.h"
#include "wardrobe/Catalogue.h"

namespace shopstest {
namespace {

class StatisticsAndSharingTest : public ShopsTest {};

TEST_F(StatisticsAndSharingTest, PagesWrapAroundAndTheTopRankHasNoNextRank) {
    auto* stats = openDialog(new StatisticsDialog(0));
    EXPECT_EQ(stats->getPage(), 0);
    // The three pages form a ring: previous from 0 gives 2, and next from 2 gives 0.
    stats->vortButtonPressed(StatisticsDialog::BUTTON_PREVIOUS);
    EXPECT_EQ(stats->getPage(), 2);
    EXPECT_TRUE(stats->getPageNode(2)->isVisible());
    EXPECT_FALSE(stats->getPageNode(0)->isVisible());
    stats->vortButtonPressed(StatisticsDialog::BUTTON_NEXT);
    EXPECT_EQ(stats->getPage(), 0);
    stats->showPage(1);
    // The text is found at the starting rank, which gives meaning to its absence at the top rank
    // below.
    EXPECT_TRUE(showsText(stats->getPageNode(1), Localization::getStr("statstext22")));
    stats->closeScreen();
    frames(30);

    // Ten points past the figure for 19 land in rank 20. This is asserted at once, because the
    // rest of the test holds only for the top rank.
    profile()->saveNewRank(RANKS::getScoreRequiredForRank(19) + 10);
    ASSERT_EQ(RANKS::getRankForScore(profile()->getCurrentRank()), 20);
    stats = openDialog(new StatisticsDialog(1));
    EXPECT_EQ(stats->getPage(), 1);
    engine::Node* page = stats->getPageNode(1);
    EXPECT_TRUE(showsText(page, RANKS::getRankNameForRank(20)));
    EXPECT_FALSE(showsText(page, Localization::getStr("statstext22")));
    EXPECT_FALSE(showsText(page, Localization::getStrReplaceInt("statstext23", "%d", RANKS::getScoreRequiredForRank(20))));
}

TEST_F(StatisticsAndSharingTest, TheRankPictureIsSavedAndSharedWithItsText) {
    // No frame runs between the press and the checks, so the picture has to be written and handed
    // to the host before the handler returns.
    openDialog(new StatisticsDialog(1))->vortButtonPressed(StatisticsDialog::BUTTON_SHARE);
    const std::string path = RankUpgradeScreen::getLastSharePath();
    ASSERT_FALSE(path.empty());
    const std::string name = std::filesystem::path(path).filename().string();
    // rfind limited to position 0 is a test for a beginning: it gives 0 when the name starts with
    // the prefix and npos otherwise.
    EXPECT_EQ(name.rfind(RankUpgradeScreen::SHARE_PREFIX, 0), 0u) << name;
    EXPECT_EQ(std::filesystem::path(path).extension(), ".jpg");
    // With a trailing separator, parent_path() takes off just that, "/a/b/" becoming "/a/b", so
    // the picture has to lie directly in the writable folder.
    EXPECT_EQ(std::filesystem::path(path).parent_path(),
              std::filesystem::path(engine::FileUtils::getInstance()->getWritablePath()).parent_path());
    const auto share = fakeHost->lastCallTo("shareImageWithTopic");
    ASSERT_TRUE(share.has_value());
    // Only the beginning of the shared text is fixed: the caption and a line break, whatever
    // follows.
    EXPECT_EQ(std::get<std::string>(share->args.at(0)).rfind(Localization::getStr("sharetextrank") + "\n", 0), 0u);
    EXPECT_EQ(std::get<std::string>(share->args.at(1)), Localization::getStr("sharetopic"));
    // The size tells a real picture from an empty or broken buffer without tying the test to the
    // encoder's exact output.
    EXPECT_GT(std::get<host::Bytes>(share->args.at(2)).size(), 1000u);
}

TEST_F(StatisticsAndSharingTest, TheRatePromptWaitsForItsSecondTestAndThreeDays) {
    SinglePlayerData::getInstance()->setAmountOfLevelsCompleted(7);
    const int64_t now = engine::Clock::unixSeconds();
    // 400000 seconds are more than three days and seven levels are enough, so only the rule about
    // the first test can hold the prompt back.
    profile()->setLastTimeRateUsDialogShown(static_cast<int>(now - 400000));
    // This call uses up the first test of the run; without it the first row of the table would be
    // refused for the wrong reason.
    EXPECT_FALSE(RateUsDialog::shouldShowRateUsDialog());  // never the first test of a run
    EXPECT_TRUE(RateUsDialog::shouldShowRateUsDialog());
    // Three days are 3 * 86400 = 259200 seconds, and exactly that many are enough. Each refused
    // row breaks a single condition and meets the others.
    const struct {
        const char* name;
        int levels;
        int64_t since;
        bool never, due;
    } cases[] = {{"one second short of three days", 7, 259199, false, false},
                 {"three days", 7, 259200, false, true},
                 {"only six levels completed", 6, 400000, false, false},
                 {"asked never to be asked", 7, 400000, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SinglePlayerData::getInstance()->setAmountOfLevelsCompleted(c.levels);
        profile()->setNeverShowRateUsDialog(c.never);
        profile()->setLastTimeRateUsDialogShown(static_cast<int>(now - c.since));
        EXPECT_EQ(RateUsDialog::shouldShowRateUsDialog(), c.due);
    }
    profile()->setNeverShowRateUsDialog(false);
    // The constructor stamps the time, before the dialog is shown, so the clock is read right in
    // front of it.
    const int64_t built = engine::Clock::unixSeconds();
    auto* prompt = new RateUsDialog();
    EXPECT_EQ(profile()->getLastTimeRateUsDialogShown(), static_cast<int>(built));
    openDialog(prompt);
    prompt->vortButtonPressed(RateUsDialog::BUTTON_NEVER);
    frames(30);
    EXPECT_TRUE(profile()->neverShowRateUsDialogSet());
    EXPECT_EQ(menu->getChildScreen(), nullptr);
}

TEST_F(StatisticsAndSharingTest, LongCaptionsAreCutTo17CharactersAndDots) {
    // Up to 19 characters pass unchanged; from 20 on the first 17 are kept and three dots added.
    // The Chinese caption has 21 characters of three bytes each, so counting bytes would cut
    // inside the sixth.
    const struct {
        std::string caption, shown;
    } cases[] = {{"", ""},
                 {"nineteen characters", "nineteen characters"},
                 {"twenty characters!!", "twenty characters!!"},
                 {"twenty characters!!!", "twenty characters..."},
                 {"我的角色是世界上最厉害的炸弹人你同意吗朋友", "我的角色是世界上最厉害的炸弹人你同..."}};
    for (const auto& c : cases) EXPECT_EQ(ShareContestDialog::captionForLabel(c.caption), c.shown) << c.caption;
}

TEST_F(StatisticsAndSharingTest, ASuccessfulShareThanksForTheRestOfTheRunAFailedOneSaysSo) {
    auto* contest = openDialog(new ShareContestDialog());
    ASSERT_NE(contest->getShareButton(), nullptr);
    // The second argument is the outcome, 1 for success. A success that belongs to another action
    // must not bring up the thanks.
    contest->facebookActionCompleted(3, 1);  // another action
    frames(2);
    EXPECT_EQ(contest->getThankYouLabel(), nullptr);
    // Outcome 0 is a failure: it is told in an error dialog, and the share button stays enabled
    // for another try.
    contest->facebookActionCompleted(ShareContestDialog::ACTION_SHARE_IMAGE, 0);
    frames(2);
    auto* failed = dynamic_cast<ErrorDialog*>(VortScene::getChildmostScreen());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->getMessage(), Localization::getStr("sharefailedtext"));
    EXPECT_TRUE(contest->getShareButton()->isEnabled());
    failed->closeScreen();
    frames(30);
    contest->facebookActionCompleted(ShareContestDialog::ACTION_SHARE_IMAGE, 1);
    frames(2);
    ASSERT_NE(contest->getThankYouLabel(), nullptr);
    EXPECT_FALSE(contest->getShareButton()->isVisible());
    // The flag is static and outlives the dialog, so the one opened below shows the thanks from
    // the start, with no new answer from Facebook.
    EXPECT_TRUE(ShareContestDialog::mSharedAfterLastRestart);
    contest->closeScreen();
    frames(30);
    contest = openDialog(new ShareContestDialog());
    EXPECT_NE(contest->getThankYouLabel(), nullptr);
    EXPECT_FALSE(contest->getShareButton()->isVisible());
}

}  // namespace
}  // namespace shopstest
