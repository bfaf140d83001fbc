/*
 * Scrolls a stack of nodes by moving the one content node that holds them; an item's own position
 * is set once, in addListNode. mTotal, the summed length of items and margins, decides both where
 * the next item goes and how far the list may scroll. During a drag, onTouchMoved passes the
 * finger's delta to moveList, which clamps the position at once and remembers the delta. The end
 * or cancelling of a touch leads to settle, which turns a distance into a timed glide.
 */
#include "framework/VortSliderVertical.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "framework/VU.h"
#include "framework/VortButton.h"

using engine::Node;
using engine::Vec2;

namespace {

// Items are fitted across the axis only: along it they may be this many
// times the slider's size.
constexpr float kAlongAxisRoom = 1000.f;
// The largest distance the nearest-centre search starts from.
constexpr float kNearestBound = 100000.f;

}  // namespace

VortSliderVertical* VortSliderVertical::create(float x, float y, float width, float height, float itemMargin,
                                               IVortSliderListener* listener, int id,
                                               SLIDER_DIRECTION::Direction direction) {
    auto* slider = new VortSliderVertical(x, y, width, height, itemMargin, listener, id, direction);
    slider->autorelease();
    return slider;
}

VortSliderVertical::VortSliderVertical(float x, float y, float width, float height, float itemMargin,
                                       IVortSliderListener* listener, int id, SLIDER_DIRECTION::Direction direction)
    : VortSliderBase(x, y, width, height, itemMargin, listener, id), mDirection(direction) {
    setAnchorPoint(Vec2(0.f, 0.f));
    // A vertical list hangs from the top edge: the content node starts at y = height and items get
    // negative y below it, which matches the lower scroll limit without alignment.
    mContentNode->setPosition(direction == SLIDER_DIRECTION::HORIZONTAL ? Vec2(0.f, height / 2.f)
                                                                        : Vec2(width / 2.f, height));
}

VortSliderVertical::~VortSliderVertical() = default;

bool VortSliderVertical::supportedDirection() const {
    return mDirection == SLIDER_DIRECTION::HORIZONTAL || mDirection == SLIDER_DIRECTION::VERTICAL;
}

// --- items ------------------------------------------------------------------------

void VortSliderVertical::addListNode(Node* node) {
    if (!node) {
        ENGINE_ASSERT(false, "VortSliderVertical::addListNode: node is NULL");
        return;
    }
    if (!supportedDirection()) {
        ENGINE_ASSERT(false, "TODO IMPLEMENT OTHER DIRECTIONS TO VORTSLIDER");
        return;
    }
    mContentNode->addChild(node);
    if (mDirection == SLIDER_DIRECTION::HORIZONTAL) {
        // Scaling must come before measuring, because the width below is the scaled one and feeds
        // mTotal.
        VU::scaleNodeMaxSize(node, mWidth * kAlongAxisRoom, mHeight);
        const float w = node->getContentSize().width * node->getScaleX();
        // Half a margin goes on each side of the item, and the position is worked out as the
        // item's centre, so a centred anchor is expected. With margin 10, widths 100 and 50 land
        // at x 55 and 140, and mTotal ends at 170.
        node->setPosition(mTotal + w / 2.f + mItemMargin / 2.f, 0.f);
        mTotal += w + mItemMargin;
    } else {
        VU::scaleNodeMaxSize(node, mWidth, mHeight * kAlongAxisRoom);
        const float h = node->getContentSize().height * node->getScaleY();
        node->setPosition(0.f, -mTotal - h / 2.f - mItemMargin / 2.f);
        mTotal += h + mItemMargin;
    }
    mItems.emplace_back(node);
}

void VortSliderVertical::moveToIndex(int index, bool /*animate*/) {
    if (mItems.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(mItems.size()) - 1);
    const Node* item = mItems[static_cast<size_t>(index)].get();
    // A glide still running would go on shifting the content node away from the position set
    // below.
    mContentNode->stopAllActions();
    if (mDirection == SLIDER_DIRECTION::HORIZONTAL) {
        const float w = item->getContentSize().width * item->getScaleX();
        // Brings the item's left edge to x 0. The result is not clamped: a first item of width 100
        // with margin 10 sits at 55 and gives -5.
        setCurrentSlidePos(w / 2.f - item->getPositionX());
    } else if (mDirection == SLIDER_DIRECTION::VERTICAL) {
        const float h = item->getContentSize().height * item->getScaleY();
        setCurrentSlidePos(mAlignToTarget ? mHeight / 2.f - item->getPositionY()
                                          : mHeight - item->getPositionY() - h / 2.f);
    }
}

// --- queries -----------------------------------------------------------------------

float VortSliderVertical::getCurrentSlidePos() const {
    return mDirection == SLIDER_DIRECTION::HORIZONTAL ? mContentNode->getPositionX() : mContentNode->getPositionY();
}

void VortSliderVertical::setCurrentSlidePos(float pos) {
    if (mDirection == SLIDER_DIRECTION::HORIZONTAL)
        mContentNode->setPositionX(pos);
    else
        mContentNode->setPositionY(pos);
}

float VortSliderVertical::getCurrentMinPos() const {
    if (mDirection == SLIDER_DIRECTION::HORIZONTAL) return mWidth - mTotal;
    // At the minimum the top of the list meets the top edge, at the maximum its bottom meets the
    // bottom edge: height 400 and total 1000 give 400 to 1000. With alignment both ends may travel
    // to the middle instead, giving 200 to 1200.
    if (mDirection == SLIDER_DIRECTION::VERTICAL) return mAlignToTarget ? mHeight / 2.f : mHeight;
    ENGINE_ASSERT(false, "TODO SUPPORT FOR OTHER SLIDER DIRECTIONS!");
    return 0.f;
}

float VortSliderVertical::getCurrentMaxPos() const {
    if (mDirection == SLIDER_DIRECTION::HORIZONTAL) return 0.f;
    if (mDirection == SLIDER_DIRECTION::VERTICAL) return mAlignToTarget ? mHeight / 2.f + mTotal : mTotal;
    ENGINE_ASSERT(false, "TODO SUPPORT FOR OTHER SLIDER DIRECTIONS!");
    return 0.f;
}

void VortSliderVertical::limits(float& low, float& high) const {
    low = getCurrentMinPos();
    high = getCurrentMaxPos();
    // The order matters because std::clamp needs low <= high. A vertical list of total 150 in a
    // height of 400 yields 400 and 150, and both then become 400.
    if (low <= high) return;
    // Shorter than the slider: the list cannot scroll and rests at its start
    // (the left edge, or the top edge for a vertical list).
    const float start = mDirection == SLIDER_DIRECTION::HORIZONTAL ? high : low;
    low = high = start;
}

float VortSliderVertical::getDeltaToNearestCenterPos(float move) const {
    const bool horizontal = mDirection == SLIDER_DIRECTION::HORIZONTAL;
    const float centre = horizontal ? mWidth / 2.f : mHeight / 2.f;
    const float pos = getCurrentSlidePos() + move;
    float best = kNearestBound;
    float delta = 0.f;
    int bestIndex = -1;
    float bestPoint = 0.f;
    for (size_t i = 0; i < mItems.size(); ++i) {
        const Node* item = mItems[i].get();
        // Where the item's centre lands on the slider's axis after the move.
        const float at = pos + (horizontal ? item->getPositionX() : item->getPositionY());
        const float d = centre - at;
        // The strict comparison keeps the earlier item on a tie, and an empty list leaves the
        // correction at 0. For width 300, position 0 and move -20, items at 55 and 165 land at 35
        // and 145, so the result is 150 - 145 = 5.
        if (std::fabs(d) < best) {
            best = std::fabs(d);
            delta = d;
            bestIndex = static_cast<int>(i);
            bestPoint = at;
        }
    }
    engine::log("NEAREST INDEX: %d, dist: %f, point: %f", bestIndex, best, bestPoint);
    return delta;
}

// --- touches -------------------------------------------------------------------------

void VortSliderVertical::moveList(float delta) {
    float low = 0.f, high = 0.f;
    limits(low, high);
    setCurrentSlidePos(std::clamp(getCurrentSlidePos() + delta, low, high));
    // Both fields record the finger's delta, not the clamped shift, so dragging against an end
    // still counts as movement and still gives momentum on release.
    mAccumulatedMove += delta;
    mLastMove = delta;
}

void VortSliderVertical::settle(float move) {
    bool elastic = false;
    if (supportedDirection()) {
        const float pos = getCurrentSlidePos();
        float low = 0.f, high = 0.f;
        limits(low, high);
        const float end = pos + move;
        // The move is cut so that it stops exactly at the limit. From -450 with a low limit of
        // -500, a move of -105 would end at -555 and becomes -50, with the elastic ease.
        if (end < low) {
            move = low - pos;
            elastic = true;
        } else if (end > high) {
            move = high - pos;
            elastic = true;
        }
    } else {
        ENGINE_ASSERT(false, "SLIDER_DIRECTION OTHER THAN X OR Y NOT SUPPORTED!");
    }
    // Added after the cut, so the nearest item is looked up for the place where the list would
    // really stop.
    if (mAlignToTarget && !mItems.empty()) move += getDeltaToNearestCenterPos(move);
    const Vec2 delta = mDirection == SLIDER_DIRECTION::HORIZONTAL ? Vec2(move, 0.f) : Vec2(0.f, move);
    engine::ActionInterval* glide = engine::MoveBy::create(GLIDE_SECONDS, delta);
    // MoveBy is relative, so an older glide left running would add its distance to the new one.
    mContentNode->stopAllActions();
    mContentNode->runAction(elastic ? static_cast<engine::ActionInterval*>(engine::EaseElasticOut::create(glide, 0.5f))
                                    : static_cast<engine::ActionInterval*>(engine::EaseOut::create(glide, 2.f)));
}

bool VortSliderVertical::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!touchMayBegin(touch)) return false;
    takeTouch();
    // Registration order decides between overlapping buttons, as the loop stops at the first hit.
    // Buttons that are not running are skipped before the hit test.
    for (auto& b : mButtons) {
        if (b->isRunning() && b->touchInside(touch)) {
            mTouchedButton = b.get();
            mTouchedButton->setTouchDownFromSlider();
            break;
        }
    }
    return true;
}

void VortSliderVertical::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!acceptsTouch() || !mTouching) return;
    if (!touchInside(touch)) {
        releaseTouch(touch);
        return;
    }
    const Vec2 d = touch->getDelta();
    moveList(mDirection == SLIDER_DIRECTION::HORIZONTAL ? d.x : d.y);
    cancelButtonIfDragged(touch);
}

void VortSliderVertical::onTouchEnded(engine::Touch* touch, engine::Event*) {
    // Finishing the button can press it, and what that triggers may drop the last other reference
    // to this slider; the extra reference keeps the members used afterwards valid.
    engine::RefPtr<VortSliderVertical> keep(this);
    if (!acceptsTouch()) {
        releaseTouch(touch);
        return;
    }
    if (mTouching && touchInside(touch))
        finishTouchedButton(touch, true);
    else
        finishTouchedButton(touch, false);
    mTouching = false;
    settle(mLastMove * RELEASE_MOMENTUM);
}

void VortSliderVertical::onTouchCancelled(engine::Touch*, engine::Event*) {
    engine::RefPtr<VortSliderVertical> keep(this);
    releaseTouch(nullptr);
    // Without momentum this still matters: it centres the nearest item when aligning, and brings
    // back a list that moveToIndex left beyond a limit.
    settle(0.f);
}

// --- drawing -----------------------------------------------------------------------------

void VortSliderVertical::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!supportedDirection()) {
        engine::Layer::visit(renderer, parentToWorld);
        return;
    }
    visitClipped(renderer, parentToWorld, mDirection == SLIDER_DIRECTION::HORIZONTAL);
}
