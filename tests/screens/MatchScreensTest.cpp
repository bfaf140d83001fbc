// The match screen with its HUD at each game type a device plays offline
// (training with 4 and 8 players, the tutorial, a campaign level, a wide
// campaign level scrolled to its far side, a quest level, a challenge stage)
// and the overlays over a match (pause, ghost mode, reconnecting, the level's
// start dialog), in English and Chinese; each drawn, saved and laid out
// without a fault. The board's cells and characters are the board tests'
// business: the HUD's nodes and the overlays are checked here.
#include "campaignscreens/LevelStartDialog.h"
#include "matchscreen/GameUISingleplay.h"
#include "matchscreen/GhostModeDialog.h"
#include "matchscreen/PauseDialog.h"
#include "matchscreen/ReconnectingToGameDialog.h"
#include "tests/matchscreen/RealLevelFixture.h"
#include "tests/screens/Shots.h"

namespace screenstest {
namespace {

using matchscreentest::RealLevelTest;

class MatchScreensTest : public RealLevelTest, public ::testing::WithParamInterface<Language> {
protected:
    void SetUp() override {
        RealLevelTest::SetUp();
        useLanguage(GetParam());
    }

    // The HUD and what the single-player HUD puts on the match screen; the
    // board under them is left out.
    testsupport::LayoutCheckOptions hudOnly() const {
        testsupport::LayoutCheckOptions o;
        o.skip.push_back(board()->getMapRootNode());
        GameUI* hud = screen()->getGameUI();
        // The bomb button hangs over the lower edge by its layout.
        if (hud && hud->getBombButton()) o.allowOutside.push_back(hud->getBombButton());
        if (auto* sp = dynamic_cast<GameUISingleplay*>(hud)) {
            if (engine::Node* panel = sp->getObjectivesPanel()) {
                o.panels.push_back(panel);
                // With fewer than three objectives the panel is raised by a
                // quarter of its height over the top edge by its layout.
                if (panel->getAnchorPoint().y < 0.99f) o.allowOutside.push_back(panel);
            }
            if (engine::Node* stats = sp->getStatsNode()) o.panels.push_back(stats);
        }
        return o;
    }
    void shootHud(const std::string& name) { shoot(scene, screen(), name, hudOnly()); }

    template <class Dialog>
    Dialog* deepest() const {
        for (VortScreenBase* s = screen(); s; s = s->getChildScreen())
            if (auto* d = dynamic_cast<Dialog*>(s)) return d;
        return nullptr;
    }
};

TEST_P(MatchScreensTest, TrainingWithFourAndEightPlayers) {
    GameScreen* s = openTraining(5);
    tapNextMatch();
    ASSERT_TRUE(stepUntilRunning());
    driver.step(30 * 5);
    shootHud("training-4");

    s->getGameUI()->vortButtonPressed(GameUI::BUTTON_PAUSE);
    driver.step(15);
    ASSERT_NE(deepest<PauseDialog>(), nullptr);
    shoot(scene, deepest<PauseDialog>(), "pause");
    deepest<PauseDialog>()->vortButtonPressed(PauseDialog::BUTTON_PLAY);
    driver.step(10);

    ModelCharacter* ours = model()->getOurPlayer();
    ASSERT_NE(ours, nullptr);
    ours->mCharacter->die(-1, true);
    // The overlay's buttons slide in two seconds after it opens.
    driver.step(30 * 3);
    ASSERT_NE(s->getChildByTag(GhostModeDialog::TAG), nullptr);
    shoot(scene, s->getChildByTag(GhostModeDialog::TAG), "ghost");

    s->addChildScreen(new ReconnectingToGameDialog(nullptr));
    driver.step(10);
    shoot(scene, deepest<ReconnectingToGameDialog>(), "reconnect");
}

TEST_P(MatchScreensTest, TrainingWithEightPlayers) {
    openTraining(6);
    ASSERT_NE(lobby(), nullptr);
    lobby()->playerVotedCallback(BATTLETYPE_CLASSIC, 8);
    ASSERT_TRUE(stepUntilRunning(400));
    ASSERT_EQ(model()->getNumberOfPlayers(), 8);
    driver.step(30 * 3);
    // Eight panels stand a panel's height apart and each head's box reaches
    // 1.2 panels high, and every panel is drawn over the one above it: no
    // head, hair or hat may cover the name above (checked with the rest).
    shootHud("training-8");
}

TEST_P(MatchScreensTest, TheTutorial) {
    TutorialHandler::resetForTests();
    srand48(3);
    VortScene::replaceTopmostVortScreen(Factory::createGameScreenTraining(), true);
    driver.step();
    ASSERT_TRUE(stepUntilRunning());
    driver.step(30 * 4);
    ASSERT_NE(screen()->getTutorial(), nullptr);
    shootHud("tutorial");
}

TEST_P(MatchScreensTest, CampaignQuestAndChallengeLevels) {
    struct Case {
        const char* name;
        std::function<GameScreen*()> make;
    } cases[] = {
        {"campaign-12", [] { return campaign(12); }},
        {"campaign-160", [] { return campaign(160); }},
        {"quest-robot-5", [] { return quest(1, 5); }},
        {"quest-medieval-16", [] { return quest(2, 16); }},
        {"challenge-1", [] { return Factory::createGameScreenChallenge(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.make, 7);
        if (LevelStartDialog* d = levelDialog()) {
            for (int i = 0; i < 200 && !d->getGoButton(); ++i) driver.step();
            driver.step(30);
            shoot(scene, d, std::string(c.name) + "-start");
        }
        ASSERT_TRUE(startLevel());
        driver.step(30 * 2);
        shootHud(c.name);
        // A wide board scrolled to its far side: the stat column stays off the board.
        if (model()->getMapWidth() > 13) {
            board()->setMapRootPositionAsPercentage(1.f);
            driver.step(2);
            shootHud(std::string(c.name) + "-scrolled");
        }
    }
}

// The last level's lines in the speech bubble a character carries over its
// head (the boss's, here on the hero, who stands on the screen): readable
// text, whole words, nothing off the screen.
TEST_P(MatchScreensTest, TheLastLevelsLinesInACharactersBubble) {
    open([] { return campaign(300); }, 7);
    ASSERT_TRUE(startLevel());
    for (const char* key : {"boss_300_1", "boss_300_end"}) {
        SCOPED_TRACE(key);
        hero()->showSpeechTextOnChar(Localization::getStr(key), 5.f, -10.f, 0.65f);
        driver.step(12);  // grown in
        engine::Node* bubble = hero()->getSpeechNodeIfExists();
        ASSERT_NE(bubble, nullptr);
        shoot(scene, bubble, std::string("campaign-300-") + key);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MatchScreensTest, ::testing::Values(LANGUAGE_ENGLISH, LANGUAGE_CHINESE),
                         [](const auto& info) { return std::string(languageName(info.param)); });

}  // namespace
}  // namespace screenstest
