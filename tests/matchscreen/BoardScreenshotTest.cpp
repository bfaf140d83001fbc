// A generated training arena drawn by the software renderer: the picture is
// saved to the test's writable folder (and kept for a person to look at),
// and the pixels at a few cells show what the model says lies there, at the
// places the coordinate conversions give.
#include <cmath>
#include <cstdlib>

#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "tests/matchscreen/BoardFixture.h"

namespace boardtest {
namespace {

using engine::Color4B;
using engine::Vec2;

class BoardScreenshotTest : public BoardTest {};

bool sameColour(Color4B a, Color4B b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The texel of the sprite's picture that the renderer shows at a window
// point, from the sprite's own transform, rectangle and mirroring.
Color4B texelAt(const engine::Sprite* sprite, const Vec2& world) {
    const Vec2 local = sprite->convertToNodeSpace(world);
    const engine::Rect& rect = sprite->getTextureRect();
    const engine::Size size = sprite->getContentSize();
    float u = local.x;
    const float v = size.height - local.y;
    if (sprite->isFlippedX()) u = size.width - u;
    return sprite->getTexture()->getImage().pixel(static_cast<int>(std::floor(rect.origin.x + u)),
                                                  static_cast<int>(std::floor(rect.origin.y + v)));
}

TEST_F(BoardScreenshotTest, AGeneratedArenaIsDrawnWhereTheConversionsSay) {
    srand48(11);
    model = std::make_unique<GameModel>(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, BATTLETYPE_CLASSIC, 0, 1);
    ASSERT_NE(model->getMap_DontAssertIfNull(), nullptr);
    ASSERT_EQ(model->getTileType(), 1);
    makeBoard();
    frames(3);

    engine::Renderer renderer(1280, 720);
    renderer.clear(Color4B(0, 0, 0, 255));
    renderer.render(scene);
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + "board_arena.png";
    ASSERT_TRUE(renderer.target().saveToFile(path));
    if (const char* keep = std::getenv("ARENA_KEEP_SCREENSHOT")) renderer.target().saveToFile(keep);

    engine::Node* root = board->getMapRootNode();
    // The characters stand over their start cells.
    const auto occupied = [&](int x, int y) {
        for (const ModelCharacter* r : model->getModelCharacters())
            if (r->getPosInt() == PointInt(x, y)) return true;
        return false;
    };
    const Vec2 pitch = board->getSingleTileSizeInScreenCoords();
    int floors = 0, walls = 0, bricks = 0;
    for (int y = 1; y < 10; ++y) {
        for (int x = 4; x < 12; ++x) {
            const ModelTile* c = cell(x, y);
            TileSprite* r = record(x, y);
            // The pictures stand where the conversions put the cell.
            EXPECT_EQ(r->floor->getPosition(), at(x, y));
            // A character's head reaches into the cell above it.
            if (c->mBomb || c->getTileItem() != ITEM_EMPTY || occupied(x, y) || occupied(x, y + 1)) continue;
            const int state = c->getTileState();
            const engine::Sprite* shown = state == TILESTATE_FLOOR ? r->floor.get() : r->object.get();
            if (state != TILESTATE_FLOOR && state != TILESTATE_WALL && state != TILESTATE_BRICK) continue;
            SCOPED_TRACE(testing::Message() << "cell (" << x << ", " << y << ") state " << state);
            ASSERT_NE(shown, nullptr);
            // A quarter cell up and right of the centre: clear of the cell
            // edges and of the tall pictures standing in the row below.
            const Vec2 probe = root->convertToWorldSpace(at(x, y) + Vec2(0.25f * pitch.x, 0.25f * pitch.y));
            const int px = static_cast<int>(probe.x);
            const int py = static_cast<int>(720.f - probe.y);
            const Vec2 pixelCentre(static_cast<float>(px) + 0.5f, 720.f - (static_cast<float>(py) + 0.5f));
            EXPECT_TRUE(sameColour(renderer.target().pixel(px, py), texelAt(shown, pixelCentre)));
            ++(state == TILESTATE_FLOOR ? floors : state == TILESTATE_WALL ? walls : bricks);
        }
    }
    EXPECT_GT(floors, 0);
    EXPECT_GT(walls, 0);
    EXPECT_GT(bricks, 0);

    // Floors, walls and blocks are told apart on the picture.
    const auto colour = [&](int x, int y) {
        const Vec2 probe = root->convertToWorldSpace(at(x, y) + Vec2(0.25f * pitch.x, 0.25f * pitch.y));
        return renderer.target().pixel(static_cast<int>(probe.x), static_cast<int>(720.f - probe.y));
    };
    auto find = [&](int state) {
        for (int y = 1; y < 10; ++y)
            for (int x = 4; x < 12; ++x)
                if (cell(x, y)->getTileState() == state && !cell(x, y)->mBomb &&
                    cell(x, y)->getTileItem() == ITEM_EMPTY && !occupied(x, y) && !occupied(x, y + 1))
                    return PointInt(x, y);
        return PointInt(-1, -1);
    };
    const PointInt f = find(TILESTATE_FLOOR), w = find(TILESTATE_WALL), b = find(TILESTATE_BRICK);
    EXPECT_FALSE(sameColour(colour(f.x, f.y), colour(w.x, w.y), 30));
    EXPECT_FALSE(sameColour(colour(f.x, f.y), colour(b.x, b.y), 30));
    EXPECT_FALSE(sameColour(colour(b.x, b.y), colour(w.x, w.y), 30));
}

}  // namespace
}  // namespace boardtest
