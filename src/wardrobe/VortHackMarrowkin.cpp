/*
 * Builds the sprites of a costume in four views, then lays them over a skeleton by copying a
 * bone's world position, rotation and scale onto them. The init functions must run first, because
 * they report the base size and scale that the update and place functions take back in. The update
 * functions fetch the bone's transform and hand it to the place functions, which turn it into a
 * single placement shared by the views. The object form is separate: it keeps its own position and
 * speeds, advanced by update, and a record for each animation name that can halt the sideways
 * movement.
 */
#include "wardrobe/VortHackMarrowkin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/Director.h"
#include "engine/Log.h"
#include "framework/VUU.h"
#include "framework/ColouredSprite.h"
#include "wardrobe/Catalogue.h"

using engine::Size;
using engine::SkeletonSlot;
using engine::Sprite;
using engine::Vec2;

namespace {

constexpr float PIECE_Y = 520.f;
constexpr float HAT_SCALE_SMALL = 0.9768f;
// This is 0.72 times the small scale; initHats uses it from hat 34 on.
constexpr float HAT_SCALE_LARGE = 0.703296f;

// A bone scale that collapsed or blew up counts as the base size, so the
// pieces never shrink to nothing or grow past the screen.
float sanitisedBoneScale(float s) { return (s < 0.01f || s > 3.5f || !std::isfinite(s)) ? VortHackMarrowkin::BASE_SIZE : s; }

// One computed transform, applied unchanged to several sprites so that face and hair, or the views
// of a hat, cannot drift apart.
struct Placement {
    Vec2 position;
    float rotation;
    float scaleX;
    float scaleY;
};

// A bone's world rotation and scales, worked out from its world matrix. They
// depend on the four numbers alone, so the last answer is kept: the head and
// the hat follow the same bone and ask one after the other (main thread
// only, as all placing is).
struct BoneTurn {
    float rotation, scaleX, scaleY;
};

BoneTurn boneTurn(const engine::AffineTransform& m) {
    static std::array<float, 4> lastMatrix{};
    static BoneTurn last{};
    static bool known = false;
    const std::array<float, 4> matrix{m.a, m.b, m.c, m.d};
    // The comparison is on bytes, so a matrix holding NaN still matches itself. The known flag
    // keeps an all-zero matrix on the first call from matching the zeroed array and returning a
    // turn that was never computed.
    if (!known || std::memcmp(matrix.data(), lastMatrix.data(), sizeof(float) * matrix.size()) != 0) {
        last = BoneTurn{engine::SkeletonBone::worldRotationOf(m), engine::SkeletonBone::worldScaleXOf(m),
                        engine::SkeletonBone::worldScaleYOf(m)};
        lastMatrix = matrix;
        known = true;
    }
    return last;
}

// Scales a piece by how far the bone's scale departs from the base size. With scale 0.66 the base
// is 0.66 x 3.9 = 2.574; a bone scale of 1.86 against 0.93 doubles that to 5.148, while inverse
// halves it to 1.287. The position ignores the scale, and yFactor multiplies the world height
// instead of adding an offset.
Placement placementFor(const engine::AffineTransform& world, const Size& baseSize, float scale, bool inverse,
                       float yFactor) {
    const BoneTurn turn = boneTurn(world);
    Placement p;
    p.position = Vec2(world.tx, world.ty * yFactor);
    // A bone at 90 degrees leaves the piece unrotated.
    p.rotation = 90.f - turn.rotation;
    const float bx = sanitisedBoneScale(turn.scaleX);
    const float by = sanitisedBoneScale(turn.scaleY);
    const float base = scale * VortHackMarrowkin::PIECE_FACTOR;
    // A width or height of zero or less would break the division, so it falls back to the base
    // size. The bone scales need no such check here, as sanitising keeps them at 0.01 or above.
    const float bw = baseSize.width > 0.f ? baseSize.width : VortHackMarrowkin::BASE_SIZE;
    const float bh = baseSize.height > 0.f ? baseSize.height : VortHackMarrowkin::BASE_SIZE;
    p.scaleX = base * (inverse ? bw / bx : bx / bw);
    p.scaleY = base * (inverse ? bh / by : by / bh);
    return p;
}

// A null sprite is skipped, since creating a single view's picture may have failed.
void apply(Sprite* sprite, const Placement& p) {
    if (!sprite) return;
    sprite->setPosition(p.position);
    sprite->setRotation(p.rotation);
    sprite->setScaleX(p.scaleX);
    sprite->setScaleY(p.scaleY);
}

engine::SkeletonSlot* setSlotAlpha(engine::SkeletonNode* skeleton, const char* name, float alpha) {
    if (!skeleton) return nullptr;
    SkeletonSlot* slot = skeleton->findSlot(name);
    if (slot) slot->setAlpha(alpha);
    return slot;
}

}  // namespace

// The base size and scale are written only when a face was created; if all four fail, the caller's
// values stay as they were. Accessories exist only as children of a face, so a view without a face
// has null entries for them.
void VortHackMarrowkin::initHeadsAndHair(Sprite* heads[VIEWS], Sprite* hairs[VIEWS],
                                         Sprite* accessories[VIEWS][ACCESSORY_SLOTS], const CostumeIDs& costume,
                                         SkeletonSlot* slot, Size& baseSize, float& scale) {
    for (int view = 0; view < VIEWS; ++view) {
        Sprite* head = Sprite::create("characters/heads/" + HEADS::getHeadSprite(costume.head, view));
        heads[view] = head;
        for (int a = 0; a < ACCESSORY_SLOTS; ++a) accessories[view][a] = nullptr;
        if (head) {
            head->setAnchorPoint(Vec2(0.5f, 0.36f));
            const bool back = view == 0;
            // Accessory 0 is recoloured by the shader, the others tinted; in
            // the back view they all lie behind the face.
            const std::string base = "characters/accessories/";
            Sprite* eyes = ColouredSprite::create(base + ACCESSORIES::getAccessorySprite(costume.accessory[0], view),
                                                  costume.accessoryColor[0], false);
            if (eyes) {
                VUU::addExistingNodeToParentIMPL(head, eyes, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f),
                                                 back ? -3 : 3, false, true, Vec2(0.5f, 0.5f), false);
                accessories[view][0] = eyes;
            }
            // Indexed by accessory number; the loop reads entries 1 and 2. In the front and side
            // views accessory 1 (10) is drawn over accessory 2 (5), and the negated values reverse
            // that order in the back view.
            static const int Z[3] = {3, 10, 5};
            for (int a = 1; a < ACCESSORY_SLOTS; ++a) {
                Sprite* piece = VUU::addSprite(head, base + ACCESSORIES::getAccessorySprite(costume.accessory[a], view),
                                               Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f), back ? -Z[a] : Z[a]);
                if (piece) piece->setColor(costume.accessoryColor[a]);
                accessories[view][a] = piece;
            }
        }
        // The hair is not a child of the face, so it inherits nothing from it. It gets its
        // position and scale from placeHeads, which has to run before the hair is shown.
        Sprite* hair = Sprite::create("characters/hairs/" + HEADS::getHairSprite(costume.hair, view));
        hairs[view] = hair;
        if (hair) {
            hair->setColor(costume.hairColor);
            const bool hood = costume.head >= 90 && costume.head <= 94;
            // The anchor is the point pinned to the bone, so 0.3 instead of 0.36 shifts the hair
            // by 0.06 of its height against the face.
            hair->setAnchorPoint(Vec2(0.5f, hood ? 0.3f : 0.36f));
        }
        if (head) {
            // Reported without PIECE_FACTOR, because placementFor multiplies it in; passing back
            // the sprite's own scale would apply the factor twice.
            scale = HEAD_SCALE;
            head->setScale(HEAD_SCALE * PIECE_FACTOR);
            baseSize = Size(BASE_SIZE, BASE_SIZE);
            head->setPosition(Vec2(0.f, PIECE_Y));
        }
    }
}

void VortHackMarrowkin::initHats(Sprite* hats[VIEWS], int hatId, SkeletonSlot* slot, Size& baseSize, float& scale,
                                 bool withHairVariant) {
    // Returns with the hats, base size and scale untouched, so the caller must have set the array
    // to null for placeHats to find no hat.
    if (hatId == 0) return;
    for (int view = 0; view < VIEWS; ++view) {
        Sprite* hat = Sprite::create("characters/hats_new/" + HATS::getHatSprite(hatId, view, withHairVariant));
        hats[view] = hat;
        if (!hat) continue;
        hat->setAnchorPoint(Vec2(0.5f, 0.405f));
        scale = hatId < 34 ? HAT_SCALE_SMALL : HAT_SCALE_LARGE;
        hat->setScale(scale * PIECE_FACTOR);
        baseSize = Size(BASE_SIZE, BASE_SIZE);
        hat->setPosition(Vec2(0.f, PIECE_Y));
    }
}

void VortHackMarrowkin::updateHeads(Sprite* heads[VIEWS], Sprite* hairs[VIEWS], SkeletonSlot* slot,
                                    const Size& baseSize, float scale, bool inverse) {
    // Without a slot or bone the pieces keep their last placement.
    if (!slot || !slot->getBone()) return;
    placeHeads(heads, hairs, slot->getBone()->getWorldTransform(), baseSize, scale, inverse, ALL_VIEWS);
}

void VortHackMarrowkin::updateHats(int hatId, Sprite* hats[VIEWS], SkeletonSlot* slot, const Size& baseSize,
                                   float scale, bool lowered, bool inverse) {
    if (!slot || !slot->getBone()) return;
    placeHats(hatId, hats, slot->getBone()->getWorldTransform(), baseSize, scale, lowered, inverse, ALL_VIEWS);
}

void VortHackMarrowkin::placeHeads(Sprite* const heads[VIEWS], Sprite* const hairs[VIEWS],
                                   const engine::AffineTransform& boneWorld,
                                   const Size& baseSize, float scale, bool inverse, unsigned views) {
    const Placement p = placementFor(boneWorld, baseSize, scale, inverse, 1.03f);
    for (int view = 0; view < VIEWS; ++view) {
        // A view left out of the mask keeps its old transform and must be placed again before it
        // is shown. Accessories need no call, as they move with their face.
        if (!(views & (1u << view))) continue;
        apply(heads[view], p);
        apply(hairs[view], p);
    }
}

void VortHackMarrowkin::placeHats(int hatId, Sprite* const hats[VIEWS], const engine::AffineTransform& boneWorld,
                                  const Size& baseSize, float scale, bool lowered, bool inverse, unsigned views) {
    // For a bone at height 200 the hat sits at 206, or at 188 when lowered.
    const float yFactor = (lowered || hatId == 43) ? 1.03f - 0.09f : 1.03f;
    const Placement p = placementFor(boneWorld, baseSize, scale, inverse, yFactor);
    for (int view = 0; view < VIEWS; ++view) {
        // An array of nulls, as without a hat, ends the loop at the first entry.
        if (!hats[view]) break;
        if (views & (1u << view)) apply(hats[view], p);
    }
}

// Only the alpha changes, so the slot returned still leads to its bone and can be passed to
// updateHats.
SkeletonSlot* VortHackMarrowkin::HideHats(engine::SkeletonNode* skeleton) { return setSlotAlpha(skeleton, "hat", 0.f); }

SkeletonSlot* VortHackMarrowkin::HideHeads(engine::SkeletonNode* skeleton) {
    return setSlotAlpha(skeleton, "front/head_f", 0.f);
}

void VortHackMarrowkin::ShowOriginalHat(engine::SkeletonNode* skeleton) { setSlotAlpha(skeleton, "hat", 1.f); }

// --- the move-instead callback -------------------------------------------------

VortHackMarrowkin::VortHackMarrowkin(engine::SkeletonNode* skeleton, bool enableMoveX, bool enableMoveY, int moveKind)
    : mSkeleton(skeleton), mMoveXEnabled(enableMoveX), mMoveYEnabled(enableMoveY), mMoveKind(moveKind) {
    if (mSkeleton) mRoot = mSkeleton->findBone("root");
    const float winHeight = engine::Director::getInstance()->getWinSize().height;
    // Gravity grows with the window height, so a fall covers the same share of the screen: 0.11 at
    // height 480, 0.22 at 960.
    mGravity = winHeight / 480.f * 0.11f;
    mLowLimit = mMinY + winHeight * 0.05f;
    mHighLimit = mMinY + winHeight * 0.2f;
}

void VortHackMarrowkin::updatedAnimation(const std::string& animation, float time) { setCurrentAnimation(animation, time); }

// Makes the named animation current, creating its record on first use. The pointer kept in
// mCurrent stays valid when more names are added, because a std::map does not move its elements.
void VortHackMarrowkin::setCurrentAnimation(const std::string& animation, float time) {
    auto [it, created] = mAnimations.try_emplace(animation);
    RunningAnimation& record = it->second;
    if (created) record.marked = animation == "dash" || animation == "forwardroll";
    // A jump backwards in time (or a restart) begins the animation anew.
    if (time < record.lastTime || time < -1.f) {
        // A stop set at time 0.8 is lifted when the same animation next reports 0.1; while its
        // time only goes forward, the stop holds.
        record.stopXMovement = false;
        record.lastTime = -1000.f;
    }
    record.lastTime = time;
    mCurrent = &record;
}

void VortHackMarrowkin::stopXMovementForCurrentAnimation() {
    if (mCurrent) mCurrent->stopXMovement = true;
}

// The speed persists and is added on every update until another call changes it; a refused call
// leaves the old speed in place.
void VortHackMarrowkin::moveX(float speed) {
    if (!mMoveXEnabled) {
        engine::log("NOT IN USE");
        return;
    }
    mSpeedX = speed;
}

void VortHackMarrowkin::moveY(float speed) {
    if (!mMoveYEnabled) {
        engine::log("NOT IN USE");
        return;
    }
    mSpeedY = speed;
}

void VortHackMarrowkin::update(float dt) {
    // Speeds are per frame at 60 frames a second, so a dt of 1/30 counts as 2 frames. The clamp
    // limits a one-second stall to 10 frames instead of 60, and a dt of zero still advances by
    // 0.01.
    const float factor = std::clamp(dt / (1.f / 60.f), 0.01f, 10.f);
    update_doMoveY(factor);
    // A stop only skips the step; mSpeedX is kept and takes effect again once the stop is lifted.
    if (!(mCurrent && mCurrent->stopXMovement)) mX += mSpeedX * factor;
}

void VortHackMarrowkin::update_doMoveY(float factor) {
    // On the ground with vertical moves disabled there is nothing to do. With them enabled the
    // code goes on, so a speed set by moveY can lift the character off.
    if (mY <= mMinY && !mMoveYEnabled) {
        mSpeedY = 0.f;
        return;
    }
    // The position moves by the old speed before gravity changes it, so a jump's first step has
    // its full speed.
    mY += mSpeedY * factor;
    if (mY < mMinY) {
        mY = mMinY;
        mSpeedY = 0.f;
        return;
    }
    // Rising is braked harder than any fall accelerates: at gravity 0.11 and factor 1, a rise
    // loses 0.264 a frame, while a kind 1 fall gains 0.0495.
    if (mSpeedY > 0.f) {
        mSpeedY -= mGravity * factor * 2.4f;
        return;
    }
    static const float FALL[3] = {2.f, 0.45f, 0.4f};
    // Kind 3 is braked while rising but gains no fall speed: from 0.3 it goes to 0.036, then
    // -0.228, and sinks at that rate until it lands. The range check also keeps the index inside
    // FALL.
    if (mMoveKind >= 0 && mMoveKind <= 2) mSpeedY -= mGravity * factor * FALL[mMoveKind];
}
