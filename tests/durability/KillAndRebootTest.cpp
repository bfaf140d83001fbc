// The game killed for real (SIGKILL) at three points, then booted again on
// the same profile: what the player owned or had earned at the kill is all
// there after the next boot (its login and server sync included), and the
// stored files are readable.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "engine/FileUtils.h"
#include "tests/durability/GameRun.h"

namespace durability {
namespace {

class KillAndReboot : public ::testing::Test {
protected:
    void SetUp() override {
        profile = engine::FileUtils::getInstance()->getWritablePath() + "durability-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::filesystem::remove_all(profile);
        std::filesystem::create_directories(profile);
    }

    RunResult run(const std::string& play = "", int level = 0, KillAt killAt = KillAt::Never) {
        RunSpec spec;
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
    Holdings killedAt(KillAt at, const std::string& play = "", int level = 0) {
        RunResult r = run(play, level, at);
        EXPECT_TRUE(r.killed) << "exit " << r.exitCode << "\n" << tail(r.log);
        storedSettingsAreReadable();
        return r.holdings;
    }

    // The next boot logs in, syncs and reaches the main menu holding at least
    // each of `before`; nothing it read was found unreadable.
    void rebootKeeps(std::initializer_list<const Holdings*> before) {
        const size_t logged = readLog().size();
        RunResult again = run();
        ASSERT_TRUE(again.reachedEnd) << "exit " << again.exitCode << "\n" << tail(again.log);
        for (const Holdings* h : before) {
            ASSERT_FALSE(h->empty());
            EXPECT_EQ(losses(*h, again.holdings), "");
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
};

// Level 1 won and paid; level 2 killed while it is played.
TEST_F(KillAndReboot, DuringACampaignLevel) {
    const Holdings boot = finished();
    ASSERT_FALSE(boot.at("account").empty());
    const Holdings afterLevel = finished("level", 1);
    EXPECT_EQ(losses(boot, afterLevel), "");
    const Holdings atKill = killedAt(KillAt::MidLevel, "level", 2);
    EXPECT_EQ(losses(afterLevel, atKill), "");
    rebootKeeps({&atKill});
}

// The campaign from its map: after the first level the gem inventory's
// tutorial buys a slot; the game is killed once the spend is reported and
// before the server answers.
TEST_F(KillAndReboot, DuringASlotPurchase) {
    finished();
    const Holdings atKill = killedAt(KillAt::SlotPurchase, "campaign");
    EXPECT_NE(atKill.at("owned slots"), "00001") << "killed before the purchase";
    rebootKeeps({&atKill});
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
