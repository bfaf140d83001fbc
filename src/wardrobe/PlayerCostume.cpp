/*
 * Hangs the face, hair and hat sprites of a costume on a skeleton and keeps them on its head and
 * hat bones. The init methods build the pieces and register this object as a follower of the
 * skeleton. After that, update marks the bones' pose once per step, and the sprites are placed
 * from that mark only when needed, usually just before the skeleton draws. A new costume is stored
 * at once but built at the next update, so update has to keep running for it to show.
 */
#include "wardrobe/PlayerCostume.h"

#include "engine/Actions.h"
#include "framework/SpineCache.h"
#include "wardrobe/Catalogue.h"

using engine::Sprite;

// The skeleton may outlive this object and would otherwise call a follower that is gone.
PlayerCostume::~PlayerCostume() {
    if (mSkeleton) mSkeleton->removeFollower(this);
}

std::string PlayerCostume::getAtlasFileForBody(int body) { return "characters/" + BODIES::getBodyAtlasFile(body); }

std::string PlayerCostume::getSkeletonFileForBody(int body) { return BODIES::getBodyJsonFileFullPath(body); }

// Null means that no skeleton could be made. With a null parent the skeleton is returned
// unattached, and adding it is left to the caller.
engine::SkeletonNode* PlayerCostume::init(engine::Node* parent, const CostumeIDs& costume, const engine::Vec2& position,
                                          float scale) {
    engine::SkeletonNode* skeleton = initAndDontAdd(costume, position, scale);
    if (skeleton && parent) parent->addChild(skeleton, SKELETON_Z);
    return skeleton;
}

engine::SkeletonNode* PlayerCostume::initAndDontAdd(const CostumeIDs& costume, const engine::Vec2& position,
                                                    float scale) {
    // Stored before the skeleton is made, because initWithExistingAnim reads the costume from the
    // member.
    mCostume = costume;
    engine::SkeletonData* data = CACHENS::SpineCache::getSkeletonDataFromCache(
        1.f, getAtlasFileForBody(costume.body), getSkeletonFileForBody(costume.body));
    engine::SkeletonNode* skeleton = engine::SkeletonNode::createWithData(data);
    if (!skeleton) return nullptr;
    skeleton->setScale(scale);
    skeleton->setPosition(position);
    initWithExistingAnim(skeleton);
    return skeleton;
}

// Builds all pieces for mCostume on the given skeleton and shows view 1. It forgets earlier
// sprites without detaching them, so a rebuild must first call
// removeExistingSpritesFromParentIfExists, or the old ones stay on the skeleton.
void PlayerCostume::initWithExistingAnim(engine::SkeletonNode* skeleton) {
    if (!skeleton) return;
    clearPieces();
    mHeadSlot = VortHackMarrowkin::HideHeads(skeleton);
    mHatSlot = VortHackMarrowkin::HideHats(skeleton);
    if (mCostume.hat != 0) {
        VortHackMarrowkin::initHats(mHats, mCostume.hat, mHatSlot, mHatSize, mHatScale,
                                    !shouldLowerHatPositionCauseOfHair(mCostume.hair, mCostume.head));
        for (int view = 0; view < VIEWS; ++view) {
            if (!mHats[view]) continue;
            skeleton->addChild(mHats[view], 10);
            mHats[view]->setVisible(view == 1);
        }
    }
    VortHackMarrowkin::initHeadsAndHair(mFaces, mHairs, mAccessories, mCostume, mHeadSlot, mHeadSize, mHeadScale);
    for (int view = 0; view < VIEWS; ++view) {
        if (mFaces[view]) {
            // The drawing order is face 5, hair 6, hat 10. In view 0 the face goes behind the body
            // at -5, unless this face asks to stay in front.
            const bool behind = view == 0 && !HEADS::shouldHeadBeInFrontOfCharacter(mCostume.head);
            skeleton->addChild(mFaces[view], behind ? -5 : 5);
            mFaces[view]->setVisible(false);
        }
        if (mHairs[view]) {
            skeleton->addChild(mHairs[view], 6);
            mHairs[view]->setVisible(false);
        }
    }
    if (mFaces[1]) mFaces[1]->setVisible(true);
    if (mHairs[1]) mHairs[1]->setVisible(true);
    follow(skeleton);
}

void PlayerCostume::follow(engine::SkeletonNode* skeleton) {
    // Keeps a rebuild on the same skeleton from registering this object twice.
    if (skeleton == mSkeleton) return;
    if (mSkeleton) mSkeleton->removeFollower(this);
    mSkeleton = skeleton;
    if (mSkeleton) mSkeleton->addFollower(this);
}

// Called for the followed skeleton's end. There is no removeFollower here, only the dropping of
// pointers that would dangle and of pending placements.
void PlayerCostume::skeletonGone(engine::SkeletonNode& skeleton) {
    if (&skeleton != mSkeleton) return;
    // Its slots went with it.
    mSkeleton = nullptr;
    mHatSlot = mHeadSlot = nullptr;
    mHeadsDue = mHatsDue = false;
    mUnplacedViews = 0;
    mPose.clear();
}

void PlayerCostume::resetPlayerHeadAndHairAndBody(engine::SkeletonNode* skeleton) {
    if (!skeleton) return;
    // The new body's data has to be in place first, because the head and hat slots are looked up
    // in it afterwards.
    skeleton->setSkeletonData(CACHENS::SpineCache::getSkeletonDataFromCache(
        1.f, getAtlasFileForBody(mCostume.body), getSkeletonFileForBody(mCostume.body)));
    initWithExistingAnim(skeleton);
}

// Only marks the rebuild, so several changes before the next update cost one build, of the last
// costume.
void PlayerCostume::resetHatAndHeadAndHairAndAccessoryIDs(const CostumeIDs& costume) {
    mCostume = costume;
    mRebuildRequested = true;
}

void PlayerCostume::update(float dt) {
    if (mRebuildRequested) {
        // Must come before the reset, which clears the pointers needed to detach the old sprites.
        removeExistingSpritesFromParentIfExists();
        resetPlayerHeadAndHairAndBody(mSkeleton);
        mRebuildRequested = false;
    }
    mHeadsDue = mHeadSlot != nullptr;
    mHatsDue = mHatSlot && mHats[0];
    if (!mSkeleton || (!mHeadsDue && !mHatsDue)) {
        mUnplacedViews = 0;
        return;
    }
    // The hat id and its lowering are fixed together with the pose. A costume set before the next
    // update changes mCostume while the old sprites are still shown, and they must be placed by
    // their own values.
    mHatDue = mCostume.hat;
    mHatLoweredDue = shouldLowerHatPositionCauseOfHair(mCostume.hair, mCostume.head);
    // The order counts: place reads index 0 as the head bone and index 1 as the hat bone.
    const engine::SkeletonBone* bones[2] = {mHeadsDue ? mHeadSlot->getBone() : nullptr,
                                            mHatsDue ? mHatSlot->getBone() : nullptr};
    mSkeleton->markPose(mPose, bones, 2);
    mUnplacedViews = VortHackMarrowkin::ALL_VIEWS;
}

// Places the asked views that are still due and ticks them off, so each is placed at most once per
// update. With views 0 and 1 asked for and 1 and 2 due, only view 1 is placed.
void PlayerCostume::place(unsigned views) const {
    const unsigned todo = views & mUnplacedViews;
    if (!todo || !mSkeleton) return;
    if (mHeadsDue)
        VortHackMarrowkin::placeHeads(mFaces, mHairs,
                                      mSkeleton->markedWorld(mPose, 0), mHeadSize, mHeadScale, false, todo);
    if (mHatsDue)
        VortHackMarrowkin::placeHats(mHatDue, mHats, mSkeleton->markedWorld(mPose, 1), mHatSize,
                                     mHatScale, mHatLoweredDue, false, todo);
    mUnplacedViews &= ~todo;
}

void PlayerCostume::beforeSkeletonDraw(engine::SkeletonNode& skeleton) {
    if (!mUnplacedViews || &skeleton != mSkeleton) return;
    // Hidden pieces are not drawn: they are placed when they show or are
    // asked for.
    unsigned showing = 0;
    // One visible piece is enough to have its whole view placed.
    for (int view = 0; view < VIEWS; ++view)
        for (const Sprite* piece : {mFaces[view], mHairs[view], mHats[view]})
            if (piece && piece->isVisible()) showing |= 1u << view;
    place(showing);
}

// An invalid view leaves everything hidden, which serves as a way to hide the costume.
void PlayerCostume::setVisibleSprite(int view) {
    for (int v = 0; v < VIEWS; ++v) {
        if (mHats[v]) mHats[v]->setVisible(false);
        if (mFaces[v]) mFaces[v]->setVisible(false);
        if (mHairs[v]) mHairs[v]->setVisible(false);
    }
    if (!validView(view)) return;
    if (mFaces[view]) mFaces[view]->setVisible(true);
    if (mHairs[view]) mHairs[view]->setVisible(true);
    if (mHats[view]) mHats[view]->setVisible(true);
}

void PlayerCostume::removeExistingSpritesFromParentIfExists() {
    for (int view = 0; view < VIEWS; ++view) {
        // Accessories are detached only where their view has a face, and before that face itself
        // is detached.
        if (mFaces[view])
            for (Sprite* accessory : mAccessories[view])
                if (accessory) accessory->removeFromParent();
        for (Sprite* piece : {mFaces[view], mHairs[view], mHats[view]})
            if (piece) piece->removeFromParent();
    }
    clearPieces();
}

void PlayerCostume::clearPieces() {
    for (int view = 0; view < VIEWS; ++view) {
        mHats[view] = mFaces[view] = mHairs[view] = nullptr;
        for (Sprite*& accessory : mAccessories[view]) accessory = nullptr;
    }
    mHatSlot = mHeadSlot = nullptr;
    mHeadsDue = mHatsDue = false;
    mUnplacedViews = 0;
    mPose.clear();
}

// The hat starts to fade at once, while face, hair and accessories wait for the delay first.
void PlayerCostume::fadeOutOnDeath(float delay, float duration) {
    setVisibleSprite(1);
    if (mHats[1]) mHats[1]->runAction(engine::FadeOut::create(duration));
    auto later = [&](Sprite* s) {
        if (s) s->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::FadeOut::create(duration)));
    };
    later(mFaces[1]);
    later(mHairs[1]);
    for (Sprite* accessory : mAccessories[1]) later(accessory);
}

// Differs from the death fade only in that the hat waits for the delay too.
void PlayerCostume::fadeOutNormally(float delay, float duration) {
    setVisibleSprite(1);
    auto later = [&](Sprite* s) {
        if (s) s->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::FadeOut::create(duration)));
    };
    later(mFaces[1]);
    later(mHairs[1]);
    later(mHats[1]);
    for (Sprite* accessory : mAccessories[1]) later(accessory);
}

// The pieces are children of the skeleton and move along with it.
void PlayerCostume::setPosition(const engine::Vec2& point) {
    if (mSkeleton) mSkeleton->setPosition(point);
}

// Hair 24 lowers the hat with face 10, but not with face 92, since faces 90 to 94 are exempt.
bool PlayerCostume::shouldLowerHatPositionCauseOfHair(int hair, int face) {
    return (hair == 23 || hair == 24 || hair == 25) && !(face >= 90 && face <= 94);
}
