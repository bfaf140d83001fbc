// A horizontal carousel whose items are centred in turn.
//
// The slider is a touch layer of its own content size, drawn clipped to its
// width (unlimited across it). All items are children of one content node,
// so scrolling moves only that node. Items are laid out along the content
// node from left to right; "the scroll position" of an item is the content
// node x that puts the item in the slider's centre.
//
// A touch that begins inside the slider (paddings included, see
// VortSliderBase) is claimed and drags the content node. When it ends, the
// list glides (0.5 s) to an item chosen from the release speed: the item
// nearest to where the momentum would carry the list, looking first only in
// the direction of the fling.
// A short tap flings toward the tapped side with a speed that grows with the
// tap's distance from the centre; a tap that would carry the list past
// either end bounces there (elastic ease). The listener hears
// `VortSliderSlided` once per touch end, after the glide has started.
//
// Buttons registered with addButtonReference take their touches from the
// slider: the one under the finger shows its pressed look, a drag longer
// than the tap distance (10 % of the slider's height) or leaving the button
// cancels it, and lifting the finger on it presses it. While items align to
// the centre (the default), only buttons of the centred item react.
//
// Registered buttons and the items' nodes are held (retained) by the slider
// while registered, so a node removed elsewhere never leaves a dangling
// pointer here; a registered button that is no longer on the stage is not
// touched.
//
// The slider is drawn flat: set3Deffect keeps the angle and divisor of a 3D
// look (items orbiting away from the centre) and logs that the slider stays
// flat; no screen asks for that look.
#pragma once

#include <memory>
#include <vector>

#include "framework/VortSliderBase.h"
#include "framework/VortSliderInterface.h"

// One item of the carousel.
struct SliderNode {
    engine::RefPtr<engine::Node> node;
    // The item's place in the content node (x along the list, y 0).
    engine::Vec2 position;
    // The item's scale when it was added.
    engine::Size scale;
    // The item's on-screen width when it was added.
    float width = 0.f;
};

class VortSliderNew : public VortSliderBase, public VortSliderInterface {
public:
    static constexpr float GLIDE_SECONDS = 0.5f;

    // An autoreleased slider at (x, y) (its bottom-left corner) of size
    // (width, height); itemMargin is the gap between items in points,
    // edgePadding a fraction of the height kept free at both edges.
    static VortSliderNew* create(float x, float y, float width, float height, float itemMargin,
                                 IVortSliderListener* listener, int id, float edgePadding);
    ~VortSliderNew() override;

    // --- items ----------------------------------------------------------------
    // Appends `node` (centred anchor unless it is a button); with scaleToFit
    // it is first fitted to the slider's height less the edge paddings. The
    // first item is centred at once.
    void addListNode(engine::Node* node, bool scaleToFit);
    void removeIndex(int index);
    // False when no item has this node.
    bool removeNode(engine::Node* node);
    // Unregisters the button and takes it off its parent.
    void removeButtonFromSlider(VortButton* button);

    // Centres item `index` (clamped): moving over `duration` seconds when it
    // is above 0, at once otherwise.
    void moveToIndex(int index, float duration);
    void makeSureSliderItemIsVisible(engine::Node* node) override;

    // --- settings -------------------------------------------------------------
    void setMoveRatio(float ratio) { mMoveRatio = ratio; }
    void setMoveSpeedAfterTouchEnded(float speed) { mMoveSpeedAfterTouchEnded = speed; }
    void setAlignToTarget(bool on) { mAlignToTarget = on; }
    // Every `interval` seconds (on when above 0) the next item is centred
    // over `duration` seconds, the first again after the last.
    void setAutomaticSlideEnabled(float interval, float duration);
    void setEdgePadding(float padding) { mEdgePadding = padding; }
    void setItemMargin(float margin) { mItemMargin = margin; }
    void set3Deffect(bool on, float angle, float divisor);
    int getId() const { return mId; }

    // --- queries --------------------------------------------------------------
    int getItemCount() const { return static_cast<int>(mNodes.size()); }
    // The item's node, or null outside the list.
    engine::Node* getNodeAt(int index) const;
    const SliderNode* getSliderNodeAt(int index) const;
    engine::Node* getCurrentCenterNode() const;
    // The centred item's index (0 when none).
    int getCurrentIndex() const;
    float getCurrentSlidePos() const;
    void setCurrentSlidePos(float x);
    // The content x that centres the item.
    float getScrollPositionOfNode(const SliderNode* item) const;
    float getDistanceFromCenter(const SliderNode* item) const;
    bool isCurrentNodeActive(float limit) const;
    float getCurrentMaxPos() const;
    float getCurrentMinPos() const;
    // The item nearest to where `momentum` carries the list (see the class
    // comment); 0 with an assertion when the list is empty.
    int getNearestNodeIndex(float momentum, bool sameDirectionOnly) const;
    SliderNode* getNearestNode(float momentum, bool sameDirectionOnly) const;
    engine::Node* getNodeInPosOrNull(engine::Touch* touch) const;

    // --- debugging ------------------------------------------------------------
    // The frame, and a yellow dot on the content node's place.
    void setDrawDebugBorderRectangle(bool on) override;
    void printLogInfo() const;

    // --- engine overrides -----------------------------------------------------
    void update(float dt) override;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

protected:
    VortSliderNew(float x, float y, float width, float height, float itemMargin, IVortSliderListener* listener, int id,
                  float edgePadding);

private:
    void moveList(float delta);
    void resetAutomaticSlideCountdown() { mAutomaticSlideCountdown = mAutomaticSlideInterval; }
    // Glides to the item chosen by `momentum` and tells the listener.
    void glideToNearest(float momentum, bool elastic);
    void removeSliderButtons_Recursive(engine::Node* node);
    void runContentMove(float dx, float duration, bool elastic);
    int indexOf(const SliderNode* item) const;

    float mEdgePadding = 0.f;
    std::vector<std::unique_ptr<SliderNode>> mNodes;
    float mNextPosition = 0.f;
    bool mAlignToTarget = true;
    bool mThreeD = false;
    float mAutomaticSlideCountdown = -1.f;
    float mAutomaticSlideInterval = -1.f;
    float mAutomaticSlideDuration = 1.f;
    engine::Vec2 mTargetPosition;
    SliderNode* mCurrentNode = nullptr;
    float m3DAngle = 40.f;
    float m3DDivisor = 2.f;
    float mMoveRatio = 1.f;
    float mMoveSpeedAfterTouchEnded = 1.f;
};
