/*
 * Keeps a node's registrations with the touch, key pad and accelerometer dispatchers in step with
 * what it has enabled and whether it is on the stage. Setters store the new value first and go to
 * a dispatcher only while the layer is registered or running; otherwise the value waits for
 * onEnter(). mTouchRegistered records whether touches are registered, while the other two inputs
 * rely on their enabled flags. The colour layer adds a size and a tint and draws one quad.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

// --- Layer ---------------------------------------------------------------

Layer* Layer::create() { return make<Layer>(); }

Layer::Layer() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
}

Layer::~Layer() {
    // A registered layer is retained by its dispatchers, so this only matters
    // for a layer that was never reference counted (for example on the stack).
    unregisterTouches();
    // No registered flag exists for these two, so the removals also run for a layer that never
    // added itself.
    KeypadDispatcher::getInstance()->removeDelegate(this);
    Accelerometer::getInstance()->removeDelegate(this);
}

void Layer::onEnter() {
    if (mTouchEnabled) registerTouches();
    if (mKeypadEnabled) KeypadDispatcher::getInstance()->addDelegate(this);
    if (mAccelerometerEnabled) Accelerometer::getInstance()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    unregisterTouches();
    if (mKeypadEnabled) KeypadDispatcher::getInstance()->removeDelegate(this);
    if (mAccelerometerEnabled) Accelerometer::getInstance()->removeDelegate(this);
    Node::onExit();
}

void Layer::registerTouches() {
    if (mTouchRegistered) return;
    TouchDispatcher* d = TouchDispatcher::getInstance();
    if (mTouchMode == Touch::DispatchMode::ONE_BY_ONE)
        d->addTargetedDelegate(this, mTouchPriority, mSwallowsTouches);
    else
        d->addStandardDelegate(this, mTouchPriority);
    mTouchRegistered = true;
}

void Layer::unregisterTouches() {
    if (!mTouchRegistered) return;
    TouchDispatcher* d = TouchDispatcher::getInstance();
    // Both kinds are removed because setTouchMode() has already stored the new mode by now: going
    // from ALL_AT_ONCE to ONE_BY_ONE, a removal chosen by mTouchMode would leave the standard
    // registration behind.
    d->removeTargetedDelegate(this);
    d->removeStandardDelegate(this);
    mTouchRegistered = false;
}

void Layer::reregisterTouches() {
    if (!mTouchRegistered) return;
    unregisterTouches();
    registerTouches();
}

void Layer::setTouchEnabled(bool enabled) {
    if (mTouchEnabled == enabled) return;
    mTouchEnabled = enabled;
    if (!isRunning()) return;
    if (enabled)
        registerTouches();
    else
        unregisterTouches();
}

void Layer::setTouchMode(Touch::DispatchMode mode) {
    if (mTouchMode == mode) return;
    mTouchMode = mode;
    reregisterTouches();
}

void Layer::setTouchPriority(int priority) {
    if (mTouchPriority == priority) return;
    mTouchPriority = priority;
    reregisterTouches();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (mSwallowsTouches == swallows) return;
    mSwallowsTouches = swallows;
    // A standard registration is not given this value, so it is left undisturbed; a later switch
    // to ONE_BY_ONE registers with the stored value.
    if (mTouchMode == Touch::DispatchMode::ONE_BY_ONE) reregisterTouches();
}

bool Layer::onTouchBegan(Touch*, Event*) { return false; }

void Layer::setKeypadEnabled(bool enabled) {
    // This test also keeps a repeated enable on the stage from adding the delegate twice.
    if (mKeypadEnabled == enabled) return;
    mKeypadEnabled = enabled;
    if (!isRunning()) return;
    if (enabled)
        KeypadDispatcher::getInstance()->addDelegate(this);
    else
        KeypadDispatcher::getInstance()->removeDelegate(this);
}

void Layer::setAccelerometerEnabled(bool enabled) {
    if (mAccelerometerEnabled == enabled) return;
    mAccelerometerEnabled = enabled;
    if (!isRunning()) return;
    if (enabled)
        Accelerometer::getInstance()->addDelegate(this);
    else
        Accelerometer::getInstance()->removeDelegate(this);
}

// --- LayerColor ------------------------------------------------------------

LayerColor* LayerColor::create(const Color4B& color) { return make<LayerColor>(color); }

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return make<LayerColor>(color, width, height);
}

// Alpha becomes the node's opacity, apart from the colour: (255, 0, 0, 128) gives colour (255, 0,
// 0) and opacity 128. The size stays the window's, from Layer().
LayerColor::LayerColor(const Color4B& color) {
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
}

LayerColor::LayerColor(const Color4B& color, float width, float height) : LayerColor(color) {
    setContentSize(Size(width, height));
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }

void LayerColor::changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }

void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Color3B c = getDisplayedColor();
    renderer.fillQuad(getContentSize(), nodeToWorld, Color4B(c.r, c.g, c.b, getDisplayedOpacity()));
}

}  // namespace engine
