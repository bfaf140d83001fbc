// The drawn costume of one character: the body is the skeleton itself (each
// body has its own atlas), the hat, face, hair and accessories are sprites
// on the skeleton that follow its head and hat slots every frame, in the
// four views 0 back, 1 front, 2 left, 3 right. Only the current view's
// pieces are shown; the owner chooses the view.
//
// Each update takes the pose the slots stand in; the pieces are put there
// when the skeleton is drawn (only the views that show) or when a piece is
// asked for (all of them), exactly where the update would have put them.
//
// The costume owns none of its sprites nor the skeleton: they belong to the
// scene graph. The owner deletes the costume; that leaves the scene alone.
#pragma once

#include "engine/SkeletonNode.h"
#include "engine/Sprite.h"
#include "wardrobe/VortHackMarrowkin.h"
#include "wardrobe/CostumeIDs.h"

class PlayerCostume : private engine::SkeletonFollower {
public:
    static constexpr int VIEWS = VortHackMarrowkin::VIEWS;
    static constexpr int SKELETON_Z = 101;

    PlayerCostume() = default;
    ~PlayerCostume() override;
    PlayerCostume(const PlayerCostume&) = delete;
    PlayerCostume& operator=(const PlayerCostume&) = delete;

    // initAndDontAdd, then the skeleton (when one was made) goes into the
    // parent at z 101.
    engine::SkeletonNode* init(engine::Node* parent, const CostumeIDs& costume, const engine::Vec2& position,
                               float scale);
    // A new skeleton node of the costume's body with the parts attached, not
    // added anywhere.
    engine::SkeletonNode* initAndDontAdd(const CostumeIDs& costume, const engine::Vec2& position, float scale);
    // Attaches the parts to an existing skeleton (a character that is a
    // skeleton node calls this on itself).
    void initWithExistingAnim(engine::SkeletonNode* skeleton);
    // Re-skins the skeleton with the body of the costume and attaches the
    // parts again.
    void resetPlayerHeadAndHairAndBody(engine::SkeletonNode* skeleton);
    // Takes the new costume; the parts are rebuilt on the next update.
    void resetHatAndHeadAndHairAndAccessoryIDs(const CostumeIDs& costume);
    // Once a frame: a requested rebuild, then the pieces are to follow the
    // slots as they stand now (placed when drawn or asked for).
    void update(float dt);
    void setVisibleSprite(int view);
    void removeExistingSpritesFromParentIfExists();
    // Shows the front; the hat fades out at once over `duration`, the rest
    // after `delay`.
    void fadeOutOnDeath(float delay, float duration);
    void fadeOutNormally(float delay, float duration);
    void setPosition(const engine::Vec2& point);
    // Hairs 23 to 25 push the hat up except under the hooded faces 90 to 94.
    static bool shouldLowerHatPositionCauseOfHair(int hair, int face);

    // The skeleton and atlas of a body.
    static std::string getAtlasFileForBody(int body);
    static std::string getSkeletonFileForBody(int body);

    const CostumeIDs& getCostume() const { return mCostume; }
    bool isRebuildRequested() const { return mRebuildRequested; }
    // Null once the skeleton is gone.
    engine::SkeletonNode* getSkeleton() const { return mSkeleton; }
    // The pieces, placed as of the last update.
    engine::Sprite* getHatSprite(int view) const { return validView(view) ? placed(mHats[view]) : nullptr; }
    engine::Sprite* getFaceSprite(int view) const { return validView(view) ? placed(mFaces[view]) : nullptr; }
    engine::Sprite* getHairSprite(int view) const { return validView(view) ? placed(mHairs[view]) : nullptr; }
    engine::Sprite* getAccessorySprite(int view, int slot) const {
        return validView(view) && slot >= 0 && slot < VortHackMarrowkin::ACCESSORY_SLOTS
                   ? placed(mAccessories[view][slot])
                   : nullptr;
    }
    engine::SkeletonSlot* getHeadSlot() const { return mHeadSlot; }
    engine::SkeletonSlot* getHatSlot() const { return mHatSlot; }

private:
    static bool validView(int view) { return view >= 0 && view < VIEWS; }
    void clearPieces();
    void follow(engine::SkeletonNode* skeleton);
    void beforeSkeletonDraw(engine::SkeletonNode& skeleton) override;
    void skeletonGone(engine::SkeletonNode& skeleton) override;
    // Places the pieces of the views in `views` (bit v for view v) that the
    // last update left to place.
    void place(unsigned views) const;
    engine::Sprite* placed(engine::Sprite* piece) const {
        if (mUnplacedViews) place(VortHackMarrowkin::ALL_VIEWS);
        return piece;
    }

    CostumeIDs mCostume;
    bool mRebuildRequested = false;
    engine::SkeletonNode* mSkeleton = nullptr;  // not owned
    engine::Sprite* mHats[VIEWS] = {};
    engine::Sprite* mFaces[VIEWS] = {};
    engine::Sprite* mHairs[VIEWS] = {};
    engine::Sprite* mAccessories[VIEWS][VortHackMarrowkin::ACCESSORY_SLOTS] = {};
    engine::SkeletonSlot* mHatSlot = nullptr;
    engine::SkeletonSlot* mHeadSlot = nullptr;
    engine::Size mHatSize{1.f, 1.f};
    float mHatScale = 1.f;
    engine::Size mHeadSize{0.f, 0.f};
    float mHeadScale = 0.f;
    // The last update's pose of the head bone (0) and the hat bone (1),
    // whether it placed the heads and the hats and how, and the views whose
    // pieces are not placed from it yet.
    mutable engine::SkeletonPoseMark mPose;
    bool mHeadsDue = false;
    bool mHatsDue = false;
    int mHatDue = 0;
    bool mHatLoweredDue = false;
    mutable unsigned mUnplacedViews = 0;
};
