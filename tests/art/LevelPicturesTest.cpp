// Every level the game builds (the 300 campaign levels, the six bonus maps,
// the challenge stages, both quests' 30 levels each, the training arena in
// every battle type) asked for the pictures its cells are drawn with, in
// the state they are built in and in the state a switch turns them to
// (levers, spikes, doors, trapdoors, plates): each has a file or a source.
// The names are put together at run time (a lever's group, a theme's
// variant), so only building the levels finds them all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "engine/FileUtils.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "match/ModelTile.h"
#include "progress/SinglePlayerData.h"
#include "tests/art/PictureList.h"
#include "tests/support/EngineTest.h"
#include "wardrobe/PlayerData.h"

namespace arttest {
namespace {

// The state a switch turns a device cell to.
int switchedState(int state) {
    switch (state) {
        case TILESTATE_SPIKES_DOWN: return TILESTATE_SPIKES_UP;
        case TILESTATE_SPIKES_UP: return TILESTATE_SPIKES_DOWN;
        case TILESTATE_DOOR_CLOSED: return TILESTATE_DOOR_OPEN;
        case TILESTATE_LEVER_OFF: return TILESTATE_LEVER_ON;
        case TILESTATE_LEVER_ON: return TILESTATE_LEVER_OFF;
        case TILESTATE_TRAPDOOR_CLOSED: return TILESTATE_TRAPDOOR_OPEN;
        case TILESTATE_TRAPDOOR_OPEN: return TILESTATE_TRAPDOOR_CLOSED;
        case TILESTATE_PLATE_PRESSED: return TILESTATE_PLATE_RELEASED;
        case TILESTATE_PLATE_RELEASED: return TILESTATE_PLATE_PRESSED;
        default: return -1;
    }
}

class LevelPicturesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->addSearchPath("res");
    }
    void TearDown() override {
        SinglePlayerData::destroyInstance();
        PlayerData::destroyInstance();
        testsupport::removeStoredSettings();
        EngineTest::TearDown();
    }

    // The pictures of the model's cells, with where they were found.
    void collect(const GameModel& model, const std::string& level) {
        const int theme = model.getTileType();
        const int battle = model.getBattleType();
        // Floors, blocks and walls in their variants (drawn at random).
        for (int state : {TILESTATE_FLOOR, TILESTATE_BRICK, TILESTATE_WALL})
            for (int i = 0; i < 24; ++i) pictures.emplace(ModelTile::getTileTexture(theme, state, battle, -1), level);
        for (int y = 0; y < model.getMapHeight(); ++y)
            for (int x = 0; x < model.getMapWidth(); ++x) {
                const ModelTile* cell = model.getTileForCoordinatesOrNULL(x, y);
                if (!cell) continue;
                const int state = cell->getTileState();
                if (state == TILESTATE_FLOOR || state == TILESTATE_BRICK || state == TILESTATE_WALL) continue;
                const std::string at = level + " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                pictures.emplace(cell->getTileTexture(theme, battle), at);
                if (const int other = switchedState(state); other >= 0)
                    pictures.emplace(cell->getTileTexture(theme, other, battle), at + " switched");
            }
    }

    std::map<std::string, std::string> pictures;
};

TEST_F(LevelPicturesTest, EveryPictureOnABuiltBoardHasASource) {
    srand48(5);
    for (int level = 1; level <= 300; ++level) {
        GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_CAMPAIGN, BATTLETYPE_CLASSIC, 0, level);
        collect(model, "campaign " + std::to_string(level));
    }
    for (int bonus = 10001; bonus <= 10006; ++bonus) {
        GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_CAMPAIGN, BATTLETYPE_CLASSIC, 0, bonus);
        collect(model, "bonus " + std::to_string(bonus));
    }
    for (int stage = 1; stage <= 3; ++stage) {
        GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_CHALLENGE, BATTLETYPE_CLASSIC, 0, 20000 + stage);
        collect(model, "challenge " + std::to_string(stage));
    }
    for (int quest : {1, 2})
        for (int level = 1; level <= 30; ++level) {
            GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_QUEST, BATTLETYPE_CLASSIC, quest, level);
            collect(model, "quest " + std::to_string(quest) + " level " + std::to_string(level));
        }
    for (int battle : {BATTLETYPE_CLASSIC, BATTLETYPE_TERRITORY, BATTLETYPE_TEAM_2V2, BATTLETYPE_TEAM_4V4})
        for (int seed = 0; seed < 12; ++seed) {
            srand48(seed);
            GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, battle, 0, 1);
            collect(model, "training arena, battle " + std::to_string(battle) + ", seed " + std::to_string(seed));
        }
    EXPECT_GT(pictures.size(), 40u);
    std::string missing;
    int count = 0;
    for (const auto& [picture, where] : pictures) {
        if (hasSource(picture)) continue;
        ++count;
        missing += "\n  " + picture + "  (" + where + ")";
    }
    EXPECT_EQ(count, 0) << count << " pictures on built boards have no source:" << missing;
}

}  // namespace
}  // namespace arttest
