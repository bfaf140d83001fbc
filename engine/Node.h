// The scene-graph node.
//
// Geometry (all in points, y up):
//  - the node-to-parent transform is
//      T(position [+ anchorInPoints when the anchor is ignored]) * R(rotation)
//      * S(scaleX, scaleY) * K(skewX, skewY) * T(-anchorInPoints)
//    where anchorInPoints = anchorPoint * contentSize and rotation is in
//    degrees, clockwise;
//  - with the anchor honoured (the default) the anchor point sits at
//    `position`; with `ignoreAnchorPointForPosition(true)` the node's own
//    origin (bottom-left) sits there, while rotation and scale still pivot on
//    the anchor;
//  - the bounding box is the content rectangle (0, 0, w, h) through the
//    node-to-parent transform, in the parent's space.
//
// Children are kept sorted by (local z-order, order of arrival): among equal
// z-orders the child added (or reordered) first comes first. Children with a
// negative z-order draw before their parent, the others after it.
//
// Lifetime: a parent retains its children. Removing a child with clean-up
// stops its actions and timers (recursively); removing it without clean-up
// only takes it off the stage: its actions are paused and continue when it is
// added again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Action;
class RenderLayer;
class Renderer;
class Scheduler;
class ActionManager;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    Node();
    ~Node() override;

    // --- geometry -------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return mPosition; }
    float getPositionX() const { return mPosition.x; }
    float getPositionY() const { return mPosition.y; }
    void setPositionX(float x) { setPosition(Vec2(x, mPosition.y)); }
    void setPositionY(float y) { setPosition(Vec2(mPosition.x, y)); }

    virtual void setAnchorPoint(const Vec2& p);
    const Vec2& getAnchorPoint() const { return mAnchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return mIgnoreAnchor; }

    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return mContentSize; }

    virtual void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    // The uniform scale; when x and y differ this logs and answers scaleX.
    float getScale() const;
    float getScaleX() const { return mScaleX; }
    float getScaleY() const { return mScaleY; }

    virtual void setRotation(float degrees);
    float getRotation() const { return mRotation; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return mSkewX; }
    float getSkewY() const { return mSkewY; }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    // World space is the space of the root of this node's tree (the scene).
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Same, relative to the anchor point instead of the node's origin.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Rect getBoundingBox() const;

    // --- look -----------------------------------------------------------
    virtual void setVisible(bool v) { mVisible = v; }
    bool isVisible() const { return mVisible; }

    // Opacity and colour. Every node stores them; `getDisplayed*` combine them
    // with the parent's displayed values when the parent cascades them
    // (cascading is off by default).
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return mOpacity; }
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return mColor; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool on) { mCascadeOpacity = on; }
    bool isCascadeOpacityEnabled() const { return mCascadeOpacity; }
    void setCascadeColorEnabled(bool on) { mCascadeColor = on; }
    bool isCascadeColorEnabled() const { return mCascadeColor; }
    // True for nodes whose drawing uses opacity and colour (sprites, labels,
    // colour layers). Helpers that fade "every child that supports it" ask this.
    virtual bool isRGBAProtocol() const { return false; }

    // --- identity -------------------------------------------------------
    void setTag(int tag) { mTag = tag; }
    int getTag() const { return mTag; }
    void setName(const std::string& name) { mName = name; }
    const std::string& getName() const { return mName; }
    // An optional object kept alive by the node.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return mUserObject; }

    // --- hierarchy ------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Sorted by (z-order, order of arrival).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return mChildren.size(); }
    Node* getParent() const { return mParent; }

    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return mLocalZOrder; }
    virtual void reorderChild(Node* child, int localZOrder);
    uint64_t getOrderOfArrival() const { return mOrderOfArrival; }
    void sortAllChildren() const;

    // --- lifecycle ------------------------------------------------------
    // onEnter: the node joined a running scene; onExit: it left it. Both
    // recurse into the children (subclasses must call the base).
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and timers of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return mRunning; }

    // --- scheduling -----------------------------------------------------
    // Per-frame update: lower priority runs first; equal priorities run in
    // the order they were scheduled.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    virtual void update(float dt);

    using TimerCallback = std::function<void(float)>;
    static constexpr unsigned int REPEAT_FOREVER = 0xFFFFFFFEu;
    // Calls `callback` every `interval` seconds (0: every frame), first after
    // `delay` when it is above 0 (otherwise after one interval), then
    // `repeat` more times (REPEAT_FOREVER for no end). Re-scheduling a key
    // updates its interval.
    void schedule(const TimerCallback& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void schedule(const TimerCallback& callback, float interval, const std::string& key) {
        schedule(callback, interval, REPEAT_FOREVER, 0.f, key);
    }
    void scheduleOnce(const TimerCallback& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Pauses / resumes this node's actions, update and timers.
    void pause();
    void resume();

    // --- actions --------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- drawing --------------------------------------------------------
    // Draws children with negative z, then the node, then the others, each in
    // its world transform. Invisible nodes draw nothing.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

    // Drawn as a layer when turned (off by default): while the node's
    // rotation is not 0, its subtree is drawn unturned into a picture of its
    // own, kept from frame to frame and drawn again only where it changed,
    // and that picture is drawn turned, one turned draw in place of one for
    // every picture of the subtree. The layer's pixels are sampled again, so
    // an edge can lie one pixel off from where turning each picture puts it.
    void setDrawnAsLayerWhenTurned(bool on);
    bool isDrawnAsLayerWhenTurned() const { return mLayerWhenTurned; }

protected:
    void setParent(Node* parent) { mParent = parent; }
    // The node-to-parent transform with the rotation given.
    AffineTransform nodeToParent(float rotation) const;
    // Children with negative z, the node, the others, the node drawn with
    // `nodeToWorld`.
    void visitSubtree(Renderer& renderer, const AffineTransform& nodeToWorld);
    void detachChild(Node* child, size_t index, bool cleanup);
    void insertChild(Node* child, int z);

    Vec2 mPosition;
    Vec2 mAnchorPoint;
    Size mContentSize;
    float mScaleX = 1.f;
    float mScaleY = 1.f;
    float mRotation = 0.f;
    float mSkewX = 0.f;
    float mSkewY = 0.f;
    bool mIgnoreAnchor = false;

    bool mVisible = true;
    uint8_t mOpacity = 255;
    Color3B mColor;
    bool mCascadeOpacity = false;
    bool mCascadeColor = false;

    int mTag = INVALID_TAG;
    std::string mName;
    Ref* mUserObject = nullptr;

    Node* mParent = nullptr;
    mutable std::vector<Node*> mChildren;
    mutable bool mReorderDirty = false;
    int mLocalZOrder = 0;
    uint64_t mOrderOfArrival = 0;
    bool mRunning = false;
    bool mLayerWhenTurned = false;
    RenderLayer* mLayer = nullptr;  // owned; made on the first turned visit
};

}  // namespace engine
