// The loading overlay of offline matches: what it shows while the start
// countdown runs and its close on the first frame of the running match.
#include "engine/Label.h"
#include "matchscreen/LoadingScreenSingleplay.h"
#include "menus/MainMenu.h"
#include "tests/matchscreen/MatchScreenFixture.h"

namespace matchscreentest {
namespace {

TEST_F(MatchScreenTest, TheLoadingOverlayShowsTheCountdownAndClosesWhenTheMatchStarts) {
    const struct {
        const char* what;
        int gameType;
        int level;
        int countdownMs;
        std::string title;
        std::vector<std::string> numbers;  // the countdown texts in turn
    } cases[] = {
        {"training", GAMETYPE_TRAINING, 1, 3000, Localization::getStr("startingmatchin"), {"2", "1", "0"}},
        // The shown number starts at 1, so a short countdown never writes it.
        {"short training", GAMETYPE_TRAINING, 1, 1500, Localization::getStr("startingmatchin"), {"0"}},
        {"campaign level", GAMETYPE_CAMPAIGN, 7, 5000, Localization::getStrReplaceInt("levelno", "%d", 7), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameModel model(GAMEMODE_SINGLEPLAYER, c.gameType, BATTLETYPE_CLASSIC, 0, c.level);
        model.setTimeToMatchStartAndStartTimerMS(c.countdownMs);
        auto* menu = new MainMenu("");
        VortScene::replaceTopmostVortScreen(menu, true);
        auto* overlay = new LoadingScreenSingleplay(&model);
        menu->addChildScreen(overlay);

        std::vector<std::string> numbers;
        std::string countdown = overlay->getCountdownLabel()->getString();
        bool closedOnTime = false;
        for (int frame = 0; frame < 400; ++frame) {
            const bool wasStarted = model.isMatchStarted();
            model.update(engine::FrameDriver::DEFAULT_FRAME_DELTA);
            driver.step();
            if (menu->getChildScreen() != overlay) {
                // Closed on the first frame that saw the match running.
                closedOnTime = model.isMatchStarted() && !wasStarted;
                break;
            }
            EXPECT_EQ(overlay->getTitleLabel()->getString(), c.title);
            const std::string& now = overlay->getCountdownLabel()->getString();
            if (now != countdown) numbers.push_back(now);
            countdown = now;
        }
        EXPECT_TRUE(closedOnTime);
        EXPECT_EQ(numbers, c.numbers);
        if (c.gameType == GAMETYPE_CAMPAIGN) {
            EXPECT_EQ(countdown, "");
        }
        driver.step();
    }
}

TEST_F(MatchScreenTest, TheTutorialKeepsItsGreetingOverTheCountdown) {
    // A fresh profile's training is the tutorial.
    GameScreen* s = Factory::createGameScreenTraining();
    ASSERT_NE(s->getTutorial(), nullptr);
    VortScene::replaceTopmostVortScreen(s, true);
    auto* overlay = dynamic_cast<LoadingScreenSingleplay*>(s->getChildScreen());
    ASSERT_NE(overlay, nullptr);
    driver.step(40);
    ASSERT_EQ(s->getChildScreen(), overlay);
    EXPECT_EQ(overlay->getTitleLabel()->getString(), Localization::getStr("welcome"));
    EXPECT_EQ(overlay->getCountdownLabel()->getString(), "1");
}

}  // namespace
}  // namespace matchscreentest
