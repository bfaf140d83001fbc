/*
 * Lays items in a row on the content node and scrolls them sideways until one rests in the middle
 * of the slider. The content node's x is the scroll position, and an item is centred when that x
 * equals the middle minus the item's list position. A touch stops a running glide and clears the
 * current item, its moves shift the content node, and its end turns the last move, or a tap beside
 * the middle, into a momentum that picks the item to glide to. Apart from touches, the frame
 * update can slide the list on by a countdown.
 */
#include "framework/VortSliderNew.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Actions.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "framework/IVortSliderListener.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// The momentum a release may carry, either way.
constexpr float kMaxMomentum = 1000.f;
// Below this the momentum counts as none.
constexpr float kNoMomentum = 0.0001f;
// The tap fling: the distance from the centre over half the width, divided
// by this.
constexpr float kTapFlingDivisor = 0.035f;
// makeSureSliderItemIsVisible glides this long.
constexpr float kShowItemSeconds = 0.2f;

// A node counts as its own descendant, so a button that is itself a list item matches.
bool isDescendantOf(const Node* node, const Node* ancestor) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

}  // namespace

// --- creation -------------------------------------------------------------------

VortSliderNew* VortSliderNew::create(float x, float y, float width, float height, float itemMargin,
                                     IVortSliderListener* listener, int id, float edgePadding) {
    auto* slider = new VortSliderNew(x, y, width, height, itemMargin, listener, id, edgePadding);
    slider->autorelease();
    return slider;
}

VortSliderNew::VortSliderNew(float x, float y, float width, float height, float itemMargin,
                             IVortSliderListener* listener, int id, float edgePadding)
    : VortSliderBase(x, y, width, height, itemMargin, listener, id), mEdgePadding(edgePadding) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    mContentNode->setAnchorPoint(Vec2(0.5f, 0.5f));
    mContentNode->setContentSize(Size());
    mContentNode->setPosition(width / 2.f, height / 2.f);
    // The content node starts in the middle, and this x stays the reference for all scroll
    // positions.
    mTargetPosition = mContentNode->getPosition();
    // Without this update() would not run and the automatic slide would never count down.
    scheduleUpdate();
}

VortSliderNew::~VortSliderNew() = default;

// --- items ------------------------------------------------------------------------

void VortSliderNew::addListNode(Node* node, bool scaleToFit) {
    if (!node) {
        ENGINE_ASSERT(false, "VortSliderNew::addListNode: node is NULL");
        return;
    }
    // List positions are treated as item centres, so plain nodes are anchored in the middle;
    // buttons keep the anchor they have.
    if (!dynamic_cast<VortButton*>(node)) node->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (scaleToFit) VUU::scaleNode(this, node, 100.f, 1.f - 2.f * mEdgePadding);
    mContentNode->addChild(node);
    // Taken after the optional scaling, because this width decides where the next item goes.
    const float w = VUU::getWTotal(node);
    mNextPosition = std::max(mNextPosition, mItemMargin);
    node->setPosition(mNextPosition, mEdgePadding * VUU::getHTotal(this));
    auto item = std::make_unique<SliderNode>();
    item->node = node;
    item->position = Vec2(mNextPosition, 0.f);
    item->scale = Size(node->getScaleX(), node->getScaleY());
    item->width = w;
    mNodes.push_back(std::move(item));
    // With a margin of 10 and widths of 100, an item at 10 is followed by items at 120 and 230.
    mNextPosition += w + mItemMargin;
    // The first item is centred at once, so a list with items has a current one from the start.
    if (mNodes.size() == 1) moveToIndex(0, -1.f);
}

void VortSliderNew::removeIndex(int index) {
    if (index < 0 || index >= getItemCount()) {
        ENGINE_ASSERT(false, "Invalid index in VortSliderNew::removeIndex, ignoring remove call");
        return;
    }
    SliderNode* item = mNodes[static_cast<size_t>(index)].get();
    if (!item->node) {
        ENGINE_ASSERT(false, "VortSliderNew::removeIndex, nodeToRemove->actualNode == NULL, ignoring remove call");
        return;
    }
    // Moving to the previous item first keeps mCurrentNode pointing at a record that stays. After
    // this line the removed item can be the current one only at index 0.
    if (item == mCurrentNode && index != 0) moveToIndex(index - 1, -1.f);
    const bool removedCurrent = item == mCurrentNode;
    // Buttons inside the item are unregistered before it leaves, otherwise the slider would go on
    // retaining them and offering them touches.
    removeSliderButtons_Recursive(item->node.get());

    // Keep the removed record until the gap is closed: the items after it
    // take the places of the ones before them.
    std::unique_ptr<SliderNode> removed = std::move(mNodes[static_cast<size_t>(index)]);
    mNodes.erase(mNodes.begin() + index);
    mContentNode->removeChild(removed->node.get(), true);
    Vec2 listPos = removed->position;
    Vec2 nodePos = removed->node->getPosition();
    // Each later item takes the place its predecessor had. With items at 10, 120 and 230, removing
    // the second moves the third to 120.
    for (size_t i = static_cast<size_t>(index); i < mNodes.size(); ++i) {
        SliderNode* next = mNodes[i].get();
        const Vec2 ownListPos = next->position;
        const Vec2 ownNodePos = next->node->getPosition();
        next->position = listPos;
        next->node->setPosition(nodePos);
        listPos = ownListPos;
        nodePos = ownNodePos;
    }
    // For that example the next free place falls from 340 to 340 - (100 + 10) = 230. It never
    // drops below the margin.
    mNextPosition = std::max(mItemMargin, mNextPosition - (removed->width + mItemMargin));
    // The record is destroyed when this function returns, so the pointer to it has to go.
    if (removedCurrent) mCurrentNode = nullptr;

    // Removing the first item centres the new first one, whichever was centred before; on an
    // emptied list moveToIndex does nothing.
    if (index == 0) {
        moveToIndex(0, -1.f);
    } else if (mCurrentNode && indexOf(mCurrentNode) > index - 1) {
        // The centred item came after the removed one and moved up by its
        // place: keep it centred.
        moveToIndex(indexOf(mCurrentNode), -1.f);
    }
}

bool VortSliderNew::removeNode(Node* node) {
    for (size_t i = 0; i < mNodes.size(); ++i) {
        if (mNodes[i]->node.get() == node) {
            removeIndex(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

void VortSliderNew::removeButtonFromSlider(VortButton* button) {
    if (!button) return;
    // The slider and the content node may hold the last references, and the button is still used
    // after the first of them is dropped.
    engine::RefPtr<VortButton> keep(button);
    removeButtonReference(button);
    // A button that is itself a list item goes through removeIndex, which closes the gap. One
    // nested inside an item is only detached from its parent, and the list keeps its layout.
    if (!removeNode(button)) button->removeFromParentAndCleanup(true);
}

void VortSliderNew::removeSliderButtons_Recursive(Node* node) {
    if (!node) {
        ENGINE_ASSERT(false, "Invalid node in removeSliderButtons_Recursive! node is NULL.");
        return;
    }
    if (auto* button = dynamic_cast<VortButton*>(node)) removeButtonReference(button);
    for (Node* child : node->getChildren()) removeSliderButtons_Recursive(child);
}

// --- moving -------------------------------------------------------------------------

void VortSliderNew::runContentMove(float dx, float duration, bool elastic) {
    // The elastic ease overshoots the goal and swings back; the other one just slows down towards
    // it. Both end exactly `dx` away from the start.
    engine::ActionInterval* move = engine::MoveBy::create(duration, Vec2(dx, 0.f));
    mContentNode->runAction(elastic ? static_cast<engine::ActionInterval*>(engine::EaseElasticOut::create(move, 0.5f))
                                    : static_cast<engine::ActionInterval*>(engine::EaseOut::create(move, 2.f)));
}

// Centres the item, jumping there when `duration` is zero or negative and gliding otherwise. An
// index outside the list is clamped to its first or last item.
void VortSliderNew::moveToIndex(int index, float duration) {
    if (mNodes.empty()) return;
    index = std::clamp(index, 0, getItemCount() - 1);
    SliderNode* item = mNodes[static_cast<size_t>(index)].get();
    // A move that is still running would add its remaining way to this one.
    mContentNode->stopAllActions();
    const float target = getScrollPositionOfNode(item);
    if (duration > 0.f)
        mContentNode->runAction(engine::MoveBy::create(duration, Vec2(target - getCurrentSlidePos(), 0.f)));
    else
        setCurrentSlidePos(target);
    // Set when the move starts, so getCurrentIndex already names the destination during the glide.
    mCurrentNode = item;
}

void VortSliderNew::makeSureSliderItemIsVisible(Node* node) {
    // Climbs from any nested node to the direct child of the content node, which is the level the
    // list records. A node outside this slider ends at null and is ignored.
    Node* itemNode = node;
    while (itemNode && itemNode->getParent() != mContentNode) itemNode = itemNode->getParent();
    if (!itemNode) return;
    for (size_t i = 0; i < mNodes.size(); ++i) {
        if (mNodes[i]->node.get() != itemNode) continue;
        // The current item is left alone, since it is centred or already on its way there.
        if (mNodes[i].get() != mCurrentNode) moveToIndex(static_cast<int>(i), kShowItemSeconds);
        return;
    }
}

void VortSliderNew::moveList(float delta) {
    const float move = delta * mMoveRatio;
    setCurrentSlidePos(getCurrentSlidePos() + move);
    mAccumulatedMove += move;
    // Only the latest step is kept; it becomes the speed of the fling in onTouchEnded.
    mLastMove = move;
}

// Brings the list to rest on an item. A noticeable momentum restricts the choice to items lying in
// its direction, so a flick moves on rather than back.
void VortSliderNew::glideToNearest(float momentum, bool elastic) {
    SliderNode* target = getNearestNode(momentum, std::fabs(momentum) > kNoMomentum);
    if (!target) return;
    // MoveBy is relative, so the rest of an older glide would be added to this one.
    mContentNode->stopAllActions();
    runContentMove(getScrollPositionOfNode(target) - getCurrentSlidePos(), GLIDE_SECONDS, elastic);
    mCurrentNode = target;
    // The listener hears of the slide as it starts: the current item is already the new one, while
    // the list still stands at its old place.
    if (mListener) mListener->VortSliderSlided(this);
}

// --- settings -------------------------------------------------------------------------

void VortSliderNew::setAutomaticSlideEnabled(float interval, float duration) {
    // Zero or a negative interval is stored as -1, which update() takes as switched off.
    mAutomaticSlideInterval = interval > 0.f ? interval : -1.f;
    mAutomaticSlideCountdown = mAutomaticSlideInterval;
    mAutomaticSlideDuration = duration;
}

void VortSliderNew::set3Deffect(bool on, float angle, float divisor) {
    m3DAngle = angle;
    m3DDivisor = divisor;
    if (on) engine::log("VortSliderNew: the 3D look is not available, the slider stays flat");
}

// --- queries --------------------------------------------------------------------------

Node* VortSliderNew::getNodeAt(int index) const {
    const SliderNode* item = getSliderNodeAt(index);
    return item ? item->node.get() : nullptr;
}

const SliderNode* VortSliderNew::getSliderNodeAt(int index) const {
    if (index < 0 || index >= getItemCount()) return nullptr;
    return mNodes[static_cast<size_t>(index)].get();
}

Node* VortSliderNew::getCurrentCenterNode() const { return mCurrentNode ? mCurrentNode->node.get() : nullptr; }

int VortSliderNew::getCurrentIndex() const {
    const int i = mCurrentNode ? indexOf(mCurrentNode) : -1;
    // No current item also reads as index 0, as it does while a finger drags the list.
    return i < 0 ? 0 : i;
}

int VortSliderNew::indexOf(const SliderNode* item) const {
    for (size_t i = 0; i < mNodes.size(); ++i)
        if (mNodes[i].get() == item) return static_cast<int>(i);
    return -1;
}

float VortSliderNew::getCurrentSlidePos() const { return mContentNode->getPositionX(); }

void VortSliderNew::setCurrentSlidePos(float x) { mContentNode->setPositionX(x); }

float VortSliderNew::getScrollPositionOfNode(const SliderNode* item) const {
    // With the middle at 300, an item at list position 120 is centred when the content node stands
    // at 180. Later items therefore have smaller scroll positions.
    return item ? mTargetPosition.x - item->position.x : mTargetPosition.x;
}

float VortSliderNew::getDistanceFromCenter(const SliderNode* item) const {
    return std::fabs(getScrollPositionOfNode(item) - getCurrentSlidePos());
}

bool VortSliderNew::isCurrentNodeActive(float limit) const {
    return mCurrentNode && getDistanceFromCenter(mCurrentNode) < limit;
}

// This is the scroll position of list position 0. A first item placed at a margin of 10 rests 10
// below it.
float VortSliderNew::getCurrentMaxPos() const { return mTargetPosition.x; }

// The last item lies farthest along the list, so its scroll position is the lowest.
float VortSliderNew::getCurrentMinPos() const {
    return mNodes.empty() ? mTargetPosition.x : getScrollPositionOfNode(mNodes.back().get());
}

// Finds the item whose scroll position is closest to where the momentum would carry the list. With
// scroll positions 290, 180 and 70, the list at 290 and momentum -40, the end is 250.
// Unrestricted, index 0 wins with a distance of 40 against 70; restricted to the direction of
// movement, index 0 drops out and index 1 wins.
int VortSliderNew::getNearestNodeIndex(float momentum, bool sameDirectionOnly) const {
    if (mNodes.empty()) {
        ENGINE_ASSERT(false, "FAILED IN FINDING NEARESTNODE");
        return 0;
    }
    const float m = std::clamp(momentum, -kMaxMomentum, kMaxMomentum);
    const float x = getCurrentSlidePos();
    const float end = x + m;
    auto search = [&](bool restrict) {
        int best = -1;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < mNodes.size(); ++i) {
            const float s = getScrollPositionOfNode(mNodes[i].get());
            // The comparison is strict, so the item the list rests on exactly is left out too.
            // Zero momentum excludes nothing.
            if (restrict && ((m > 0.f && !(s > x)) || (m < 0.f && !(s < x)))) continue;
            const float d = std::fabs(s - end);
            // On equal distances the earlier item stays chosen.
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        return best;
    };
    int best = search(sameDirectionOnly);
    // Past the last item nothing lies in that direction, so the search is repeated without the
    // restriction and the list springs back to the end item.
    if (best < 0) best = search(false);
    return best < 0 ? 0 : best;
}

SliderNode* VortSliderNew::getNearestNode(float momentum, bool sameDirectionOnly) const {
    if (mNodes.empty()) return nullptr;
    return mNodes[static_cast<size_t>(getNearestNodeIndex(momentum, sameDirectionOnly))].get();
}

Node* VortSliderNew::getNodeInPosOrNull(engine::Touch* touch) const {
    if (!touch) return nullptr;
    for (const auto& item : mNodes) {
        Node* n = item->node.get();
        // The point is relative to the item's anchor and in its own units, so the rectangle is
        // centred on zero and the item's scale needs no extra handling. Where items overlap, the
        // first in the list wins.
        const Vec2 p = n->convertToNodeSpaceAR(touch->getLocation());
        const Size& cs = n->getContentSize();
        if (engine::Rect(-cs.width / 2.f, -cs.height / 2.f, cs.width, cs.height).containsPoint(p)) return n;
    }
    return nullptr;
}

// --- touches ---------------------------------------------------------------------------

bool VortSliderNew::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!touchMayBegin(touch)) return false;

    // Remembered before it is cleared, because the choice of button below may depend on which item
    // was centred.
    SliderNode* previous = mCurrentNode;
    mCurrentNode = nullptr;
    resetAutomaticSlideCountdown();
    takeTouch();

    // The last registered button under the finger takes the touch. When the
    // items align to the centre only the centred item's buttons count.
    const bool onlyCentred = mAlignToTarget || mThreeD;
    for (auto& b : mButtons) {
        VortButton* button = b.get();
        // A registered button that is not on the running stage cannot take the touch.
        if (!button->isRunning() || !button->touchInside(touch)) continue;
        if (onlyCentred && (!previous || !isDescendantOf(button, previous->node.get()))) continue;
        mTouchedButton = button;
    }
    if (mTouchedButton) mTouchedButton->setTouchDownFromSlider();
    return true;
}

void VortSliderNew::onTouchMoved(engine::Touch* touch, engine::Event*) {
    // mTouching turns false once the finger has left the slider, so coming back in does not resume
    // the drag.
    if (!acceptsTouch() || !mTouching) return;
    resetAutomaticSlideCountdown();
    if (!touchInside(touch)) {
        releaseTouch(touch);
        return;
    }
    // In the slider's own units: a slider laid out inside a scaled node (a
    // dialog built while it grows open) still follows the finger.
    moveList(convertToNodeSpace(touch->getLocation()).x - convertToNodeSpace(touch->getPreviousLocation()).x);
    // Follows moveList because it compares the distance added there with the tap limit.
    cancelButtonIfDragged(touch);
}

void VortSliderNew::onTouchEnded(engine::Touch* touch, engine::Event*) {
    // The listener may remove this slider while it is told about the press.
    engine::RefPtr<VortSliderNew> keep(this);
    if (!acceptsTouch()) {
        // The press is refused, but the finger is gone: undo its look.
        releaseTouch(touch);
        return;
    }
    bool buttonHandled = false;
    // A press counts only if the finger never left the slider and lifts inside it.
    if (mTouching && touchInside(touch)) {
        resetAutomaticSlideCountdown();
        buttonHandled = finishTouchedButton(touch, true);
    } else {
        finishTouchedButton(touch, false);
    }
    mTouching = false;
    // The press may have led to the items being removed, so the list is checked after it.
    if (mNodes.empty()) return;

    float momentum = mLastMove * mMoveSpeedAfterTouchEnded * mMoveRatio;
    bool tap = false;
    // The tapped side against the middle, both in the slider's own units.
    const float half = mWidth / 2.f;
    // A short touch that no button took is a tap. The check on `half` keeps the division below
    // from running with a width of about zero.
    if (std::fabs(mAccumulatedMove) < mTapMoveMaxDistance && !buttonHandled && half > kNoMomentum) {
        const float x = convertToNodeSpace(touch->getLocation()).x;
        // A tap left of the middle gives positive momentum, which brings earlier items in. The
        // size depends on the relative distance: at the very edge it is speed / 0.035, about 28.6
        // times the speed, and halfway to the edge half of that.
        momentum =
            (x < half ? 1.f : -1.f) * mMoveSpeedAfterTouchEnded * std::fabs(x - half) / (half * kTapFlingDivisor);
        tap = true;
    }
    const float end = getCurrentSlidePos() + momentum;
    // Only a tap whose fling would run past either end of the list gets the elastic ease; a drag
    // slows down plainly.
    const bool elastic = tap && (end < getCurrentMinPos() || end > getCurrentMaxPos());
    glideToNearest(momentum, elastic);
}

void VortSliderNew::onTouchCancelled(engine::Touch*, engine::Event*) {
    // A cancelled touch is no press; the list still comes to rest on an item.
    engine::RefPtr<VortSliderNew> keep(this);
    releaseTouch(nullptr);
    // Zero momentum picks the item closest to where the list stands now.
    if (!mNodes.empty()) glideToNearest(0.f, false);
}

// --- frame and drawing -------------------------------------------------------------------

void VortSliderNew::update(float dt) {
    if (mNodes.empty()) return;
    // No automatic slide under a resting finger.
    if (mAutomaticSlideInterval > 0.f && !mTouching) {
        mAutomaticSlideCountdown -= dt;
        if (mAutomaticSlideCountdown <= 0.f) {
            // Restarted from the full interval, so a long frame causes one slide and not several.
            mAutomaticSlideCountdown = mAutomaticSlideInterval;
            // Counted from the item nearest to the actual scroll position, not from mCurrentNode.
            // After the last item the list starts again at the first.
            int next = getNearestNodeIndex(0.f, false) + 1;
            if (next >= getItemCount()) next = 0;
            moveToIndex(next, mAutomaticSlideDuration);
        }
    }
}

void VortSliderNew::visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    visitClipped(renderer, parentToWorld, true);
}

// --- debugging -----------------------------------------------------------------------------

void VortSliderNew::setDrawDebugBorderRectangle(bool on) {
    // The base call removes every child with the debug tag, including an earlier dot, so it has to
    // come before the new dot is added.
    VortSliderBase::setDrawDebugBorderRectangle(on);
    if (!on) return;
    if (Node* dot =
            VUU::addSprite(this, "common/testdot.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.03f, 0.03f), 10000)) {
        // Marks the place of the content node at this moment; the dot is a child of the slider and
        // does not scroll along.
        dot->setPosition(mContentNode->getPosition());
        dot->setColor(engine::Color3B(255, 255, 0));
        dot->setTag(TAG_DEBUG);
    }
}

void VortSliderNew::printLogInfo() const {
    engine::log("VortSLIDER NEW, scale: (%f,%f), cs: (%f,%f), totSize( %f,%f )", getScaleX(), getScaleY(),
                getContentSize().width, getContentSize().height, VUU::getWTotal(this), VUU::getHTotal(this));
    engine::log("\t\tslider MAINNODE: scale: (%f,%f), cs: (%f,%f), totSize( %f,%f )", mContentNode->getScaleX(),
                mContentNode->getScaleY(), mContentNode->getContentSize().width, mContentNode->getContentSize().height,
                VUU::getWTotal(mContentNode), VUU::getHTotal(mContentNode));
    for (Node* child : mContentNode->getChildren()) {
        // Buttons print their own details, so the general line below is for the other children.
        if (auto* button = dynamic_cast<VortButton*>(child)) {
            button->printLogInfo();
            continue;
        }
        engine::log("\t\tslider N: scale: (%f,%f), cs: (%f,%f), totSize( %f,%f ), pos (%f,%f)", child->getScaleX(),
                    child->getScaleY(), child->getContentSize().width, child->getContentSize().height,
                    VUU::getWTotal(child), VUU::getHTotal(child), child->getPositionX(), child->getPositionY());
    }
}
