/*
 * Links one wall into the two cells it separates and counts its holders. The count starts at one,
 * for the cell it was built on, and setGameModel raises it when the far cell takes the fence too.
 * Each detachTile call lowers it again.
 */
#include "monsters/FenceModel.h"

#include "engine/Log.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "match/ModelTile.h"

FenceModel::FenceModel(ModelTile* tile, int direction, int fenceType)
    : mTile(tile), mDirection(direction), mFenceType(fenceType) {}

FenceModel::~FenceModel() = default;

ModelTile* FenceModel::getOtherTileForThisFence(const ModelTile* tile) const {
    if (!mTile || !mModel) return nullptr;
    if (tile != mTile) return mTile;
    int column = mTile->getColumn();
    int row = mTile->getRow();
    switch (mDirection) {
        case JOYSTICK_UP: --row; break;
        case JOYSTICK_RIGHT: ++column; break;
        case JOYSTICK_DOWN: ++row; break;
        case JOYSTICK_LEFT: --column; break;
        default: return nullptr;
    }
    if (column < 0 || row < 0 || column >= mModel->getMapWidth() || row >= mModel->getMapHeight()) return nullptr;
    return mModel->getTileForCoordinatesOrNULL(column, row);
}

void FenceModel::setGameModel(GameModel* model) {
    if (mModel || !model) return;
    // Stored before the lookup below, which returns null without a model.
    mModel = model;
    ModelTile* other = getOtherTileForThisFence(mTile);
    if (!other) return;
    // A fence on the upper side (1) of cell (3, 4) has (3, 3) across it, where it belongs on the
    // lower side (4).
    const int opposite = getOppositeDirection(mDirection);
    if (FenceModel* held = other->getFenceForDirectionOrNull(opposite)) {
        if (held != this)
            engine::log("A fence already stands on the neighbour's side at (%d, %d)", other->getColumn(), other->getRow());
        return;
    }
    // Counted only when the far cell really takes the fence; at the map edge or on an occupied
    // side the count stays at one.
    other->setFenceSide_Hax(opposite, this);
    ++mHolders;
}

bool FenceModel::detachTile(const ModelTile* tile) {
    if (tile == mTile) mTile = nullptr;
    return --mHolders <= 0;
}
