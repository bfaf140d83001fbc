// The match factory: the offline screens it builds and the online form it
// cannot build yet.
#include "engine/Log.h"
#include "tests/matchscreen/MatchScreenFixture.h"

namespace matchscreentest {
namespace {

TEST_F(MatchScreenTest, TheFactoryBuildsTrainingHotSeatTutorialCampaignAndQuestScreens) {
    // The profile has no kills yet, so without this the training row would get the tutorial, as
    // the next test shows.
    TutorialHandler::disableTutorial();
    struct Case {
        const char* name;
        // A plain function pointer, so the rows' lambdas can't capture anything.
        GameScreen* (*make)();
        int gameType;
        int level;
        bool hotSeat;
        bool toOnlinePlay;
        // The default lets rows without a quest leave the value out.
        int quest = 0;
    } cases[] = {
        {"training", [] { return Factory::createGameScreenTraining(); }, GAMETYPE_TRAINING, 1, false, false},
        {"hot seat", [] { return Factory::createGameScreenHotSeatDEBUG({-1, -99999, -99999, -99999, 0, 0, 0, 0}); },
         GAMETYPE_TRAINING, 1, true, false},
        {"tutorial", [] { return Factory::createGameScreenTutorialGotoMPAfterThis(); }, GAMETYPE_QUICKMATCH, -1,
         false, true},
        {"campaign", [] { return Factory::createGameScreenCampaign(12); }, GAMETYPE_CAMPAIGN, 12, false, false},
        {"bonus map", [] { return Factory::createGameScreenCampaign(10002); }, GAMETYPE_CAMPAIGN, 10002, false, false},
        {"robot quest", [] { return Factory::createGameScreenQuest(1, 3); }, GAMETYPE_QUEST, 3, false, false, 1},
        {"medieval quest", [] { return Factory::createGameScreenQuest(2, 30); }, GAMETYPE_QUEST, 30, false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is static and outlives the screen, so it is cleared for each row. Otherwise the
        // tutorial row's true would still stand when the campaign row is checked.
        GameScreen::GOTO_MULTIPLAYER_AFTER_THIS_TUTORIAL = false;
        GameScreen* s = c.make();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(GameScreen::getInstance(), s);
        EXPECT_EQ(s->getGameMode(), GAMEMODE_SINGLEPLAYER);
        EXPECT_EQ(s->getGameType(), c.gameType);
        EXPECT_EQ(s->getBattleTypeBeforeRestart(), BATTLETYPE_CLASSIC);
        EXPECT_EQ(s->getCampaignGameLevelNo(), c.level);
        EXPECT_EQ(s->getQuestType(), c.quest);
        EXPECT_EQ(s->getMultiplayOrNull(), nullptr);
        EXPECT_EQ(s->isHotSeat(), c.hotSeat);
        EXPECT_EQ(GameScreen::GOTO_MULTIPLAYER_AFTER_THIS_TUTORIAL, c.toOnlinePlay);
        // The caller owns the screen it gets. Releasing it also clears getInstance(), so the next
        // row starts with no screen.
        s->release();
        EXPECT_EQ(GameScreen::getInstance(), nullptr);
    }
    // Leaves the flag off for the tests that run after this one in the same process.
    GameScreen::GOTO_MULTIPLAYER_AFTER_THIS_TUTORIAL = false;
}

TEST_F(MatchScreenTest, ANewPlayersTrainingBecomesTheTutorialUntilItIsSwitchedOff) {
    GameScreen* fresh = Factory::createGameScreenTraining();
    EXPECT_NE(fresh->getTutorial(), nullptr);
    // The tutorial carries level -1, where plain training has level 1, so the two can be told
    // apart by the level as well.
    EXPECT_EQ(fresh->getCampaignGameLevelNo(), -1);
    fresh->release();

    // A single kill in the profile is enough to make the player count as no longer new.
    PlayerData::getInstance()->setProperty(PD::KILLS, 1, false);
    GameScreen* veteran = Factory::createGameScreenTraining();
    EXPECT_EQ(veteran->getTutorial(), nullptr);
    EXPECT_EQ(veteran->getCampaignGameLevelNo(), 1);
    veteran->release();
}

TEST_F(MatchScreenTest, TheOnlineFormNeedsTheOnlineControllerAndGivesNoScreen) {
    // Has to exist before the call, so that it catches the message logged during it.
    engine::LogCapture log;
    EXPECT_EQ(Factory::createGameScreenWithMultiplayController(nullptr, GAMETYPE_TOURNAMENT, BATTLETYPE_CLASSIC, 4),
              nullptr);
    // The refused call must not leave a half-made screen registered as the instance.
    EXPECT_EQ(GameScreen::getInstance(), nullptr);
    EXPECT_TRUE(log.contains("online game type 3"));
}

}  // namespace
}  // namespace matchscreentest
