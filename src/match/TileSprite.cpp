/*
 * Makes a cell's picture record and frees all records of a grid together with it.
 */
#include "match/TileSprite.h"

#include "match/ModelTile.h"

TileSprite* createTileSprite(const ModelTile* cell) {
    auto* record = new TileSprite();
    // Without a cell the record keeps TILESTATE_NONE.
    if (cell) record->cachedState = cell->getTileState();
    return record;
}

SapperMapTileSprite::~SapperMapTileSprite() {
    for (unsigned int y = 0; y < getHeight(); ++y)
        for (unsigned int x = 0; x < getWidth(); ++x) delete getTileOrNULL(x, y);
}
