// Layers: nodes that take input.
//
// A layer fills the window by default (content size = window size, anchor
// (0.5, 0.5) but ignored for positioning, so position (0, 0) puts it at the
// window's bottom-left corner).
//
// Input registration follows the stage: a layer with touches (or the key pad,
// or the accelerometer) enabled registers with the dispatcher when it enters
// the running scene and unregisters when it leaves it; enabling or disabling
// while on the stage registers or unregisters at once. A layer registers
// before its children enter, so among equal touch priorities its children see
// touches first, and on the key pad the parent is called before its children.
//
// Touch modes: ALL_AT_ONCE (the default) registers a standard delegate and
// calls onTouchesBegan/Moved/Ended/Cancelled; ONE_BY_ONE registers a targeted
// delegate and calls onTouchBegan (return true to claim) and then
// onTouchMoved/Ended/Cancelled for claimed touches; it swallows claimed
// touches unless setSwallowsTouches(false). Changing the mode, the priority or
// the swallowing while registered registers the layer again with the new
// settings (touches it had claimed are then no longer routed to it).
#pragma once

#include "engine/Accelerometer.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Node.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

namespace engine {

class Layer : public Node,
              public TargetedTouchDelegate,
              public StandardTouchDelegate,
              public KeypadDelegate,
              public AccelerometerDelegate {
public:
    static Layer* create();
    Layer();
    ~Layer() override;

    void onEnter() override;
    void onExit() override;

    // --- touches ----------------------------------------------------------
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return mTouchEnabled; }
    virtual void setTouchMode(Touch::DispatchMode mode);
    Touch::DispatchMode getTouchMode() const { return mTouchMode; }
    virtual void setTouchPriority(int priority);
    int getTouchPriority() const { return mTouchPriority; }
    // Only used in ONE_BY_ONE mode; default true.
    virtual void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return mSwallowsTouches; }

    // ONE_BY_ONE callbacks; the layer does not claim touches by default.
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override {}
    void onTouchEnded(Touch* touch, Event* event) override {}
    void onTouchCancelled(Touch* touch, Event* event) override {}
    // ALL_AT_ONCE callbacks.
    void onTouchesBegan(const std::vector<Touch*>& touches, Event* event) override {}
    void onTouchesMoved(const std::vector<Touch*>& touches, Event* event) override {}
    void onTouchesEnded(const std::vector<Touch*>& touches, Event* event) override {}
    void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) override {}

    // --- key pad ----------------------------------------------------------
    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return mKeypadEnabled; }
    void keyBackClicked() override {}
    void keyMenuClicked() override {}

    // --- accelerometer ----------------------------------------------------
    virtual void setAccelerometerEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return mAccelerometerEnabled; }
    void didAccelerate(double x, double y, double z, double timestamp) override {}

private:
    void registerTouches();
    void unregisterTouches();
    void reregisterTouches();

    bool mTouchEnabled = false;
    Touch::DispatchMode mTouchMode = Touch::DispatchMode::ALL_AT_ONCE;
    int mTouchPriority = 0;
    bool mSwallowsTouches = true;
    bool mTouchRegistered = false;
    bool mKeypadEnabled = false;
    bool mAccelerometerEnabled = false;
};

// A layer filled with one colour. The colour and opacity are the node's
// (setColor / setOpacity), so they fade and cascade like a sprite's.
class LayerColor : public Layer {
public:
    // Window-sized, or of the given size in points.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    explicit LayerColor(const Color4B& color);
    LayerColor(const Color4B& color, float width, float height);

    bool isRGBAProtocol() const override { return true; }

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    // Fills the content rectangle with the displayed colour and opacity.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
};

}  // namespace engine
