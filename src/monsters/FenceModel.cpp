#include "monsters/FenceModel.h"

FenceModel::FenceModel(ModelTile* tile, int direction, int fenceType)
    : mTile(tile), mDirection(direction), mFenceType(fenceType) {}

FenceModel::~FenceModel() = default;

ModelTile* FenceModel::getOtherTileForThisFence(const ModelTile* tile) const {
    if (tile == mTile) return mOther;
    if (tile == mOther) return mTile;
    return nullptr;
}

bool FenceModel::detachTile(const ModelTile* tile) {
    if (tile == mTile) mTile = nullptr;
    if (tile == mOther) mOther = nullptr;
    return mTile == nullptr && mOther == nullptr;
}
