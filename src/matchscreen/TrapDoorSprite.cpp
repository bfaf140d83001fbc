/*
 * Plays the short swing of a trapdoor as child sprites and then cleans up after itself. setUp
 * chooses pictures and duration from the cell and starts the actions; onEnter schedules the end
 * for the same duration. Until then visit clips the drawing to the sprite's own rectangle, and
 * removeChildrenAfterAction finally drops the children and sets the finished flag, after which
 * visit draws normally.
 */
#include "matchscreen/TrapDoorSprite.h"

#include <cmath>

#include "engine/Actions.h"
#include "engine/Easing.h"
#include "engine/Renderer.h"
#include "match/ModelTile.h"

using engine::Vec2;

namespace {

// Both halves carry the same tag, so the clean-up removes by this tag until none is left.
constexpr int kHalfTag = 31001;
constexpr int kOpenPictureTag = 31002;

// A door half anchored on its outer edge, filling its half of the sprite.
engine::Sprite* addHalf(engine::Sprite* parent, const char* picture, bool left) {
    auto* half = engine::Sprite::create(picture);
    const engine::Size box = parent->getContentSize();
    const engine::Size size = half->getContentSize();
    // The anchor is the hinge: skewing and narrowing leave the outer edge in place and move the
    // inner one.
    half->setAnchorPoint(Vec2(left ? 0.f : 1.f, 0.5f));
    half->setPosition(Vec2(left ? 0.f : box.width, box.height * 0.5f));
    // Stretches the picture to half the sprite's width and its full height. With a sprite 100 wide
    // and a picture 40 wide, the x scale is 50 / 40 = 1.25. An empty picture would divide by zero
    // and keeps its scale.
    if (size.width > 0.f && size.height > 0.f) half->setScale(box.width * 0.5f / size.width, box.height / size.height);
    parent->addChild(half, 1, kHalfTag);
    return half;
}

}  // namespace

TrapDoorSprite* TrapDoorSprite::create(ModelTile* cell, int gameType, int battleType) {
    if (!cell) return nullptr;
    auto* sprite = engine::make<TrapDoorSprite>();
    sprite->setUp(cell, battleType);
    return sprite;
}

bool TrapDoorSprite::setUp(ModelTile* cell, int battleType) {
    // Set before the children are added, because they are fitted to this sprite's size.
    setTexture(ModelTile::getTileTexture(1, cell->getTileState(), battleType, cell->getLinkedTag()));
    const bool plate = cell->getLinkedTag() == 7;
    const char* leftPicture = plate ? "tiles/sp/luukku_kiinni_vasen_plate.png" : "tiles/sp/luukku_kiinni_vasen.png";
    const char* rightPicture = plate ? "tiles/sp/luukku_kiinni_oikea_plate.png" : "tiles/sp/luukku_kiinni_oikea.png";
    const char* openPicture = plate ? "tiles/sp/luukku_auki_plate.png" : "tiles/sp/luukku_auki.png";

    if (cell->getTileState() == TILESTATE_TRAPDOOR_OPEN) {
        mAnimationTime = kOpeningTime;
        engine::Sprite* left = addHalf(this, leftPicture, true);
        engine::Sprite* right = addHalf(this, rightPicture, false);
        for (engine::Sprite* half : {left, right}) {
            // Opposite signs make the two halves swing as mirror images.
            const float skew = half == left ? -30.f : 30.f;
            // Skew and scale run together and share one easing. The target is relative to the
            // fitted scale: 1.25 * 0.35 = 0.4375, with the height unchanged.
            half->runAction(engine::EaseInOut::create(
                engine::Spawn::create(engine::SkewTo::create(mAnimationTime, 0.f, skew),
                                      engine::ScaleTo::create(mAnimationTime, half->getScaleX() * 0.35f, half->getScaleY())),
                2.f));
        }
    } else {
        mAnimationTime = kClosingTime;
        auto* open = engine::Sprite::create(openPicture);
        open->setPosition(Vec2(getContentSize().width * 0.5f, getContentSize().height * 0.5f));
        const engine::Size size = open->getContentSize();
        if (size.width > 0.f && size.height > 0.f)
            open->setScale(getContentSize().width / size.width, getContentSize().height / size.height);
        // At z 0 the open picture lies under the halves, which addHalf places at z 1.
        addChild(open, 0, kOpenPictureTag);
        // Hides the sprite's own picture during the swing; removeChildrenAfterAction makes it
        // opaque again.
        setOpacity(0);
        engine::Sprite* left = addHalf(this, leftPicture, true);
        engine::Sprite* right = addHalf(this, rightPicture, false);
        for (engine::Sprite* half : {left, right}) {
            // Read before the half is narrowed, because this is the scale the action has to return
            // to.
            const float fullX = half->getScaleX();
            half->setSkewY(half == left ? -30.f : 30.f);
            half->setScaleX(fullX * 0.35f);
            half->runAction(engine::EaseInOut::create(
                engine::Spawn::create(engine::SkewTo::create(mAnimationTime, 0.f, 0.f),
                                      engine::ScaleTo::create(mAnimationTime, fullX, half->getScaleY())),
                2.f));
        }
    }
    return true;
}

void TrapDoorSprite::onEnter() {
    engine::Sprite::onEnter();
    // The swing ends after its time whether or not the board is drawn.
    if (!mRemovalScheduled && !mFinished) {
        // A node can enter the scene more than once; the flag keeps the clean-up from being
        // scheduled again.
        mRemovalScheduled = true;
        scheduleOnce([this](float) { removeChildrenAfterAction(); }, mAnimationTime, "trapdoor_done");
    }
}

void TrapDoorSprite::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) {
    if (mFinished || !isVisible()) {
        engine::Sprite::visit(renderer, parentToWorld);
        return;
    }
    // The clip has to be known before the base class draws, so the sprite's world transform is
    // worked out here too.
    const engine::AffineTransform toWorld = parentToWorld.concat(getNodeToParentTransform());
    const engine::Size size = getContentSize();
    const engine::Rect world = toWorld.applyRect(engine::Rect(0.f, 0.f, size.width, size.height));
    // Taken only on the first clipped pass, so later changes of scale do not alter the stored
    // size.
    if (!mMeasured) {
        mMeasured = true;
        mSizeInPixels = engine::Size(world.size.width * renderer.scale(), world.size.height * renderer.scale());
    }
    renderer.pushClip(world);
    engine::Sprite::visit(renderer, parentToWorld);
    // Must match the push above, otherwise the clip would also cut whatever is drawn next.
    renderer.popClip();
}

void TrapDoorSprite::removeChildrenAfterAction() {
    // Makes a second call harmless, whether it comes from the timer or from a direct caller.
    if (mFinished) return;
    mFinished = true;
    setOpacity(255);
    while (getChildByTag(kHalfTag)) removeChildByTag(kHalfTag);
    if (getChildByTag(kOpenPictureTag)) removeChildByTag(kOpenPictureTag);
}
