// The board's game area on different windows, the conversions between
// cells and board positions both ways, and where the zoomed or shrunk map
// root puts the cells on screen.
#include <cmath>

#include "tests/matchscreen/BoardFixture.h"

namespace boardtest {
namespace {

using engine::Vec2;

constexpr float kTol = 2e-3f;

#define EXPECT_VEC_NEAR(actual, ex, ey)            \
    do {                                           \
        const Vec2 a_ = (actual);                  \
        EXPECT_NEAR(a_.x, (ex), kTol) << #actual;  \
        EXPECT_NEAR(a_.y, (ey), kTol) << #actual;  \
    } while (0)

struct AreaCase {
    const char* name;
    float width, height;
    bool newTiles, ads;
    Vec2 start, end, pitch;
    float scaleRate;
};

class CoordinatesTest : public BoardTest {};

TEST_F(CoordinatesTest, GameAreaAndConversionsOnEveryWindow) {
    const AreaCase cases[] = {
        // Full height, 13 : 11 of it wide, centred horizontally.
        {"800x480", 800, 480, false, false, {116.36364f, 480}, {683.63636f, 0}, {47.27273f, 48}, 1.f},
        {"1280x720", 1280, 720, false, false, {214.54545f, 720}, {1065.45455f, 0}, {70.90909f, 72}, 1.f},
        // Limited to 0.72 of the width (737.28 points), centred vertically.
        {"1024x768", 1024, 768, false, false, {143.36f, 695.92615f}, {880.64f, 72.07385f}, {61.44f, 62.38523f},
         0.81231f},
        // Adverts (x 0.9) and the new tiles (x 0.98) lower the area.
        {"1280x720 ads", 1280, 720, true, true, {264.74909f, 635.04f}, {1015.25091f, 0}, {62.54182f, 63.504f}, 0.882f},
        {"480x800 portrait", 480, 800, false, false, {0, 800}, {480, 0}, {40, 80}, 1.f},
        // A window just taller than wide with adverts: start and end come
        // from the same rule, so the area stays one centred rectangle.
        {"700x720 ads", 700, 720, false, true, {98.f, 537.23077f}, {602.f, 110.76923f}, {42.f, 42.64615f}, 0.59231f},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        setWindow(c.width, c.height);
        ModelTile::USE_NEW_TILES = c.newTiles;
        PlayerData::getInstance()->setAdsEnabled(c.ads);
        GameLayerImpl* layer = GameLayerImpl::create(nullptr, Vec2(0, 0), engine::Size(1, 1), nullptr);

        EXPECT_VEC_NEAR(layer->getStartPos(), c.start.x, c.start.y);
        EXPECT_VEC_NEAR(layer->getEndPos(), c.end.x, c.end.y);
        EXPECT_VEC_NEAR(layer->getSingleTileSizeInScreenCoords(), c.pitch.x, c.pitch.y);
        EXPECT_NEAR(layer->getScaleRateCausedByGameAreaSize(), c.scaleRate, kTol);

        // Cells to board positions.
        EXPECT_VEC_NEAR(layer->convertTileCoordinatesToScreenCoordinates(Vec2(0, 0)), c.start.x, c.start.y);
        EXPECT_VEC_NEAR(layer->convertTileCoordinatesToScreenCoordinates(Vec2(12, 10)), c.end.x, c.end.y);
        EXPECT_VEC_NEAR(layer->convertTileCoordinatesToScreenCoordinates(Vec2(6, 5)), (c.start.x + c.end.x) / 2,
                        (c.start.y + c.end.y) / 2);
        EXPECT_VEC_NEAR(layer->convertTileCoordinatesToScreenCoordinates(Vec2(2.5f, 3.25f)),
                        c.start.x + 2.5f * c.pitch.x, c.start.y - 3.25f * c.pitch.y);

        // And back: exact cells, and the whole cell of positions near a
        // centre (half a pitch either way belongs to the cell).
        for (Vec2 cell : {Vec2(0, 0), Vec2(12, 10), Vec2(3, 7), Vec2(2.5f, 3.25f)}) {
            const Vec2 p = layer->convertTileCoordinatesToScreenCoordinates(cell);
            EXPECT_VEC_NEAR(layer->convertScreenCoordinatesToExactTileCoordinates(p), cell.x, cell.y);
        }
        const Vec2 p34 = layer->convertTileCoordinatesToScreenCoordinates(Vec2(3, 4));
        EXPECT_EQ(layer->convertScreenCoordinatesToWholeTileCoordinates(p34), PointInt(3, 4));
        EXPECT_EQ(layer->convertScreenCoordinatesToWholeTileCoordinates(p34 + Vec2(0.49f * c.pitch.x, -0.49f * c.pitch.y)),
                  PointInt(3, 4));
        EXPECT_EQ(layer->convertScreenCoordinatesToWholeTileCoordinates(p34 + Vec2(0.51f * c.pitch.x, -0.51f * c.pitch.y)),
                  PointInt(4, 5));
        EXPECT_EQ(layer->convertScreenCoordinatesToWholeTileCoordinates(p34 - Vec2(0.51f * c.pitch.x, -0.51f * c.pitch.y)),
                  PointInt(2, 3));
        // Left of and above the board the cell goes negative: positions
        // between half and one and a half pitches out are not cell 0.
        const Vec2 p00 = c.start;
        EXPECT_EQ(layer->convertScreenCoordinatesToWholeTileCoordinates(p00 - Vec2(0.4f * c.pitch.x, 0)), PointInt(0, 0));
        EXPECT_EQ(layer->convertScreenCoordinatesToWholeTileCoordinates(p00 - Vec2(0.6f * c.pitch.x, 0)), PointInt(-1, 0));
        EXPECT_EQ(layer->convertScreenCoordinatesToWholeTileCoordinates(p00 - Vec2(1.4f * c.pitch.x, 0)), PointInt(-1, 0));
        EXPECT_EQ(layer->convertScreenCoordinatesToWholeTileCoordinates(p00 + Vec2(0, 0.6f * c.pitch.y)), PointInt(0, -1));
    }
}

TEST_F(CoordinatesTest, ZoomAndTallMapsMoveTheMapRootNotTheBoardPositions) {
    ModelTile::USE_NEW_TILES = false;
    struct ZoomCase {
        const char* name;
        int columns, rows;
        float zoom, blend;
        ZoomState state;
        float rootScale;
        Vec2 rootPosition;
    };
    // 1280 x 720 without adverts: tile scale 1.125, board centre (640, 360).
    const ZoomCase cases[] = {
        {"no zoom", 13, 11, 1.f, 0.f, ZOOMSTATE_NONE, 1.f, {640, 360}},
        // Around the camera: x = x0 * s + (zoom - 1) * W * 0.34.
        {"zoom 1.25 around the camera", 13, 11, 1.25f, 0.f, ZOOMSTATE_AROUND_CAMERA, 0.8f, {620.8f, 360}},
        // Towards the centre of a 20-column map: x0 + (640 - 3 * 72 * 0.8 - x0) * blend.
        {"zoom 1.25 towards the centre", 20, 11, 1.25f, 0.5f, ZOOMSTATE_TOWARDS_CENTRE, 0.8f, {553.6f, 360}},
        // A 13 x 13 arcade map is shrunk to 0.78 and raised by one cell.
        {"tall arcade map", 13, 13, 1.f, 0.f, ZOOMSTATE_NONE, 0.78f, {640, 416.16f}},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows(static_cast<size_t>(c.rows), std::string(static_cast<size_t>(c.columns), '.'));
        makeModel(rows);
        makeBoard();
        board->setZoomLevel(c.zoom, c.blend, c.state);
        board->updateCameraAndZoom();
        engine::Node* root = board->getMapRootNode();
        EXPECT_NEAR(root->getScaleX(), c.rootScale, 1e-5f);
        EXPECT_VEC_NEAR(root->getPosition(), c.rootPosition.x, c.rootPosition.y);

        // Board positions are unchanged; the screen position of a cell goes
        // through the map root (anchored at its centre).
        const Vec2 p = at(3, 2);
        EXPECT_VEC_NEAR(board->convertScreenCoordinatesToExactTileCoordinates(p), 3, 2);
        const Vec2 screen = root->convertToWorldSpace(p);
        EXPECT_VEC_NEAR(screen, c.rootPosition.x + c.rootScale * (p.x - 640.f), c.rootPosition.y + c.rootScale * (p.y - 360.f));
        // The floor of that cell is drawn there.
        EXPECT_VEC_NEAR(root->convertToWorldSpace(board->getFloorSpriteForTile(3, 2)->getPosition()), screen.x, screen.y);
        dropBoard();
    }
}

}  // namespace
}  // namespace boardtest
