#include "monsters/SlimeSource.h"

#include "match/GameModel.h"
#include "match/ModelTile.h"

bool SlimeSource::shouldSlimeGrow(int) { return false; }

void SlimeSource::resetSlimeGrowValue(int) {}

ModelTile* SlimeSource::tryToGrowSlimeFromTile(GameModel* model, ModelTile* slime) {
    if (!model || !slime) return nullptr;
    ModelTile* neighbours[4] = {slime->getLeftTileOrNull(model), slime->getRightTileOrNull(model),
                                slime->getTopTileOrNull(model), slime->getBottomTileOrNull(model)};
    for (ModelTile* cell : neighbours) {
        if (cell && cell->getTileState() == TILESTATE_FLOOR && !cell->mBomb && cell->getTileItem() == ITEM_EMPTY) {
            cell->setState(TILESTATE_SLIME);
            return cell;
        }
    }
    return nullptr;
}
