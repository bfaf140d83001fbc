/*
 * Keeps a tree of nodes, composes their transforms and passes lifecycle and drawing down through
 * it. Adding and removing keep the reference count, the parent pointer and the running state in
 * step: a child joining a running parent gets onEnter, one leaving it gets onExit. Child order is
 * settled lazily: changes set mReorderDirty, and sortAllChildren clears it before the children are
 * listed or drawn. Timers and actions are held by the Director's scheduler and action manager
 * under the node's pointer, so the destructor has to remove them there.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/RenderLayer.h"
#include "engine/Scheduler.h"

namespace engine {

namespace {
// Shared by all nodes and raised on each insert or reorder, so siblings with equal z always have
// distinct numbers to sort by.
uint64_t gOrderOfArrival = 1;
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
}  // namespace

Node* Node::create() { return make<Node>(); }

Node::Node() = default;

Node::~Node() {
    Director* d = Director::getInstance();
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getActionManager()->removeAllActionsFromTarget(this);
    for (Node* c : mChildren) {
        // A child may outlive this node if something else retains it, so its parent pointer is
        // cleared before the release.
        c->setParent(nullptr);
        c->release();
    }
    mChildren.clear();
    if (mUserObject) mUserObject->release();
    delete mLayer;
}

// --- geometry -----------------------------------------------------------

void Node::setPosition(const Vec2& p) { mPosition = p; }
void Node::setAnchorPoint(const Vec2& p) { mAnchorPoint = p; }
// An anchor of (0.5, 0.5) on a 200 by 100 node gives (100, 50).
Vec2 Node::getAnchorPointInPoints() const {
    return {mAnchorPoint.x * mContentSize.width, mAnchorPoint.y * mContentSize.height};
}
void Node::ignoreAnchorPointForPosition(bool ignore) { mIgnoreAnchor = ignore; }
void Node::setContentSize(const Size& s) { mContentSize = s; }
void Node::setScale(float s) { mScaleX = mScaleY = s; }
void Node::setScale(float sx, float sy) {
    // Goes through the virtual setters, so a subclass that overrides one of them sees the change.
    setScaleX(sx);
    setScaleY(sy);
}
void Node::setScaleX(float sx) { mScaleX = sx; }
void Node::setScaleY(float sy) { mScaleY = sy; }
float Node::getScale() const {
    if (mScaleX != mScaleY) log("Node::getScale: scaleX (%g) and scaleY (%g) differ", mScaleX, mScaleY);
    return mScaleX;
}
void Node::setRotation(float degrees) { mRotation = degrees; }
void Node::setSkewX(float degrees) { mSkewX = degrees; }
void Node::setSkewY(float degrees) { mSkewY = degrees; }

AffineTransform Node::getNodeToParentTransform() const { return nodeToParent(mRotation); }

// Each concat puts its left side after the steps already in t, so a point is shifted by the
// anchor, skewed, scaled, turned and then moved to the position. With anchor (100, 50), scale 2,
// no turn and position (300, 200), the origin goes to (-100, -50), then (-200, -100), then (100,
// 100). The rotation is a parameter so that visit can ask for the unturned transform.
AffineTransform Node::nodeToParent(float rotation) const {
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 pos = mPosition;
    // Cancels the anchor shift made below, so an unscaled, unskewed and unturned node has its
    // origin exactly at mPosition.
    if (mIgnoreAnchor) pos += anchor;

    AffineTransform t;  // T(-anchor)
    t.tx = -anchor.x;
    t.ty = -anchor.y;
    if (mSkewX != 0.f || mSkewY != 0.f) {
        AffineTransform k;
        k.b = std::tan(mSkewY * kDegToRad);
        k.c = std::tan(mSkewX * kDegToRad);
        t = k.concat(t);
    }
    AffineTransform s;
    s.a = mScaleX;
    s.d = mScaleY;
    t = s.concat(t);
    if (rotation != 0.f) {
        // Negated because positive degrees turn clockwise while y points up: at 90 degrees the
        // point (0, 1) goes to (1, 0).
        float r = -rotation * kDegToRad;
        float cs = std::cos(r), sn = std::sin(r);
        AffineTransform rot;
        rot.a = cs;
        rot.b = sn;
        rot.c = -sn;
        rot.d = cs;
        t = rot.concat(t);
    }
    // As the last step, the move needs no matrix product; adding to tx and ty is the same as
    // concatenating a translation on the left.
    t.tx += pos.x;
    t.ty += pos.y;
    return t;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left because its transform applies after those below it. Nothing
    // is cached, so the cost grows with the node's depth.
    for (const Node* p = mParent; p; p = p->mParent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // With the anchor at (100, 50), the node-space point (120, 60) comes out as (20, 10).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(Rect(0, 0, mContentSize.width, mContentSize.height));
}

// --- look ---------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) { mOpacity = opacity; }
void Node::setColor(const Color3B& color) { mColor = color; }

// The parent's flag decides, not this node's own, and the recursion ends at the first ancestor
// whose parent does not cascade. Division truncates: 128 under a displayed 128 gives 64.
uint8_t Node::getDisplayedOpacity() const {
    unsigned value = mOpacity;
    if (mParent && mParent->mCascadeOpacity) value = value * mParent->getDisplayedOpacity() / 255u;
    return static_cast<uint8_t>(value);
}

Color3B Node::getDisplayedColor() const {
    if (!mParent || !mParent->mCascadeColor) return mColor;
    Color3B p = mParent->getDisplayedColor();
    return Color3B(static_cast<uint8_t>(mColor.r * p.r / 255), static_cast<uint8_t>(mColor.g * p.g / 255),
                   static_cast<uint8_t>(mColor.b * p.b / 255));
}

void Node::setUserObject(Ref* object) {
    // Retained before the old object is released, so setting the same object again cannot destroy
    // it when the node holds the last reference.
    if (object) object->retain();
    if (mUserObject) mUserObject->release();
    mUserObject = object;
}

// --- hierarchy ----------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->mLocalZOrder : 0); }

// The shorter overloads fill in the child's stored z-order and tag and end in the three-argument
// one, which also deals with a null child.
void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->mTag : INVALID_TAG); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    ENGINE_ASSERT(child != nullptr, "Node::addChild: child is null");
    // Each assert is backed by a plain return, so a rejected child leaves the tree untouched even
    // if execution continues past the assert.
    if (!child) return;
    ENGINE_ASSERT(child->mParent == nullptr, "Node::addChild: child already has a parent");
    if (child->mParent) return;
    ENGINE_ASSERT(child != this, "Node::addChild: a node cannot be its own child");
    if (child == this) return;
    // A cycle would make the walks up mParent and the recursive visits endless.
    for (const Node* p = mParent; p; p = p->mParent) {
        if (p == child) {
            ENGINE_ASSERT(false, "Node::addChild: adding an ancestor would make a cycle");
            return;
        }
    }
    insertChild(child, localZOrder);
    child->mTag = tag;
    child->setParent(this);
    // Comes last, when the child is already listed and has its parent, so its onEnter can rely on
    // both.
    if (mRunning) child->onEnter();
}

void Node::insertChild(Node* child, int z) {
    // This is the reference that detachChild, removeAllChildrenWithCleanup or the destructor gives
    // back.
    child->retain();
    child->mLocalZOrder = z;
    child->mOrderOfArrival = gOrderOfArrival++;
    mChildren.push_back(child);
    mReorderDirty = true;
}

// Searches the list as it is stored, without sorting first, so among children sharing a tag the
// answer can depend on whether a sort is pending.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : mChildren)
        if (c->mTag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : mChildren)
        if (c->mName == name) return c;
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
    sortAllChildren();
    return mChildren;
}

// Can be const because the list and the flag are mutable. Removals do not set the flag, since
// erasing an entry leaves the rest in order.
void Node::sortAllChildren() const {
    if (!mReorderDirty) return;
    std::stable_sort(mChildren.begin(), mChildren.end(), [](const Node* a, const Node* b) {
        if (a->mLocalZOrder != b->mLocalZOrder) return a->mLocalZOrder < b->mLocalZOrder;
        return a->mOrderOfArrival < b->mOrderOfArrival;
    });
    mReorderDirty = false;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (mParent) mParent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end()) return;
    detachChild(child, static_cast<size_t>(it - mChildren.begin()), cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    if (mRunning) child->onExit();
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    mChildren.erase(mChildren.begin() + static_cast<std::ptrdiff_t>(index));
    // Last, because it may destroy the child.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* c = getChildByTag(tag);
    if (!c) {
        log("Node::removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // The list is emptied before any callback runs, so an onExit or cleanup that adds or removes
    // children of this node does not disturb the loop. A child added meanwhile lands in the fresh
    // list and stays.
    children.swap(mChildren);
    for (Node* c : children) {
        if (mRunning) c->onExit();
        if (cleanup) c->cleanup();
        c->setParent(nullptr);
        c->release();
    }
}

void Node::setLocalZOrder(int z) {
    if (mParent) {
        // The parent has to do it, since its list must be marked for sorting.
        mParent->reorderChild(this, z);
    } else {
        mLocalZOrder = z;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->mParent != this) return;
    child->mLocalZOrder = localZOrder;
    // A fresh number moves the child behind its siblings of equal z, even when the z passed is the
    // one it already had.
    child->mOrderOfArrival = gOrderOfArrival++;
    mReorderDirty = true;
}

// --- lifecycle ----------------------------------------------------------

void Node::onEnter() {
    // Set before the children are entered: a child added during the loop is then entered by
    // addChild, and the mRunning test below prevents a second onEnter for one already entered.
    mRunning = true;
    resume();
    // Copy: a child may change the list from its own onEnter.
    std::vector<Node*> children = getChildren();
    // Keeps every copied pointer valid if one child's onEnter removes another; the mParent test
    // then skips the removed one.
    for (Node* c : children) c->retain();
    for (Node* c : children) {
        if (c->mParent == this && !c->mRunning) c->onEnter();
        c->release();
    }
}

void Node::onExit() {
    pause();
    // Cleared before the children are told, so a child added from one of their onExit calls is not
    // entered.
    mRunning = false;
    std::vector<Node*> children = getChildren();
    for (Node* c : children) c->retain();
    for (Node* c : children) {
        if (c->mParent == this && c->mRunning) c->onExit();
        c->release();
    }
}

// Drops the per-frame update as well, so a node that is added again afterwards must schedule
// itself anew, as MotionStreak does in onEnter.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    std::vector<Node*> children = mChildren;
    for (Node* c : children) c->retain();
    for (Node* c : children) {
        c->cleanup();
        c->release();
    }
}

// --- scheduling ---------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    // The last argument registers the update as paused while the node is off the stage; resume in
    // onEnter sets it going. schedule and runAction follow the same rule.
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, !mRunning);
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

bool Node::isUpdateScheduled() const { return Director::getInstance()->getScheduler()->isUpdateScheduled(this); }

void Node::update(float) {}

void Node::schedule(const TimerCallback& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(callback, this, interval, repeat, delay, !mRunning, key);
}

void Node::scheduleOnce(const TimerCallback& callback, float delay, const std::string& key) {
    // A repeat of 0 means no further calls after the first.
    schedule(callback, 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllTimersForTarget(this); }

// Acts on this node alone; the children are paused on leaving the stage because onExit recurses
// into them.
void Node::pause() {
    Director::getInstance()->getScheduler()->pauseTarget(this);
    Director::getInstance()->getActionManager()->pauseTarget(this);
}

void Node::resume() {
    Director::getInstance()->getScheduler()->resumeTarget(this);
    Director::getInstance()->getActionManager()->resumeTarget(this);
}

// --- actions ------------------------------------------------------------

Action* Node::runAction(Action* action) {
    ENGINE_ASSERT(action != nullptr, "Node::runAction: action is null");
    if (!action) return nullptr;
    Director::getInstance()->getActionManager()->addAction(action, this, !mRunning);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- drawing ------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Returns before the subtree is reached, so the children of an invisible node are not drawn
    // either.
    if (!mVisible) return;
    if (mLayerWhenTurned && mRotation != 0.f && renderer.drawsTurnedLayers()) {
        // World = turn * unturned world: the turn about the node's pivot, in
        // world space.
        const AffineTransform flat = parentToWorld.concat(nodeToParent(0.f));
        // Multiplying by the inverse of flat leaves only the turn. For a node at (300, 200)
        // rotated by 30 degrees under an identity parent, with its anchor honoured, that is a 30
        // degree turn about (300, 200).
        const AffineTransform turn = parentToWorld.concat(getNodeToParentTransform()).concat(flat.inverse());
        // Kept for later visits, even after the rotation returns to 0, until the option is
        // switched off or the node is destroyed.
        if (!mLayer) mLayer = new RenderLayer();
        mLayer->draw(renderer, turn, [&](Renderer& layer, const AffineTransform& layerWorld) {
            // The subtree gets the unturned transform here; the rotation is left to the turn
            // handed to the layer, or it would count twice.
            visitSubtree(layer, layerWorld.concat(flat));
        });
        return;
    }
    visitSubtree(renderer, parentToWorld.concat(getNodeToParentTransform()));
}

void Node::setDrawnAsLayerWhenTurned(bool on) {
    mLayerWhenTurned = on;
    if (!on) {
        // With the option off, visit no longer uses the layer, so it is freed at once; switching
        // on again makes a new one at the next turned visit.
        delete mLayer;
        mLayer = nullptr;
    }
}

void Node::visitSubtree(Renderer& renderer, const AffineTransform& world) {
    // The loops below depend on this: negative z-orders must be at the front. For z-orders -1, 0
    // and 2, the first loop draws -1, then the node draws itself, and the second loop carries on
    // from the same index with 0 and 2.
    sortAllChildren();
    // A reference, not a retained copy as in onEnter, so a draw that added or removed children
    // here would upset the loops.
    const std::vector<Node*>& children = mChildren;  // drawing never changes the tree
    size_t i = 0;
    for (; i < children.size() && children[i]->mLocalZOrder < 0; ++i) children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children.size(); ++i) children[i]->visit(renderer, world);
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
