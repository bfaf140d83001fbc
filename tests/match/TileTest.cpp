/*
 * Exercises the cells of the match map: who may pass each state, fences shared by neighbours,
 * levers and plates that switch linked cells, traps, loot crates, sliding bombs, growing slime and
 * the choice of pictures. Simple rules are tested on a lone ModelTile with no model. The rest lay
 * out a small map in a GameModel from rows of characters and fetch cells by column and row. Tests
 * that step match time first start the match and run one short step, and only then do anything
 * timed.
 */
#include <algorithm>

#include "engine/Log.h"
#include "match/ReverseBattleHelpers.h"
#include "monsters/FenceModel.h"
#include "tests/match/MatchFixture.h"

namespace matchtest {
namespace {

using TileTest = MatchTest;

TEST_F(TileTest, PassabilityByState) {
    // The expected answers for one state number. The ghost column also serves for flying, which
    // follows the same rule here.
    struct Row {
        int state;
        bool walk, ghost, fire, destroyable, undestroyable;
    };
    // Walking and ghost differ just for 10, 22 and 23, where ghosts pass and walkers don't. State
    // 15 lets fire through and nobody else. No state is both destroyable and undestroyable, and
    // state 4 is neither.
    const Row rows[] = {
        {1, true, true, true, false, false},    {2, false, false, false, true, false},
        {3, false, false, false, false, true},  {4, false, false, false, false, false},
        {5, false, false, false, false, true},  {6, false, false, false, true, false},
        {7, false, false, false, true, false},  {8, false, false, false, false, true},
        {9, false, false, false, true, false},  {10, false, true, false, true, false},
        {11, false, false, false, false, true}, {12, false, false, false, true, false},
        {13, true, true, true, false, false},   {14, true, true, true, false, false},
        {15, false, false, true, false, false}, {16, true, true, true, false, false},
        {17, true, true, true, false, false},   {18, true, true, true, false, false},
        {19, true, true, true, false, false},   {20, true, true, true, false, false},
        {21, true, true, true, false, false},   {22, false, true, true, false, false},
        {23, false, true, true, false, false},  {24, true, true, true, false, false},
        {25, true, true, true, false, false},   {26, false, false, false, true, false},
    };
    ModelTile tile(TILESTATE_FLOOR, nullptr);
    for (const Row& r : rows) {
        // One tile runs through all the states, so an answer must depend on the present state
        // alone and not on the one before.
        tile.setState(r.state);
        EXPECT_EQ(tile.isPassableByWalking(JOYSTICK_NONE), r.walk) << r.state;
        EXPECT_EQ(tile.isPassableByGhost(JOYSTICK_NONE), r.ghost) << r.state;
        EXPECT_EQ(tile.isPassableByFlying(JOYSTICK_NONE), r.ghost) << r.state;
        EXPECT_EQ(tile.isPassableByFire(JOYSTICK_NONE), r.fire) << r.state;
        EXPECT_EQ(tile.isDestroyable(), r.destroyable) << r.state;
        EXPECT_EQ(tile.isUndestroyable(), r.undestroyable) << r.state;
        EXPECT_EQ(tile.isTouchActive(), r.state > 5) << r.state;
    }
    engine::LogCapture log;
    // 27 and 0 lie just outside the valid range of 1 to 26. Each is logged and ignored, and the
    // tile keeps 26 from the last row of the table.
    tile.setState(27);
    tile.setState(0);
    EXPECT_EQ(tile.getTileState(), 26);  // refused, not stored
    EXPECT_EQ(log.count("refused"), 2u);
}

TEST_F(TileTest, FloorDropsTheLinkTag) {
    ModelTile tile(TILESTATE_LEVER_ON, nullptr);
    tile.setLinkedTag(5);
    tile.setState(TILESTATE_LEVER_OFF);
    EXPECT_EQ(tile.getLinkedTag(), 5);
    // Moving between lever states keeps the tag, but turning into floor resets it to -1, the value
    // for no tag. Code that needs the tag must read it before this change.
    tile.setState(TILESTATE_FLOOR);
    EXPECT_EQ(tile.getLinkedTag(), -1);
}

TEST_F(TileTest, FencesBlockWalkersFromTheirSideOnlyAndAreSharedByBothCells) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, 0, 0, 1);
    makeMap(model, {"....", "....", "...."});
    ModelTile* a = cell(model, 1, 1);
    ModelTile* b = cell(model, 2, 1);
    a->createFence(JOYSTICK_RIGHT, 2);
    ASSERT_NE(b->getFenceForDirectionOrNull(JOYSTICK_LEFT), nullptr);
    // Both cells point to the same FenceModel, so a change made through one of them is seen by the
    // other.
    EXPECT_EQ(a->getFenceForDirectionOrNull(JOYSTICK_RIGHT), b->getFenceForDirectionOrNull(JOYSTICK_LEFT));

    // Moving right into b enters through b's left side.
    EXPECT_FALSE(b->isPassableByWalking(JOYSTICK_RIGHT));
    // Moving down enters b from above, where there is no fence, and without a direction no side is
    // checked. Ghosts ignore fences altogether.
    EXPECT_TRUE(b->isPassableByWalking(JOYSTICK_DOWN));
    EXPECT_TRUE(b->isPassableByWalking(JOYSTICK_NONE));
    EXPECT_TRUE(b->isPassableByGhost(JOYSTICK_RIGHT));
    // Fire moving left enters a through its right side, so the same fence stops it from the other
    // direction.
    EXPECT_FALSE(a->isPassableByFire(JOYSTICK_LEFT));

    engine::LogCapture log;
    // 3 is not one of the four directions. The Finnish log texts say that a fence can't be made in
    // that direction and, below, that the fence already exists.
    a->createFence(3, 0);
    EXPECT_TRUE(log.contains("Ei voi luoda fenceä tuommooseen suuntaan!"));
    FenceModel* first = a->getFenceForDirectionOrNull(JOYSTICK_RIGHT);
    a->createFence(JOYSTICK_RIGHT, 0);
    EXPECT_TRUE(log.contains("aita on jo olemassa!"));
    // A second fence on the same side is refused and the first object stays, so pointers to it
    // remain valid.
    EXPECT_EQ(a->getFenceForDirectionOrNull(JOYSTICK_RIGHT), first);

    // Removing it through the neighbour has to clear both cells, or a would be left pointing at a
    // fence that is gone.
    b->removeFenceFromTile(JOYSTICK_LEFT);
    EXPECT_EQ(a->getFenceForDirectionOrNull(JOYSTICK_RIGHT), nullptr);
    EXPECT_EQ(b->getFenceForDirectionOrNull(JOYSTICK_LEFT), nullptr);
}

// The fence mask the route planning reads stays equal to the fences asked
// side by side, on both cells of every fence, through making and removing.
TEST_F(TileTest, FenceSidesFollowEveryFenceMadeOrRemoved) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, 0, 0, 1);
    makeMap(model, {"....", "....", "....", "...."});
    // Builds the expected mask by asking each side in turn: up is 1, right 2, down 4 and left 8.
    auto asked = [](const ModelTile* t) {
        unsigned bits = 0;
        const int sides[4] = {JOYSTICK_UP, JOYSTICK_RIGHT, JOYSTICK_DOWN, JOYSTICK_LEFT};
        for (int i = 0; i < 4; ++i)
            if (t->getFenceForDirectionOrNull(sides[i])) bits |= 1u << i;
        return bits;
    };
    // Compares the whole map and not just a, because each fence must also set or clear the
    // opposite bit in the neighbour.
    auto agree = [&](const char* step) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                if (const ModelTile* t = cell(model, x, y)) EXPECT_EQ(t->fenceSides(), asked(t)) << step << " at " << x << "," << y;
    };
    ModelTile* a = cell(model, 1, 1);
    agree("none");
    a->createFence(JOYSTICK_RIGHT, 2);
    a->createFence(JOYSTICK_DOWN, 0);
    a->createFence(JOYSTICK_UP, 1);
    // Up, right and down give 1 + 2 + 4 = 7. Left is the one side without a fence.
    EXPECT_EQ(a->fenceSides(), 1u | 2u | 4u);
    agree("made");
    cell(model, 2, 1)->removeFenceFromTile(JOYSTICK_LEFT);
    agree("removed from the other cell");
    a->removeFenceFromTile(JOYSTICK_DOWN);
    agree("removed from its own cell");
    // Right went through the neighbour and down through a itself, so just the bit for up remains.
    EXPECT_EQ(a->fenceSides(), 1u);
}

TEST_F(TileTest, OnlyLeversLinkLeverTargetsAndNeverThemselves) {
    ModelTile lever(TILESTATE_LEVER_ON, nullptr);
    ModelTile spikes(TILESTATE_SPIKES_DOWN, nullptr);
    ModelTile floor(TILESTATE_FLOOR, nullptr);
    engine::LogCapture log;
    lever.addLinkedModelTile(&lever);
    EXPECT_TRUE(log.contains("trying to add a toggle target to itself! skipping!"));
    // Floor can't be switched and is not linked, the second link to the same spikes is ignored,
    // and spikes can't act as a lever. One link remains.
    lever.addLinkedModelTile(&floor);
    lever.addLinkedModelTile(&spikes);
    lever.addLinkedModelTile(&spikes);
    spikes.addLinkedModelTile(&lever);
    EXPECT_EQ(lever.getLinkedModelTiles().size(), 1u);
    EXPECT_TRUE(spikes.getLinkedModelTiles().empty());
}

TEST_F(TileTest, SwitchTable) {
    struct Row {
        int from, to;
        bool toggled;
    };
    // Most pairs swap back and forth. 25 goes to 24 and stays there, so it works once, and 1 and 2
    // don't react. Of the pairs that swap, 15 and 22 count as toggled, while 16 and 17 or 19 and
    // 20 do not.
    const Row rows[] = {{14, 15, true}, {15, 14, false}, {21, 22, true}, {22, 21, false}, {16, 17, false},
                        {17, 16, false}, {19, 20, false}, {20, 19, false}, {25, 24, true}, {24, 24, true},
                        {1, 1, false},   {2, 2, false}};
    for (const Row& r : rows) {
        ModelTile tile(r.from, nullptr);
        // No model is passed, so switching a cell in any of these states must work without one.
        tile.toggleModelState(nullptr);
        EXPECT_EQ(tile.getTileState(), r.to) << r.from;
        EXPECT_EQ(tile.isToggled(), r.toggled) << r.from;
    }
}

TEST_F(TileTest, SpikesGoingUpSetOffTheBombInTheSameFrame) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, 0, 0, 1);
    makeMap(model, {"#####", "#.^.#", "#####"});
    model.setTimeToMatchStartAndStartTimerMS(0);
    step(model, 0.01f);  // running
    step(model, 0.5f);
    // The bomb is due 3.5 s from now, so if it goes off within the next 0.02 s the spikes must
    // have caused it.
    ASSERT_TRUE(model.addBombToTile(nullptr, 2, 1, 0, 1, model.getTimeElapsed() + 3.5f, false));
    cell(model, 2, 1)->toggleModelState(&model);
    EXPECT_EQ(cell(model, 2, 1)->getTileState(), TILESTATE_SPIKES_UP);
    step(model, 0.02f);
    EXPECT_EQ(cell(model, 2, 1)->mBomb, nullptr);
    // Fire on the neighbouring cell shows that the bomb exploded and was not merely removed.
    EXPECT_GT(cell(model, 1, 1)->mFireTimeLeft, 0.f);
}

TEST_F(TileTest, BreakingLeverSwitchesItsTargetsOnce) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, 0, 0, 1);
    makeMap(model, {"#####", "#L^.#", "#####"});
    TestChar hero;
    ModelTile* lever = cell(model, 1, 1);
    ModelTile* spikes = cell(model, 2, 1);
    ModelTile* floor = cell(model, 3, 1);
    lever->setLinkedTag(5);
    lever->addLinkedModelTile(spikes);

    // The second argument is the cell the player came from. Passing another cell makes each call
    // count as a new step onto the lever.
    lever->tileTouchedByPlayer(&hero, floor);
    EXPECT_EQ(lever->getTileState(), TILESTATE_LEVER_OFF);
    EXPECT_EQ(spikes->getTileState(), TILESTATE_SPIKES_UP);
    lever->tileTouchedByPlayer(&hero, floor);
    EXPECT_EQ(lever->getTileState(), TILESTATE_LEVER_OFF);
    // The links are gone by now, so later touches have no way to reach the spikes, which stay up
    // after the third touch as well.
    EXPECT_TRUE(lever->getLinkedModelTiles().empty());
    EXPECT_EQ(spikes->getTileState(), TILESTATE_SPIKES_UP);
    lever->tileTouchedByPlayer(&hero, floor);
    EXPECT_EQ(spikes->getTileState(), TILESTATE_SPIKES_UP);
}

TEST_F(TileTest, PlateStaysPressedUnderABombAndReleasesAfterIt) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, 0, 0, 1);
    makeMap(model, {"#####", "#.P^#", "#####"});
    ModelTile* plate = cell(model, 2, 1);
    ModelTile* spikes = cell(model, 3, 1);
    plate->setLinkedModelTiles({spikes});
    // Presses the plate and switches its linked spikes in one call, so the two start in matching
    // states.
    plate->toggleModelStateAndLinkedTiles(&model);
    ASSERT_EQ(plate->getTileState(), TILESTATE_PLATE_PRESSED);
    ASSERT_EQ(spikes->getTileState(), TILESTATE_SPIKES_UP);
    plate->mBomb = new ModelBomb();
    // 0.4 s under the bomb is many times the delay that releases an empty plate, so it is the bomb
    // that holds it down.
    for (int i = 0; i < 20; ++i) plate->updateTile(&model, 0.02f);
    EXPECT_EQ(plate->getTileState(), TILESTATE_PLATE_PRESSED);
    delete plate->mBomb;
    // The cell holds a plain pointer, so it is cleared before the next update can read the deleted
    // bomb.
    plate->mBomb = nullptr;
    plate->updateTile(&model, 0.02f);
    plate->updateTile(&model, 0.02f);
    EXPECT_EQ(plate->getTileState(), TILESTATE_PLATE_PRESSED);  // 0.04 s after the bomb
    // The delay counts from when the bomb has gone: after 0.04 s the plate still holds, and the
    // third update, at 0.06 s, releases it and switches the spikes back.
    plate->updateTile(&model, 0.02f);
    EXPECT_EQ(plate->getTileState(), TILESTATE_PLATE_RELEASED);
    EXPECT_EQ(spikes->getTileState(), TILESTATE_SPIKES_DOWN);
}

TEST_F(TileTest, TouchingTrapsHurtsOrKills) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, 0, 0, 1);
    makeMap(model, {"#####", "#.vS#", "#####"});
    TestChar hero;
    ModelTile* floor = cell(model, 1, 1);
    cell(model, 2, 1)->tileTouchedByPlayer(&hero, floor);
    // Death by a trap carries the id -1 and not that of a player. Slime, on the next cell, takes
    // one point of health and does not kill.
    EXPECT_EQ(hero.deaths, std::vector<int>{-1});
    cell(model, 3, 1)->tileTouchedByPlayer(&hero, floor);
    EXPECT_EQ(hero.damage, std::vector<float>{-1.f});
    // Standing on as before: nothing again.
    cell(model, 3, 1)->tileTouchedByPlayer(&hero, cell(model, 3, 1));
    // The cell come from and the cell touched were the same, so this was no new step and the
    // damage list did not grow.
    EXPECT_EQ(hero.damage.size(), 1u);
    // A beam kills at once, with the player's own id.
    ModelCharacter* record = model.getModelCharacters().front();
    // The beam's death reports a player id, so the character has to be tied to a record first.
    record->mCharacter = &hero;
    floor->setBeamStatus(true);
    // Here too both cells are the same, yet the beam kills: unlike slime it does not wait for a
    // new step.
    floor->tileTouchedByPlayer(&hero, floor);
    EXPECT_EQ(hero.deaths.back(), record->mPlayerId);
    // hero was created after the model and is destroyed before it, so the record must not keep
    // pointing to it.
    record->mCharacter = nullptr;
}

TEST_F(TileTest, LootCrateThrowsTheSameItemsOnEveryDevice) {
    // Lays out the same map in each model and breaks its crate. The helper is cleared first so
    // that it holds just this crate's throw, and the result is a copy that doesn't depend on the
    // model.
    auto buildAndBreak = [](GameModel& model) {
        makeMap(model, {"#######", "#.....#", "#.....#", "#..c..#", "#.....#", "#######"});
        model.setTileType(2);
        model.setMapType_FOR_DEBUG(5);
        model.getReverseBattleHelpers()->clearHelper();
        cell(model, 3, 3)->destroyingTile(&model, 0.f);
        return model.getReverseBattleHelpers()->getBatches();
    };
    GameModel a(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, 0, 0, 1);
    GameModel b(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, 0, 0, 1);
    // The global random generator is seeded differently for the two runs. If the crate drew from
    // it, devices could end up with different items on their maps.
    srand48(1);
    const auto first = buildAndBreak(a);
    srand48(99);
    const auto second = buildAndBreak(b);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // getMyRand(1) = 5000 + 3 + 30 + 200 = 5233, so 5233 mod 3 + 2 = 3 items.
    EXPECT_EQ(cell(a, 3, 3)->getMyRand(1, &a), 5233);
    ASSERT_EQ(first[0].items.size(), 3u);
    for (size_t i = 0; i < first[0].items.size(); ++i) {
        EXPECT_EQ(first[0].items[i].column, second[0].items[i].column);
        EXPECT_EQ(first[0].items[i].row, second[0].items[i].row);
        EXPECT_EQ(first[0].items[i].item, second[0].items[i].item);
        EXPECT_GE(first[0].items[i].item, ITEM_BOMBAMOUNT);
        EXPECT_LE(first[0].items[i].item, ITEM_SPEEDUP);  // no coins in training
    }
    EXPECT_FLOAT_EQ(first[0].landingTime, 0.8f);
}

TEST_F(TileTest, CrateSeedsStayInRangeForTheTutorialLayout) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, 0, 0, 1);
    makeMap(model, {"#####", "#...#", "#.c.#", "#...#", "#####"});
    // In C++ the remainder of a negative number is negative or zero, for instance -7 % 3 is -1.
    // Used as it is, such a value could put an item outside the map.
    model.setMapType_FOR_DEBUG(-1);  // negative seeds
    model.getReverseBattleHelpers()->clearHelper();
    cell(model, 2, 2)->destroyingTile(&model, 0.f);
    ASSERT_EQ(model.getReverseBattleHelpers()->getBatches().size(), 1u);
    for (const auto& item : model.getReverseBattleHelpers()->getBatches()[0].items) {
        // Columns 1 to 3 are the floor between the walls.
        EXPECT_GE(item.column, 1);
        EXPECT_LE(item.column, 3);
    }
}

TEST_F(TileTest, KickedBombs) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, 0, 0, 1);
    RecordingGameLayer layer;
    model.setGameLayer(&layer);
    makeMap(model, {"#######", "#...b.#", "#######"});
    model.setTimeToMatchStartAndStartTimerMS(0);
    model.update(0.01f);

    // Towards a brick: stops at once on its own centre.
    ASSERT_TRUE(model.addBombToTile(nullptr, 3, 1, 0, 1, 100.f, false));
    // The brick at (4, 1) is next to the bomb, so there is no cell to slide into and the bomb
    // stays at 0.5, the middle of its own cell.
    cell(model, 3, 1)->kickBombToDirection(JOYSTICK_RIGHT);
    step(model, 0.05f);
    ASSERT_NE(cell(model, 3, 1)->mBomb, nullptr);
    EXPECT_FALSE(cell(model, 3, 1)->mBomb->mSliding);
    EXPECT_FLOAT_EQ(cell(model, 3, 1)->mBomb->mSubX, 0.5f);

    // Leftwards: one cell per 0.15 s, carried over cell edges, and once per
    // frame even though it slides into a cell visited later in the pass.
    cell(model, 3, 1)->kickBombToDirection(JOYSTICK_LEFT);
    step(model, 0.1f);  // 0.5 - 0.667 crosses into (2, 1)
    ASSERT_NE(cell(model, 2, 1)->mBomb, nullptr);
    // 0.5 - 0.667 is -0.167. Crossing the left edge adds 1, which gives 0.833 in the new cell, so
    // no distance is lost at the border.
    EXPECT_NEAR(cell(model, 2, 1)->mBomb->mSubX, 1.f - 0.16666f, 1e-3);
    // After 0.3 s in all the bomb has covered two cells, from 3.5 to 1.5, the centre of (1, 1).
    // The fourth step would carry it on, but the wall holds it there.
    step(model, 0.1f);
    step(model, 0.1f);
    step(model, 0.1f);
    ASSERT_NE(cell(model, 1, 1)->mBomb, nullptr);
    EXPECT_FALSE(cell(model, 1, 1)->mBomb->mSliding);  // the wall stops it on (1, 1)
    // Once for the stop at the brick and once for the stop at the wall.
    EXPECT_EQ(std::count(layer.calls.begin(), layer.calls.end(), "bombCentred"), 2);

    // Rightwards over the next cells in the same row: still one step a frame.
    ModelTile* start = cell(model, 1, 1);
    start->kickBombToDirection(JOYSTICK_RIGHT);
    step(model, 0.13f);  // 0.5 + 0.867: into (2, 1); a second move would reach (3, 1)
    EXPECT_NE(cell(model, 2, 1)->mBomb, nullptr);
    EXPECT_EQ(cell(model, 3, 1)->mBomb, nullptr);
    // The layer is destroyed before the model, because it was declared later, so the model has to
    // let go of it here.
    model.setGameLayer(nullptr);
}

TEST_F(TileTest, KickedBombAtTheMapEdgeStopsAtOnce) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, 0, 0, 1);
    // There is no border of walls here, so the neighbour to the left of (0, 0) lies off the map.
    // The kick has to cope with there being no cell.
    makeMap(model, {"...", "..."});
    model.setTimeToMatchStartAndStartTimerMS(0);
    model.update(0.01f);
    // Due at match time 100, so the bomb can't go off during the test.
    model.addBombToTile(nullptr, 0, 0, 0, 1, 100.f, false);
    cell(model, 0, 0)->kickBombToDirection(JOYSTICK_LEFT);
    step(model, 0.05f);
    EXPECT_FALSE(cell(model, 0, 0)->mBomb->mSliding);
    EXPECT_FLOAT_EQ(cell(model, 0, 0)->mBomb->mSubX, 0.5f);
}

TEST_F(TileTest, SlimeGrowsOnTimeAndPassesTheExplosionTag) {
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, 0, 0, 1);
    makeMap(model, {"#####", "#S..#", "#####"});
    model.setTimeToMatchStartAndStartTimerMS(0);
    model.update(0.01f);
    ModelTile* slime = cell(model, 1, 1);
    slime->setLinkedTag(1000);
    // The timer is a point in match time and not a countdown. The clock stands at 0.01, so the
    // first step reaches 0.31 and nothing grows; the second reaches 0.61 and passes 0.5.
    slime->mDeviceTimer = 0.5f;
    step(model, 0.3f);
    EXPECT_EQ(cell(model, 2, 1)->getTileState(), TILESTATE_FLOOR);
    step(model, 0.3f);
    // This is the one open neighbour of the slime, so there is no doubt where it grows.
    ModelTile* grown = cell(model, 2, 1);
    ASSERT_EQ(grown->getTileState(), TILESTATE_SLIME);
    EXPECT_EQ(grown->getLinkedTag(), 1000);
    // New slime remembers the cell it grew from, while its explosion tag is copied from the
    // parent.
    EXPECT_EQ(grown->mSlimeOrigin, PointInt(1, 1));
    // Training level 1 is world 1: the new slime grows in 8 to 12 s, the old in 10 to 14 s.
    const float now = model.getTimeElapsed();
    EXPECT_GE(grown->mDeviceTimer, now + 8.f);
    EXPECT_LE(grown->mDeviceTimer, now + 12.f);
    EXPECT_GE(slime->mDeviceTimer, now + 10.f);
    EXPECT_LE(slime->mDeviceTimer, now + 14.f);
}

TEST_F(TileTest, PicturesByThemeStateAndTag) {
    // The arguments are the theme, the tile state, the battle type and the link tag, where -1
    // stands for no tag. The tag can select a special picture, as 4 and 80002 do below.
    EXPECT_EQ(ModelTile::getTileTexture(13, 16, 0, -1), "tiles/sp/doorclosed_metal.png");
    EXPECT_EQ(ModelTile::getTileTexture(1, 19, 0, 4), "tiles/sp/vipu_vasen4_underwaterfix.png");
    EXPECT_EQ(ModelTile::getTileTexture(1, 1, BATTLETYPE_TERRITORY, -1), "newtiles/reversifloor.png");
    EXPECT_EQ(ModelTile::getTileTexture(15, 3, 0, 80002), "newtiles/medieval/tornimatala.png");
    // This cell has three pictures to choose from, so the result is stored once and compared with
    // each. Separate calls might return different ones.
    const std::string jungle = ModelTile::getTileTexture(5, 2, 0, -1);
    EXPECT_TRUE(jungle == "newtiles/jungle/jungle_1.png" || jungle == "newtiles/jungle/jungle_2.png" ||
                jungle == "newtiles/jungle/jungle_3.png");
    ModelTile::USE_NEW_TILES = false;
    EXPECT_EQ(ModelTile::getTileTexture(1, 1, BATTLETYPE_TERRITORY, -1), "tiles/emptytile6.jpg");
    // The switch is static and shared by all tiles, so it must be put back or later tests would
    // get the old pictures. The check in between is an EXPECT, which lets this line run even when
    // it fails.
    ModelTile::USE_NEW_TILES = true;
    engine::LogCapture log;
    // A state without a picture gives the error picture and a log entry, while the unknown theme
    // 40 quietly falls back to a plain floor.
    EXPECT_EQ(ModelTile::getTileTexture(1, 4, 0, -1), "newtiles/errortile.png");
    EXPECT_TRUE(log.contains("Unknown tiletype for texture"));
    EXPECT_EQ(ModelTile::getTileTexture(40, 1, 0, -1), "newtiles/original/floor.png");
    EXPECT_EQ(ModelTile::getLavaEdgesTex(14, 0), "newtiles/sp/laavareuna.png");
    // Fence variants count from 0 and the picture names from 1, so variant 2 is fence_up3.
    EXPECT_EQ(ModelTile::getFenceSprite(15, 2, true), "newtiles/medieval/fence_up3.png");
}

}  // namespace
}  // namespace matchtest
