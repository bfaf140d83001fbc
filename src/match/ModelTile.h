// One cell of the match map: what it is (its state), what lies on it (an
// item, a bomb), what happens on it (fire, an effect, a beam, a sliding bomb,
// a closing-wall time, territory ownership), its fences and the cells it
// switches. It answers the passability questions of movement, fire, route
// finding and monster AI, runs the small per-cell device logic of each frame
// and computes the items a loot crate throws, the same on every device.
#pragma once

#include <string>
#include <vector>

#include "match/GameDefinitions.h"
#include "monsters/MonsterType.h"

class BeamPylon;
class CampaignMapGenerator;
class FenceModel;
class GameChar;
class GameLayer;
class GameModel;
class ModelBomb;
class ModelCharacter;
class MonsterChar;

class ModelTile {
public:
    // A new cell in that state with no item, bomb, fire or effect; a monster
    // box made by a campaign generator gets its monster kind from it.
    static ModelTile* createModelTile(int state, int column, int row, CampaignMapGenerator* generator);
    ModelTile(int state, GameModel* model);
    // Deletes the bomb; lets go of the fences (a fence is deleted once no
    // cell holds it any more).
    ~ModelTile();
    ModelTile(const ModelTile&) = delete;
    ModelTile& operator=(const ModelTile&) = delete;

    PointInt getTileCoords() const { return PointInt(mColumn, mRow); }
    int getColumn() const { return mColumn; }
    int getRow() const { return mRow; }
    void setGameModel_HaxForArcade(GameModel* model) { mModel = model; }
    GameModel* getGameModel() const { return mModel; }

    // --- state ---------------------------------------------------------
    // The only writer of the state: a state outside 1 to 26 is refused and
    // logged. Floor drops the link tag. Passability follows the state.
    void setState(int state);
    int getTileState() const { return mState; }
    bool isTileStateAnyOf(int a, int b) const { return mState == a || mState == b; }
    bool isTileStateAnyOf(int a, int b, int c) const { return mState == a || mState == b || mState == c; }
    bool isDestroyable() const;
    bool isNOTDestroyable() const { return !isDestroyable(); }
    bool isUndestroyable() const;  // 3, 5, 8, 11
    bool isNOTUndestroyable() const { return !isUndestroyable(); }
    bool isCurrentlyDestroying() const { return mState == TILESTATE_DESTROYING; }
    bool isEmptyOrCurrentlyDestroying() const { return mPassableByWalking || isCurrentlyDestroying(); }
    bool isSlime() const { return mState == TILESTATE_SLIME; }
    bool isLava() const { return mState == TILESTATE_LAVA; }
    bool isLever() const;
    bool isLeverTarget() const;
    bool hasObjectTexture() const { return mState != TILESTATE_FLOOR && mState != TILESTATE_DESTROYING; }
    bool isObjectTileAGroundTile() const { return mState > 12; }
    bool isPotentiallyDangerousTile(int moveType) const;
    bool isTouchActive() const { return mTouchActive; }
    bool isToggled() const { return mToggled; }
    bool canGhostPassThisTile() const;
    bool isTilePushable(GameModel* model) const;

    bool tryGetPreviousTileState(int& state, float& time) const;
    int getPreviousTileState() const { return mPreviousState; }
    float getPreviousTileStateChangeTime() const { return mPreviousStateTime; }
    void setPreviousTileState(int state, float time) {
        mPreviousState = state;
        mPreviousStateTime = time;
    }

    // --- passability (direction of the mover entering; 13 ignores fences)
    bool isPassableByWalking(int direction) const;
    bool isPassableByFire(int direction) const;
    bool isPassableByFlying(int direction) const;
    bool isPassableByGhost(int direction) const;
    bool isPassableByFence(int direction) const;
    bool isPassableByPlayer(int moveType, int direction) const;
    bool isPassableByWalkingSPIKES_AND_TRAPDOORS_HAX(bool planning, int direction) const;
    FenceModel* getFenceForDirectionOrNull(int direction) const;
    FenceModel* getFenceForDirectionInvertedOrNull(int direction) const;

    ModelTile* getLeftTileOrNull(GameModel* model) const;
    ModelTile* getRightTileOrNull(GameModel* model) const;
    ModelTile* getTopTileOrNull(GameModel* model) const;
    ModelTile* getBottomTileOrNull(GameModel* model) const;
    // The neighbour in direction 1, 2, 4 or 8, or null.
    ModelTile* getNeighbourOrNull(int direction, GameModel* model) const;

    // --- items, monsters, links -----------------------------------------
    int getTileItem() const { return mItem; }
    // 0 removes the item. The board view brings its sprites in line each
    // frame, so the view argument only documents who changes it.
    void setTileItem(int item, GameLayer* view = nullptr);
    bool hasCurseItem() const { return mItem > 20; }
    int getMonsterTypeIfAny() const { return mMonsterType; }
    void setMonsterType(int type) { mMonsterType = type; }
    int getLinkedTag() const { return mLinkTag; }
    void setLinkedTag(int tag) { mLinkTag = tag; }
    const std::vector<ModelTile*>& getLinkedModelTiles() const { return mLinkedTiles; }
    void setLinkedModelTiles(const std::vector<ModelTile*>& tiles);
    void setHasSourceLinkedModelTiles(bool has) { mHasSourceLinkedTiles = has; }
    bool hasSourceLinkedModelTiles() const { return mHasSourceLinkedTiles; }
    void addLinkedModelTile(ModelTile* tile);

    // --- fences -----------------------------------------------------------
    // A fence between this cell and its neighbour in that direction; once
    // the fence has a model (this cell's own link, else the one given) the
    // neighbour holds the same fence on its opposite side.
    void createFence(int direction, int fenceType, GameModel* model = nullptr);
    void removeFenceFromTile(int direction);
    // Used by fences: sets or clears one side without ownership changes.
    void setFenceSide_Hax(int direction, FenceModel* fence);
    // The sides holding a fence as bits: 1 top, 2 right, 4 bottom, 8 left.
    unsigned fenceSides() const { return mFenceSides; }

    // --- beams --------------------------------------------------------------
    void setBeamStatus(bool on);
    bool isBeamOn() const { return mBeamOn; }
    bool isBeam() const { return mBeamOn; }
    void setBeamTimeManually(float time) { mBeamChangeTime = time; }
    float getTimeWhenBeamLastChanged() const { return mBeamChangeTime; }
    float getTimeSinceBeamShutoff() const;
    bool isTemporaryBeam() const;
    bool isPermanentBeam() const;
    bool isBeamJustShutOffOrNotBeamEver(float seconds) const;
    bool isBeamOrIsBeamOffTemporarily(float seconds) const;
    bool isBeamOrIsBeamJustShootingAgain(GameModel* model, float seconds) const;
    BeamPylon* getBeamPylonOrNull_Hax() const { return mBeamPylon; }
    void setBeamPylon_Hax(BeamPylon* pylon);
    void clearBeamPylon_Hax(BeamPylon* pylon);
    bool shouldPlayerLoseHealthOverTime() const { return isLava() || mBeamOn; }
    float timeBetweenDamageOverTime() const { return 0.5f; }

    // --- switching, touching, per-frame work --------------------------------
    void toggleModelState(GameModel* model);
    void toggleLinkedTiles(GameModel* model);
    void toggleModelStateAndLinkedTiles(GameModel* model);
    void tileTouchedByPlayer(GameChar* character, ModelTile* previous);
    void tileTouchedByMonster(MonsterChar* monster, ModelTile* previous);
    // Barrel fuse, pressure plate, slime growth and a sliding bomb. Most
    // cells have none of them: those return at once (every cell is asked
    // every frame).
    void updateTile(GameModel* model, float dt) {
        if (mBomb || mHasDevice) updateTileDevices(model, dt);
    }
    void kickBombToDirection(int direction);
    bool shouldKickBombCollideWithThisTile(int direction) const;
    void updateKickBomb(GameModel* model, float dt);
    void moveKickBomb(GameModel* model, float dt, float step);
    // Called by the blast just before the cell burns away; blastTime is the
    // destroying bomb's explode time.
    void destroyingTile(GameModel* model, float blastTime);
    void throwRandomItemsNearThisTile(GameModel* model, float time);
    int getMyRand(int method, GameModel* model) const;
    int getRandomSeedFromThisTile() const;

    // --- pictures ----------------------------------------------------------
    static bool USE_NEW_TILES;
    static std::string getTileTexture(int theme, int state, int battleType, int tag);
    std::string getTileTexture(int theme, int battleType) const { return getTileTexture(theme, mState, battleType, mLinkTag); }
    std::string getTileTexture(int theme, int state, int battleType) const {
        return getTileTexture(theme, state, battleType, mLinkTag);
    }
    static std::string getTileTextureRand(int theme, int state);
    static std::string getLavaEdgesTex(int theme, int variant);
    static std::string getWaterEdgeForTileType(int theme);
    static std::string getFenceSprite(int theme, int variant, bool upright);
    static std::string getSpriteBatchFile(int theme);
    static std::string getTileFolder(int theme);

    // --- fields ---------------------------------------------------------------
    int mColumn = 0;
    int mRow = 0;
    float mPositionX = 0.f;
    float mPositionY = 0.f;
    ModelBomb* mBomb = nullptr;  // owned
    float mFireTimeLeft = -1.f;
    float mFireStartTime = -1.f;
    float mBarrelFuseTime = -1.f;
    ModelCharacter* mBurner = nullptr;  // not owned
    int mFireBombType = 0;
    bool mRedrawExplosion = false;
    float mEffectStartTime = -1.f;
    float mEffectTimeLeft = -1.f;
    int mEffectKind = 0;
    float mClosingWallTime = -1.f;
    PointInt mSlimeOrigin{-1, -1};
    ModelCharacter* mOwner = nullptr;          // territory battles; not owned
    ModelCharacter* mPreviousOwner = nullptr;  // not owned

    float mDeviceTimer = 5.f;  // plate press timer; next growth time of slime

private:
    void updateTileDevices(GameModel* model, float dt);
    int sideIndex(int direction) const;
    void noteFenceSides();

    int mItem = ITEM_EMPTY;
    FenceModel* mFences[4] = {nullptr, nullptr, nullptr, nullptr};  // top, right, bottom, left
    unsigned char mFenceSides = 0;  // fenceSides(), kept with every change of mFences
    bool mBeamOn = false;
    float mBeamChangeTime = -999.f;
    int mState = TILESTATE_FLOOR;
    bool mHasDevice = false;  // a barrel, a pressed plate or slime (set with the state)
    int mPreviousState = TILESTATE_FLOOR;
    float mPreviousStateTime = -1.f;
    GameModel* mModel = nullptr;  // not owned
    bool mToggled = false;
    bool mTouchActive = false;
    std::vector<ModelTile*> mLinkedTiles;  // not owned
    bool mHasSourceLinkedTiles = false;
    int mLinkTag = -1;
    BeamPylon* mBeamPylon = nullptr;  // not owned
    int mMonsterType = MONSTERTYPE_NONE;
    bool mPassableByFire = false;
    bool mPassableByGhost = false;
    bool mPassableByWalking = false;
};
