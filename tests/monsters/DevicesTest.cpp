// The cell devices on small boards: monster portals (first spawn by world,
// level and column, spawning, caps), slime sources (tags, growth, boxed-in
// sources) and the challenge wave spawner (stage values, score, intervals,
// placement near the hero).
#include <cmath>

#include "engine/Log.h"
#include "tests/monsters/MonsterFixture.h"

namespace monstertest {
namespace {

class DevicesTest : public MonsterTest {
protected:
    // A portal's first spawn time as it would be drawn with the generator
    // seeded with `seed` and `previous` as the last portal's first spawn.
    float firstSpawn(long seed, float previous, int kind = MONSTERTYPE_ORC, int x = 2, int y = 1) {
        srand48(seed);
        MonsterPortal::sPreviousFirstSpawnTime = previous;
        MonsterPortal portal(kind);
        portal.init(model.get(), cell(x, y));
        return portal.getNextSpawnTime();
    }
    int countKind(int kind) const {
        int n = 0;
        for (MonsterChar* m : rules.monsters) n += m->getMonsterType() == kind ? 1 : 0;
        return n;
    }
    // Runs frames until the device's next spawn time has passed.
    template <typename Device>
    void runUntilDue(const Device* device) {
        const float due = device->getNextSpawnTime();
        for (int i = 0; i < 30 * 60 && model->getTimeElapsed() <= due; ++i) frame();
    }
};

const std::vector<std::string> OPEN_ROW = {"####################################################",
                                           "#..................................................#",
                                           "####################################################"};

TEST_F(DevicesTest, PortalsStartedOneAfterAnotherNeverOpenInTheSameHalfSecond) {
    makeLevel(OPEN_ROW, GAMETYPE_CAMPAIGN, 10);
    const float drawn = firstSpawn(77, -999.f);
    struct Case {
        float previous;
        float expected;
    };
    const Case cases[] = {{drawn - 0.3f, drawn + 1.f}, {drawn + 0.3f, drawn + 1.f}, {drawn + 0.8f, drawn}, {drawn - 0.6f, drawn}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(firstSpawn(77, c.previous), c.expected) << "previous " << c.previous;
        // The result is what the next portal is compared with.
        EXPECT_FLOAT_EQ(MonsterPortal::sPreviousFirstSpawnTime, c.expected);
    }
}

TEST_F(DevicesTest, FirstSpawnTimeAndMultiplierByWorldLevelAndColumn) {
    struct Case {
        int level;
        int column;
        float low, high, multiplier;
    };
    const Case cases[] = {
        {10, 2, 8.f, 15.f, 1.f},          {27, 2, 12.f, 22.5f, 1.5f},     {40, 2, 7.f, 12.f, 1.f},
        {92, 2, 6.f * 1.3f, 12.f * 1.3f, 1.3f}, {102, 2, 15.f, 15.f, 1.5f},  {130, 2, 5.f, 8.f, 1.f},
        {250, 2, 5.f, 8.f, 1.f},          {270, 10, 5.5f, 13.2f, 1.1f},   {270, 46, 1.f, 20.f, 2.f},
        {280, 25, 15.f, 20.f, 3.5f},      {280, 24, 10.f, 15.f, 3.f},     {283, 25, 30.f, 40.f, 3.5f},
        {287, 26, 15.f, 20.f, 3.5f},      {286, 2, 10.f, 15.f, 1.f},      {288, 2, 10.f, 20.f, 1.5f},
        {290, 2, 7.5f, 12.f, 2.f},        {300, 2, 7.5f, 12.f, 1.5f},
    };
    for (const Case& c : cases) {
        makeLevel(OPEN_ROW, GAMETYPE_CAMPAIGN, c.level);
        for (long seed : {1L, 2L, 3L}) {
            MonsterPortal::sPreviousFirstSpawnTime = -999.f;
            srand48(seed);
            MonsterPortal portal(MONSTERTYPE_ORC);
            portal.init(model.get(), cell(c.column, 1));
            EXPECT_GE(portal.getNextSpawnTime(), c.low - 1e-4f) << "level " << c.level << " column " << c.column;
            EXPECT_LE(portal.getNextSpawnTime(), c.high + 1e-4f) << "level " << c.level << " column " << c.column;
            EXPECT_FLOAT_EQ(portal.getSpawnMultiplier(), c.multiplier) << "level " << c.level;
        }
    }
}

TEST_F(DevicesTest, APortalSpawnsItsKindOnItsCellAndDrawsTheNextInterval) {
    struct Case {
        int kind;
        int theme;
        float low, high;  // the next interval
        const char* sound;
        float gain;
    };
    const Case cases[] = {
        {MONSTERTYPE_ORC, 1, 8.f, 20.f, "portalactivated", 1.f},
        {MONSTERTYPE_SKELETONBOSS, 1, 15.f, 35.f, "bossportalactive", 0.95f},
        {MONSTERTYPE_ORC, 13, 8.f, 20.f, "portalactivated", 1.f},
    };
    for (const Case& c : cases) {
        makeLevel({"#####", "#...#", "#####"}, GAMETYPE_CAMPAIGN, 20);
        model->setTileType(c.theme);
        auto* portal = addDevice(new MonsterPortal(c.kind), 2, 1);
        takeSounds();
        runUntilDue(portal);
        const float now = model->getTimeElapsed();
        ASSERT_EQ(rules.monsters.size(), 1u) << "kind " << c.kind;
        MonsterChar* m = rules.monsters.front();
        EXPECT_EQ(m->getMonsterType(), c.kind);
        EXPECT_EQ(m->getTilePosInt(), PointInt(2, 1));
        EXPECT_EQ(m->getLinkTag(), 0);
        EXPECT_GE(portal->getNextSpawnTime(), now + c.low - FRAME);
        EXPECT_LE(portal->getNextSpawnTime(), now + c.high);
        EXPECT_TRUE(played(takeSounds(), c.sound, c.gain)) << c.sound;
        if (c.theme == 13) {
            // It rises from the ground, fading in, with a puff over the cell.
            EXPECT_EQ(m->getCurrentAnimationName(0), "riseup2");
            EXPECT_LT(m->getOpacity(), 255);
            ASSERT_EQ(board->puffs.size(), 1u);
            EXPECT_EQ(board->puffs[0].cell, PointInt(2, 1));
        } else {
            EXPECT_TRUE(board->puffs.empty());
        }
    }
}

TEST_F(DevicesTest, PortalsRespectTheMonsterCapsOfTheirLevelAndStopWhenPoweredOff) {
    makeLevel({"########", "#......#", "########"}, GAMETYPE_CAMPAIGN, 98);
    for (int x = 1; x <= 5; ++x) spawn(MONSTERTYPE_SPIDER, x, 1);
    auto* portal = addDevice(new MonsterPortal(MONSTERTYPE_ORC), 6, 1);
    runUntilDue(portal);
    // Five live monsters on level 98: no spawn, but the next time is drawn.
    EXPECT_EQ(countKind(MONSTERTYPE_ORC), 0);
    EXPECT_GT(portal->getNextSpawnTime(), model->getTimeElapsed());
    rules.monsters.pop_back();
    runUntilDue(portal);
    EXPECT_EQ(countKind(MONSTERTYPE_ORC), 1);

    portal->powerOff(nullptr);
    EXPECT_TRUE(portal->isPoweredOff());
    setTime(model->getTimeElapsed() + 200.f);
    frame();
    EXPECT_EQ(countKind(MONSTERTYPE_ORC), 1);
}

TEST_F(DevicesTest, SlimeSourcesTakeTagsFromTenThousandAndGrowIntoTheFloorAroundThem) {
    makeLevel({"#######", "#.....#", "#.....#", "#.....#", "#######"}, GAMETYPE_CAMPAIGN, 20);
    cell(2, 2)->setState(TILESTATE_SLIME_SOURCE);
    cell(5, 1)->setState(TILESTATE_SLIME_SOURCE);
    auto* first = addDevice(new SlimeSource(), 2, 2);
    auto* second = addDevice(new SlimeSource(), 5, 1);
    EXPECT_EQ(first->getSlimeTag(), 10000);
    EXPECT_EQ(second->getSlimeTag(), 10001);
    EXPECT_EQ(cell(2, 2)->getLinkedTag(), 10000);
    EXPECT_EQ(cell(5, 1)->getLinkedTag(), 10001);
    EXPECT_GE(first->getNextGrowthTime(), 8.f);
    EXPECT_LE(first->getNextGrowthTime(), 15.f);

    for (const float due = first->getNextGrowthTime(); model->getTimeElapsed() <= due;) frame();
    std::vector<ModelTile*> grown;
    for (ModelTile* c : {cell(1, 2), cell(3, 2), cell(2, 1), cell(2, 3)})
        if (c->isSlime()) grown.push_back(c);
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_EQ(grown[0]->getLinkedTag(), 10000);
    EXPECT_EQ(grown[0]->mSlimeOrigin, PointInt(2, 2));
    EXPECT_GE(first->getNextGrowthTime(), model->getTimeElapsed() + 7.f - FRAME);
    EXPECT_LE(first->getNextGrowthTime(), model->getTimeElapsed() + 10.f);
    ASSERT_FALSE(rules.pushes.empty());
    EXPECT_EQ(rules.pushes.back().first, cell(2, 2));
    EXPECT_EQ(rules.pushes.back().second, grown[0]);

    // A refused push leaves the floor as it was.
    rules.refusePushes = true;
    const size_t before = rules.pushes.size();
    EXPECT_FALSE(SlimeSource::insertSlimeTo(model.get(), cell(4, 3), cell(2, 2)));
    EXPECT_EQ(cell(4, 3)->getTileState(), TILESTATE_FLOOR);
    EXPECT_EQ(rules.pushes.size(), before + 1);

    // In worlds above 4 the first growth comes after 5 to 10 s.
    makeLevel({"#####", "#...#", "#####"}, GAMETYPE_CAMPAIGN, 161);
    auto* later = addDevice(new SlimeSource(), 2, 1);
    EXPECT_GE(later->getNextGrowthTime(), 5.f);
    EXPECT_LE(later->getNextGrowthTime(), 10.f);
}

TEST_F(DevicesTest, ABoxedInSourceHasItsSlimeGrowForItUntilSlimeReallyGrew) {
    makeLevel({"######", "#QS..#", "######"}, GAMETYPE_CAMPAIGN, 20);
    cell(1, 1)->setState(TILESTATE_SLIME_SOURCE);
    auto* source = addDevice(new SlimeSource(), 1, 1);
    cell(2, 1)->setLinkedTag(source->getSlimeTag());
    cell(2, 1)->mDeviceTimer = 1.0e6f;  // the slime's own timer never runs out here
    EXPECT_FALSE(SlimeSource::shouldSlimeGrow(source->getSlimeTag()));
    for (const float due = source->getNextGrowthTime(); model->getTimeElapsed() <= due;) frame();
    EXPECT_TRUE(SlimeSource::shouldSlimeGrow(source->getSlimeTag()));

    // While every push is refused the request stays (the slime tried).
    rules.refusePushes = true;
    for (int i = 0; i < 200; ++i) cellsFrame();
    EXPECT_FALSE(rules.pushes.empty());
    EXPECT_EQ(cell(3, 1)->getTileState(), TILESTATE_FLOOR);
    EXPECT_TRUE(SlimeSource::shouldSlimeGrow(source->getSlimeTag()));

    // Once the slime grows the request is answered.
    rules.refusePushes = false;
    for (int i = 0; i < 400 && SlimeSource::shouldSlimeGrow(source->getSlimeTag()); ++i) cellsFrame();
    EXPECT_FALSE(SlimeSource::shouldSlimeGrow(source->getSlimeTag()));
    EXPECT_TRUE(cell(3, 1)->isSlime());
    EXPECT_EQ(cell(3, 1)->getLinkedTag(), source->getSlimeTag());
    EXPECT_EQ(cell(3, 1)->mSlimeOrigin, PointInt(2, 1));

    // Slime without a free neighbour finds nothing.
    cell(4, 1)->setState(TILESTATE_WALL);
    cell(3, 1)->setState(TILESTATE_WALL);
    EXPECT_EQ(SlimeSource::tryToGrowSlimeFromTile(model.get(), cell(2, 1)), nullptr);
}

// --- the challenge spawner -------------------------------------------------------------------------

class ChallengeTest : public DevicesTest {
protected:
    SeasonalController* startStage(int stage, const std::vector<std::string>& rows) {
        // The challenge model starts a spawner of its own, which the level
        // drops: the challenge values are what they were before it.
        const int score = SeasonalController::sLastScoreAchieved;
        const int created = SeasonalController::sMonstersCreated;
        const float total = SeasonalController::sTotalTimeElapsed;
        makeLevel(rows, GAMETYPE_CHALLENGE, 20000 + stage, 0, engine::Vec2(6.f, 5.f));
        SeasonalController::sLastScoreAchieved = score;
        SeasonalController::sMonstersCreated = created;
        SeasonalController::sTotalTimeElapsed = total;
        auto* spawner = new SeasonalController(MONSTERTYPE_PRESIDENT);
        spawner->init(model.get());
        rules.addItemController(spawner);
        return spawner;
    }
    // The spawner's next spawn comes now; gives the monster it made, or null.
    MonsterChar* spawnNow(SeasonalController* spawner) {
        const size_t before = rules.monsters.size();
        setTime(spawner->getNextSpawnTime());
        spawner->update_OverrideThis(0.f);
        return rules.monsters.size() > before ? rules.monsters.back() : nullptr;
    }
};

const std::vector<std::string> ARENA = {"#############", "#...........#", "#...........#", "#...........#", "#...........#",
                                        "#...........#", "#...........#", "#...........#", "#...........#", "#...........#",
                                        "#############"};

TEST_F(ChallengeTest, StagesCarryTheScoreTimeAndCountsUntilStageOneStartsThemAgain) {
    SeasonalController::sLastScoreAchieved = 999;
    SeasonalController::sMonstersCreated = 7;
    SeasonalController::sTotalTimeElapsed = 100.f;
    SeasonalController* spawner = startStage(1, ARENA);
    EXPECT_EQ(SeasonalController::sLastScoreAchieved, 0);
    EXPECT_EQ(SeasonalController::sMonstersCreated, 0);
    EXPECT_FLOAT_EQ(SeasonalController::sTotalTimeElapsed, 0.f);
    EXPECT_EQ(SeasonalController::sCurrentLevel, 1);
    EXPECT_GE(spawner->getNextSpawnTime(), 8.f - 0.25f);
    EXPECT_LE(spawner->getNextSpawnTime(), 15.f - 0.25f);

    // Stage 2 begins with 50 x 3 points; later stages with 50 x (stage + 1).
    SeasonalController::sTotalTimeElapsed = 600.f;
    spawner = startStage(2, ARENA);
    EXPECT_EQ(SeasonalController::sLastScoreAchieved, 150);
    EXPECT_FLOAT_EQ(spawner->getNextSpawnTime(), 1.f);  // 8..15 - 0.5 - 15 is below the floor of 1
    startStage(5, ARENA);
    EXPECT_EQ(SeasonalController::sLastScoreAchieved, 150 + 300);

    struct Case {
        int stage;
        int killScore;
    };
    for (const Case& c : {Case{1, 30}, Case{2, 60}, Case{3, 90 + 27}, Case{4, 120 + 48}}) {
        SeasonalController::sCurrentLevel = c.stage;
        const int before = SeasonalController::sLastScoreAchieved;
        SeasonalController::monsterDied(nullptr);
        EXPECT_EQ(SeasonalController::sLastScoreAchieved - before, c.killScore) << "stage " << c.stage;
        SeasonalController::wallDestroyed();
        EXPECT_EQ(SeasonalController::sLastScoreAchieved - before, c.killScore + c.stage);
    }
    SeasonalController::sCurrentLevel = 3;
    SeasonalController::sTotalTimeElapsed = 150.f;
    EXPECT_EQ(SeasonalController::getZombieHealth(), 4);  // (3 + 1.1) x 0.7 + 2, truncated
}

TEST_F(ChallengeTest, IntervalsShrinkWhenTheBoardEmptiesAndStagesCapTheWaves) {
    SeasonalController* spawner = startStage(1, ARENA);
    // After a long challenge the interval is at its floor of 6 s, then
    // shortened by the live monsters: none 0.4, one 0.55, two 0.7.
    SeasonalController::sTotalTimeElapsed = 10000.f;
    const float expected[] = {2.4f, 3.3f, 4.2f, 6.f, 6.f, 6.f};
    for (float interval : expected) {
        ASSERT_NE(spawnNow(spawner), nullptr);
        EXPECT_NEAR(spawner->getNextSpawnTime() - model->getTimeElapsed(), interval, 1e-3f);
    }
    // Six live monsters on stage 1: the wave waits.
    EXPECT_EQ(rules.monsters.size(), 6u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(spawnNow(spawner), nullptr);
    EXPECT_EQ(SeasonalController::sMonstersCreated, 6);
    for (MonsterChar* m : rules.monsters) {
        EXPECT_EQ(m->getMonsterType(), MONSTERTYPE_PRESIDENT);
        EXPECT_EQ(m->getLinkTag(), 0);
    }

    // Above 15 live monsters only the spawns near the hero go through.
    startStage(6, ARENA);
    spawner = static_cast<SeasonalController*>(rules.controllers.back());
    for (int i = 0; i < 16; ++i) spawn(MONSTERTYPE_SPIDER, 1 + i % 11, 1 + i / 11);
    int made = 0;
    for (int i = 0; i < 9; ++i) made += spawnNow(spawner) ? 1 : 0;
    EXPECT_EQ(made, 3);
}

TEST_F(ChallengeTest, EveryThirdSpawnIsNearTheHeroAndLaterStagesUseOnlyTheStraightOffsets) {
    // A cell two steps from the hero on a straight line, or next to one.
    auto nextToStraightOffset = [](PointInt p) {
        const PointInt hero(6, 5);
        for (PointInt d : {PointInt(2, 0), PointInt(-2, 0), PointInt(0, 2), PointInt(0, -2)}) {
            const int dx = std::abs(p.x - (hero.x + d.x));
            const int dy = std::abs(p.y - (hero.y + d.y));
            if (dx + dy == 1) return true;
        }
        return false;
    };
    for (int stage : {3, 5}) {
        SeasonalController* spawner = startStage(stage, ARENA);
        SeasonalController::sTotalTimeElapsed = 0.f;
        int diagonal = 0;
        for (int i = 1; i <= 90; ++i) {
            MonsterChar* m = spawnNow(spawner);
            ASSERT_NE(m, nullptr);
            const PointInt at = m->getTilePosInt();
            rules.monsters.clear();  // the board stays open
            if (i % 3 != 0) continue;
            EXPECT_LE(std::abs(at.x - 6), 3) << "spawn " << i;
            EXPECT_LE(std::abs(at.y - 5), 3) << "spawn " << i;
            if (!nextToStraightOffset(at)) ++diagonal;
        }
        if (stage == 5) EXPECT_EQ(diagonal, 0);
        else EXPECT_GT(diagonal, 0);
    }
}

// A challenge stage played headless to its score: the model's own rules
// object and spawner (made for level 20002) on a hand-made board standing in
// for the challenge level; the hero's blasts kill what the waves bring and
// burn boxes.
TEST_F(ChallengeTest, AStagePlaysHeadlessToTheScoreOfItsKillsAndBoxes) {
    SeasonalController::sLastScoreAchieved = 500;  // from stage 1
    dropBoard();
    model = std::make_unique<GameModel>(GAMEMODE_SINGLEPLAYER, GAMETYPE_CHALLENGE, BATTLETYPE_CLASSIC, 0, 20002);
    EXPECT_EQ(SeasonalController::sLastScoreAchieved, 650);
    model->setMap(nullptr);
    testsupport::mapFromRows(*model, {"#############", "#...b...b...#", "#.#.#.#.#.#.#", "#...........#",
                                      "#.#.#.#.#.#.#", "#.....b.....#", "#.#.#.#.#.#.#", "#...........#",
                                      "#.#.#.#.#.#.#", "#...b...b...#", "#############"});
    board = std::make_unique<PuffBoard>(model.get(), hud.get());
    scene->addChild(board->getMapRootNode());
    model->setGameLayer(board.get());
    model->setGameState(GAMESTATE_RUNNING);
    ModelCharacter* heroRecord = model->getOurPlayer();
    heroRecord->setPosition(6.f, 3.f);
    heroRecord->mCharacter = &hero;
    heroRecord->setItemCount(ITEM_ATTACKPOWER, 9);
    SingleplayController* stageRules = model->getSPController();
    // The rules object steps its devices only with its HUD.
    engine::RefPtr<trainingmatch::HeadlessHUD> rulesHud(engine::make<trainingmatch::HeadlessHUD>());
    stageRules->setGameUI(rulesHud.get());
    ASSERT_EQ(stageRules->getItemControllers().size(), 1u);
    auto boxesLeft = [&] {
        int n = 0;
        for (int y = 0; y < model->getMapHeight(); ++y)
            for (int x = 0; x < model->getMapWidth(); ++x) n += cell(x, y)->getTileState() == TILESTATE_BRICK ? 1 : 0;
        return n;
    };
    const int boxes = boxesLeft();

    for (int f = 0; f < 30 * 90; ++f) {
        model->update(FRAME);
        engine::Director::getInstance()->mainLoop(FRAME);
        // The hero's blast on every monster whose cell is not burning yet.
        for (MonsterChar* m : stageRules->getMonsters()) {
            const PointInt at = m->getTilePosInt();
            if (!m->isAlive() || cell(at.x, at.y)->mFireTimeLeft > 0.f) continue;
            model->explosionStartingFromTile(at.x, at.y, 1, heroRecord, model->getTimeElapsed(), 0);
        }
        if (f == 30 * 45) model->explosionStartingFromTile(3, 1, 1, heroRecord, model->getTimeElapsed(), 0);
    }
    for (int f = 0; f < 30; ++f) model->update(FRAME);

    const int kills = heroRecord->mAmountOfEnemiesDestroyedInCampaignMode;
    const int burnt = boxes - boxesLeft();
    EXPECT_GE(SeasonalController::sMonstersCreated, 5);
    EXPECT_EQ(kills, SeasonalController::sMonstersCreated - stageRules->getAmountOfMonstersAlive());
    EXPECT_GT(burnt, 0);
    EXPECT_NEAR(SeasonalController::sTotalTimeElapsed, 91.f, 0.1f);
    // 650 carried in, 60 per kill on stage 2, 2 per box the hero burnt.
    EXPECT_EQ(SeasonalController::sLastScoreAchieved, 650 + 60 * kills + 2 * burnt);
}

}  // namespace
}  // namespace monstertest
