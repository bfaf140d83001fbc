/*
 * Frees the cells the map owns and looks up start slots, where an unknown slot gives an empty
 * result.
 */
#include "match/SapperMap.h"

#include "match/ModelTile.h"

SapperMap::~SapperMap() {
    for (unsigned int y = 0; y < getHeight(); ++y)
        for (unsigned int x = 0; x < getWidth(); ++x) {
            delete getTileOrNULL(x, y);
            // Cleared at once, so the grid keeps no pointer to a deleted cell.
            setTile(x, y, nullptr);
        }
    mStartPositions.clear();
}

std::optional<PointInt> SapperMap::getStartPosition(int slot) const {
    auto it = mStartPositions.find(slot);
    if (it == mStartPositions.end()) return std::nullopt;
    return it->second;
}
