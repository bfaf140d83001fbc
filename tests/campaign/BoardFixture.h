// Boards built the way a match builds them: a single-player match model of a
// game type, quest and level on a seeded random generator, whose rules
// object the level generator filled. A level the table lacks can be given a
// description of a test's own for the test's length.
#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "campaign/CampaignMapGenerator.h"
#include "campaign/SingleplayController.h"
#include "match/GameModel.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"
#include "monsters/MonsterPortal.h"
#include "monsters/SlimeSource.h"
#include "tests/campaign/CampaignFixture.h"

namespace campaigntest {

struct Board {
    std::unique_ptr<GameModel> model;

    SingleplayController* rules() const { return model->getSPController_DontAssertIfNull(); }
    SapperMap* map() const { return model->getMap_DontAssertIfNull(); }
    int w() const { return model->getMapWidth(); }
    int h() const { return model->getMapHeight(); }
    ModelTile* at(int c, int r) const { return model->getTileForCoordinatesOrNULL(c, r); }
    int state(int c, int r) const { return at(c, r)->getTileState(); }
    int item(int c, int r) const { return at(c, r)->getTileItem(); }
    PointInt start() const { return map()->getStartPosition(1).value_or(PointInt(-1, -1)); }
    const std::vector<MonsterStartPos>& monsters() const { return rules()->getMonsterStartPositions(); }
    const std::vector<GameObjective>& objectives() const { return rules()->getGameObjectives(); }

    std::vector<PointInt> cellsWhere(const std::function<bool(const ModelTile*)>& pick) const {
        std::vector<PointInt> out;
        for (int r = 0; r < h(); ++r)
            for (int c = 0; c < w(); ++c)
                if (pick(at(c, r))) out.push_back(PointInt(c, r));
        return out;
    }
    std::vector<PointInt> cellsInState(int s) const {
        return cellsWhere([s](const ModelTile* t) { return t->getTileState() == s; });
    }
    std::vector<PointInt> cellsWithItem(int i) const {
        return cellsWhere([i](const ModelTile* t) { return t->getTileItem() == i; });
    }
    bool inRing(int c, int r) const { return c == 0 || r == 0 || c == w() - 1 || r == h() - 1; }
    // The keys the objectives ask for (the last key objective's amount).
    int keysAsked() const {
        int keys = 0;
        for (const GameObjective& o : objectives())
            if (o.type == COLLECT_ITEMS && o.parameter == ITEM_KEY) keys = o.amount;
        return keys;
    }
};

class BoardTest : public CampaignTest {
protected:
    void TearDown() override {
        for (int level : mScopedLevels) CampaignMapGenerator::getLevelToLImap().erase(level);
        CampaignMapGenerator::HAX_REMOVE_WALLS_AND_MONSTERS = false;
        CampaignTest::TearDown();
    }

    // Shared state of the generator and the devices starts fresh, so that a
    // seed gives one board.
    static Board build(int gameType, int quest, int level, long seed = 1) {
        CampaignMapGenerator::resetSharedStateForTests();
        SlimeSource::resetSharedStateForTests();
        MonsterPortal::sPreviousFirstSpawnTime = -999.f;
        srand48(seed);
        Board b;
        b.model = std::make_unique<GameModel>(GAMEMODE_SINGLEPLAYER, gameType, 0, quest, level);
        return b;
    }
    static Board campaign(int level, long seed = 1) { return build(GAMETYPE_CAMPAIGN, 0, level, seed); }

    // The level (one the table lacks) takes this description until the test
    // ends.
    void giveLevel(int level, const LevelInfo& info) {
        CampaignMapGenerator::getLevelToLImap()[level] = info;
        mScopedLevels.push_back(level);
    }

private:
    std::vector<int> mScopedLevels;
};

}  // namespace campaigntest
