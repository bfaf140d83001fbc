// The game killed for real (SIGKILL) at three points, then booted again on
// the same profile: what the player owned or had earned at the kill is all
// there after the next boot (its login and server sync included), and the
// stored files are readable.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>
#include <string>

#include "engine/FileUtils.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "menus/GemShop.h"
#include "wardrobescreens/CustomizeDialog.h"
#include "tests/durability/GameRun.h"

namespace durability {
namespace {

int number(const Holdings& h, const std::string& name) { return std::stoi(h.at(name)); }

class KillAndReboot : public ::testing::Test {
protected:
    void SetUp() override { freshProfile(); }

    void freshProfile() {
        profile = engine::FileUtils::getInstance()->getWritablePath() + "durability-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(++profiles) +
                  "/";
        std::filesystem::remove_all(profile);
        std::filesystem::create_directories(profile);
    }

    RunResult run(const std::string& play = "", int level = 0, KillAt killAt = KillAt::Never,
                  std::vector<std::function<void()>> atMainMenu = {}) {
        RunSpec spec;
        spec.atMainMenu = std::move(atMainMenu);
        spec.profile = profile;
        spec.play = play;
        spec.level = level;
        spec.killAt = killAt;
        return runGame(spec);
    }

    // A run that must end by itself.
    Holdings finished(const std::string& play = "", int level = 0) {
        RunResult r = run(play, level);
        EXPECT_TRUE(r.reachedEnd) << "exit " << r.exitCode << "\n" << tail(r.log);
        return r.holdings;
    }

    // A run that must reach its kill point; what it held there.
    Holdings killedAt(KillAt at, const std::string& play = "", int level = 0,
                      std::vector<std::function<void()>> atMainMenu = {}) {
        RunResult r = run(play, level, at, std::move(atMainMenu));
        EXPECT_TRUE(r.killed) << "exit " << r.exitCode << "\n" << tail(r.log);
        storedSettingsAreReadable();
        return r.holdings;
    }

    // The next boot finds at least each of `before` stored on the device (a
    // phone may start without a network), and still holds it after its
    // login and server sync on the main menu; nothing it read was found
    // unreadable.
    void rebootKeeps(std::initializer_list<const Holdings*> before) {
        const size_t logged = readLog().size();
        RunResult again = run();
        ASSERT_TRUE(again.reachedEnd) << "exit " << again.exitCode << "\n" << tail(again.log);
        for (const Holdings* h : before) {
            ASSERT_FALSE(h->empty());
            EXPECT_EQ(losses(*h, again.atStart), "") << "stored on the device";
            EXPECT_EQ(losses(*h, again.holdings), "") << "after the login and the sync";
        }
        const std::string bootLog = again.log.substr(std::min(logged, again.log.size()));
        EXPECT_EQ(bootLog.find("corrupt"), std::string::npos) << bootLog;
        EXPECT_EQ(bootLog.find("not readable"), std::string::npos) << bootLog;
    }

    void storedSettingsAreReadable() {
        std::ifstream in(profile + "UserDefault.json");
        ASSERT_TRUE(in) << "no stored settings";
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        EXPECT_TRUE(!doc.HasParseError() && doc.IsObject()) << text.substr(0, 200);
    }

    std::string readLog() const {
        std::ifstream in(profile + "runs.log");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    static std::string tail(const std::string& log) {
        return log.size() > 6000 ? log.substr(log.size() - 6000) : log;
    }

    std::string profile;
    int profiles = 0;
};

// Level 1 of the campaign and of the robot quest played and paid; level 2
// killed while it is played.
TEST_F(KillAndReboot, DuringACampaignLevel) {
    const Holdings boot = finished();
    ASSERT_FALSE(boot.at("account").empty());
    finished("level", 1);
    const Holdings afterLevel = finished("quest1", 1);
    EXPECT_EQ(losses(boot, afterLevel), "");
    EXPECT_GE(number(afterLevel, "amount campaign levels"), 1);
    const Holdings atKill = killedAt(KillAt::MidLevel, "level", 2);
    EXPECT_EQ(losses(afterLevel, atKill), "");
    rebootKeeps({&atKill});
}

// After the new account's first level, two purchases at the main menu: a
// red gem for gold bars in the gem shop, and a face for coins in the
// wardrobe, worn at once. Each is killed at two moments: right after the
// last press (nothing reported, no reply), and once the game server holds
// the report of the spend without answering.
TEST_F(KillAndReboot, DuringAPurchase) {
    constexpr int kFace = 1;  // a face sold for coins
    struct Shop {
        const char* name;
        std::vector<std::function<void()>> steps;
        // What the player has at the kill; `worn`: all steps were taken.
        std::function<void(const Holdings& before, const Holdings& bought, bool worn)> paid;
    };
    auto screen = std::make_shared<VortScreenBase*>(nullptr);
    auto open = [screen](VortScreenBase* s) {
        *screen = s;
        VortScene::getTopmostVortScreen()->addChildScreen(s);
    };
    const Shop shops[] = {
        {"gem shop",
         {[open] { open(Factory::createBuyGemsDialog()); }, [screen] { (*screen)->vortButtonPressed(0); }},
         [](const Holdings& before, const Holdings& bought, bool) {
             EXPECT_EQ(number(bought, "amount gems 0/0"), number(before, "amount gems 0/0") + 1);
             EXPECT_EQ(number(bought, "amount gold bars"),
                       number(before, "amount gold bars") - BuyGemsDialog::getPrice(0, 0));
         }},
        {"wardrobe",
         {[open] { open(Factory::createCustomizeDialog(false, false)); },
          [screen] { (*screen)->vortButtonPressed(CustomizeDialog::BUTTON_FACES); },
          [screen] { (*screen)->getChildScreen()->vortButtonPressed(kFace); },
          [screen] { (*screen)->vortButtonPressed(CustomizeDialog::BUTTON_BUY); },
          [screen] { (*screen)->vortButtonPressed(CustomizeDialog::BUTTON_OK); }},
         [](const Holdings& before, const Holdings& bought, bool worn) {
             EXPECT_LT(number(bought, "amount coins"), number(before, "amount coins"));
             EXPECT_EQ(before.at("owned items 4")[kFace], '0');
             EXPECT_EQ(bought.at("owned items 4")[kFace], '1');
             // The spend is reported at the buy, before the OK that wears it.
             if (worn) EXPECT_EQ(bought.at("suit face"), std::to_string(kFace));
         }},
    };
    for (const Shop& shop : shops) {
        for (KillAt at : {KillAt::AfterLastStep, KillAt::SpendReported}) {
            SCOPED_TRACE(std::string(shop.name) + (at == KillAt::AfterLastStep ? ", right after the purchase"
                                                                               : ", its spend reported"));
            freshProfile();
            finished();
            const Holdings earned = finished("level", 1);
            const Holdings atKill = killedAt(at, "", 0, shop.steps);
            shop.paid(earned, atKill, at == KillAt::AfterLastStep);
            rebootKeeps({&atKill});
        }
    }
}

// A boot killed while the start-up sync waits for the server's gem bag,
// after a level had paid.
TEST_F(KillAndReboot, DuringTheStartUpSync) {
    finished();
    const Holdings earned = finished("level", 1);
    const Holdings atKill = killedAt(KillAt::StartUpSync);
    EXPECT_EQ(losses(earned, atKill), "");
    rebootKeeps({&earned, &atKill});
}

}  // namespace
}  // namespace durability
