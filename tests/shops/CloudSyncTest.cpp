// The cloud page: the redeem reply's checks and grants, the busy indicator's
// refusals, the backup posted once per run, a support key redeemed through
// the host's page load; and the desktop host's cloud save round trip.
#include <filesystem>
#include <fstream>

#include "commonscreens/ErrorDialog.h"
#include "commonscreens/RewardDialog.h"
#include "framework/MD5Helper.h"
#include "engine/UserDefault.h"
#include "host/CallbackQueue.h"
#include "host/DesktopHost.h"
#include "menus/RedeemReply.h"
#include "tests/shops/ShopsFixture.h"
#include "wardrobe/Catalogue.h"

namespace shopstest {
namespace {

// Feeds replies to the cloud page and reads the outcome from the profile, the single-player store
// and the dialogs stacked over the page. signedReply builds a reply whose digest fits its own
// numbers, so a test can spoil one part and leave the rest valid, and dialogsAbove lists what a
// reply opened. Both stores outlive a single call, so coin checks compare with a balance read
// beforehand. Host calls are recorded and answered by the fixture's fake host, except in the last
// test, which installs a desktop host that saves to a folder.
class CloudSyncTest : public ShopsTest {
protected:
    // The digest is built with this key, so giveRedeems must be handed the same one for a signed
    // reply to pass.
    static constexpr const char* KEY = "AB12CD34";

    // A reply signed as the service signs it.
    static std::string signedReply(int coins, int goldBars, int level, const std::string& more) {
        // The digest covers the key, the player, the three numbers and the salt; `more` is not
        // part of it, so further grants can be added without changing the hash.
        const std::string hash = RedeemReply::expectedHash(KEY, PLAYER_ID, coins, goldBars, level, SALT);
        // `more` is pasted inside the redeem object straight after a number, so it must be empty
        // or begin with a comma.
        return "{\"hash\":\"" + hash + "\",\"redeem\":{\"coins\":" + std::to_string(coins) +
               ",\"goldbars\":" + std::to_string(goldBars) + ",\"levelcompleted\":" + std::to_string(level) + more +
               "}}";
    }

    // The dialogs above the page, from the one on top down.
    std::vector<VortScreenBase*> dialogsAbove(VortScreenBase* page) {
        std::vector<VortScreenBase*> out;
        // The walk ends at the page or at the end of the parent chain; for a page that is not in
        // the chain it would list every screen down to the root.
        for (VortScreenBase* s = VortScene::getChildmostScreen(); s && s != page; s = s->getParentScreen())
            out.push_back(s);
        return out;
    }
};

// The parts are joined without separators: key k, player p, 1, 2, 3 and salt s give kp123s. A
// negative number keeps its sign, so -5, 0, 0 becomes -500.
TEST_F(CloudSyncTest, TheDigestIsTheMd5OfKeyPlayerNumbersAndSalt) {
    EXPECT_EQ(RedeemReply::expectedHash("k", "p", 1, 2, 3, "s"), MD5Helper::getMD5("kp123s"));
    EXPECT_EQ(RedeemReply::expectedHash("k", "p", -5, 0, 0, "s"), MD5Helper::getMD5("kp-500s"));
}

TEST_F(CloudSyncTest, RepliesThatAreNotGenuineGrantNothing) {
    const std::string valid = signedReply(100, 0, 0, "");
    std::string wrongHash = valid;
    // The text before the digest is nine characters long, so index 10 is the digest's second
    // digit. Switching between a and b makes sure the digit really changes, whatever it was.
    wrongHash[10] = wrongHash[10] == 'a' ? 'b' : 'a';
    // Each message is a localization key. The last two replies carry the right digest for 100, 0,
    // 0, so it is the check of the numbers themselves that has to refuse them. A missing or
    // non-text digest is expected to stay silent, while a wrong one opens a dialog.
    const struct {
        const char* name;
        std::string reply;
        const char* message;  // null: no dialog at all
    } cases[] = {
        {"an error page", "<html>error 500</html>", "redeemkeynotfound"},
        {"no JSON", "<html>oops</html>", "invalidjson"},
        {"an array", "[1,2]", "invalidjson"},
        {"an unknown key", "{\"keyerror\":true,\"hash\":\"x\"}", "redeemkeynotfound"},
        {"no digest", "{\"redeem\":{\"coins\":100,\"goldbars\":0,\"levelcompleted\":0}}", nullptr},
        {"a digest that is no text", "{\"hash\":5,\"redeem\":{\"coins\":100,\"goldbars\":0,\"levelcompleted\":0}}",
         nullptr},
        {"a wrong digest", wrongHash, "invalidjson"},
        {"a number missing", "{\"hash\":\"" + RedeemReply::expectedHash(KEY, PLAYER_ID, 100, 0, 0, SALT) +
                                 "\",\"redeem\":{\"coins\":100,\"goldbars\":0}}",
         "invalidjson"},
        {"a number as text", "{\"hash\":\"" + RedeemReply::expectedHash(KEY, PLAYER_ID, 100, 0, 0, SALT) +
                                 "\",\"redeem\":{\"coins\":\"100\",\"goldbars\":0,\"levelcompleted\":0}}",
         "invalidjson"},
    };
    auto* page = openDialog(new SyncProgressDialog());
    // Read once before the loop: no case may change the balance, so one value serves them all.
    const int coins = profile()->getCoins();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page->giveRedeems(c.reply, KEY);
        frames(2);
        const std::vector<VortScreenBase*> above = dialogsAbove(page);
        if (!c.message) {
            EXPECT_TRUE(above.empty());
        } else {
            // Asserted rather than expected, because the next line indexes the first entry.
            ASSERT_EQ(above.size(), 1u);
            auto* error = dynamic_cast<ErrorDialog*>(above[0]);
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->getMessage(), Localization::getStr(c.message));
            EXPECT_EQ(error->getTitle(), "Error");
            error->closeScreen();
            // Gives the closed dialog time to go; one still on the stack would be counted in the
            // next case, since all cases share the page.
            frames(30);
        }
        EXPECT_EQ(profile()->getCoins(), coins);
    }
}

TEST_F(CloudSyncTest, AGenuineReplyGrantsOnlyWhatIsAboveZeroOrAboveTheCurrentValue) {
    SinglePlayerData* store = SinglePlayerData::getInstance();
    // The starting values put each grant on a known side of its limit: 10 levels against 5 sent,
    // robot quest 20 against 45, medieval quest 30 against 40, rank 500 against 700.
    store->setAmountOfLevelsCompleted(10);
    store->setAmountOfQuestLevelsCompleted(1, 20);
    store->setAmountOfQuestLevelsCompleted(2, 30);
    store->setAmountOfGoldBars(50);
    profile()->saveNewRank(500);
    const int coins = profile()->getCoins();
    auto* page = openDialog(new SyncProgressDialog());
    // Coins 0 and progress 5 (not above 10) give nothing but are in the
    // digest; the robot quest's 45 is stored as 30; the medieval quest's 40
    // is no more than its 30.
    page->giveRedeems(signedReply(0, 25, 5,
                                  ",\"rankpoints\":700,\"challenges\":{\"challenge1\":3,\"challenge2\":0},"
                                  "\"quests\":{\"roboquest\":45,\"medievalquest\":40}"),
                      KEY);
    frames(2);
    EXPECT_EQ(profile()->getCoins(), coins);
    // Gold bars are added, 50 + 25 = 75, whereas the rank below is replaced by the 700 sent, not
    // raised by it.
    EXPECT_EQ(store->getAmountOfGoldBars(), 75);
    EXPECT_EQ(store->getAmountOfLevelsCompleted(), 10);
    EXPECT_EQ(profile()->getCurrentRank(), 700);
    // The 3 sent for challenge1 is stored in property 39. The challenge sent as 0 grants nothing
    // and opens no dialog.
    EXPECT_EQ(profile()->getProperty(39), 3);
    EXPECT_EQ(profile()->getProperty(45), 0);
    EXPECT_EQ(store->getAmountOfQuestLevelsCompleted(1), 30);
    EXPECT_EQ(store->getAmountOfQuestLevelsCompleted(2), 30);
    // One reward dialog per grant; the last one added is on top.
    std::vector<std::string> titles;
    for (VortScreenBase* s : dialogsAbove(page)) {
        auto* reward = dynamic_cast<RewardDialog*>(s);
        ASSERT_NE(reward, nullptr);
        // A dialog without a title label yields an empty title, so the comparison below fails
        // instead of the test crashing.
        titles.push_back(reward->getTitleLabel() ? reward->getTitleLabel()->getString() : "");
    }
    // Read from the top down, so this is the reverse of the order of granting: robot quest first,
    // gold bars last. Comparing whole lists also proves that coins, levels and the medieval quest
    // opened no dialog.
    EXPECT_EQ(titles, (std::vector<std::string>{Localization::getStr("goldbarsreceived"),
                                                Localization::getStr("yourrankupgrade"),
                                                Localization::getStr("horrorchallenge"),
                                                Localization::getStr("themerobotquest")}));
}

// Follows the whole chain: the button asks the host for text, the typed key starts a page load,
// and the loaded page is handled like any other reply.
TEST_F(CloudSyncTest, ASupportKeyIsRedeemedThroughTheHostsPageLoad) {
    auto* page = openDialog(new SyncProgressDialog());
    page->vortButtonPressed(SyncProgressDialog::BUTTON_SUPPORT_KEY);
    ASSERT_TRUE(fakeHost->lastCallTo("askForUserInput").has_value());
    EXPECT_EQ(fakeHost->lastCallTo("askForUserInput")->args.at(2), host::Value(SyncProgressDialog::SUPPORT_KEY_LENGTH));
    InputHelper::getInstance()->dataReceivedImpl(true, KEY);
    frames(3);
    const auto load = fakeHost->lastCallTo("getHtmlPage");
    ASSERT_TRUE(load.has_value());
    // The player id is percent-encoded in the address, hyphens included, so each of them appears
    // as %2D.
    EXPECT_EQ(std::get<std::string>(load->args.at(0)),
              std::string("https://studio.test/sapper/redeem.php?redeemid=") + KEY + "&userid=gp%2Dplayer%2D7");
    // While the load is pending the spinner shows and the three buttons that start cloud work are
    // refused; the instructions stay available.
    EXPECT_TRUE(page->isSpinnerShown());
    EXPECT_FALSE(page->vortButtonPressable(SyncProgressDialog::BUTTON_DOWNLOAD));
    EXPECT_FALSE(page->vortButtonPressable(SyncProgressDialog::BUTTON_UPLOAD));
    EXPECT_FALSE(page->vortButtonPressable(SyncProgressDialog::BUTTON_SUPPORT_KEY));
    EXPECT_TRUE(page->vortButtonPressable(SyncProgressDialog::BUTTON_INSTRUCTIONS));
    const int coins = profile()->getCoins();
    // The reply is handed back under the request id that the page load passed as its second
    // argument.
    HTMLHelper::getInstance()->dataReceived(signedReply(150, 0, 0, ""), std::get<int32_t>(load->args.at(1)));
    frames(3);
    EXPECT_FALSE(page->isSpinnerShown());
    EXPECT_EQ(profile()->getCoins(), coins + 150);
    auto* reward = dynamic_cast<RewardDialog*>(VortScene::getChildmostScreen());
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->getTitleLabel()->getString(), Localization::getStr("coinsreceived"));
}

TEST_F(CloudSyncTest, TheBackupIsPostedOncePerRun) {
    auto* page = openDialog(new SyncProgressDialog());
    // The fake host answers a save request with 0, the value a successful save returns in the
    // desktop test below.
    fakeHost->answer(SavedGames::HOST_CLASS, "requestSaveToCloud", host::Value(int32_t(0)));
    page->vortButtonPressed(SyncProgressDialog::BUTTON_REPORT);
    page->vortButtonPressed(SyncProgressDialog::BUTTON_REPORT);
    // Two presses, one post: the second press must not reach the host.
    EXPECT_EQ(fakeHost->countCalls("postUserDataToHtmlPage"), 1u);
    EXPECT_EQ(fakeHost->lastCallTo("postUserDataToHtmlPage")->args,
              (std::vector<host::Value>{std::string("https://studio.test/sapper/backup.php?userid=gp%2Dplayer%2D7"
                                                    "&platform=android")}));
}

TEST_F(CloudSyncTest, TheDesktopCloudSaveRoundTripsTheStore) {
    host::DesktopHost& desktop = host::emplace<host::DesktopHost>();
    const std::string folder = engine::FileUtils::getInstance()->getWritablePath() + "cloud-test/";
    // A save left by an earlier run would break the checks below that expect none to exist.
    std::filesystem::remove_all(folder);
    desktop.setCloudFolder(folder);
    int status = -1;
    desktop.setCloudStatusSink([&status](int s) { status = s; });
    // Drops the instance made earlier, so that the next one is created with the desktop host in
    // place.
    SavedGames::destroyInstance();
    SavedGames* saves = SavedGames::getInstance();
    // The text -1 stands for no save; loading then has nothing to read and reports failure.
    EXPECT_EQ(saves->getTimeOfLastSave(false), "-1");
    EXPECT_FALSE(saves->requestLoadFromCloud());

    engine::UserDefault::getInstance()->setIntegerForKey("PD0", 4321);
    EXPECT_EQ(saves->requestSaveToCloud(false), 0);
    EXPECT_NE(saves->getTimeOfLastSave(true), "-1");
    EXPECT_EQ(saves->getStatusOfTimeQuery(), "ok");
    // Changes one saved value and adds a key the save does not have. Loading must bring back 4321
    // and remove the new key, which shows that it replaces the store and does not merge into it.
    engine::UserDefault::getInstance()->setIntegerForKey("PD0", 5);
    engine::UserDefault::getInstance()->setIntegerForKey("later", 1);
    ASSERT_TRUE(saves->requestLoadFromCloud());
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("PD0", 0), 4321);
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("later"));
    EXPECT_EQ(status, -1);  // reported on the main thread's next delivery
    // The status arrives through the callback queue, so it stays -1 until the queue is drained
    // here.
    host::CallbackQueue::getInstance().drain();
    EXPECT_EQ(status, 0);

    // A save file that is no saved store is refused and the store kept.
    std::ofstream(folder + "saved-game.json") << "{\"PD0\": 12}";
    // The file just written holds PD0 as a bare number, while a saved store keeps its values as
    // text. The 9 must survive: neither the file's 12 nor the earlier 4321 may appear.
    engine::UserDefault::getInstance()->setIntegerForKey("PD0", 9);
    EXPECT_FALSE(saves->requestLoadFromCloud());
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("PD0", 0), 9);
    // An array and a cut-off object give no value at all; an object with text values is read.
    EXPECT_FALSE(host::DesktopHost::readSavedStore("[]").has_value());
    EXPECT_FALSE(host::DesktopHost::readSavedStore("{\"a\":").has_value());
    EXPECT_EQ(host::DesktopHost::readSavedStore("{\"a\":\"1\"}")->at("a"), "1");
    std::filesystem::remove_all(folder);
    // The next user of SavedGames then gets a new instance, not one set up for this folder.
    SavedGames::destroyInstance();
}

}  // namespace
}  // namespace shopstest
