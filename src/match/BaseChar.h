// Everything that walks on the map grid: the players' characters (GameChar)
// and the monsters derive from it. A skeleton-animation node on the board
// that moves through the grid in cell units under a joystick direction,
// collides with walls, blocks and bombs, slides around corners and lines
// itself up with cell centres; keeps health, one timed power-up or curse
// effect and a stun; takes damage from burning cells; shows its effects, a
// health bar, flying hearts and speech bubbles; and owns the costume drawn
// on it. It has no timer of its own: the subclass's per-frame update drives
// it in sub-steps.
//
// Coordinates: the node position is the board position (inside the board's
// map root node). Exact tile coordinates are (column, row) as floats, a
// whole number being a cell centre and row 0 the top row; the character
// keeps its exact position and places the node at the board's conversion of
// it, so that movement is exact whatever the board's scale. Speeds are in
// cells per second, times in match seconds.
#pragma once

#include <string>

#include "engine/Easing.h"
#include "engine/Label.h"
#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "match/GameDefinitions.h"
#include "wardrobe/CostumeIDs.h"

class GameLayer;
class GameModel;
class ModelTile;
class PlayerCostume;

// An easing that rushes out and eases in: u = 0.5 (2t)^(1 / rate), plus
// t - 0.2 from t = 0.2 on. It passes 1 before the end (1.59 at rate 1.5), so
// the flying hearts overshoot their curve a little, as they are meant to.
class EaseOutIn : public engine::EaseRateAction {
public:
    static EaseOutIn* create(engine::ActionInterval* action, float rate);
    static float curve(float t, float rate);
    EaseOutIn* clone() const override;
    EaseOutIn* reverse() const override;
    void update(float t) override;
};

class BaseChar : public engine::SkeletonNode {
public:
    // Index into the animation names.
    enum AnimationState : int {
        ANIM_WALK_BACK = 0,
        ANIM_WALK_FRONT = 1,
        ANIM_WALK_LEFT = 2,
        ANIM_WALK_RIGHT = 3,
        ANIM_IDLE_BACK = 4,
        ANIM_IDLE_FRONT = 5,
        ANIM_IDLE_LEFT = 6,
        ANIM_IDLE_RIGHT = 7,
        ANIM_DIE = 8,
        ANIM_IDLE = 9,
        ANIM_TAUNT = 10,
        ANIM_STUNNED = 11,
        ANIM_ATTACK = 12,
        ANIM_TAKEDAMAGE = 13,
        ANIM_RISEUP = 14,
        ANIMATION_STATE_COUNT = 15,
    };
    static constexpr int SPEECH_NODE_TAG = 4305423;
    // Movement is walked in slices of this many cells so that a fast
    // character never skips a blocking cell.
    static constexpr float MOVE_SLICE = 0.04f;
    static constexpr int STUN_KIND_BLAST = 1;
    static constexpr int STUN_KIND_KICK = 2;

    // skeletonFile / atlasFile: from the skeleton cache (scale 1). position:
    // board position. The node is autoreleased.
    BaseChar(GameLayer* board, const char* skeletonFile, const char* atlasFile, const engine::Vec2& position,
             bool withCostume);
    ~BaseChar() override;

    // --- overridable operations ------------------------------------------
    // Per frame: draw order by row (ghosts over the living), then the costume.
    virtual void update_VORT_VERSION(float dt, bool flag);
    virtual void update_VORT_VERSION_COSTUMESONLY(float dt);
    virtual void initChar();
    virtual engine::Vec2 getCenterPoint();
    virtual engine::Size getSizeInPixels();
    virtual void showStunEffect(bool setAnimation, float endTime);
    // Cells per second; the subclasses say.
    virtual float getSpeed() { return 0.f; }
    virtual bool ableToWalkThroughTile(const engine::Vec2& exactTile, int direction);
    virtual bool isAliveByHealth() { return mHealth > 0.f; }
    virtual float getHealth() { return mHealth; }
    virtual void modifyHealth(float delta, bool updateBar, bool showLost);
    virtual void setHealth(float value, bool updateBar, bool showLost);
    // amount is negative for damage. Ignored while shielded or already dead.
    virtual void takeDamage(float amount, int attackerId, int damageType, bool dieFlag, bool unused, bool updateBar);
    virtual void resetHatAndHeadAndHairAndAccessories(const CostumeIDs& costume);
    virtual void setNormalAnimation() {}
    // A bomb on the cell goes off at once (true); otherwise the cell burns
    // for 0.25 s when fire can enter it (false).
    virtual bool putFireToTile(PointInt cell);
    // Places the character on exact tile coordinates.
    virtual void setNewTilePos(const engine::Vec2& exactTile);
    virtual int getMoveType() const { return MOVETYPE_WALKING; }
    virtual void setImmortalHax(float seconds);
    virtual void setCurseHax(float seconds);
    virtual void showTextTaunt(int greeting);
    virtual void showImmortalEffect(float speed, bool glow, bool orbit);
    virtual void showPowerupEffect(const char* picture, float height, float speed, float scale, unsigned char opacityA,
                                   unsigned char opacityB);
    virtual int getMonsterTypeOrNoneIfPlayerChar() const { return 0; }
    virtual void addExtraTimeToCurrentPowerUp(float seconds) { mEffectEnd += seconds; }
    virtual void showCurseEffect(bool orbit);
    virtual void setExplosionStartingTimeOnLastBombThatDamagedThis_HAX_FOR_AIs(float time) {
        mLastDamagingExplosion = time;
    }
    // The subclass's move step (it calls moveAndCollideImpl_trueIfMoved).
    virtual void moveAndCollide(float dt, bool remote) {}
    // One hit per explosion: true when this fire hurt the character.
    virtual bool takeDamageFromBombImpl(ModelTile* cell);
    virtual void updateHealthBar(int change);
    virtual void setStunAnimation() {}
    virtual void setToNormalEffect();
    virtual void setAsStunned(float seconds) {}
    virtual void setAsDied(ModelTile* burningCell, int attackerId) {}
    virtual void die(int attackerId, bool showMessage) {}
    virtual void charJustLostHearts_OverrideThisIfNeeded(int change) {}
    // The shield effect (19) is on.
    virtual bool isImmortal() const { return mEffect == ITEM_IMMORTAL; }
    // The cell the character touched last.
    virtual ModelTile* getPrevTouchedTileHax() const { return mLastTouchedTile; }

    // --- movement -----------------------------------------------------------
    // One move step of dt: walks speed x dt in slices along the joystick
    // direction (reversed under the inverted-controls curse; `direction`
    // gets the direction used). True when the character moved (a blocked
    // ghost always reports true).
    bool moveAndCollideImpl_trueIfMoved(float dt, int& direction);
    // How far the character can walk straight on in that direction (1, 2, 4
    // or 8; 0 for any other): to 0.01 cells past the centre of the last free
    // cell. The count stops once it passes `limit`.
    float amountOfDistanceAbleToWalkToDirectionInTileCoordinates(int direction, float limit = 1.0e9f);
    // The cell can be entered by this character from that direction; with
    // bombsBlock a bomb on it stops the character unless it passes bombs.
    bool isPassableByThis(const ModelTile* cell, bool bombsBlock, int fromDirection) const;
    bool isPassableByThis(int column, int row, bool bombsBlock) const;
    void setNewAnimationAfterMove(int direction, bool moved);

    engine::Vec2 getExactTilePosition() const { return mExact; }
    // The nearest cell.
    PointInt getWholeTilePosition() const;
    // Exact position and node position together.
    void placeAtExactTile(const engine::Vec2& exactTile);
    engine::Vec2 tileToBoard(const engine::Vec2& exactTile) const;

    // --- steering -------------------------------------------------------------
    int getCurrentJoystickDirection() const { return mJoystickDirection; }
    void setJoystickDirection(int direction) { mJoystickDirection = direction; }
    int getPreviousJoystickDirection() const { return mPreviousJoystickDirection; }
    // The joystick direction as the inverted-controls curse turns it.
    int getCurrentRealDirectionAfterCurses() const;
    static int invertDirection(int direction);

    // --- effects and status ------------------------------------------------------
    // Once per sub-step: shield warning, effect end, stun end.
    void updateEffects();
    // The character stands on this cell: a burning cell stuns or hurts it.
    void checkExplosionsImpl(ModelTile* cell);
    int getEffect() const { return mEffect; }
    float getEffectEnd() const { return mEffectEnd; }
    float getPowerupTimeRemaining() const;
    void setTimeWhenCurrentPowerUpEndsHAX(float time) { mEffectEnd = time; }
    bool isTaunting() const { return mAnimationState == ANIM_TAUNT; }
    bool isStunned() const { return mAnimationState == ANIM_STUNNED; }
    float getStunEnd() const { return mStunEnd; }
    int getStunKind() const { return mStunKind; }
    bool isGhost() const { return mGhost; }
    bool isGhostKilled() const { return mGhostKilled; }
    bool isDying() const { return mDying; }
    float getDeathTimeLeft() const { return mDeathTimeLeft; }
    float getLastDamagingExplosion() const { return mLastDamagingExplosion; }
    int getAnimationState() const { return mAnimationState; }
    // Sets the state and plays its named animation on track 0; a costume
    // shows the state's view.
    void setAnimationState(int state, bool loop);
    const char* getAnimationNameForState(int state) const;
    void startTauntManually(int taunt, bool loop);
    // The kick toward a direction: a short recoil (stun kind 2).
    void showKickAnimation(int direction);
    void showHeartLostAnimation(int change);
    bool getPassesBombs() const { return mPassesBombs; }
    void setPassesBombs(bool passes) { mPassesBombs = passes; }

    // --- speech -------------------------------------------------------------
    void showSpeechTextOnChar(const std::string& text, float seconds, float yOffset, float textScale);
    void showSpeechTextLongOnChar(const std::string& text, float seconds, float yOffset, float textScale);
    void showSpeechTextOnCharImpl(bool longBubble, const std::string& text, float seconds, float yOffset,
                                  float textScale, float bubbleScale);
    engine::Node* getSpeechNodeIfExists() const { return getChildByTag(SPEECH_NODE_TAG); }
    void clearSpeechNodeIfExists();
    float getLastTimeSpeeched() const { return mLastSpeechTime; }
    // Campaign rules: the character refuses to walk into water.
    void showDontGoToWaterAnimation();
    bool isWaterWarningShowing() const { return mWaterWarningShowing; }

    GameLayer* getBoard() const { return mBoard; }
    GameModel* getGameModel() const;
    PlayerCostume* getCostumeOrNull() const { return mCostume; }
    void getItemsToDropWhenDead(int& first, int& second) const {
        first = mItemsToDrop[0];
        second = mItemsToDrop[1];
    }
    engine::Sprite* getShadow() const { return mShadow; }
    engine::Node* getHeartSprite() const { return mHeartSprite; }
    float getHitProtectionUntil() const { return mHitProtectionUntil; }

    // Test support: the water-warning text cycle starts again.
    static void resetWaterWarningCycleForTests();

protected:
    // A bare character for doubles and monsters without a look: the generic
    // skeleton, no board, no costume, no shadow.
    BaseChar();

    float now() const;
    void applyAnimationForState(bool loop);

    const char* const* mAnimationNames = nullptr;
    engine::Sprite* mHeartSprite = nullptr;
    engine::Label* mHeartLabel = nullptr;
    engine::Size mHeartScale{1.f, 1.f};
    float mLastSpeechTime = -100.f;
    GameLayer* mBoard = nullptr;  // not owned
    engine::Vec2 mPreviousPosition;
    bool mGhost = false;
    bool mGhostKilled = false;
    engine::Sprite* mShadow = nullptr;
    bool mDying = false;
    float mDeathTimeLeft = 3.0f;
    float mStunEnd = -1.f;
    int mStunKind = 0;
    float mLastDamagingExplosion = -1.f;
    int mEffect = 0;
    float mEffectEnd = 0.f;
    engine::Color3B mBaseColor{255, 255, 255};
    engine::Node* mGlowNode = nullptr;
    engine::Node* mOrbitNode = nullptr;
    bool mShieldWarningShown = false;
    bool mPassesBombs = false;
    float mHealth = -1.f;
    int mItemsToDrop[2] = {0, 0};
    int mAnimationState = ANIM_IDLE_FRONT;
    int mJoystickDirection = JOYSTICK_NONE;
    int mPreviousJoystickDirection = JOYSTICK_NONE;
    PlayerCostume* mCostume = nullptr;  // owned
    bool mDirectionalAnimations = false;
    bool mWaterWarningShowing = false;
    ModelTile* mLastTouchedTile = nullptr;
    float mHitProtectionUntil = -999.f;
    float mHitProtectionDuration = 0.f;

    engine::Vec2 mExact;

private:
    bool moveStraightSlice(int direction, float slice, float ox, float oy, int c, int r, bool& result);
    bool moveDiagonalSlice(int direction, float slice, int r, bool& result);
    void removeEffectNodes();
};
