#include "campaign/CampaignMapGenerator.h"

#include "match/GameModel.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"

namespace {

void buildPlainArena(GameModel* model) {
    if (!model) return;
    constexpr int W = 13;
    constexpr int H = 11;
    auto* map = new SapperMap(W, H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const bool border = x == 0 || y == 0 || x == W - 1 || y == H - 1;
            const bool pillar = x % 2 == 0 && y % 2 == 0;
            ModelTile* cell = ModelTile::createModelTile(border || pillar ? TILESTATE_WALL : TILESTATE_FLOOR, x, y, nullptr);
            cell->setGameModel_HaxForArcade(model);
            map->setTile(x, y, cell);
        }
    }
    map->getTile(1, 1)->setTileItem(ITEM_START_PLAYER1);
    model->setMap(map);
}

}  // namespace

void CampaignMapGenerator::initMap(GameModel* model, SingleplayController*) { buildPlainArena(model); }

void CampaignMapGenerator::initMapQuest(GameModel* model, SingleplayController*) { buildPlainArena(model); }

void CampaignMapGenerator::initMapChallenge(GameModel* model, SingleplayController*) { buildPlainArena(model); }
