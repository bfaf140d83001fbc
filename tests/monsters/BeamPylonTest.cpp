// Beam pylons and fences on small boards: pairing, the timings of the beam
// types, the cycle of switching beams, what a beam does to the cells it
// crosses, cut beams, power, the pylons of arcade maps, and the fence
// record shared by two cells.
#include "engine/Log.h"
#include "match/ModelBomb.h"
#include "monsters/FenceModel.h"
#include "tests/monsters/MonsterFixture.h"

namespace monstertest {
namespace {

// Fixture for beam tests. Pylons are placed as devices on tagged cells, and the frames that follow
// pair them up, arm the cells between them and switch the beam. The tests read the result from
// both sides: the schedule from the pylon, and the beam state, the time of the last change and the
// owning pylon from the cells.
class BeamPylonTest : public MonsterTest {
protected:
    // A pylon of the type on the cell (state 11), with the cell's link tag.
    BeamPylon* pylon(int type, int x, int y, int tag = 10) {
        // A pylon is found by the state and the link tag of its cell, so both are set before the
        // device is added. Pylons built with the default tag 10 can pair with each other.
        cell(x, y)->setState(TILESTATE_BEAM_PYLON);
        cell(x, y)->setLinkedTag(tag);
        return addDevice(new BeamPylon(type), x, y);
    }
    // Both ends are included: columns 2 to 5 give four entries, with the first entry standing for
    // column 2.
    std::vector<bool> beamsOnRow(int y, int from, int to) const {
        std::vector<bool> on;
        for (int x = from; x <= to; ++x) on.push_back(cell(x, y)->isBeamOn());
        return on;
    }
    // Runs whole frames and stops at the first one at or after t, so the clock may overshoot by
    // part of a frame. Tests therefore aim a little past an event, such as 0.85 for a shot due at
    // 0.8. A time already reached runs no frame.
    void runTo(float t) {
        while (model->getTimeElapsed() < t) frame();
    }
};

TEST_F(BeamPylonTest, PylonsPairDownwardsFirstButNeverWithANeighbourOrPastAnotherTag) {
    struct Layout {
        const char* name;
        std::vector<PointInt> pylons;  // the first is the one looked at
        std::vector<int> tags;
        PointInt partner;  // (-1, -1): none
        int direction;
    };
    // In the first layout both candidates are three cells away, so only the direction decides. The
    // last two differ in the cell (1, 3): with tag 11 it ends the scan before (1, 5), but with the
    // right tag and no device on it the scan goes on.
    const Layout layouts[] = {
        {"down before right", {{1, 1}, {1, 4}, {4, 1}}, {10, 10, 10}, {1, 4}, JOYSTICK_DOWN},
        {"right when nothing below", {{1, 1}, {4, 1}}, {10, 10}, {4, 1}, JOYSTICK_RIGHT},
        {"neighbours never pair", {{1, 1}, {1, 2}, {2, 1}}, {10, 10, 10}, {-1, -1}, JOYSTICK_NONE},
        {"another tag stops the scan", {{1, 1}, {1, 3}, {1, 5}}, {10, 11, 10}, {-1, -1}, JOYSTICK_NONE},
        {"a pylon cell without device is passed", {{1, 1}, {1, 3}, {1, 5}}, {10, 10, 10}, {1, 5}, JOYSTICK_DOWN},
    };
    for (const Layout& l : layouts) {
        makeLevel({"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#######"});
        std::vector<BeamPylon*> made;
        for (size_t i = 0; i < l.pylons.size(); ++i) {
            const bool bare = std::string(l.name) == "a pylon cell without device is passed" && i == 1;
            if (bare) {
                cell(l.pylons[i].x, l.pylons[i].y)->setState(TILESTATE_BEAM_PYLON);
                cell(l.pylons[i].x, l.pylons[i].y)->setLinkedTag(l.tags[i]);
            } else {
                made.push_back(pylon(BEAMTYPE_SWITCHING, l.pylons[i].x, l.pylons[i].y, l.tags[i]));
            }
        }
        BeamPylon* first = made.front();
        // Only the first pylon is stepped, yet the checks below expect both ends to know each
        // other.
        first->update_OverrideThis(FRAME);
        // A negative column marks a layout without a partner. The loop moves on here because the
        // later checks dereference the partner.
        if (l.partner.x < 0) {
            EXPECT_EQ(first->getPartner(), nullptr) << l.name;
            continue;
        }
        ASSERT_NE(first->getPartner(), nullptr) << l.name;
        EXPECT_EQ(first->getPartner()->getModelTile()->getTileCoords(), l.partner) << l.name;
        EXPECT_EQ(first->getDirection(), l.direction) << l.name;
        EXPECT_EQ(first->getPartner()->getPartner(), first);
        // The table holds only down and right as directions of the first pylon, so whatever is not
        // down must be answered with left. A layout pairing up or left would need more cases here.
        EXPECT_EQ(first->getPartner()->getDirection(), l.direction == JOYSTICK_DOWN ? JOYSTICK_UP : JOYSTICK_LEFT);
    }
}

TEST_F(BeamPylonTest, AnUnpairedPylonWarnsOnceUntilTheNextPylonIsBuilt) {
    makeLevel({"#####", "#...#", "#####"});
    engine::LogCapture log;
    BeamPylon* lonely = pylon(BEAMTYPE_PERMANENT, 2, 1);
    // Three frames but one message, so a failed search is not reported again on each frame.
    frames(3);
    EXPECT_EQ(log.count("NO PAIRED PYLON FOUND, ERROR?"), 1u);
    EXPECT_FALSE(cell(1, 1)->isBeamOn());
    EXPECT_EQ(lonely->getPartner(), nullptr);
    // Built right beside the first pylon, so the two still cannot pair. The count of 2 below is
    // the total: one more message for the new pylon, although two frames run.
    pylon(BEAMTYPE_PERMANENT, 3, 1);
    frames(2);
    EXPECT_EQ(log.count("NO PAIRED PYLON FOUND, ERROR?"), 2u);
}

TEST_F(BeamPylonTest, TimingsByBeamTypeLevelAndColumn) {
    struct Case {
        int type, gameType, level, quest, column;
        float duration, pause, nextShot, beamEnd;
    };
    // In the rows for levels 230 and 250 the first shot shifts by 0.7 s for each column away from
    // column 4: column 6 gives 0.8 + 1.4 = 2.2, column 7 gives 2.9 and column 1 gives -1.3. The
    // other switching rows keep the plain 0.8.
    const Case cases[] = {
        {BEAMTYPE_PERMANENT, GAMETYPE_CAMPAIGN, 20, 0, 3, 99999.f, 2.f, -99999.f, -99999.f},
        {BEAMTYPE_SWITCHING, GAMETYPE_CAMPAIGN, 30, 0, 3, 2.5f, 2.5f, 0.8f, -999.f},
        {BEAMTYPE_SWITCHING, GAMETYPE_CAMPAIGN, 100, 0, 3, 4.f, 4.f, 0.8f, -999.f},
        {BEAMTYPE_SWITCHING, GAMETYPE_CAMPAIGN, 230, 0, 6, 4.f, 4.f, 2.2f, -999.f},
        {BEAMTYPE_SWITCHING, GAMETYPE_CAMPAIGN, 230, 0, 4, 4.f, 4.f, 0.8f, -999.f},
        // The remainder keeps its sign: left of column 4 the first shot is
        // due before the level starts.
        {BEAMTYPE_SWITCHING, GAMETYPE_CAMPAIGN, 230, 0, 1, 4.f, 4.f, 0.8f - 2.1f, -999.f},
        {BEAMTYPE_SWITCHING_FAST, GAMETYPE_QUEST, 30, 1, 3, 1.5f, 1.5f, 0.8f, -999.f},
        {BEAMTYPE_SWITCHING_FAST, GAMETYPE_CAMPAIGN, 200, 0, 3, 2.5f, 2.5f, 0.8f, -999.f},
        {BEAMTYPE_SWITCHING_FAST, GAMETYPE_CAMPAIGN, 250, 0, 7, 1.5f, 1.5f, 0.8f + 2.1f, -999.f},
        {BEAMTYPE_ARCADE, GAMETYPE_TRAINING, 1, 0, 3, 1.f, 4.f, 0.8f, -999.f},
    };
    for (const Case& c : cases) {
        makeLevel({"##########", "#........#", "##########"}, c.gameType, c.level, c.quest);
        // The pylon lives on the stack and is never added as a device. Only init runs, so the
        // values read below are the starting ones, before any frame could change them.
        BeamPylon p(c.type);
        p.init(model.get(), cell(c.column, 1));
        EXPECT_FLOAT_EQ(p.getBeamDuration(), c.duration) << "type " << c.type << " level " << c.level;
        EXPECT_FLOAT_EQ(p.getBeamPause(), c.pause) << "type " << c.type << " level " << c.level;
        EXPECT_NEAR(p.getTimeForNextShoot(), c.nextShot, 1e-4f) << "type " << c.type << " column " << c.column;
        EXPECT_FLOAT_EQ(p.getBeamEndTime(), c.beamEnd);
    }
}

TEST_F(BeamPylonTest, ASwitchingBeamIsArmedThenRunsItsOnAndOffCycle) {
    makeLevel({"########", "#......#", "########"}, GAMETYPE_CAMPAIGN, 20);
    BeamPylon* shooter = pylon(BEAMTYPE_SWITCHING, 1, 1);
    pylon(BEAMTYPE_SWITCHING, 6, 1);
    // One frame is enough to pair the pylons and arm the cells, while the first shot is due only
    // at 0.8 s.
    frame();
    // Armed: the cells between know their pylon, no beam yet.
    for (int x = 2; x <= 5; ++x) {
        // The cells point to the pylon that shoots, here the left one, and not to its partner. The
        // pylon's own cell points to none.
        EXPECT_EQ(cell(x, 1)->getBeamPylonOrNull_Hax(), shooter);
        EXPECT_FLOAT_EQ(cell(x, 1)->getTimeWhenBeamLastChanged(), -1.f);
        EXPECT_FALSE(cell(x, 1)->isBeamOn());
        EXPECT_TRUE(cell(x, 1)->isTemporaryBeam());
    }
    EXPECT_EQ(cell(1, 1)->getBeamPylonOrNull_Hax(), nullptr);
    runTo(0.85f);
    EXPECT_EQ(beamsOnRow(1, 2, 5), std::vector<bool>(4, true));
    // The schedule counts from the planned shot and not from the frame that noticed it: 0.8 + 4 s
    // of beam = 4.8, and 4 s of pause makes 8.8. Late frames therefore do not add up to a drift.
    EXPECT_FLOAT_EQ(shooter->getBeamEndTime(), 4.8f);
    EXPECT_FLOAT_EQ(shooter->getTimeForNextShoot(), 8.8f);
    runTo(4.85f);
    EXPECT_EQ(beamsOnRow(1, 2, 5), std::vector<bool>(4, false));
    EXPECT_NEAR(cell(3, 1)->getTimeWhenBeamLastChanged(), 4.8f, 0.05f);
    // The beam went off about 0.05 s ago, well inside the 4.5 s asked for, so the cell still
    // counts as dangerous though no beam is on.
    EXPECT_TRUE(cell(3, 1)->isBeamOrIsBeamOffTemporarily(4.5f));
    runTo(8.85f);
    EXPECT_EQ(beamsOnRow(1, 2, 5), std::vector<bool>(4, true));
    EXPECT_FLOAT_EQ(shooter->getBeamEndTime(), 12.8f);
}

TEST_F(BeamPylonTest, APermanentBeamFiresAtOnceAndStaysOn) {
    makeLevel({"#######", "#.....#", "#######"}, GAMETYPE_CAMPAIGN, 20);
    pylon(BEAMTYPE_PERMANENT, 1, 1);
    pylon(BEAMTYPE_PERMANENT, 5, 1);
    frame();
    EXPECT_EQ(beamsOnRow(1, 2, 4), std::vector<bool>(3, true));
    EXPECT_TRUE(cell(3, 1)->isPermanentBeam());
    // The change is dated far into the past instead of at the current frame.
    EXPECT_FLOAT_EQ(cell(3, 1)->getTimeWhenBeamLastChanged(), -100.f);
    // Far beyond the 4 s after which a switching beam would end at this level, but well within the
    // permanent beam's 99999 s.
    runTo(120.f);
    EXPECT_EQ(beamsOnRow(1, 2, 4), std::vector<bool>(3, true));
}

TEST_F(BeamPylonTest, ABeamSetsOffBombsLightsBarrelsAndBurnsBoxesAndSlimeAway) {
    // Columns 1 and 7 become the pylons. Between them lie the bomb at 2, the barrel at 3, two
    // cells at 4 and 5 that must burn down to floor, and the hero at 6.
    makeLevel({"#########", "#..obS..#", "#.......#", "#########"}, GAMETYPE_CAMPAIGN, 20, 0, engine::Vec2(6.f, 1.f));
    model->addBombToTile(nullptr, 2, 1, 0, 2, 3.0f, false);
    pylon(BEAMTYPE_PERMANENT, 1, 1);
    pylon(BEAMTYPE_PERMANENT, 7, 1);
    frame();
    const float now = model->getTimeElapsed();
    ASSERT_NE(cell(2, 1)->mBomb, nullptr);
    // The bomb had 3 s left and is cut to 0.5 s from now. It is not set off within the same frame,
    // and the barrel likewise gets a fuse of 1.2 s.
    EXPECT_NEAR(cell(2, 1)->mBomb->mExplodeTime, now + 0.5f, 1e-4f);
    EXPECT_NEAR(cell(3, 1)->mBarrelFuseTime, now + 1.2f, 1e-4f);
    EXPECT_EQ(cell(4, 1)->getTileState(), TILESTATE_FLOOR);
    EXPECT_EQ(cell(5, 1)->getTileState(), TILESTATE_FLOOR);
    // The barrel lets the beam through; the hero in the beam is killed.
    EXPECT_TRUE(cell(6, 1)->isBeamOn());
    EXPECT_EQ(hero.deaths.size(), 1u);

    // A bomb whose fuse is shorter keeps it.
    makeLevel({"######", "#....#", "######"}, GAMETYPE_CAMPAIGN, 20);
    model->addBombToTile(nullptr, 2, 1, 0, 2, 0.2f, false);
    pylon(BEAMTYPE_PERMANENT, 1, 1);
    pylon(BEAMTYPE_PERMANENT, 4, 1);
    frame();
    // The time of 0.2 s lies before the now + 0.5 s a beam would set, so it must stay unchanged.
    // The guard is for a cell that no longer holds the bomb.
    if (cell(2, 1)->mBomb) {
        EXPECT_FLOAT_EQ(cell(2, 1)->mBomb->mExplodeTime, 0.2f);
    }
}

TEST_F(BeamPylonTest, AWallPushedIntoABeamCutsItAndTheBeamFiresFromBothEndsUpToTheWall) {
    makeLevel({"#########", "#.......#", "#.......#", "#########"}, GAMETYPE_CAMPAIGN, 20);
    BeamPylon* shooter = pylon(BEAMTYPE_PERMANENT, 1, 1);
    pylon(BEAMTYPE_PERMANENT, 7, 1);
    frame();
    ASSERT_EQ(beamsOnRow(1, 2, 6), std::vector<bool>(5, true));

    // A cell off the line changes nothing.
    rules.updateLaserBeamsThatPointToTile(cell(4, 2));
    EXPECT_FALSE(shooter->isInterrupted());

    cell(4, 1)->setState(TILESTATE_WALL);
    // The clock does not move between placing the wall and telling the rules, so this is the exact
    // moment of the cut, and the next shot is due 0.4 s after it.
    const float cutAt = model->getTimeElapsed();
    rules.updateLaserBeamsThatPointToTile(cell(4, 1));
    EXPECT_TRUE(shooter->isInterrupted());
    // The whole beam goes dark first, including the cells on the shooter's side of the wall.
    EXPECT_EQ(beamsOnRow(1, 2, 6), std::vector<bool>(5, false));
    EXPECT_FLOAT_EQ(shooter->getTimeForNextShoot(), cutAt + 0.4f);
    runTo(cutAt + 0.35f);
    EXPECT_EQ(beamsOnRow(1, 2, 6), std::vector<bool>(5, false));
    runTo(cutAt + 0.45f);
    // The list starts at column 2: columns 2 and 3 are lit from the left pylon, 5 and 6 from the
    // right one, and column 4 is the wall.
    EXPECT_EQ(beamsOnRow(1, 2, 6), (std::vector<bool>{true, true, false, true, true}));
    EXPECT_FALSE(shooter->isInterrupted());
}

TEST_F(BeamPylonTest, APowerSourceFeedsItsPylonsAndPowerOffEndsTheBeamForGood) {
    makeLevel({"#######", "#.....#", "#.....#", "#######"}, GAMETYPE_CAMPAIGN, 20);
    cell(3, 2)->setState(TILESTATE_POWER_SOURCE);
    // The tag ties the source to its pylons; it has to match the default tag 10 of the two built
    // below.
    cell(3, 2)->setLinkedTag(10);
    BeamPylon* shooter = pylon(BEAMTYPE_SWITCHING, 1, 1);
    BeamPylon* partner = pylon(BEAMTYPE_SWITCHING, 5, 1);
    frame();
    EXPECT_TRUE(shooter->hasPowerSource());
    runTo(1.f);
    ASSERT_TRUE(cell(3, 1)->isBeamOn());

    // Both ends are switched off by hand here, each told which source cell has failed.
    shooter->powerOff(cell(3, 2));
    partner->powerOff(cell(3, 2));
    EXPECT_TRUE(shooter->isPoweredOff());
    EXPECT_FALSE(shooter->hasPowerSource());
    // Without its tag the cell can no longer be matched with a partner or a power source.
    EXPECT_EQ(cell(1, 1)->getLinkedTag(), -1);
    for (int x = 2; x <= 4; ++x) {
        EXPECT_FALSE(cell(x, 1)->isBeamOn());
        // An ordinary switch-off records when it happened. This one is dated so far back that the
        // cell does not count as recently lit.
        EXPECT_FLOAT_EQ(cell(x, 1)->getTimeWhenBeamLastChanged(), -999.f);
        EXPECT_EQ(cell(x, 1)->getBeamPylonOrNull_Hax(), nullptr);
        EXPECT_FALSE(cell(x, 1)->isTemporaryBeam());
    }
    // Left running, the 8 s cycle would have fired again at 8.8 s and 16.8 s, so 20 s covers both.
    runTo(20.f);
    EXPECT_EQ(beamsOnRow(1, 2, 4), std::vector<bool>(3, false));
}

TEST_F(BeamPylonTest, ThePylonAsksTheRulesObjectForItsPowerSource) {
    // A real rules object finds the power source cell by tag.
    dropBoard();
    // The model is built directly here, and the test works with the controller it creates instead
    // of the fixture's own rules object, so the power source is looked up by the real code.
    model = std::make_unique<GameModel>(GAMEMODE_SINGLEPLAYER, GAMETYPE_CAMPAIGN, BATTLETYPE_CLASSIC, 0, 20);
    model->setMap(nullptr);
    testsupport::mapFromRows(*model, {"#######", "#X...X#", "#.....#", "#######"});
    model->setGameState(GAMESTATE_RUNNING);
    SingleplayController* own = model->getSPController();
    // The rules object steps its devices only with its HUD.
    engine::RefPtr<trainingmatch::HeadlessHUD> rulesHud(engine::make<trainingmatch::HeadlessHUD>());
    own->setGameUI(rulesHud.get());
    for (ModelTile* c : {cell(1, 1), cell(5, 1)}) {
        c->setLinkedTag(12);
        auto* p = new BeamPylon(BEAMTYPE_PERMANENT);
        p->init(model.get(), c);
        own->addItemController(p);
    }
    cell(3, 2)->setState(TILESTATE_POWER_SOURCE);
    // The source gets its tag after the pylons are set up but before the first update, so the
    // lookup cannot rely on init having seen it.
    cell(3, 2)->setLinkedTag(12);
    model->update(FRAME);
    auto* shooter = BeamPylon::findPylonFromTile(model.get(), cell(1, 1));
    ASSERT_NE(shooter, nullptr);
    EXPECT_TRUE(shooter->hasPowerSource());
    EXPECT_TRUE(cell(3, 1)->isBeamOn());
    // The power source burns: every device with its tag is switched off.
    cell(3, 2)->destroyingTile(model.get(), model->getTimeElapsed());
    // Nobody called powerOff on the pylons here; destroying the source cell has to reach them
    // through the shared tag.
    EXPECT_TRUE(shooter->isPoweredOff());
    EXPECT_FALSE(cell(3, 1)->isBeamOn());
    EXPECT_EQ(cell(1, 1)->getLinkedTag(), -1);
    EXPECT_EQ(BeamPylon::findPylonFromTile(model.get(), cell(2, 2)), nullptr);
}

TEST_F(BeamPylonTest, ArcadePylonsAreBuiltFromTheMapAndRunFromTheMatchClock) {
    makeLevel({"#######", "#X...X#", "#.....#", "#X...X#", "#######"}, GAMETYPE_TRAINING, 1);
    // The hand-made map was put in after the model set up its arena.
    model->setPylonsInited_in_MP_HAX(false);
    // The capture has to start before the first frame, because that frame sets up the pylons and
    // logs the messages.
    engine::LogCapture log;
    // Used before being set up: set up on the spot, with the assertion.
    frame();
    EXPECT_TRUE(log.contains("Pylons not inited"));
    EXPECT_TRUE(log.contains("Analytics event: error / updateAllBeamPylons / NOT_INITED"));
    // A reference to the model's own list, not a copy. Setting the pylons up again replaces its
    // contents, so the test asks the model anew after that.
    std::vector<BeamPylon*>& pylons = model->getAllPylonsForMP_HAX();
    ASSERT_EQ(pylons.size(), 4u);
    // The map is read row by row from left to right, and the indexes used below rely on that: 0
    // and 1 are the upper pylons, 3 is the lower right one.
    const PointInt order[] = {{1, 1}, {5, 1}, {1, 3}, {5, 3}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pylons[i]->getModelTile()->getTileCoords(), order[i]);
        EXPECT_EQ(pylons[i]->getBeamType(), BEAMTYPE_ARCADE);
        EXPECT_EQ(pylons[i]->getModelTile()->getLinkedTag(), 1);
    }
    // The shooting pylons of arcade maps have power.
    EXPECT_TRUE(pylons[0]->hasPowerSource());
    EXPECT_TRUE(pylons[1]->hasPowerSource());
    EXPECT_EQ(BeamPylon::findPylonFromTile(model.get(), cell(5, 3)), pylons[3]);
    // Pylons 1,1 and 1,3 pair down the column first: beams in columns 1
    // and 5, none along the rows.
    runTo(1.f);
    // An arcade beam lasts 1 s and pauses 4 s. Fired at 0.8 s, it is on at 1 s, off at 2 s since
    // it ended at 1.8, and on again at 5.9 s after the shot due at 5.8.
    EXPECT_TRUE(cell(1, 2)->isBeamOn());
    EXPECT_TRUE(cell(5, 2)->isBeamOn());
    EXPECT_FALSE(cell(3, 1)->isBeamOn());
    runTo(2.f);
    EXPECT_FALSE(cell(1, 2)->isBeamOn());
    runTo(5.9f);
    EXPECT_TRUE(cell(1, 2)->isBeamOn());

    // A new map builds new pylons; the old ones go.
    log.clear();
    BeamPylon::initBeamPylonsInMultiplayer(model.get());
    // Still four and not eight, so the list was refilled rather than extended. The log was cleared
    // first, so the two separator lines belong to this call alone.
    EXPECT_EQ(model->getAllPylonsForMP_HAX().size(), 4u);
    EXPECT_TRUE(log.contains("initBeamPylonsInMultiplayer"));
    EXPECT_EQ(log.count("#################################################"), 2u);
}

TEST_F(BeamPylonTest, AFenceReachesTheCellAcrossOnlyOnceItKnowsTheModel) {
    // A board without walls, four columns by three rows, so that (1, 1) has a neighbour on all
    // four sides.
    makeLevel({"....", "....", "...."});
    ModelTile* own = cell(1, 1);
    {
        // Never attached to a cell or given a model. It knows its own cell, side and type, but
        // cannot look up the cell across.
        FenceModel bare(own, JOYSTICK_RIGHT, 2);
        EXPECT_EQ(bare.getOtherTileForThisFence(own), nullptr);
        EXPECT_EQ(bare.getModelTile(), own);
        EXPECT_EQ(bare.getFenceDirection(), JOYSTICK_RIGHT);
        EXPECT_EQ(bare.getFenceType(), 2);
    }
    struct Case {
        int side;
        PointInt across;
        int oppositeSide;
    };
    const Case cases[] = {{JOYSTICK_UP, {1, 0}, JOYSTICK_DOWN},
                          {JOYSTICK_RIGHT, {2, 1}, JOYSTICK_LEFT},
                          {JOYSTICK_DOWN, {1, 2}, JOYSTICK_UP},
                          {JOYSTICK_LEFT, {0, 1}, JOYSTICK_RIGHT}};
    for (const Case& c : cases) {
        auto* fence = new FenceModel(own, c.side, 0);
        own->setFenceSide_Hax(c.side, fence);
        // Only the near side was entered by hand. Once the model is known, the same record must
        // also be found from the cell across, under the opposite side.
        fence->setGameModel(model.get());
        ModelTile* across = cell(c.across.x, c.across.y);
        EXPECT_EQ(fence->getOtherTileForThisFence(own), across);
        EXPECT_EQ(fence->getOtherTileForThisFence(across), own);
        EXPECT_EQ(across->getFenceForDirectionOrNull(c.oppositeSide), fence);
        // Only the first model counts.
        GameModel other(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, 0, 0, 1);
        fence->setGameModel(&other);
        EXPECT_EQ(fence->getGameModel(), model.get());
        // Both cells share one record, so removing it from one side must clear the other as well,
        // or that cell would keep pointing at a fence that is gone.
        own->removeFenceFromTile(c.side);
        EXPECT_EQ(across->getFenceForDirectionOrNull(c.oppositeSide), nullptr);
    }
    // Across the edge of the map there is no other cell.
    cell(0, 0)->createFence(JOYSTICK_UP, 0);
    EXPECT_EQ(cell(0, 0)->getFenceForDirectionOrNull(JOYSTICK_UP)->getOtherTileForThisFence(cell(0, 0)), nullptr);
    // A side that is no side.
    FenceModel odd(own, 3, 0);
    // The model is set, so the null expected below comes from the side number 3 and not from a
    // missing model.
    odd.setGameModel(model.get());
    EXPECT_EQ(odd.getOtherTileForThisFence(own), nullptr);
}

}  // namespace
}  // namespace monstertest
