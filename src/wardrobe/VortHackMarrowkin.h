// Puts the costume pieces of a character (faces, hairs, hats, accessories,
// each in the four views 0 back, 1 front, 2 left, 3 right) onto a skeleton
// and keeps them on the skeleton's head and hat slots while it animates.
// The static operations are the working core of the costume view
// (PlayerCostume) and the wardrobe screens.
//
// The object form is the skeleton extension's move-instead callback: it
// moves a character by gravity and speeds instead of the animation's root
// motion. No skeleton of this game is given one; it is kept complete for the
// screens that may.
#pragma once

#include <map>
#include <string>

#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "wardrobe/CostumeIDs.h"

class VortHackMarrowkin {
public:
    static constexpr int VIEWS = 4;
    static constexpr int ACCESSORY_SLOTS = 3;
    // The head slot's bone scale the pieces are laid out for.
    static constexpr float BASE_SIZE = 0.93f;
    static constexpr float HEAD_SCALE = 0.66f;
    // Pieces are drawn at 3.9 x their scale on the skeleton.
    static constexpr float PIECE_FACTOR = 3.9f;

    // Creates the four face sprites, four hair sprites and the accessory
    // sprites (children of the face of their view) of the costume; reports
    // the head's base size and scale. The sprites are not added to anything.
    static void initHeadsAndHair(engine::Sprite* heads[VIEWS], engine::Sprite* hairs[VIEWS],
                                 engine::Sprite* accessories[VIEWS][ACCESSORY_SLOTS], const CostumeIDs& costume,
                                 engine::SkeletonSlot* slot, engine::Size& baseSize, float& scale);
    // The four hat sprites of a hat; nothing for hat 0.
    static void initHats(engine::Sprite* hats[VIEWS], int hatId, engine::SkeletonSlot* slot, engine::Size& baseSize,
                         float& scale, bool withHairVariant);
    // Per frame: faces and hairs follow the slot's bone.
    static void updateHeads(engine::Sprite* heads[VIEWS], engine::Sprite* hairs[VIEWS], engine::SkeletonSlot* slot,
                            const engine::Size& baseSize, float scale, bool inverse);
    // Per frame: the hats follow the slot's bone, a little lower over some
    // hairs (lowered) and for hat 43.
    static void updateHats(int hatId, engine::Sprite* hats[VIEWS], engine::SkeletonSlot* slot,
                           const engine::Size& baseSize, float scale, bool lowered, bool inverse);
    // The same two from the world transform of the bone taken earlier, for
    // the views whose bit is set in `views` (bit v for view v).
    static constexpr unsigned ALL_VIEWS = (1u << VIEWS) - 1u;
    static void placeHeads(engine::Sprite* const heads[VIEWS], engine::Sprite* const hairs[VIEWS],
                           const engine::AffineTransform& boneWorld, const engine::Size& baseSize, float scale,
                           bool inverse, unsigned views);
    static void placeHats(int hatId, engine::Sprite* const hats[VIEWS], const engine::AffineTransform& boneWorld,
                          const engine::Size& baseSize, float scale, bool lowered, bool inverse, unsigned views);

    // Hide the skeleton's own hat ("hat") or head ("front/head_f") slot and
    // return it; null (and nothing changed) when the skeleton has none.
    static engine::SkeletonSlot* HideHats(engine::SkeletonNode* skeleton);
    static engine::SkeletonSlot* HideHeads(engine::SkeletonNode* skeleton);
    static void ShowOriginalHat(engine::SkeletonNode* skeleton);

    // --- the move-instead callback --------------------------------------
    // Move kinds of the vertical fall: 0 normal, 1 and 2 slow, 3 keeps its
    // speed.
    VortHackMarrowkin(engine::SkeletonNode* skeleton, bool enableMoveX, bool enableMoveY, int moveKind);

    void updatedAnimation(const std::string& animation, float time);
    void setCurrentAnimation(const std::string& animation, float time);
    void stopXMovementForCurrentAnimation();
    void update(float dt);
    void moveX(float speed);
    void moveY(float speed);
    void setMinY(float y) { mMinY = y; }
    void setTutorialModeOn(bool on) { mTutorialMode = on; }
    float getX() const { return mX; }
    float getY() const { return mY; }
    engine::SkeletonNode* getSkeleton() const { return mSkeleton; }
    engine::SkeletonBone* getRootBone() const { return mRoot; }
    float getGravity() const { return mGravity; }
    float getSpeedY() const { return mSpeedY; }

    struct RunningAnimation {
        bool stopXMovement = false;
        bool marked = false;  // "dash" and "forwardroll"
        float lastTime = -1000.f;
    };
    const RunningAnimation* getCurrentRunningAnimation() const { return mCurrent; }

private:
    void update_doMoveY(float factor);

    engine::SkeletonNode* mSkeleton;  // not owned
    engine::SkeletonBone* mRoot = nullptr;
    bool mMoveXEnabled;
    bool mMoveYEnabled;
    int mMoveKind;
    float mGravity;
    float mMinY = 0.f;
    float mLowLimit;
    float mHighLimit;
    float mX = 0.f;
    float mY = 0.f;
    float mSpeedX = 0.f;
    float mSpeedY = 0.f;
    bool mTutorialMode = false;
    std::map<std::string, RunningAnimation> mAnimations;
    RunningAnimation* mCurrent = nullptr;
};
