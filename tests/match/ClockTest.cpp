/*
 * Drives a GameModel by hand through update and setGameState, then checks its countdown, match
 * clock, finish and next-start times, and the arena layout it picks. Offline cases build the model
 * directly, and their countdown moves only by the seconds passed to update. Online cases use
 * onlineModel with a FakeController, whose `now` field is the clock the model reads and whose
 * `calls` list records the model's requests. In both, a start time has to be set before an update
 * can move the match from countdown to running. Layout and theme picks are random, so those tests
 * repeat the draw and check a range or a set rather than one value.
 */
#include "engine/Log.h"
#include "match/MapGenerator.h"
#include "match/MultiPlayerData.h"
#include "tests/match/MatchFixture.h"

namespace matchtest {
namespace {

using ClockTest = MatchTest;

TEST_F(ClockTest, OfflineCountdownHaltsWhileAudioIsPaused) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, BATTLETYPE_CLASSIC, 0, 1);
    EXPECT_EQ(model.getGameState(), GAMESTATE_NOT_STARTED);
    model.setTimeToMatchStartAndStartTimerMS(3000);
    EXPECT_EQ(model.getGameState(), GAMESTATE_START_TIMER);
    // A step of 0.125 s is exact in binary floating point, so the sums carry no rounding error and
    // the exact-zero check further down is meaningful.
    for (int i = 0; i < 12; ++i) model.update(0.125f);  // 1.5 s
    Audio::applicationDidEnterBackground(true);
    for (int i = 0; i < 16; ++i) model.update(0.125f);  // 2 s paused
    Audio::applicationWillEnterForeground(true);
    // 3.0 s minus the 1.5 s run before the pause. The 16 paused frames must take nothing off, or
    // the delta would already be below zero.
    EXPECT_FLOAT_EQ(model.getTimeToMatchStartDelta(), 1.5f);
    // This brings the countdown to exactly zero, which is not yet a start: the state changes only
    // when a later frame passes zero, hence the extra 0.001 s.
    for (int i = 0; i < 12; ++i) model.update(0.125f);  // 3 s of running frames in all
    EXPECT_EQ(model.getGameState(), GAMESTATE_START_TIMER);
    model.update(0.001f);
    EXPECT_EQ(model.getGameState(), GAMESTATE_RUNNING);
    // The frame that starts the match adds nothing to the match clock; counting begins with the
    // next update.
    EXPECT_FLOAT_EQ(model.getTimeElapsed(), 0.f);
    model.update(0.5f);
    EXPECT_FLOAT_EQ(model.getTimeElapsed(), 0.5f);
}

TEST_F(ClockTest, OnlineStartFollowsTheSyncedClock) {
    struct Case {
        int receivedLateMs;
        float matchTime;
    };
    // A start 2000 ms in the past gives a match time of 2 s. One 600000 ms in the past would give
    // 600 s but is capped at 300. A negative value puts the start 500 ms ahead, so the match keeps
    // waiting and the -1 is never compared.
    for (const Case c : {Case{2000, 2.0f}, Case{600000, 300.f}, Case{-500, -1.f}}) {
        FakeController controller;
        auto model = onlineModel(controller, 1);
        model->setTimeToMatchStartAndStartTimerMS(controller.now - c.receivedLateMs);
        // The frame's 0.033 s must not show up in the elapsed time: online it comes from the
        // controller's clock, which stands still here, so the first case gives 2.0 and not 2.033.
        model->update(0.033f);
        if (c.receivedLateMs < 0) {
            EXPECT_EQ(model->getGameState(), GAMESTATE_START_TIMER);
            continue;
        }
        EXPECT_EQ(model->getGameState(), GAMESTATE_RUNNING);
        EXPECT_FLOAT_EQ(model->getTimeElapsed(), c.matchTime);
        // Both requests belong to the moment of starting and may go out only once per start.
        EXPECT_EQ(std::count(controller.calls.begin(), controller.calls.end(), "clearSavedMap"), 1);
        EXPECT_EQ(std::count(controller.calls.begin(), controller.calls.end(), "sendPlayerData"), 1);
    }
}

TEST_F(ClockTest, TournamentItemsBoughtForUsAreGivenAtTheStart) {
    FakeController controller;
    auto model = onlineModel(controller, 3, GAMETYPE_TOURNAMENT);
    // The character carries actor number 3, the same number given to onlineModel, so getOurPlayer
    // finds it when the purchase is handed over.
    model->pushActivePlayer_ForDebug(model->createPlayer(3, PLAYERTYPE_HUMAN, false));
    model->itemBoughtForPlayerInTournament(3, 1);
    model->itemBoughtForPlayerInTournament(400, 1);  // an actor number outside the table: ignored
    model->setTimeToMatchStartAndStartTimerMS(controller.now);
    model->update(0.03f);
    EXPECT_EQ(model->getOurPlayer()->getItemCount(ITEM_BOMBPOWER), 1);
    EXPECT_EQ(controller.itemsSent, std::vector<int>{ITEM_BOMBPOWER});
}

TEST_F(ClockTest, EndingAfterFinishedAndTheNextStart) {
    FakeController controller;
    auto model = onlineModel(controller, 1);
    model->setGameState(GAMESTATE_RUNNING);
    model->setGameState(GAMESTATE_FINISHED);
    // Finishing fixes the next start at 15 s after the controller's current time.
    EXPECT_EQ(model->getNextMatchStartTimeMS(), controller.now + 15000);
    EXPECT_EQ(std::count(controller.calls.begin(), controller.calls.end(), "refreshServerTime"), 1);
    // Moving the clock makes a recalculation visible: a late ENDING must neither leave FINISHED
    // nor push the next start 5 s further, so the expected value is still the old time plus 15000.
    controller.now += 5000;
    model->setGameState(GAMESTATE_ENDING);
    EXPECT_EQ(model->getGameState(), GAMESTATE_FINISHED);
    EXPECT_EQ(model->getNextMatchStartTimeMS(), controller.now - 5000 + 15000);
    EXPECT_EQ(std::count(controller.calls.begin(), controller.calls.end(), "waitNextMap"), 1);

    FakeController unsynced;
    // Without a synced clock the end of the match is recorded as 0, which is logged as an error,
    // and the next start becomes 0 + 15000.
    unsynced.synced = false;
    auto other = onlineModel(unsynced, 1);
    other->setGameState(GAMESTATE_RUNNING);
    engine::LogCapture log;
    other->setGameState(GAMESTATE_ENDING);
    EXPECT_TRUE(log.contains("ERROR, GameModel::setGameState sets matchEnded to 0!"));
    EXPECT_EQ(other->getNextMatchStartTimeMS(), 15000);
}

TEST_F(ClockTest, RoundNumbersAndRoundLength) {
    FakeController controller;
    auto model = onlineModel(controller, 1);
    // Round numbers run up to 250 and then continue at 2, not at 1.
    model->setRoundNumber(249);
    model->increaseRoundNumber();
    EXPECT_EQ(model->getRoundNumber(), 250);
    model->increaseRoundNumber();
    EXPECT_EQ(model->getRoundNumber(), 2);

    struct Case {
        int gameType, battleType;
        float total;
        bool ends;
    };
    // The last column tells whether running past the total ends the match. The campaign level
    // reports 90 s as well, yet its time never counts as elapsed here.
    const Case cases[] = {{GAMETYPE_TRAINING, BATTLETYPE_CLASSIC, 90.f, true},
                          {GAMETYPE_TRAINING, BATTLETYPE_TERRITORY, 70.f, true},
                          {GAMETYPE_TRAINING, BATTLETYPE_WARMUP, 70.f, true},
                          {GAMETYPE_CAMPAIGN, BATTLETYPE_CLASSIC, 90.f, false}};
    for (const Case& c : cases) {
        GameModel m(GAMEMODE_SINGLEPLAYER, c.gameType, c.battleType, 0, c.gameType == GAMETYPE_CAMPAIGN ? 5 : 1);
        EXPECT_FLOAT_EQ(m.getTotalGameTime(), c.total);
        m.setTimeToMatchStartAndStartTimerMS(0);
        // Uses up the zero-length countdown. As this frame is not counted, the loop below starts
        // from a match time of 0.
        m.update(0.01f);
        // For 90 s this is 180 steps of 0.5 s, landing exactly on the total. The limit itself does
        // not count as elapsed; the extra 0.1 s goes past it.
        for (int i = 0; i < static_cast<int>(c.total * 2); ++i) m.update(0.5f);
        EXPECT_FALSE(m.isTimeElapsed());
        m.update(0.1f);
        EXPECT_EQ(m.isTimeElapsed(), c.ends) << c.gameType << "/" << c.battleType;
    }
}

TEST_F(ClockTest, PredicatesByKindOfMatch) {
    // The level argument of -1 is what turns this quick match into a tutorial, with two players.
    GameModel tutorial(GAMEMODE_SINGLEPLAYER, GAMETYPE_QUICKMATCH, 0, 0, -1);
    EXPECT_TRUE(tutorial.isTutorial());
    EXPECT_FALSE(tutorial.isArcade());
    EXPECT_EQ(tutorial.getNumberOfPlayers(), 2);
    EXPECT_EQ(tutorial.getMapType_FOR_DEBUG(), -1);

    GameModel quest(GAMEMODE_SINGLEPLAYER, GAMETYPE_QUEST, 0, 1, 4);
    EXPECT_TRUE(quest.isCampaignOrChallengeOrQuest());
    EXPECT_EQ(quest.getDefaultDamageAmountForThisWorld(), 1);
    EXPECT_NE(quest.getSPController_DontAssertIfNull(), nullptr);
    EXPECT_EQ(quest.getWorldStringForAnalytics(), "quest_1");

    // The stage is derived from the level number: 20003 yields stage 3.
    GameModel challenge(GAMEMODE_SINGLEPLAYER, GAMETYPE_CHALLENGE, 0, 0, 20003);
    EXPECT_EQ(challenge.getChallengeStageNo(), 3);
    EXPECT_EQ(challenge.getSPController()->getItemControllers().size(), 1u);

    GameModel campaign(GAMEMODE_SINGLEPLAYER, GAMETYPE_CAMPAIGN, 0, 0, 250);
    EXPECT_EQ(campaign.getWorldNo(), 6);
    EXPECT_TRUE(campaign.levelHasRandomSlimeExplosions());
    EXPECT_TRUE(campaign.isBossLevel());
    EXPECT_EQ(campaign.getLevelStringForAnalytics(), "lvl_250");
    // Asserted, not just expected, because the pointer and the optional start position are
    // dereferenced below.
    ASSERT_NE(campaign.getOurPlayer(), nullptr);
    // The hero stands on the level's start cell.
    ASSERT_TRUE(campaign.getMap()->getStartPosition(1).has_value());
    EXPECT_EQ(campaign.getOurPlayer()->getPosInt(), *campaign.getMap()->getStartPosition(1));
}

TEST_F(ClockTest, HeadlessTrainingMatchFromCountdownToFinish) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, BATTLETYPE_CLASSIC, 0, 1);
    // Declared after the model, so it is destroyed first. The reset at the end leaves the model
    // without a layer pointer, which keeps it from outliving its target.
    RecordingGameLayer layer;
    model.setGameLayer(&layer);
    model.initGameLayer();
    EXPECT_EQ(layer.calls, (std::vector<std::string>{"initGame", "createWaterEdges", "resetBackgroundSprite"}));
    model.setTimeToMatchStartAndStartTimerMS(3000);
    int bombs = 0;
    int frames = 0;
    // The countdown and the 90 s match take about 2800 frames at 30 per second, so the limit of
    // 10000 is reached only if the clock stalls.
    while (!model.isTimeElapsed() && frames < 10000) {
        step(model, 1.f / 30.f);
        ++frames;
        // Every 45th frame is once per 1.5 s of match time; countdown frames are skipped.
        if (model.getGameState() != GAMESTATE_RUNNING || frames % 45 != 0) continue;
        // Every player drops a bomb on its cell now and then.
        for (ModelCharacter* record : model.getModelCharacters()) {
            const PointInt at = record->getPosInt();
            // Counts only the bombs the model accepted. The time passed is 3.5 s ahead of the
            // current match clock.
            if (model.addBombToTile(record, at.x, at.y, 0, 2, model.getTimeElapsed() + 3.5f, false)) ++bombs;
        }
    }
    EXPECT_TRUE(model.isTimeElapsed());
    EXPECT_GT(bombs, 0);
    EXPECT_FALSE(layer.explosions.empty());
    model.explodeBombsThatShouldExplodeBeforeTimeEnds();
    // Here ENDING comes before FINISHED and both take effect; in the opposite order ENDING is
    // ignored.
    model.setGameState(GAMESTATE_ENDING);
    EXPECT_EQ(model.getGameState(), GAMESTATE_ENDING);
    model.setGameState(GAMESTATE_FINISHED);
    EXPECT_EQ(model.getGameState(), GAMESTATE_FINISHED);
    model.resetToNewGame(true);
    EXPECT_EQ(model.getGameState(), GAMESTATE_NOT_STARTED);
    EXPECT_EQ(model.getGameLayer(), nullptr);
    EXPECT_EQ(model.getModelCharacters().size(), 4u);
}

using ArenaChoiceTest = MatchTest;

TEST_F(ArenaChoiceTest, RoomGameOptions) {
    struct Case {
        const char* options;  // nullptr: no property
        bool fromRoom;
    };
    // Only a JSON object whose "maps" is a list with a usable layout counts. Layout 99, a string
    // in place of the list, unquoted keys, an empty text and a top-level array are all refused.
    const Case cases[] = {{R"({"maps":[7]})", true},    {R"({"maps":[99]})", false}, {R"({"maps":"7"})", false},
                          {"{maps:7}", false},          {"", false},                 {R"({"maps":[13,200]})", true},
                          {R"(["maps",[7]])", false},   {nullptr, false}};
    for (const Case& c : cases) {
        FakeController controller;
        auto model = onlineModel(controller, 1);
        if (c.options) controller.room.strings["gameOptions"] = c.options;
        const int layout = model->getValidRandomMapForThisPhotonRoom();
        if (!c.fromRoom) {
            EXPECT_EQ(layout, -1) << (c.options ? c.options : "none");
            // Falls back to the rank choice: no ranks sent yet, layout 1.
            EXPECT_EQ(model->randomizeProperRandomMap(), 1);
        } else {
            // 7 comes from the first row and 200 from the row with 13 and 200, where 13 is dropped
            // from the choice.
            EXPECT_TRUE(layout == 7 || layout == 200) << layout;
        }
    }
}

TEST_F(ArenaChoiceTest, ByRoomSizeAndRanks) {
    FakeController controller;
    controller.maxPlayers = 8;
    auto big = onlineModel(controller, 1);
    for (int i = 0; i < 20; ++i) {
        const int layout = big->randomizeProperRandomMap();
        EXPECT_GE(layout, 200);
        EXPECT_LE(layout, 202);
    }

    FakeController small;
    auto model = onlineModel(small, 1);
    model->getMpDataPlayerId(2)->mRankScore = 0;
    model->getMpDataPlayerId(1)->mRankScore = 0;
    EXPECT_EQ(model->randomizeProperRandomMap(), 1);  // lowest rank and the counter sum below 1
    model->getMpDataPlayerId(2)->mMapChoiceCounter = 1;
    for (int i = 0; i < 20; ++i) EXPECT_LE(model->randomizeProperRandomMap(), 2);  // lowest rank 0: p1 = 1
    // Both ranks are raised because the lowest one decides; leaving either at 0 would keep the
    // choice at layouts 1 and 2.
    model->getMpDataPlayerId(1)->mRankScore = 50;
    model->getMpDataPlayerId(2)->mRankScore = 50;
    for (int i = 0; i < 50; ++i) {
        const int layout = model->randomizeProperRandomMap();
        EXPECT_GE(layout, 1);
        EXPECT_LE(layout, 12);
    }
}

TEST_F(ArenaChoiceTest, OfflineByPlayerCountAndRoundsPlayed) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, 0, 0, 1);
    EXPECT_EQ(model.randomizeProperRandomMap(), 1);  // fewer than 3 online rounds played
    // Three rounds is the first count that opens the wider choice of layouts up to 12.
    PlayerData::getInstance()->setProperty(PD::ONLINE_ROUNDS_PLAYED, 3, false);
    for (int i = 0; i < 30; ++i) EXPECT_LE(model.randomizeProperRandomMap(), 12);
    model.setAmountOfPlayersForSP(6);
    for (int i = 0; i < 30; ++i) {
        const int layout = model.randomizeProperRandomMap();
        EXPECT_TRUE(layout >= 200 && layout <= 202) << layout;
    }
    model.setAmountOfPlayersForSP(4);
}

TEST_F(ArenaChoiceTest, ForcedThemeAndWaterThemes) {
    // The forced theme is used once: building the next model consumes it, so asking again gives
    // -1.
    GameModel::setSpecificTiletypeForNextArena(9);
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, 0, 0, 1);
    EXPECT_EQ(model.getTileType(), 9);
    EXPECT_EQ(GameModel::getAndResetSpecificTiletypeOrNegativeIfNone(), -1);
    makeMap(model, {"#w#"});
    for (int i = 0; i < 20; ++i) {
        model.checkMapTiletypeAndWater();
        const int theme = model.getTileType();
        // 9 is not in this set, so the check also shows that the forced theme is replaced once the
        // map has been examined.
        EXPECT_TRUE(theme == 1 || theme == 2 || theme == 4 || theme == 5 || theme == 15 || theme == 6 || theme == 16);
    }
}

}  // namespace
}  // namespace matchtest
