// A plain list that scrolls along one axis, with momentum and elastic ends.
//
// Items are stacked on a content node along the axis: left to right from the
// left edge (horizontal), top to bottom from the top edge (vertical). The
// content node's coordinate along the axis is "the slide position"; it stays
// between getCurrentMinPos and getCurrentMaxPos while dragged, and a release
// glides it on by the last move times 35, bouncing back (elastic ease) when
// that would carry it past an end. A list shorter than the slider rests at
// its start. The list is drawn clipped along its axis (unlimited across it).
//
// Buttons registered with addButtonReference take their touches from the
// slider as in VortSliderNew, except that the first registered button under
// the finger takes the touch, whatever item it is on. No listener call
// reports a slide.
#pragma once

#include <vector>

#include "framework/VortSliderBase.h"

namespace SLIDER_DIRECTION {
enum Direction { HORIZONTAL = 0, VERTICAL = 1 };
}

class VortSliderVertical : public VortSliderBase {
public:
    static constexpr float GLIDE_SECONDS = 0.5f;
    static constexpr float RELEASE_MOMENTUM = 35.f;

    // An autoreleased list at (x, y) (its bottom-left corner) of size
    // (width, height), with itemMargin points between items.
    static VortSliderVertical* create(float x, float y, float width, float height, float itemMargin,
                                      IVortSliderListener* listener, int id, SLIDER_DIRECTION::Direction direction);
    ~VortSliderVertical() override;

    // Appends `node`, fitted across the axis to the slider's size.
    void addListNode(engine::Node* node);
    // Puts item `index` (clamped) at the start of the list (at the centre
    // with alignToTarget) at once; `animate` is not used.
    void moveToIndex(int index, bool animate);

    void setAlignToTarget(bool on) { mAlignToTarget = on; }

    const std::vector<engine::RefPtr<engine::Node>>& getItems() const { return mItems; }
    SLIDER_DIRECTION::Direction getDirection() const { return mDirection; }
    float getTotalLength() const { return mTotal; }
    // The content node's x (horizontal) or y (vertical).
    float getCurrentSlidePos() const;
    void setCurrentSlidePos(float pos);
    float getCurrentMinPos() const;
    float getCurrentMaxPos() const;
    // The correction that brings the item nearest to the centre there, for
    // a list about to move by `move` along its axis.
    float getDeltaToNearestCenterPos(float move) const;

    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

protected:
    VortSliderVertical(float x, float y, float width, float height, float itemMargin, IVortSliderListener* listener,
                       int id, SLIDER_DIRECTION::Direction direction);

private:
    bool supportedDirection() const;
    // The limits in the order the list can use them: low <= high (a list
    // shorter than the slider has both at its start).
    void limits(float& low, float& high) const;
    void moveList(float delta);
    // Glides by `move` along the axis, clamped to the limits.
    void settle(float move);

    std::vector<engine::RefPtr<engine::Node>> mItems;
    float mTotal = 0.f;
    SLIDER_DIRECTION::Direction mDirection = SLIDER_DIRECTION::VERTICAL;
    bool mAlignToTarget = false;
};
