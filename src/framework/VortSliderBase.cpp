/*
 * Supplies the touch, button and clipping steps from which a concrete slider builds its gestures.
 * A slider calls touchMayBegin and then takeTouch, stores the button it picks in mTouchedButton,
 * and later calls cancelButtonIfDragged, releaseTouch or finishTouchedButton. Those last three all
 * go through finishTouchedButton, which clears mTouchedButton first, so a button hears of a press
 * or a cancel at most once per touch.
 */
#include "framework/VortSliderBase.h"

#include <cmath>

#include "engine/Renderer.h"
#include "framework/IVortSliderListener.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// How far the clip rectangle reaches across the sliding axis on each side.
constexpr float kClipSlack = 5000.f;

}  // namespace

VortSliderBase::VortSliderBase(float x, float y, float width, float height, float itemMargin,
                               IVortSliderListener* listener, int id)
    : mListener(listener),
      mId(id),
      mWidth(width),
      mHeight(height),
      mItemMargin(itemMargin),
      mTapMoveMaxDistance(height * 0.1f) {
    setPosition(x, y);
    setContentSize(Size(width, height));
    mContentNode = Node::create();
    // mContentNode is a plain pointer; being a child of the slider is what keeps the node alive.
    addChild(mContentNode);
}

VortSliderBase::~VortSliderBase() {
    // Buttons can outlive the slider when something else holds them, so the mark must not stay
    // set.
    for (auto& b : mButtons) b->setInsideSlider(false);
}

// --- buttons and settings ---------------------------------------------------------

void VortSliderBase::addButtonReference(VortButton* button) {
    if (!button) return;
    // A button is stored once. removeButtonReference erases only the first match, so a duplicate
    // would stay behind and keep the button retained.
    for (auto& b : mButtons)
        if (b.get() == button) return;
    button->setInsideSlider(true);
    mButtons.emplace_back(button);
}

void VortSliderBase::removeButtonReference(VortButton* button) {
    for (auto it = mButtons.begin(); it != mButtons.end(); ++it) {
        if (it->get() != button) continue;
        // mTouchedButton does not retain, and the erase below may drop the last reference, so it
        // is cleared first.
        if (mTouchedButton == button) mTouchedButton = nullptr;
        button->setInsideSlider(false);
        mButtons.erase(it);
        return;
    }
}

void VortSliderBase::setTouchPaddings(float a, float b, float, float) {
    mTouchPaddingA = Vec2(a, b);
    mTouchPaddingB = Vec2(a, b);
}

// The old children are removed in a loop because a derived slider may add more of them under the
// same tag. Clearing first also keeps repeated calls from stacking frames.
void VortSliderBase::setDrawDebugBorderRectangle(bool on) {
    while (getChildByTag(TAG_DEBUG)) removeChildByTag(TAG_DEBUG, true);
    if (!on) return;
    if (Node* frame = VUU::addSpriteStreched(this, "common/testrectangle.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                             Size(1.f, 1.f), 10000))
        frame->setTag(TAG_DEBUG);
}

Vec2 VortSliderBase::getCenterPos() const { return Vec2(mWidth / 2.f, mHeight / 2.f); }

Vec2 VortSliderBase::getPositionOfNodeSoItsInCenterPos() const { return getCenterPos(); }

// --- touches -------------------------------------------------------------------------

bool VortSliderBase::acceptsTouch() const {
    if (!mEnabled) return false;
    Node* parent = getParent();
    if (!parent || !isVisible() || !parent->isVisible()) return false;
    // The listener is asked again at every touch step, so it can refuse a touch that it let begin.
    return !mListener || mListener->VortSliderPressable(mId);
}

bool VortSliderBase::touchInside(engine::Touch* touch) const {
    if (!touch) return false;
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    const Vec2& pad = mTouchPaddingA;
    // The test is in the slider's own units. With size 300 x 100 and padding (10, 20) the
    // rectangle starts at (-10, -20) and measures 320 x 140.
    return engine::Rect(-pad.x, -pad.y, mWidth + 2.f * pad.x, mHeight + 2.f * pad.y).containsPoint(p);
}

bool VortSliderBase::touchMayBegin(engine::Touch* touch) {
    if (!acceptsTouch()) return false;
    // acceptsTouch has already found the parent present and visible, so the walk can start at the
    // grandparent.
    for (Node* n = getParent()->getParent(); n; n = n->getParent())
        if (!n->isVisible()) return false;
    mAccumulatedMove = 0.f;
    // A tap must not fling with the last move of an earlier drag.
    mLastMove = 0.f;
    return touchInside(touch);
}

void VortSliderBase::takeTouch() {
    // The finger takes over from a glide that is still running.
    mContentNode->stopAllActions();
    mTouching = true;
    // A touch that was cancelled may have left a button pressed.
    finishTouchedButton(nullptr, false);
}

void VortSliderBase::releaseTouch(engine::Touch* touch) {
    mTouching = false;
    finishTouchedButton(touch, false);
}

void VortSliderBase::cancelButtonIfDragged(engine::Touch* touch) {
    // Once cancelled, the button is forgotten: moving the finger back onto it does not press it
    // again.
    if (mTouchedButton && (!mTouchedButton->touchInside(touch) || std::fabs(mAccumulatedMove) > mTapMoveMaxDistance))
        finishTouchedButton(touch, false);
}

bool VortSliderBase::finishTouchedButton(engine::Touch* touch, bool press) {
    if (!mTouchedButton) return false;
    // Pressing may lead to the button being removed, so it is retained for the call, and the
    // member is cleared beforehand so that a nested call finds nothing to finish.
    engine::RefPtr<VortButton> button(mTouchedButton);
    mTouchedButton = nullptr;
    if (press && touch && button->touchInside(touch))
        button->setTouchUpFromSlider();
    else
        button->setTouchCancelFromSlider();
    // True also when the look was only undone, not just after a press.
    return true;
}

// --- stage and drawing ------------------------------------------------------------------

void VortSliderBase::onEnter() {
    setTouchMode(engine::Touch::DispatchMode::ONE_BY_ONE);
    setTouchEnabled(true);
    engine::Layer::onEnter();
}

void VortSliderBase::onExit() {
    // Without a touch the button can only be cancelled, never pressed.
    releaseTouch(nullptr);
    engine::Layer::onExit();
}

void VortSliderBase::visitClipped(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld,
                                  bool alongX) {
    const Vec2 origin = parentToWorld.concat(getNodeToParentTransform()).apply(Vec2());
    // With the origin at y 50 and a height of 200, a clip along x runs from y -4950 to 5250, which
    // is 5000 beyond either edge.
    const engine::Rect clip =
        alongX ? engine::Rect(origin.x, origin.y - kClipSlack, VUU::getWTotal(this), mHeight + 2.f * kClipSlack)
               : engine::Rect(origin.x - kClipSlack, origin.y, mWidth + 2.f * kClipSlack, VUU::getHTotal(this));
    // The clip must be popped after the visit, or it would also cut whatever is drawn next.
    renderer.pushClip(clip);
    engine::Layer::visit(renderer, parentToWorld);
    renderer.popClip();
}
