// A fence on the side between two cells. Both cells hold the same fence; it
// is deleted when the last cell lets go of it (or when a blast removes it).
// The kinds beyond what blasts need (0 burns, 2 stops) belong to the level
// devices.
#pragma once

class ModelTile;

class FenceModel {
public:
    // A fence on the given side (1 top, 2 right, 4 bottom, 8 left) of a cell.
    FenceModel(ModelTile* tile, int direction, int fenceType);
    virtual ~FenceModel();
    FenceModel(const FenceModel&) = delete;
    FenceModel& operator=(const FenceModel&) = delete;

    int getFenceType() const { return mFenceType; }
    int getDirection() const { return mDirection; }
    // The neighbour sharing the fence with the given cell, or null.
    ModelTile* getOtherTileForThisFence(const ModelTile* tile) const;
    void setOtherTile_Hax(ModelTile* other) { mOther = other; }
    // A cell stops holding the fence; true when no cell holds it any more.
    bool detachTile(const ModelTile* tile);

private:
    ModelTile* mTile;
    ModelTile* mOther = nullptr;
    int mDirection;
    int mFenceType;
};
