// What the sliders have in common: a touch layer of a fixed size whose items
// sit on one content node, drawn clipped along its sliding axis (unlimited
// across it), with buttons that take their touches from the slider.
//
// A touch step is accepted only while the slider is enabled, it and its
// parent are visible and the listener (when there is one) calls the
// slider's id pressable; a touch begins only when every further ancestor is
// visible too. A touch is inside when it falls on the slider's rectangle
// grown by the touch padding on every side.
//
// Buttons registered with addButtonReference are held (retained) and marked
// as inside a slider while registered. The touched button shows its pressed
// look until finishTouchedButton presses it (the finger lifted on it) or
// undoes the look. Which button a touch takes, how the list moves and where
// it comes to rest are each slider's own.
#pragma once

#include <vector>

#include "engine/Layer.h"

class IVortSliderListener;
class VortButton;

class VortSliderBase : public engine::Layer {
public:
    static constexpr int TAG_DEBUG = 989898934;

    ~VortSliderBase() override;

    void addButtonReference(VortButton* button);
    void removeButtonReference(VortButton* button);

    void setEnabled(bool enabled) { mEnabled = enabled; }
    bool isEnabled() const { return mEnabled; }
    void setCallback(IVortSliderListener* listener) { mListener = listener; }
    void setTapMoveMaxDistance(float distance) { mTapMoveMaxDistance = distance; }
    float getTapMoveMaxDistance() const { return mTapMoveMaxDistance; }
    // Both paddings become (a, b); c and d are not used.
    void setTouchPaddings(float a, float b, float c, float d);
    // A stretched frame over the slider (tagged TAG_DEBUG) while on.
    virtual void setDrawDebugBorderRectangle(bool on);

    engine::Node* getContentNode() const { return mContentNode; }
    VortButton* currentlyTouchedButtonOrNull() const { return mTouchedButton; }
    bool currentlyTouching() const { return mTouching; }
    engine::Vec2 getCenterPos() const;
    engine::Vec2 getPositionOfNodeSoItsInCenterPos() const;

    // Registers for one-by-one touches.
    void onEnter() override;
    // The finger's touch ends with the stage: a touched button loses its
    // pressed look.
    void onExit() override;

    bool touchInside(engine::Touch* touch) const;

protected:
    // At (x, y) with size (width, height), an empty content node added; the
    // tap distance is 10 % of the height. Anchors and the content node's
    // place are the slider's own.
    VortSliderBase(float x, float y, float width, float height, float itemMargin, IVortSliderListener* listener,
                   int id);

    // The gate of every touch step.
    bool acceptsTouch() const;
    // The common start of onTouchBegan: false when the touch is not the
    // slider's (gate, hidden ancestor, outside); the moves of the touch are
    // counted from zero otherwise.
    bool touchMayBegin(engine::Touch* touch);
    // The finger takes the list: a running glide stops, and a button left
    // pressed by an earlier touch loses its look.
    void takeTouch();
    // The finger lets go of the list without a press.
    void releaseTouch(engine::Touch* touch);
    // Undoes the touched button's look once the finger is off it or has
    // dragged farther than a tap.
    void cancelButtonIfDragged(engine::Touch* touch);
    // Ends the finger's part of a touch: the touched button is pressed when
    // `press` and the touch is on it, otherwise its pressed look is undone.
    // True when there was a touched button.
    bool finishTouchedButton(engine::Touch* touch, bool press);
    // Draws the slider clipped along x (alongX) or y.
    void visitClipped(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld, bool alongX);

    IVortSliderListener* mListener = nullptr;
    bool mEnabled = true;
    int mId = -1;
    engine::Vec2 mTouchPaddingA;
    engine::Vec2 mTouchPaddingB;
    bool mTouching = false;
    float mWidth = 0.f;
    float mHeight = 0.f;
    float mItemMargin = 0.f;
    float mTapMoveMaxDistance = 0.f;
    engine::Node* mContentNode = nullptr;
    std::vector<engine::RefPtr<VortButton>> mButtons;
    VortButton* mTouchedButton = nullptr;
    float mAccumulatedMove = 0.f;
    float mLastMove = 0.f;
};
