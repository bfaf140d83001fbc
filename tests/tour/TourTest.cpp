// The whole game from boot, in this process as the desktop runs it: the
// entry points, the desktop's host, the local game server and the
// in-process realtime cloud. The tour visits every screen the main menu
// leads to and must meet no missing picture, no error line, no step that
// did not happen, and on every picture it takes no placeholder box and no
// raw language key.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "app/TourAutopilot.h"
#include "app/arena_boot.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "entry/EntryHooks.h"
#include "entry/arena_entry.h"
#include "campaignscreens/WorldScreen.h"
#include "framework/Localization.h"
#include "matchscreen/TutorialHandler.h"
#include "progress/SinglePlayerData.h"
#include "framework/VortScreenBase.h"
#include "publisher/PublisherSettings.h"
#include "tests/framework/StartupFixture.h"
#include "tests/support/EngineTest.h"
#include "tests/support/EntryServer.h"
#include "tests/support/LayoutCheck.h"

extern "C" {
void arena_setPublisherSetting(const char* name, const char* value);
void arena_desktopServicesAreLocal(int local);
}

namespace {

struct Finding {
    std::string shot;
    std::string text;
};

class TourTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        entry::resetForTests();
        startuptest::resetStartupState();
        tour::resetForTests();
        freshPlayer();
        engine::setLogToStderr(false);
    }
    void TearDown() override {
        tour::resetForTests();
        freshPlayer();
        entry::resetForTests();
        startuptest::resetStartupState();
        server.reset();
        engine::setLogToStderr(true);
        testsupport::EngineTest::TearDown();
    }

    // What a first boot finds: no campaign progress (its store went with
    // the stored settings), the first-match tutorial due.
    static void freshPlayer() {
        SinglePlayerData::destroyInstance();
        TutorialHandler::resetForTests();
        WorldScreen::sActiveWorld = -1;
        WorldScreen::sPreviousLevel = -1;
        WorldScreen::sActiveQuest = 0;
    }

    // The local game server as the desktop starts it: configured from the
    // game's settings file, its database in memory.
    void startServer() {
        std::string error;
        auto config = gameserver::ServerConfig::fromFile(PublisherSettings::get().filePath(), &error);
        ASSERT_TRUE(config) << error;
        gameserver::ServerOptions options;
        options.config = *config;
        options.port = 0;
        server = std::make_unique<gameserver::GameServer>(options);
        ASSERT_TRUE(server->start(&error)) << error;
        const std::string base = server->baseUrl();
        testsupport::usePublisherServerThroughTheEntry(base);
    }

    // Boots as the desktop does and runs the tour to its end; the pictures'
    // findings are kept.
    std::string runTour(const std::string& folder) {
        arena_onLoad(nullptr);
        arena_installDesktopHost();
        startServer();
        arena_desktopServicesAreLocal(1);
        tour::setShotObserver([this](const std::string& name, VortScreenBase* screen) {
            if (!screen) return;
            testsupport::LayoutCheckOptions options;
            options.scene = engine::Director::getInstance()->getRunningScene();
            // Contrast and cover are each screen's own tests' business.
            options.checkContrast = false;
            options.checkCovered = false;
            for (const std::string& f : testsupport::layoutFindings(screen, options))
                if (f.find("placeholder") != std::string::npos || f.find("language key") != std::string::npos)
                    findings.push_back({name, f});
        });
        arena_startTour(folder.c_str());
        arena_nativeInit(1280, 720);
        // Half an hour of game time at most; the boot and the online stops
        // are paced to the wall clock, as the desktop paces them.
        auto next = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 30 * 60 * 30 && !tour::isDone(); ++frame) {
            arena_nativeRender(1.f / 30.f);
            if (tour::wantsRealTime()) {
                next += std::chrono::microseconds(33333);
                std::this_thread::sleep_until(next);
            } else {
                next = std::chrono::steady_clock::now();
            }
        }
        return tour::isDone() ? tour::report() : "the tour did not end\n" + tour::report();
    }

    void expectCleanTour(const std::string& folder) {
        const std::string report = runTour(folder);
        EXPECT_NE(report.find(" 0 with problems\n"), std::string::npos) << report;
        EXPECT_EQ(report.find("not reached"), std::string::npos) << report;
        for (const Finding& f : findings) ADD_FAILURE() << f.shot << ": " << f.text;
        // Every stop came back to the menu and left a picture.
        const auto& records = tour::records();
        EXPECT_GE(records.size(), 10u) << report;
        for (const tour::StopRecord& r : records) {
            EXPECT_TRUE(r.left) << r.name;
            if (r.name != "chips") EXPECT_FALSE(r.shots.empty()) << r.name;
        }
        for (const char* stop : {"tutorial", "settings", "quick match", "campaign", "training", "wardrobe", "friends"})
            EXPECT_NE(report.find(std::string("tour stop: ") + stop + ":"), std::string::npos) << stop << "\n"
                                                                                              << report;
        // The pictures are on disk, one a shot.
        size_t pictures = 0;
        for (const tour::StopRecord& r : records)
            for (const std::string& shot : r.shots) {
                ++pictures;
                EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(folder + "/" + shot)) << shot;
            }
        EXPECT_GE(pictures, 20u);
    }

    std::unique_ptr<gameserver::GameServer> server;
    std::vector<Finding> findings;
};

// The edition's own language, as a fresh profile gets it.
TEST_F(TourTest, VisitsEveryScreenFromTheMenuInChinese) {
    expectCleanTour(engine::FileUtils::getInstance()->getWritablePath() + "tour-cn");
}

TEST_F(TourTest, VisitsEveryScreenFromTheMenuInEnglish) {
    Localization::setLanguage(LANGUAGE_ENGLISH);
    expectCleanTour(engine::FileUtils::getInstance()->getWritablePath() + "tour-en");
}

}  // namespace
