// Monsters on the real board view of a campaign level: created through the
// level's rules object, stepped with the match frame and drawn by the
// software renderer where their cells are. The picture is saved to the
// test's writable folder (ARENA_KEEP_SCREENSHOT keeps a copy).
#include <cstdlib>

#include "engine/Image.h"
#include "engine/Renderer.h"
#include "monsters/MonsterAI.h"
#include "monsters/MonsterChar.h"
#include "monsters/SingleplayRules.h"
#include "tests/matchscreen/BoardFixture.h"

namespace boardtest {
namespace {

using engine::Vec2;

class BoardMonstersTest : public BoardTest {};

// The same moment is rendered twice, with the monsters hidden and then shown, and the two pictures
// are compared around each cell, so no reference image is needed.
TEST_F(BoardMonstersTest, MonstersOfEveryLookStandOnTheirCellsAndAreDrawn) {
    makeModel({"#############", "#...........#", "#...........#", "#...........#", "#...........#",
               "#...........#", "#...........#", "#...........#", "#...........#", "#...........#",
               "#############"},
              GAMETYPE_CAMPAIGN, 45);
    makeBoard();
    SingleplayRules* rules = model->getSingleplayRules();
    ASSERT_NE(rules, nullptr);
    // The cells are three apart in both directions, which keeps the areas probed below from
    // overlapping.
    const struct {
        int kind;
        PointInt at;
    } placed[] = {{MONSTERTYPE_TULIOTUS, {3, 3}}, {MONSTERTYPE_SPIDER, {6, 3}},      {MONSTERTYPE_AMPPARI, {9, 3}},
                  {MONSTERTYPE_ORC, {3, 6}},      {MONSTERTYPE_TUMBLEWEEDBIG, {6, 6}}, {MONSTERTYPE_LOHARI, {9, 6}},
                  {MONSTERTYPE_GHOSTMONSTER, {3, 9}}, {MONSTERTYPE_MERCHANT, {6, 9}}, {MONSTERTYPE_ZOMBIE, {9, 9}}};
    std::vector<MonsterChar*> monsters;
    for (const auto& p : placed) {
        MonsterChar* m = rules->createMonsterToTileImpl(board, cell(p.at.x, p.at.y), p.kind, -1);
        ASSERT_NE(m, nullptr) << p.kind;
        // The wait is far longer than the 0.1 s that the three frames below take, so the exact
        // cell and position checks hold.
        m->getMonsterAI_HAX()->setWaitTimer(1000.f);  // stand for the picture
        monsters.push_back(m);
    }
    frames(3);
    ASSERT_EQ(rules->getAmountOfMonstersAlive(), 9);
    for (size_t i = 0; i < monsters.size(); ++i) {
        EXPECT_EQ(monsters[i]->getParent(), board->getMapRootNode());
        EXPECT_EQ(monsters[i]->getTilePosInt(), placed[i].at);
        EXPECT_EQ(monsters[i]->getPosition(), at(static_cast<float>(placed[i].at.x), static_cast<float>(placed[i].at.y)));
    }

    // Only visibility changes between the two calls and no frame is stepped, so any difference in
    // the pixels comes from the monsters. The picture is returned by value because the renderer
    // ends with the call.
    auto render = [&](bool withMonsters) {
        for (MonsterChar* m : monsters) m->setVisible(withMonsters);
        // The size must match the window that the fixture sets, since the probes below use window
        // points as pixel positions.
        engine::Renderer renderer(1280, 720);
        renderer.clear(engine::Color4B(0, 0, 0, 255));
        renderer.render(scene);
        return renderer.target();
    };
    const engine::Image without = render(false);
    const engine::Image with = render(true);
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + "board_monsters.png";
    ASSERT_TRUE(with.saveToFile(path));
    if (const char* keep = std::getenv("ARENA_KEEP_SCREENSHOT")) with.saveToFile(keep);

    // Each monster changes the picture just above its cell's centre.
    engine::Node* root = board->getMapRootNode();
    const Vec2 pitch = board->getSingleTileSizeInScreenCoords();
    for (size_t i = 0; i < monsters.size(); ++i) {
        // The cell's position is relative to the map root, so it is converted to window space
        // before pixels are looked up.
        const Vec2 centre = root->convertToWorldSpace(at(static_cast<float>(placed[i].at.x), static_cast<float>(placed[i].at.y)));
        int changed = 0, probed = 0;
        // Every second pixel is probed, from the centre up to 0.6 of a cell and 0.3 to either
        // side. With a pitch of 50 by 50 that is 15 rows of 16 pixels, 240 probes, of which more
        // than 60 must change.
        for (int dy = 0; dy < static_cast<int>(pitch.y * 0.6f); dy += 2)
            for (int dx = -static_cast<int>(pitch.x * 0.3f); dx <= static_cast<int>(pitch.x * 0.3f); dx += 2) {
                const int px = static_cast<int>(centre.x) + dx;
                // Window y grows upwards and picture rows grow downwards: a centre at y = 300 is
                // row 420, and a dy of 10 gives row 410, higher up in the picture.
                const int py = static_cast<int>(720.f - centre.y) - dy;
                const engine::Color4B a = with.pixel(px, py), b = without.pixel(px, py);
                ++probed;
                if (a.r != b.r || a.g != b.g || a.b != b.b) ++changed;
            }
        // A quarter is enough because a monster's outline need not fill the probed area.
        EXPECT_GT(changed, probed / 4) << "monster kind " << placed[i].kind;
    }
}

}  // namespace
}  // namespace boardtest
