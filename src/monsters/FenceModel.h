// A fence: a thin wall on one side of a cell. The cell it was made on holds
// it on that side; once the fence knows the match model, the cell across
// the fence holds it on the opposite side too. The fence is deleted when the
// last cell that holds it lets go of it (or when a blast burns it).
#pragma once

class GameModel;
class ModelTile;

class FenceModel {
public:
    // A fence on the given side (1 up, 2 right, 4 down, 8 left) of the cell,
    // which holds it on that side.
    FenceModel(ModelTile* tile, int direction, int fenceType);
    virtual ~FenceModel();
    FenceModel(const FenceModel&) = delete;
    FenceModel& operator=(const FenceModel&) = delete;

    ModelTile* getModelTile() const { return mTile; }
    int getFenceDirection() const { return mDirection; }
    // 0 burns and stops a blast, 2 stops a blast, other kinds let it through.
    int getFenceType() const { return mFenceType; }

    // For the fence's own cell the neighbour across the fence; for any other
    // cell the fence's own cell. Null while the fence has no cell or no
    // model, across the edge of the map, or for a side other than 1, 2, 4, 8.
    ModelTile* getOtherTileForThisFence(const ModelTile* tile) const;
    // Only the first call counts: stores the model and puts the fence into
    // the opposite side of the cell across the fence (a side that already
    // holds another fence is left alone, logged).
    void setGameModel(GameModel* model);
    GameModel* getGameModel() const { return mModel; }

    // A cell stops holding the fence; true when no cell holds it any more.
    bool detachTile(const ModelTile* tile);

private:
    ModelTile* mTile;
    int mDirection;
    int mFenceType;
    GameModel* mModel = nullptr;  // not owned
    int mHolders = 1;
};
