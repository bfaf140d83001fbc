// The level devices on the match screen's board view: the beam pictures and
// launch glows of pylons and a portal that greys out when its power goes.
#include "engine/SpriteBatchNode.h"
#include "engine/Texture2D.h"
#include "monsters/BeamPylon.h"
#include "monsters/MonsterPortal.h"
#include "tests/matchscreen/BoardFixture.h"

namespace boardtest {
namespace {

// A null sprite, or one without a texture, gives an empty path. A caller may therefore pass the
// result of a failed dynamic_cast, as the glow check does, and get a failed comparison instead of
// a crash.
std::string texturePath(const engine::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : "";
}

class BoardDevicesTest : public BoardTest {
protected:
    // The pylons' shared state outlives a single test, so it is reset here, after the base fixture
    // is up, or one test's pylons could affect the next.
    void SetUp() override {
        BoardTest::SetUp();
        BeamPylon::resetSharedStateForTests();
    }
    // Steps whole frames until the model's clock reaches t, which is a time since the match began
    // and not a duration. It can overshoot by up to a frame, returns at once if t has passed, and
    // needs a model whose clock advances.
    void runTo(float t) {
        while (model->getTimeElapsed() < t) frame();
    }
};

// The map holds two pairs: (1, 1) with (7, 1) in a row, and (2, 3) with (2, 5) in a column.
// Entries 0 and 2 of the pylon list are expected to be the shooting ones, one for each pair.
TEST_F(BoardDevicesTest, ABeamIsDrawnCellByCellInItsRowsBatchWithGlowsOnBothPylons) {
    makeModel({"#########", "#X.....X#", "#.......#", "#.X.....#", "#.......#", "#.X.....#", "#########"});
    BeamPylon::initBeamPylonsInMultiplayer(model.get());
    makeBoard();
    runTo(1.f);
    const std::vector<BeamPylon*>& pylons = model->getAllPylonsForMP_HAX();
    ASSERT_EQ(pylons.size(), 4u);
    BeamPylon* row = pylons[0];
    BeamPylon* column = pylons[2];
    ASSERT_TRUE(row->isShootingPylon());
    ASSERT_TRUE(column->isShootingPylon());

    // Row 1: one segment on each of the five cells between, in the row's
    // beam batch, cut from the beam texture and stretched over the cell.
    ASSERT_EQ(row->getBeamSprites().size(), 5u);
    const engine::Vec2 tileScale = board->getTileScale();
    for (size_t i = 0; i < 5; ++i) {
        engine::Sprite* segment = row->getBeamSprites()[i].get();
        EXPECT_EQ(segment->getParent(), board->getBeamBatchForRow(1));
        EXPECT_EQ(segment->getLocalZOrder(), 111);
        EXPECT_EQ(texturePath(segment), BeamPylon::BEAM_TEXTURE);
        EXPECT_EQ(segment->getTextureRect().origin.x, 4.f);
        EXPECT_EQ(segment->getTextureRect().size.width, 8.f);
        // The cut is 8 wide, so a scale of 8 makes it 64 wide before the tile scale is applied.
        EXPECT_FLOAT_EQ(segment->getScaleX(), tileScale.x * 8.f);
        EXPECT_FLOAT_EQ(segment->getRotation(), 0.f);
        // Segment 0 lies on x = 2, the first cell after the pylon at x = 1, and segment 4 on x =
        // 6.
        const engine::Vec2 floor = record(static_cast<int>(i) + 2, 1)->floor->getPosition();
        EXPECT_FLOAT_EQ(segment->getPosition().x, floor.x);
        EXPECT_GT(segment->getPosition().y, floor.y);
        ASSERT_EQ(segment->getChildren().size(), 1u);
        auto* shimmer = dynamic_cast<engine::Sprite*>(segment->getChildren()[0]);
        ASSERT_NE(shimmer, nullptr);
        // The shimmer is cut from another part of the texture than its parent, which covers x from
        // 4 to 12.
        EXPECT_EQ(shimmer->getTextureRect().origin.x, 20.f);
    }
    // The column beam is turned upright.
    ASSERT_EQ(column->getBeamSprites().size(), 1u);
    EXPECT_FLOAT_EQ(column->getBeamSprites()[0]->getRotation(), 90.f);
    // The only cell between the column's pylons is (2, 4), hence row 4's batch.
    EXPECT_EQ(column->getBeamSprites()[0]->getParent(), board->getBeamBatchForRow(4));

    for (PointInt p : {PointInt(1, 1), PointInt(7, 1)}) {
        engine::Node* glow = record(p.x, p.y)->object->getChildByTag(BeamPylon::GLOW_TAG);
        ASSERT_NE(glow, nullptr);
        EXPECT_EQ(texturePath(dynamic_cast<engine::Sprite*>(glow)), BeamPylon::GLOW_PICTURE);
        EXPECT_EQ(glow->getOpacity(), 200);
        EXPECT_EQ(glow->getLocalZOrder(), 100);
    }

    // The beam ends at 1.8 s: the pictures fade for 0.3 s and go.
    runTo(1.9f);
    // The pylon lets go of its segments as soon as the beam ends, while the batch keeps them as
    // children until the fade is over at 1.8 + 0.3 = 2.1 s. The checks at 1.9 s and 2.3 s lie on
    // either side of that moment.
    EXPECT_TRUE(row->getBeamSprites().empty());
    EXPECT_EQ(board->getBeamBatchForRow(1)->getChildren().size(), 5u);
    runTo(2.3f);
    EXPECT_TRUE(board->getBeamBatchForRow(1)->getChildren().empty());
    EXPECT_EQ(record(1, 1)->object->getChildByTag(BeamPylon::GLOW_TAG), nullptr);
    // The next shot lights the glow again.
    runTo(5.9f);
    EXPECT_NE(record(1, 1)->object->getChildByTag(BeamPylon::GLOW_TAG), nullptr);
    EXPECT_EQ(row->getBeamSprites().size(), 5u);
}

TEST_F(BoardDevicesTest, APortalWhosePowerGoesGreysOutOnce) {
    makeModel({"#####", "#...#", "#####"}, GAMETYPE_CAMPAIGN, 20);
    cell(2, 1)->setState(TILESTATE_MONSTER_PORTAL);
    makeBoard();
    frame();
    MonsterPortal portal(MONSTERTYPE_ORC);
    portal.init(model.get(), cell(2, 1));
    TileSprite* portalPictures = record(2, 1);
    ASSERT_TRUE(portalPictures->object);
    EXPECT_FALSE(portalPictures->object->getChildren().empty());  // its swirl

    portal.powerOff(nullptr);
    EXPECT_EQ(portalPictures->floor->getColor(), engine::Color3B(120, 120, 120));
    EXPECT_EQ(portalPictures->object->getColor(), engine::Color3B(110, 110, 110));
    EXPECT_TRUE(portalPictures->object->getChildren().empty());
    // White serves as a marker: if the second powerOff greyed the picture again, the colour would
    // no longer be white.
    portalPictures->object->setColor(engine::Color3B(255, 255, 255));
    portal.powerOff(nullptr);
    EXPECT_EQ(portalPictures->object->getColor(), engine::Color3B(255, 255, 255));
}

}  // namespace
}  // namespace boardtest
