// The board's cell pictures on small hand-made maps: the drawing order by
// row, and pictures that follow the model as blocks burn, items appear,
// bombs are placed, explode, slide and fly, fences burn and walls close in.
#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/MotionStreak.h"
#include "engine/SpriteBatchNode.h"
#include "engine/Texture2D.h"
#include "match/BombHelper.h"
#include "match/ModelBomb.h"
#include "engine/Renderer.h"
#include "matchscreen/TrapDoorSprite.h"
#include "monsters/FenceModel.h"
#include "wardrobe/Catalogue.h"
#include "tests/matchscreen/BoardFixture.h"

namespace boardtest {
namespace {

using engine::Vec2;

// Appends a subtree in drawing order: children with a negative z-order, the node itself, then the
// other children. The first loop stops at the first child that is not negative, so the split is
// only right when getChildren() is sorted by z-order.
void collectDrawOrder(engine::Node* node, std::vector<engine::Node*>& out) {
    const std::vector<engine::Node*> children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(children[i], out);
    out.push_back(node);
    for (; i < children.size(); ++i) collectDrawOrder(children[i], out);
}

// Place of a node in the drawing order of the whole tree, collected afresh on each call, so it
// follows z-order and parent changes made in between. A node that is not in the tree gets
// order.size(), which is higher than the index of every drawn node.
size_t drawIndex(engine::Node* root, const engine::Node* node) {
    std::vector<engine::Node*> order;
    collectDrawOrder(root, order);
    return static_cast<size_t>(std::find(order.begin(), order.end(), node) - order.begin());
}

// dynamic_cast turns a null node into a null sprite, so null, a node that is no sprite and a
// sprite without texture all give an empty path, and a comparison fails instead of crashing.
std::string texturePath(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : "";
}

// Tests that need a board call makeModel before makeBoard. Cells edited between the two are
// already there when the board sets up its pictures; later edits reach the pictures as model
// changes, often only with the next frame().
class BoardCellsTest : public BoardTest {
protected:
    // Frames until the cell's fire is lit (at most `seconds`).
    void runUntilBurning(int x, int y, float seconds = 5.f) {
        // Stops right after the frame that lit the fire, so callers can check the state of that
        // very frame. Time is counted in steps of 1/30 s, about 150 frames for the default.
        // Running out of time is not reported here; the caller's own checks have to fail.
        for (float t = 0.f; t < seconds && cell(x, y)->mFireTimeLeft <= 0.f; t += 1.f / 30.f) frame();
    }
};

TEST_F(BoardCellsTest, LowerRowsDrawOverUpperRows) {
    makeModel({"#######",
               "#.b...#",
               "#..k..#",
               "#.b...#",
               "#######"});
    // Both fences are made before the board, so they belong to its first setup. The checks below
    // show the index order of a record's fences: 0 is up, 1 right, 2 down and 3 left.
    cell(4, 2)->createFence(JOYSTICK_UP, 0, model.get());
    cell(4, 2)->createFence(JOYSTICK_RIGHT, 0, model.get());
    makeBoard();
    // The sixth argument is a moment in model time, not a delay; other tests pass getTimeElapsed()
    // plus the fuse length.
    model->addBombToTile(nullptr, 3, 1, 0, 2, 3.f, false);
    frame();
    engine::Node* root = board->getMapRootNode();

    // Objects by row: walls r*10+100, destroyable blocks r*10+101 (their
    // batches), bombs and items r*10+101, fences r*10+102 (the top fence
    // r*10+100).
    EXPECT_EQ(drawZ(record(0, 0)->object, root), 100);
    // Row 4 gives 4 * 10 + 100 = 140. The block in row 3 below gives 3 * 10 + 101 = 131, so it
    // stays under this wall although blocks get one more than walls in the same row.
    EXPECT_EQ(drawZ(record(3, 4)->object, root), 140);
    EXPECT_EQ(drawZ(record(2, 1)->object, root), 111);
    EXPECT_EQ(drawZ(record(2, 3)->object, root), 131);
    EXPECT_EQ(drawZ(record(3, 1)->bomb, root), 111);
    EXPECT_EQ(drawZ(record(3, 2)->item, root), 121);
    EXPECT_EQ(drawZ(record(4, 2)->fences[0], root), 120);
    EXPECT_EQ(drawZ(record(4, 2)->fences[1], root), 122);
    // The neighbour that shares a fence does not draw it again.
    EXPECT_FALSE(record(5, 2)->fences[3]);
    // The fence on the upper side of (4, 2) is also the lower side of (4, 1), and its right side
    // is the left side of (5, 2). Only the cell it was created on holds the picture.
    EXPECT_FALSE(record(4, 1)->fences[2]);

    // So a row's pictures come after every picture of the rows above.
    EXPECT_LT(drawIndex(root, record(2, 1)->object), drawIndex(root, record(3, 2)->item));
    EXPECT_LT(drawIndex(root, record(3, 1)->bomb), drawIndex(root, record(2, 3)->object));
    EXPECT_LT(drawIndex(root, record(6, 3)->object), drawIndex(root, record(0, 4)->object));
    // Floors lie under the objects of all rows: even a floor in row 2 is drawn before the wall in
    // row 0.
    EXPECT_LT(drawIndex(root, record(2, 2)->floor), drawIndex(root, record(0, 0)->object));

    // Every picture stands on its cell: floors at the cell centre, walls on
    // the floor's lower edge, bombs and items raised by 0.015 of the window.
    const Vec2 pitch = board->getSingleTileSizeInScreenCoords();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(record(x, y)->floor->getPosition(), at(x, y));
    engine::Sprite* wall = record(0, 4)->object;
    // With the anchor at the bottom centre, the wall's position is its lower edge. That is why the
    // next check takes the cell centre and goes down by 32 units times the tile scale, half a
    // tile.
    EXPECT_EQ(wall->getAnchorPoint(), Vec2(0.5f, 0.f));
    EXPECT_NEAR(wall->getPositionY(), at(0, 4).y - board->getTileScale().y * 32.f, 1e-3f);
    EXPECT_NEAR(record(3, 1)->bomb->getPositionY(), at(3, 1).y + 720.f * 0.015f, 1e-3f);
    // A fence on the right side sits on the border, half a cell from the centre of its cell.
    EXPECT_NEAR(record(4, 2)->fences[1]->getPositionX(), at(4, 2).x + 0.5f * pitch.x, 1e-3f);
}

TEST_F(BoardCellsTest, ABombExplodesBurnsABlockAndRevealsItsItem) {
    makeModel({"#######",
               "#.B...#",
               "#.....#",
               "#######"});
    makeBoard();
    engine::Node* root = board->getMapRootNode();
    // Throws away the sounds of the setup so that the counts below cover only the bomb.
    takeSounds();

    // The item under the block is not drawn yet.
    EXPECT_FALSE(record(2, 1)->item);
    ASSERT_TRUE(record(2, 1)->object);
    // Keeps the block alive after the record lets go of it; its parent is checked once the fade is
    // over.
    engine::RefPtr<engine::Sprite> block = record(2, 1)->object;

    model->addBombToTile(nullptr, 3, 1, 0, 2, model->getTimeElapsed() + 0.5f, false);
    frame();
    ASSERT_TRUE(record(3, 1)->bomb);
    EXPECT_EQ(texturePath(record(3, 1)->bomb), "levels/bomb.png");
    auto sounds = takeSounds();
    EXPECT_EQ(count(sounds, "thud_pahvi"), 1);

    runUntilBurning(3, 1);
    // The frame of the blast: the bomb picture goes with one "dynamite", the
    // burning cells get their blast pictures, the block burns away with a
    // burst of chips and the item shows.
    EXPECT_FALSE(record(3, 1)->bomb);
    sounds = takeSounds();
    EXPECT_EQ(count(sounds, "dynamite"), 1);
    EXPECT_EQ(count(sounds, "firework2"), 1);
    // The bomb in column 3 has a reach of 2: to the right it burns columns 4 and 5, to the left it
    // meets the block in column 2, which burns too.
    for (int x : {2, 3, 4, 5}) {
        SCOPED_TRACE(x);
        ASSERT_TRUE(record(x, 1)->blastPicture);
        EXPECT_EQ(drawZ(record(x, 1)->blastPicture, root), 111);
        // Blast pictures are not direct children of the map root. Their parent is a batch, so
        // drawZ is used above instead of their own z-order.
        EXPECT_NE(dynamic_cast<engine::SpriteBatchNode*>(record(x, 1)->blastPicture->getParent()), nullptr);
    }
    EXPECT_EQ(record(2, 1)->cachedState, TILESTATE_DESTROYING);
    // The record gives up the block in the same frame, while the sprite itself may still be fading
    // on the board. Its place in the record is free before the picture is gone.
    EXPECT_FALSE(record(2, 1)->object);
    ASSERT_TRUE(record(2, 1)->item);
    EXPECT_EQ(texturePath(record(2, 1)->item), "levels/items/bombpower.png");
    EXPECT_EQ(record(2, 1)->item->getLocalZOrder(), 111);
    EXPECT_EQ(EffectPool::getInstance()->getPooledSystems(EffectPool::POOL_BRICK_COLLAPSE).size(), 1u);
    EXPECT_EQ(EffectPool::getInstance()->getPooledSystems(EffectPool::POOL_BRICK_COLLAPSE)[0]->getParent(), root);

    // The old block fades out and leaves the board; the blast pictures go
    // after 0.81 s; the item stays on the floor the cell becomes.
    frames(30);
    // 30 frames are one second, longer than the 0.81 s of the blast pictures.
    EXPECT_EQ(block->getParent(), nullptr);
    EXPECT_EQ(cell(2, 1)->getTileState(), TILESTATE_FLOOR);
    EXPECT_FALSE(record(2, 1)->blastPicture);
    ASSERT_TRUE(record(2, 1)->item);
    EXPECT_EQ(record(2, 1)->item->getParent(), root);
    // The batch has to go along with its last blast picture; an empty batch left under the root
    // would be found here by its texture.
    for (engine::Node* child : root->getChildren()) {
        if (auto* batch = dynamic_cast<engine::SpriteBatchNode*>(child)) {
            EXPECT_NE(batch->getTexture()->getPath(), "misc/explosionred4/explosion.png");
        }
    }

    // Taking the item fades its picture out.
    cell(2, 1)->setTileItem(ITEM_EMPTY);
    // The model change is seen by the next frame. The record drops the item at once and does not
    // wait for the fade.
    frame();
    EXPECT_FALSE(record(2, 1)->item);
}

TEST_F(BoardCellsTest, OneBlastPlaysOneBombSoundAndAtMostTwoCollapses) {
    // The bomb goes into the middle of a cross of four blocks, so all four catch fire in one
    // blast. That is more than the limit of two collapse sounds.
    makeModel({"#######",
               "#..b..#",
               "#.b.b.#",
               "#..b..#",
               "#######"});
    makeBoard();
    model->addBombToTile(nullptr, 3, 2, 0, 2, model->getTimeElapsed() + 0.2f, false);
    frame();
    takeSounds();
    runUntilBurning(3, 2);
    for (auto p : {PointInt(3, 1), PointInt(2, 2), PointInt(4, 2), PointInt(3, 3)})
        EXPECT_EQ(record(p.x, p.y)->cachedState, TILESTATE_DESTROYING);
    const auto sounds = takeSounds();
    EXPECT_EQ(count(sounds, "dynamite"), 1);
    EXPECT_EQ(count(sounds, "firework2"), 2);
    // Four bursts of chips all the same.
    EXPECT_EQ(EffectPool::getInstance()->getPooledSystems(EffectPool::POOL_BRICK_COLLAPSE).size(), 4u);
}

TEST_F(BoardCellsTest, ABurntFenceLosesItsPictureAStrongOneKeepsIt) {
    makeModel({"#######",
               "#.....#",
               "#.....#",
               "#.....#",
               "#######"});
    // The second argument is what decides here: the fence made with 0 burns in one blast, the one
    // made with 2 survives the same blast.
    cell(3, 2)->createFence(JOYSTICK_RIGHT, 0, model.get());
    cell(3, 2)->createFence(JOYSTICK_DOWN, 2, model.get());
    makeBoard();
    ASSERT_TRUE(record(3, 2)->fences[1]);
    ASSERT_TRUE(record(3, 2)->fences[2]);
    // A reference of our own, since the record clears its slot when the fence burns and the parent
    // is still to be checked after that.
    engine::RefPtr<engine::Sprite> burnt = record(3, 2)->fences[1];

    model->addBombToTile(nullptr, 3, 2, 0, 2, model->getTimeElapsed() + 0.1f, false);
    runUntilBurning(3, 2);
    // One more frame after the fire is lit, so that the loss of the fence in the model has reached
    // the board. By then the picture is already off the board, without a long fade like that of a
    // block.
    frame();
    EXPECT_EQ(cell(3, 2)->getFenceForDirectionOrNull(JOYSTICK_RIGHT), nullptr);
    EXPECT_FALSE(record(3, 2)->fences[1]);
    EXPECT_EQ(burnt->getParent(), nullptr);
    EXPECT_TRUE(record(3, 2)->fences[2]);
    EXPECT_EQ(record(3, 2)->fences[2]->getParent(), board->getMapRootNode());
}

TEST_F(BoardCellsTest, AKickedBombCarriesItsTrailAndRisesInDrawOrderRowByRow) {
    makeModel({"#####",
               "#...#",
               "#..b#",
               "#...#",
               "#####"});
    makeBoard();
    engine::Node* root = board->getMapRootNode();
    model->addBombToTile(nullptr, 1, 1, 0, 2, model->getTimeElapsed() + 3.f, false);
    frame();
    engine::RefPtr<engine::Sprite> bomb = record(1, 1)->bomb;
    ASSERT_TRUE(bomb);
    EXPECT_EQ(bomb->getLocalZOrder(), 111);

    cell(1, 1)->kickBombToDirection(JOYSTICK_DOWN);
    // The trail is there right after the kick, before any frame has run. It lies one z-order below
    // its bomb, 110 against 111.
    ASSERT_TRUE(record(1, 1)->trail);
    engine::RefPtr<engine::MotionStreak> trail = record(1, 1)->trail;
    EXPECT_EQ(trail->getLocalZOrder(), 110);
    EXPECT_FALSE(trail->isMirrorX());
    EXPECT_FALSE(trail->isMirrorY());

    // Waits up to two seconds for the model to hand the bomb over to the next cell. The ASSERT
    // after the loop catches a bomb that never arrives.
    for (int i = 0; i < 60 && !cell(1, 2)->mBomb; ++i) frame();
    ASSERT_TRUE(cell(1, 2)->mBomb);
    // The picture and its trail moved to the next row's record, 10 higher.
    EXPECT_FALSE(record(1, 1)->bomb);
    // The same sprite is handed on from record to record rather than a new one being made, which
    // is why the pointers are compared here and for the trail.
    EXPECT_EQ(record(1, 2)->bomb.get(), bomb.get());
    EXPECT_EQ(bomb->getLocalZOrder(), 121);
    EXPECT_EQ(record(1, 2)->trail.get(), trail.get());
    EXPECT_EQ(trail->getLocalZOrder(), 120);
    // Drawn over the block of its new row, which has the same z-order.
    EXPECT_GT(drawIndex(root, bomb), drawIndex(root, record(3, 2)->object));
    // While sliding it is drawn where the bomb is inside its cell.
    const ModelBomb* sliding = cell(1, 2)->mBomb;
    // mSubY runs from the upper to the lower edge of the cell with 0.5 at the centre, while screen
    // y grows upwards, hence the minus. At mSubY 0.25 the picture is a quarter of a cell above its
    // resting place.
    EXPECT_NEAR(bomb->getPositionY(),
                at(1, 2).y + 720.f * 0.015f - (sliding->mSubY - 0.5f) * board->getSingleTileSizeInScreenCoords().y, 1e-3f);
    EXPECT_EQ(trail->getPosition(), bomb->getPosition());

    // It stops before the wall, back on its cell's centre; the trail goes.
    for (int i = 0; i < 60 && cell(1, 3)->mBomb == nullptr; ++i) frame();
    // The bomb enters the cell at its edge and is still sliding then; another second lets it reach
    // the centre and the trail go.
    frames(30);
    ASSERT_TRUE(cell(1, 3)->mBomb);
    EXPECT_FALSE(cell(1, 3)->mBomb->mSliding);
    EXPECT_EQ(record(1, 3)->bomb.get(), bomb.get());
    EXPECT_NEAR(bomb->getPositionY(), at(1, 3).y + 720.f * 0.015f, 1e-3f);
    EXPECT_NEAR(bomb->getPositionX(), at(1, 3).x, 1e-3f);
    EXPECT_FALSE(record(1, 3)->trail);
    EXPECT_EQ(trail->getParent(), nullptr);

    // A bomb moved onto a cell that already shows one keeps its picture.
    model->addBombToTile(nullptr, 2, 3, 0, 2, model->getTimeElapsed() + 3.f, false);
    frame();
    engine::LogCapture log;
    // The target record already has a bomb picture, so the move is refused and logged, and the
    // source keeps its own. Overwriting the slot would leave the other picture on the board with
    // no record to look after it.
    board->moveBombSpriteFromTileToAnother(cell(1, 3), cell(2, 3));
    EXPECT_TRUE(log.contains("Wut???"));
    EXPECT_EQ(record(1, 3)->bomb.get(), bomb.get());
}

TEST_F(BoardCellsTest, ThrownBombsFlyInArcsThroughTheirBouncePoints) {
    makeModel({"##########",
               "#........#",
               "#........#",
               "#........#",
               "#........#",
               "#........#",
               "##########"});
    makeBoard();
    // Bounces happen 14.4 units above the cell centre; the final landing is on the centre itself.
    const float lift = 720.f * 0.02f;
    struct Throw {
        const char* name;
        PointInt from, to;
        bool byMonster;
        PointInt firstStop;  // where the first arc ends (a bounce, or the target)
        float firstShare;    // of the flight time
    };
    // The shares come from weights: 0.6 for the first arc and 0.24 for each further hop. One hop
    // gives 0.6 + 0.24 = 0.84; six cells need three hops after column 4, so 0.6 + 3 * 0.24 = 1.32.
    // Apart from the monster's throw, the first arc spans three cells in each case, even when the
    // target is nearer.
    const Throw throws[] = {
        {"four cells: one bounce three past the thrower", {1, 1}, {5, 1}, false, {4, 1}, 0.6f / 0.84f},
        {"six cells: bounces on every cell from the third on", {1, 1}, {7, 1}, false, {4, 1}, 0.6f / 1.32f},
        {"two cells: one beyond the target, then back", {5, 2}, {3, 2}, false, {2, 2}, 0.6f / 0.84f},
        {"two rows down: one beyond, then back", {2, 1}, {2, 3}, false, {2, 4}, 0.6f / 0.84f},
        {"a monster's throw: one arc", {1, 1}, {5, 1}, true, {5, 1}, 1.f},
    };
    const float time = 1.2f;
    for (const Throw& t : throws) {
        SCOPED_TRACE(t.name);
        const GameLayer::BombFlightNodes nodes = board->runBombThrowingAction(0, t.from, t.to, time, t.byMonster);
        ASSERT_TRUE(nodes.flight);
        ASSERT_TRUE(nodes.trail);
        EXPECT_EQ(nodes.flight->getLocalZOrder(), 100000);
        // The flight is drawn above every row of the map, with the trail right under it.
        EXPECT_EQ(nodes.trail->getLocalZOrder(), 99999);
        EXPECT_NEAR(nodes.flight->getPositionX(), at(t.from.x, t.from.y).x, 1e-3f);
        // The throw starts 82.8 units above the centre of the thrower's cell, not on the floor.
        EXPECT_NEAR(nodes.flight->getPositionY(), at(t.from.x, t.from.y).y + 720.f * 0.115f, 1e-3f);

        const float first = time * t.firstShare;
        // Splits the first arc into equal steps of at most 0.09 s that end exactly on its last
        // moment. For the first throw the arc takes 1.2 * 0.6 / 0.84 = 0.857 s, which makes 10
        // steps of 0.0857 s.
        const int steps = static_cast<int>(std::ceil(first / 0.09f));
        for (int i = 0; i < steps; ++i) engine::Director::getInstance()->mainLoop(first / static_cast<float>(steps));
        const Vec2 stop = at(t.firstStop.x, t.firstStop.y) + (t.firstStop == t.to ? Vec2(0, 0) : Vec2(0.f, lift));
        EXPECT_NEAR(nodes.flight->getPositionX(), stop.x, 0.05f);
        EXPECT_NEAR(nodes.flight->getPositionY(), stop.y, 0.05f);

        // Another 1.8 s, longer than a whole flight, so all remaining hops are over whatever the
        // first arc took.
        for (int i = 0; i < 20; ++i) engine::Director::getInstance()->mainLoop(0.09f);
        EXPECT_NEAR(nodes.flight->getPositionX(), at(t.to.x, t.to.y).x, 0.05f);
        EXPECT_NEAR(nodes.flight->getPositionY(), at(t.to.x, t.to.y).y, 0.05f);
        // The flight node hides itself after landing, since from then on the bomb is shown by the
        // picture of its cell.
        EXPECT_FALSE(nodes.flight->isVisible());
    }
}

TEST_F(BoardCellsTest, AThrownBombShowsALandingMarkerUntilItLands) {
    makeModel({"########",
               "#......#",
               "#......#",
               "########"});
    makeBoard();
    engine::Node* root = board->getMapRootNode();
    BombHelper* helper = model->getBombHelpers();
    // The target comes first and the thrower's cell second: the marker and the bomb are both
    // expected at (6, 1).
    helper->throwBombImpl(PointInt(6, 1), PointInt(1, 1), 0, model.get(), BOMBS::BOMB_THROWN, 2);
    frame();
    ASSERT_EQ(helper->getFlights().size(), 1u);
    // Refers into the helper's own list, so it is used only before the next frames run; the
    // landing may take the entry away.
    const CurrentlyMovingBomb& flight = helper->getFlights()[0];
    ASSERT_TRUE(flight.flightNode);
    ASSERT_TRUE(flight.landingMarker);
    // Keeps the marker alive past the landing, when the flight no longer holds it.
    engine::RefPtr<engine::Node> marker = flight.landingMarker;
    EXPECT_EQ(flight.flightNode->getParent(), root);
    EXPECT_EQ(marker->getParent(), root);
    EXPECT_EQ(marker->getLocalZOrder(), 111);
    EXPECT_EQ(marker->getOpacity(), 130);
    EXPECT_EQ(marker->getColor(), engine::Color3B(150, 150, 150));
    EXPECT_NEAR(marker->getPositionY(), at(6, 1).y + 720.f * 0.015f, 1e-3f);
    EXPECT_EQ(marker->getChildrenCount(), 2u);  // its wings

    for (int i = 0; i < 90 && !cell(6, 1)->mBomb; ++i) frame();
    ASSERT_TRUE(cell(6, 1)->mBomb);
    // The model has the bomb already; this frame lets the board remove the marker and show the
    // bomb on its cell.
    frame();
    EXPECT_EQ(marker->getParent(), nullptr);
    ASSERT_TRUE(record(6, 1)->bomb);
    // A thrown bomb lies on its cell with its wings and its fuse flame.
    EXPECT_EQ(record(6, 1)->bomb->getChildrenCount(), 4u);
}

TEST_F(BoardCellsTest, AClosingWallWarnsThenFallsKillingWhoStandsThere) {
    makeModel({"#######",
               "#.B.k.#",
               "#.....#",
               "#######"});
    const auto& records = model->getModelCharacters();
    ASSERT_GE(records.size(), 2u);
    // These doubles live on the stack and the model only gets plain pointers to them, so the
    // pointers have to be cleared before the test ends.
    DyingChar ours, remote;
    makeBoard();
    // The board made characters for the records; doubles take their place.
    records[0]->mPlayerType = PLAYERTYPE_HUMAN;
    records[0]->setPosition(4.f, 1.f);
    records[0]->mCharacter = &ours;
    records[1]->mPlayerType = PLAYERTYPE_REMOTE;
    records[1]->setPosition(4.f, 1.f);
    records[1]->mCharacter = &remote;
    const float now = model->getTimeElapsed();
    // One cell has a block with an item under it, the other is open floor with a key. Both have to
    // end as bare walls.
    cell(2, 1)->mClosingWallTime = now + 1.5f;
    cell(4, 1)->mClosingWallTime = now + 1.5f;

    frames(18);  // 0.6 s: inside the last second
    ASSERT_TRUE(record(2, 1)->warning);
    EXPECT_EQ(record(2, 1)->warning->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_FALSE(record(4, 1)->warning);  // only destroyable cells warn

    // 48 frames make 1.6 s, just past the closing time of 1.5 s.
    frames(30);
    for (int x : {2, 4}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(cell(x, 1)->getTileState(), TILESTATE_WALL);
        EXPECT_EQ(cell(x, 1)->getTileItem(), ITEM_EMPTY);
        EXPECT_EQ(record(x, 1)->cachedState, TILESTATE_WALL);
        EXPECT_FALSE(record(x, 1)->item);
        EXPECT_FALSE(record(x, 1)->warning);
        ASSERT_TRUE(record(x, 1)->object);
        // The wall picture is 89 high on a tile 64 wide. It stands on its lower edge and sticks
        // out at the top, so it needs the bottom anchor.
        EXPECT_EQ(record(x, 1)->object->getTextureRect(), engine::Rect(0, 0, 64, 89));
        EXPECT_EQ(record(x, 1)->object->getAnchorPoint(), Vec2(0.5f, 0.f));
    }
    // Exactly one entry: the wall kills once and does not repeat it in the frames after its fall.
    EXPECT_EQ(ours.deaths, std::vector<int>{records[0]->mPlayerId});
    EXPECT_TRUE(remote.deaths.empty());
    // Must come before the doubles go out of scope; the model and the board outlive this function
    // body and would otherwise keep dangling pointers.
    records[0]->mCharacter = nullptr;
    records[1]->mCharacter = nullptr;
}

TEST_F(BoardCellsTest, ATrapdoorSwingsOpenAndShutThenDrawsPlainly) {
    makeModel({"#####",
               "#.t.#",
               "#####"});
    makeBoard();
    // Set up as a plain picture.
    ASSERT_TRUE(record(2, 1)->object);
    EXPECT_EQ(dynamic_cast<TrapDoorSprite*>(record(2, 1)->object.get()), nullptr);

    // Only a change of state after the setup brings the animated sprite. It takes the place of the
    // plain picture in the record.
    cell(2, 1)->setState(TILESTATE_TRAPDOOR_OPEN);
    frame();
    auto* opening = dynamic_cast<TrapDoorSprite*>(record(2, 1)->object.get());
    ASSERT_NE(opening, nullptr);
    EXPECT_FLOAT_EQ(opening->getAnimationTime(), 0.12f);
    EXPECT_EQ(opening->getChildrenCount(), 2u);  // the closed halves
    // The size in pixels is worked out while drawing, so one render pass is needed before it can
    // be checked.
    engine::Renderer renderer(1280, 720);
    renderer.render(scene);
    EXPECT_TRUE(opening->isMeasured());
    EXPECT_NEAR(opening->getSizeInPixels().width, opening->getContentSize().width * opening->getScaleX(), 1e-3f);
    // Five frames are 0.167 s, longer than the 0.12 s of the opening. The halves are removed when
    // it is over.
    frames(5);
    EXPECT_TRUE(opening->isFinished());
    EXPECT_EQ(opening->getChildrenCount(), 0u);

    cell(2, 1)->setState(TILESTATE_TRAPDOOR_CLOSED);
    frame();
    // Fetched again because the change of state puts a new sprite into the record; the pointer to
    // the opening one is not used from here on.
    auto* closing = dynamic_cast<TrapDoorSprite*>(record(2, 1)->object.get());
    ASSERT_NE(closing, nullptr);
    EXPECT_FLOAT_EQ(closing->getAnimationTime(), 0.2f);
    EXPECT_EQ(closing->getChildrenCount(), 3u);  // the open picture and both halves
    // While closing, the children show the door and the sprite itself is transparent. At the end
    // it loses the children and goes back to 255, or nothing would be seen.
    EXPECT_EQ(closing->getOpacity(), 0);
    frames(7);
    EXPECT_TRUE(closing->isFinished());
    EXPECT_EQ(closing->getChildrenCount(), 0u);
    EXPECT_EQ(closing->getOpacity(), 255);
}

TEST_F(BoardCellsTest, HighlightsThrobTheObjectOrTheItemAndAPushedWallKeepsIt) {
    makeModel({"########",
               "#.C.k.b#",
               "#......#",
               "########"});
    makeBoard();
    engine::Sprite* chest = record(2, 1)->object;
    ASSERT_TRUE(chest);
    EXPECT_NE(chest->getChildByTag(878788), nullptr);  // the chest's own glow
    const float chestScale = chest->getScaleX();

    // The last argument is the number of throbs, and -1 goes on without end: after 100 frames the
    // chest is still again while the key keeps moving.
    board->highlightTile(2, 1, 3);
    auto* glow = dynamic_cast<engine::Sprite*>(chest->getChildByTag(878787));
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getBlendMode(), engine::BlendMode::Additive);
    EXPECT_GT(chest->getNumberOfRunningActions(), 0u);
    board->highlightTile(4, 1, -1);
    auto* keyGlow = dynamic_cast<engine::Sprite*>(record(4, 1)->item->getChildByTag(878787));
    ASSERT_NE(keyGlow, nullptr);
    EXPECT_EQ(keyGlow->getTexture()->getPath(), "tiles/highlight_key.png");
    frames(100);  // three throbs of a second
    EXPECT_EQ(chest->getNumberOfRunningActions(), 0u);
    // The throbs must give back the scale they started from, otherwise each highlight would leave
    // the chest a little larger or smaller.
    EXPECT_NEAR(chest->getScaleX(), chestScale, 1e-4f);
    EXPECT_GT(record(4, 1)->item->getNumberOfRunningActions(), 0u);

    // A highlighted chest pushed to the next cell takes its state, item and
    // highlight along and slides there from where it stood.
    cell(2, 1)->setTileItem(ITEM_SPEEDUP);
    // Copied before the move. The new cell's object has to start at this point and slide, not jump
    // to its cell.
    const Vec2 from = chest->getPosition();
    // Returns the cell the wall has moved to, or null when it cannot move, as in the last check of
    // this test. The model changes at once; only the picture takes time.
    EXPECT_EQ(board->moveWallFromTileIfPossible(nullptr, cell(2, 1), cell(2, 2)), cell(2, 2));
    EXPECT_EQ(cell(2, 1)->getTileState(), TILESTATE_FLOOR);
    EXPECT_EQ(cell(2, 1)->getTileItem(), ITEM_EMPTY);
    EXPECT_EQ(cell(2, 2)->getTileState(), TILESTATE_MERCHANT_CHEST);
    EXPECT_EQ(cell(2, 2)->getTileItem(), ITEM_SPEEDUP);
    EXPECT_FALSE(record(2, 1)->object);
    ASSERT_TRUE(record(2, 2)->object);
    EXPECT_EQ(record(2, 2)->object->getPosition(), from);
    EXPECT_NE(record(2, 2)->object->getChildByTag(878787), nullptr);
    // 16 frames are a little over half a second, enough for a slide of one cell. Row 2 lies lower
    // on the screen, so y shrinks by one cell height.
    frames(16);
    EXPECT_NEAR(record(2, 2)->object->getPositionY(), from.y - board->getSingleTileSizeInScreenCoords().y, 1e-3f);
    // A cell with an object of its own takes no wall.
    EXPECT_EQ(board->moveWallFromTileIfPossible(nullptr, cell(2, 2), cell(6, 1)), nullptr);
}

TEST_F(BoardCellsTest, TerritoryFloorsTakeTheColourOfTheirOwner) {
    makeModel({"#####",
               "#...#",
               "#####"},
              GAMETYPE_TRAINING, 1, BATTLETYPE_TERRITORY);
    makeBoard();
    ModelCharacter* owner = model->getModelCharacters()[1];
    cell(2, 1)->mOwner = owner;
    // The floor changes colour gradually, so the check waits 25 frames, about 0.83 s. Losing the
    // owner takes the same way back to white, which means no tint.
    frames(25);
    EXPECT_EQ(record(2, 1)->floor->getColor(), owner->mTerritoryColor);
    EXPECT_EQ(record(2, 1)->lastOwnerId, owner->mPlayerId);
    cell(2, 1)->mOwner = nullptr;
    frames(25);
    EXPECT_EQ(record(2, 1)->floor->getColor(), engine::Color3B::white());
}

TEST_F(BoardCellsTest, AnItemWithoutPictureIsLoggedOnceAndKeptInTheModel) {
    makeModel({"#####",
               "#...#",
               "#####"});
    cell(2, 1)->setTileItem(ITEM_START_PLAYER1);
    // Captures before the board is made, because the message may come during the setup already.
    // The count of one also covers the five frames after it, so the warning is not repeated for
    // each update.
    engine::LogCapture log;
    makeBoard();
    frames(5);
    EXPECT_EQ(log.count("MAP HAD UNKNOWN TILE ITEM"), 1u);
    EXPECT_EQ(cell(2, 1)->getTileItem(), ITEM_START_PLAYER1);
    EXPECT_FALSE(record(2, 1)->item);
}

TEST_F(BoardCellsTest, AMissingRecordDoesNotStopTheRestOfTheBoard) {
    makeModel({"######",
               "#....#",
               "#..b.#",
               "######"});
    makeBoard();
    SapperMapTileSprite* grid = board->getTileSpriteGrid();
    // The grid holds a plain pointer, so the record is deleted here and the slot is set to null at
    // once; the grid must not be left with a dangling pointer.
    delete grid->getTile(1, 1);
    grid->setTile(1, 1, nullptr);
    engine::LogCapture log;
    model->addBombToTile(nullptr, 2, 2, 0, 2, model->getTimeElapsed() + 0.1f, false);
    frame();
    EXPECT_TRUE(record(2, 2)->bomb);
    runUntilBurning(2, 2);
    EXPECT_EQ(record(3, 2)->cachedState, TILESTATE_DESTROYING);
    // (1, 1) is off the cross of the blast. The board comes across the gap while going over its
    // cells frame after frame, yet logs it just once and goes on to the cells behind it.
    EXPECT_EQ(log.count("no cell or record at (1, 1)"), 1u);
}

TEST_F(BoardCellsTest, LaserPiecesFollowTheirBurningNeighbours) {
    struct Case {
        const char* name;
        // Burning neighbours on the four sides, then on the four diagonals, then whether a pylon
        // is near.
        bool u, d, l, r, ul, ur, dl, dr, pylon;
        int piece;
        float rotation;
    };
    // Each piece is drawn for one direction and turned clockwise in degrees. The corner at 0 joins
    // down and right, at 90 down and left, at 180 up and left, at -90 up and right. A branch
    // beside a burning diagonal is dropped and the straight piece is used.
    const Case cases[] = {
        {"cross", 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
        {"horizontal", 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0},
        {"horizontal, branch up", 1, 0, 1, 1, 0, 0, 0, 0, 0, 4, -90},
        {"horizontal, branch up beside a diagonal", 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0},
        {"horizontal, branch down", 0, 1, 1, 1, 0, 0, 0, 0, 0, 4, 90},
        {"vertical", 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 90},
        {"vertical, branch left", 1, 1, 1, 0, 0, 0, 0, 0, 0, 4, 180},
        {"vertical, branch right", 1, 1, 0, 1, 0, 0, 0, 0, 0, 4, 0},
        {"corner up-right", 1, 0, 0, 1, 0, 0, 0, 0, 0, 3, -90},
        {"corner down-right", 0, 1, 0, 1, 0, 0, 0, 0, 0, 3, 0},
        {"corner down-left", 0, 1, 1, 0, 0, 0, 0, 0, 0, 3, 90},
        {"corner up-left", 1, 0, 1, 0, 0, 0, 0, 0, 0, 3, 180},
        {"end, right", 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 180},
        {"end, left", 0, 0, 1, 0, 0, 0, 0, 0, 0, 2, 0},
        {"end, down", 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, -90},
        {"end, up", 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 90},
        {"alone by a pylon", 0, 0, 0, 0, 0, 0, 0, 0, 1, 5, 90},
        {"alone", 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LaserPiece p = solveLaserExplosionSpriteAndRotation(c.u, c.d, c.l, c.r, c.ul, c.ur, c.dl, c.dr, c.pylon);
        EXPECT_EQ(p.piece, c.piece);
        EXPECT_EQ(p.rotation, c.rotation);
    }

    // Neighbours join only when they started within 0.05 s.
    ModelTile a(TILESTATE_FLOOR, nullptr), b(TILESTATE_FLOOR, nullptr);
    // Both tiles burn with the same type, so only the start times can decide the first two checks:
    // 0.04 s apart joins, 0.06 s does not.
    a.mFireBombType = b.mFireBombType = 21;
    a.mFireTimeLeft = b.mFireTimeLeft = 0.2f;
    a.mFireStartTime = 10.f;
    b.mFireStartTime = 10.04f;
    EXPECT_TRUE(laserOnTile(&b, &a));
    b.mFireStartTime = 10.06f;
    EXPECT_FALSE(laserOnTile(&b, &a));
    // The start times are equal again, so this time only the different bomb type can keep the
    // tiles apart.
    b.mFireStartTime = 10.f;
    b.mFireBombType = 0;
    EXPECT_FALSE(laserOnTile(&b, &a));
}

TEST_F(BoardCellsTest, WaterGetsOneEdgeTowardsEachNeighbourThatIsNotWater) {
    makeModel({"#######",
               "#.....#",
               "#.ww..#",
               "#.....#",
               "#######"});
    makeBoard();
    // Adds up the children of every batch that uses the edge texture, so edges left over in a
    // second batch would be counted as well.
    auto edges = [&] {
        size_t n = 0;
        for (engine::Node* child : board->getMapRootNode()->getChildren())
            if (auto* batch = dynamic_cast<engine::SpriteBatchNode*>(child);
                batch && batch->getTexture()->getPath() == "newtiles/medieval/wateredgebatch.png")
                n += batch->getChildrenCount();
        return n;
    };
    // Two water cells have eight sides; the one they share counts for both, so 8 - 2 = 6 edges
    // remain.
    EXPECT_EQ(edges(), 6u);
    // The model builds them again when it installs the map: still six.
    board->createWaterEdges();
    EXPECT_EQ(edges(), 6u);
    ASSERT_TRUE(record(2, 2)->object);
    EXPECT_EQ(record(2, 2)->object->getParent()->getParent(), board->getMapRootNode());
}

// Counts the requests for the start dialog instead of opening it, so the scroll test can tell
// which levels ask for one.
class ScrollingBoard : public GameLayerImpl {
public:
    using GameLayerImpl::GameLayerImpl;
    int dialogs = 0;

protected:
    void openLevelStartDialog() override { ++dialogs; }
};

TEST_F(BoardCellsTest, AWideLevelScrollsFromItsFarEndToThePlayer) {
    std::vector<std::string> rows(11, "#" + std::string(18, '.') + "#");
    rows.front() = rows.back() = std::string(20, '#');
    struct Case {
        int level;
        bool dialog;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.level);
        makeModel(rows, GAMETYPE_CAMPAIGN, c.level);
        // Set before initGame, because the opening scroll belongs to a game that has not started.
        model->setGameState(GAMESTATE_NOT_STARTED);
        // Column 3 is below the smallest camera column, so the scroll has to stop at column 5
        // instead.
        model->getOurPlayer()->setPosition(3.f, 5.f);
        auto* wide = engine::make<ScrollingBoard>(nullptr, Vec2(0, 0), engine::Size(1, 1), model.get());
        board = wide;
        scene->addChild(board);
        board->initGame();
        engine::Node* root = board->getMapRootNode();
        const float width = board->getContentSize().width;

        EXPECT_TRUE(board->isCameraFollowing());
        EXPECT_TRUE(board->isMapScrollingAnimationRunning());
        // The root is placed so that column 14, five before the last one, is at x = width. Moving
        // towards lower columns makes the root's x larger, so the scroll goes from here up to the
        // value for column 5.
        EXPECT_NEAR(root->getPositionX(), width - at(14, 0).x, 1e-3f);
        frames(29);  // the first second waits
        EXPECT_NEAR(root->getPositionX(), width - at(14, 0).x, 1e-3f);
        // Then 20 / 25 x 1.5 = 1.2 s to the player's column (at least 5).
        frames(20);
        EXPECT_TRUE(board->isMapScrollingAnimationRunning());
        EXPECT_GT(root->getPositionX(), width - at(14, 0).x);
        EXPECT_LT(root->getPositionX(), width - at(5, 0).x);
        // 29 + 20 + 19 = 68 frames, about 2.27 s, just past the 1 s of waiting and 1.2 s of
        // scrolling.
        frames(19);
        EXPECT_NEAR(root->getPositionX(), width - at(5, 0).x, 1e-3f);
        EXPECT_FALSE(board->isMapScrollingAnimationRunning());
        // With a dialog the game stays unstarted when the scroll ends; without one the start timer
        // begins by itself.
        if (c.dialog) {
            EXPECT_EQ(wide->dialogs, 1);
            EXPECT_EQ(model->getGameState(), GAMESTATE_NOT_STARTED);
        } else {
            EXPECT_EQ(wide->dialogs, 0);
            EXPECT_EQ(model->getGameState(), GAMESTATE_START_TIMER);
        }
        // The board was given a plain pointer to the model, so it has to go before the next round
        // makes a new model.
        dropBoard();
    }
}

TEST_F(BoardCellsTest, ATouchShortensTheOpeningScrollOnce) {
    std::vector<std::string> rows(11, "#" + std::string(18, '.') + "#");
    rows.front() = rows.back() = std::string(20, '#');
    makeModel(rows, GAMETYPE_CAMPAIGN, 1);
    model->setGameState(GAMESTATE_NOT_STARTED);
    // Column 8 is inside the camera's range, so the target is the player's own column and no limit
    // applies.
    model->getOurPlayer()->setPosition(8.f, 5.f);
    makeBoard();
    engine::Node* root = board->getMapRootNode();
    const float target = board->getContentSize().width - at(8, 0).x;
    frames(10);
    board->finishMapScrollingAnimation();
    frames(3);
    board->finishMapScrollingAnimation();  // changes nothing
    // Ten frames, 0.33 s, have passed since the first touch but only seven, 0.23 s, since the
    // second. If the second one started the 0.3 s again, the map would not be at its target yet.
    frames(7);  // 0.3 s after the first touch
    EXPECT_NEAR(root->getPositionX(), target, 1e-3f);
    EXPECT_FALSE(board->isMapScrollingAnimationRunning());
    EXPECT_EQ(model->getGameState(), GAMESTATE_START_TIMER);
}

TEST_F(BoardCellsTest, NarrowLevelsHaveNoCameraAndNoScroll) {
    std::vector<std::string> rows(11, "#" + std::string(11, '.') + "#");
    rows.front() = rows.back() = std::string(13, '#');
    makeModel(rows, GAMETYPE_CAMPAIGN, 2);
    // 13 columns instead of 20: the same kind of level, but without a camera there is nothing to
    // scroll.
    makeBoard();
    EXPECT_FALSE(board->isCameraFollowing());
    EXPECT_FALSE(board->isMapScrollingAnimationRunning());
}

TEST_F(BoardCellsTest, TheBoardShakesLessAndLessAndSettles) {
    makeModel({"#####", "#...#", "#####"});
    makeBoard();
    board->rumbleEffect(0.3f);
    for (int i = 0; i < 8; ++i) {
        board->updateRumble(1.f / 30.f);
        const float left = 0.3f - static_cast<float>(i + 1) / 30.f;
        // The swing is limited to 1.6 degrees times the share of time left: at most 1.42 after the
        // first step, with 0.267 s left, and 0.18 after the eighth, with 0.033 s left.
        EXPECT_LE(std::fabs(board->getRotation()), 2.f * 0.8f * left / 0.3f + 1e-4f);
    }
    // Goes past the end of the 0.3 s. The rotation must then be exactly 0, or the board would stay
    // tilted.
    board->updateRumble(0.1f);
    EXPECT_EQ(board->getRotation(), 0.f);
}

}  // namespace
}  // namespace boardtest
