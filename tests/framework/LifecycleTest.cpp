// The application's background and foreground handlers: repeated and
// unmatched calls, the pause and resume fan-out, the local notifications, the
// interstitial offered on returning to the foreground, and the shutdown
// notice.
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioPlayer.h"
#include "engine/FrameDriver.h"
#include "engine/Log.h"
#include "framework/AppDelegate.h"
#include "matchscreen/GameScreen.h"
#include "tests/framework/StartupFixture.h"

using startuptest::StartupTest;

namespace {

// Each test starts with an application that has already run its first frames, so the handlers act
// on a live scene and audio.
class LifecycleTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        launch();
    }
    void TearDown() override {
        // The delegate goes before the base fixture is taken down, so that its destructor still
        // finds the engine in place.
        app.reset();
        StartupTest::TearDown();
    }
    // Launched and on the first screen, with audio playing.
    void launch() {
        app = std::make_unique<AppDelegate>();
        app->run();
        driver.step(2);
        // A failure here leaves only this helper. When a test body calls launch() itself, the body
        // still goes on.
        ASSERT_TRUE(Audio::isAudioInitialized());
    }
    static OmbraJniCall* bridge() { return OmbraJniCall::GetInstance(); }
    // Counts the recorded commands of exactly this name and with an empty text. The spelling has
    // to match the one that is recorded.
    static size_t interstitialsShown() {
        size_t n = 0;
        for (const auto& c : bridge()->commands())
            if (c.name == "showInstertitial" && c.text.empty()) ++n;
        return n;
    }
    // No frame is stepped between the calls, so what the tests count comes from the two handlers
    // alone.
    void backgroundAndReturn(int times) {
        for (int i = 0; i < times; ++i) {
            app->applicationDidEnterBackground();
            app->applicationWillEnterForeground();
        }
    }

    std::unique_ptr<AppDelegate> app;
    engine::FrameDriver driver;
};

TEST_F(LifecycleTest, SecondBackgroundOnlyLogsAndPausesNothingAgain) {
    // The cast is unchecked and relies on the fixture having installed the recording player.
    auto& player = static_cast<engine::RecordingAudioPlayer&>(*engine::AudioPlayer::getInstance());
    engine::LogCapture log;

    app->applicationDidEnterBackground();
    EXPECT_TRUE(app->isPaused());
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(log.count("starting JNI pause"), 1u);
    EXPECT_EQ(log.count("JNI pause finished"), 1u);
    EXPECT_EQ(player.callsOf("pauseAllEffects").size(), 1u);
    // The local notifications get the fresh sign-in and free-suit holders'
    // flags.
    EXPECT_TRUE(OmbrasignedMsg::hasInstance());
    EXPECT_EQ(bridge()->localNotificationCalls(), 1);
    EXPECT_TRUE(bridge()->lastCanSignToday());
    EXPECT_TRUE(bridge()->lastFreeSuitTaken());

    log.clear();
    // The log was cleared but the player's and the bridge's counts were not, so their staying at 1
    // shows that the second call paused nothing and scheduled no further notifications.
    app->applicationDidEnterBackground();
    EXPECT_EQ(log.count("already paused"), 1u);
    EXPECT_EQ(log.count("starting JNI pause"), 0u);
    EXPECT_EQ(player.callsOf("pauseAllEffects").size(), 1u);
    EXPECT_EQ(bridge()->localNotificationCalls(), 1);
    EXPECT_TRUE(app->isPaused());

    // One return undoes it.
    log.clear();
    // Two calls to the background need only one return: the paused state is a flag, not a depth.
    app->applicationWillEnterForeground();
    EXPECT_FALSE(app->isPaused());
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(log.count("starting JNI resume"), 1u);
    EXPECT_EQ(log.count("JNI resume finished"), 1u);
}

TEST_F(LifecycleTest, ForegroundWithoutBackgroundDoesNothing) {
    engine::LogCapture log;
    // Without a pause before it the handler logs nothing and does not count as a return, even when
    // called twice.
    app->applicationWillEnterForeground();
    app->applicationWillEnterForeground();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(bridge()->hasReturnedToForegroundBefore());
    EXPECT_EQ(bridge()->interstitialRequests(), 0);

    // So the first real return is still a first one: no interstitial.
    backgroundAndReturn(1);
    EXPECT_TRUE(bridge()->hasReturnedToForegroundBefore());
    EXPECT_EQ(bridge()->interstitialRequests(), 0);
}

TEST_F(LifecycleTest, InterstitialFromTheSecondReturnOnOutsideMatchesAndInCampaignAndQuestLevels) {
    // Marks the rows that run without a match; for them no GameScreen is made.
    constexpr int kNoMatch = -1;
    // Requests and shown interstitials are counted apart. The first return asks for none, so three
    // returns in the menus give 2 requests. With ads off the requests are still counted, but none
    // is shown.
    struct Case {
        const char* name;
        int gameType;
        bool adsOff;
        int returns;
        int requests;
        size_t shown;
    } cases[] = {
        {"first return, menus", kNoMatch, false, 1, 0, 0},
        {"second return, menus", kNoMatch, false, 2, 1, 1},
        {"third return, menus", kNoMatch, false, 3, 2, 2},
        {"training", GameScreen::GAME_TYPE_TRAINING, false, 2, 0, 0},
        {"quick match", GameScreen::GAME_TYPE_QUICK_MATCH, false, 2, 0, 0},
        {"friends room", GameScreen::GAME_TYPE_FRIENDS_ROOM, false, 2, 0, 0},
        {"tournament", GameScreen::GAME_TYPE_TOURNAMENT, false, 2, 0, 0},
        {"challenge", GameScreen::GAME_TYPE_CHALLENGE, false, 2, 0, 0},
        {"campaign", GameScreen::GAME_TYPE_CAMPAIGN, false, 2, 1, 1},
        {"quest", GameScreen::GAME_TYPE_QUEST, false, 2, 1, 1},
        {"ads off, menus", kNoMatch, true, 2, 1, 0},
        {"ads off, campaign", GameScreen::GAME_TYPE_CAMPAIGN, true, 3, 2, 0},
    };
    for (const Case& c : cases) {
        // Every row starts the application afresh: the delegate goes first, then the engine and
        // the startup state are reset. Otherwise returns and requests of earlier rows would add to
        // the counts.
        app.reset();
        testsupport::resetEngine();
        startuptest::resetStartupState();
        launch();
        // Set after the launch, so that it applies to the player data of this run.
        if (c.adsOff) PlayerData::getInstance()->setAdsEnabled(false);
        // Creating the screen is enough to count as being in a match. It must be released at the
        // end of the row, which the check for a null instance confirms, or the next row would
        // begin inside a match.
        GameScreen* match = c.gameType == kNoMatch ? nullptr : new GameScreen(c.gameType);

        backgroundAndReturn(c.returns);
        EXPECT_EQ(bridge()->interstitialRequests(), c.requests) << c.name;
        EXPECT_EQ(interstitialsShown(), c.shown) << c.name;

        if (match) match->release();
        EXPECT_EQ(GameScreen::getInstance(), nullptr);
    }
}

TEST_F(LifecycleTest, DestroyingTheDelegateTellsTheScene) {
    engine::LogCapture log;
    // Destroys the delegate while the log is being captured. The reset in TearDown then finds an
    // empty pointer and does nothing.
    app.reset();
    EXPECT_TRUE(log.contains("VortScene::applicationDestroyed"));
}

}  // namespace
