/*
 * Runs one link in a chain of screens and dialogs: its place in the chain, how it closes, which
 * input it takes, and gamepad selection among its registered buttons. Most state sits in
 * mVariables, where the closing, removed and childClosedThisFrame flags decide what may still
 * happen in a frame. Touch and back-key handlers ask ignoreEvents() first and then call the
 * subclass hooks. update() clears the frame flag, carries out a deferred close, waits for a close
 * animation, and otherwise steps the gamepad and then the subclass. A screen has to pass through
 * initInternal() before use, because that links the parent, starts updates and gives up the
 * creator's reference.
 */
#include "framework/VortScreenBase.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "framework/MogaNavigation.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortMoga.h"
#include "framework/VortScene.h"
#include "framework/VortScreenBaseVariables.h"
#include "framework/VortSliderInterface.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

bool VortScreenBase::MOGA_BUTTONS_ENABLED_BY_DEFAULT = false;

// Screens that already exist keep their own setting, since the constructor copies the flag;
// setMogaButtonsEnabled changes a single screen.
void VortScreenBase::setMOGA_BUTTONS_ENABLED_BY_DEFAULT(bool on) {
    MOGA_BUTTONS_ENABLED_BY_DEFAULT = on;
    if (on) VortMoga::getInstance();
}

bool configureAcceleration(VortScreenBaseVariables* v, const VortAcceleration& a) {
    if (!v || v->accelerationSamples >= 10) return false;
    v->accelerationSumX += a.x;
    v->accelerationSumY += a.y;
    v->accelerationSumZ += a.z;
    ++v->accelerationSamples;
    // Reached once, because the counter stays at 10 and the guard above turns later readings away;
    // a second division would spoil the mean.
    if (v->accelerationSamples == 10) {
        v->accelerationSumX /= 10.0;
        v->accelerationSumY /= 10.0;
        v->accelerationSumZ /= 10.0;
        v->filteredAcceleration = {v->accelerationSumX, v->accelerationSumY, v->accelerationSumZ, a.timestamp};
    }
    return true;
}

// --- construction ---------------------------------------------------------------

VortScreenBase::VortScreenBase() : mVariables(new VortScreenBaseVariables()) {
    mVariables->mogaButtonsEnabled = MOGA_BUTTONS_ENABLED_BY_DEFAULT;
    const Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(win);
    mContentLayer = Node::create();
    mContentLayer->setContentSize(win);
    mContentLayer->setAnchorPoint(Vec2(0.5f, 0.5f));
    // With the anchor honoured, the position names the centre of the layer, so the open and close
    // animations scale it about its middle.
    mContentLayer->ignoreAnchorPointForPosition(false);
    mContentLayer->setPosition(win.width * 0.5f, win.height * 0.5f);
    mVariables->contentLayer = mContentLayer;
    // Naming the engine's addChild skips this class's overloads and their screen check.
    engine::Layer::addChild(mContentLayer, 0, Node::INVALID_TAG);
}

VortScreenBase::~VortScreenBase() {
    // Balances the retain in addCloseAnimation for a screen that goes away before its animation
    // has finished; update() sets the pointer to null after its own release, so the action is not
    // released twice.
    if (mVariables->closeAnimation) mVariables->closeAnimation->release();
    delete mVariables;
}

// --- chain ------------------------------------------------------------------------

void VortScreenBase::initInternal(VortScreenBase* parent) {
    mVariables->initialised = true;
    mVariables->parentScreen = parent;
    setTouchEnabled(true);
    scheduleUpdate();
    setKeypadEnabled(true);
    // The parent link, touch, updates and back key are set up before the hook, so it can reach its
    // parent or even close the screen again. The screen is not attached to the parent's node yet.
    init_OverrideThis();
    // From here on the node that holds the screen keeps it alive.
    autorelease();
}

void VortScreenBase::initTopmostVortScreen() { initInternal(nullptr); }

bool VortScreenBase::isInitialised() const { return mVariables->initialised; }

// Passes the dialog down the chain until a screen without a child takes it, so a caller may use
// whichever screen it has at hand.
void VortScreenBase::addChildScreen(VortScreenBase* dialog) {
    if (!dialog) {
        ENGINE_ASSERT(false, "VortScreenBase::addChildScreen: no screen given");
        return;
    }
    if (mVariables->childScreen) {
        mVariables->childScreen->addChildScreen(dialog);
        return;
    }
    // Takes the highlight away but keeps activeMogaButton, so that childScreenClosing can give it
    // back when the dialog ends.
    if (mVariables->activeMogaButton) mVariables->activeMogaButton->setMogaSelected_FOR_VORTSCREENBASE(false, 0);
    // The link is set before the dialog is initialised: from here on this screen ignores input,
    // and a further addChildScreen call made during the dialog's init hook is passed on to the
    // dialog.
    mVariables->childScreen = dialog;
    dialog->initInternal(this);
    // A dialog that closed while it was set up is gone already.
    if (dialog->isClosing()) return;
    // The engine's version is called by name because this class's own addChild asserts on screens.
    engine::Layer::addChild(dialog, CHILD_SCREEN_Z_ORDER, CHILD_SCREEN_TAG);
}

// Closing the old dialog clears the child link at once through childScreenClosing, even while its
// close animation still plays, so the new one attaches here unless the old one defers its close.
// The frame flag and a new child are then both set, which is the state in which closeScreen()
// postpones its work.
void VortScreenBase::replaceChildScreen(VortScreenBase* dialog) {
    if (mVariables->childScreen) mVariables->childScreen->closeScreen();
    addChildScreen(dialog);
}

// The two HAX setters change one pointer and nothing else: no node is attached, no flag is set and
// the other end of the link is left as it was. Whoever uses them must set both ends and move the
// node, as closeScreenThisOnly_MoveChildScreensToParentScreen does.
void VortScreenBase::setChildScreenHAX(VortScreenBase* child) { mVariables->childScreen = child; }
void VortScreenBase::setParentScreenHAX(VortScreenBase* parent) { mVariables->parentScreen = parent; }
VortScreenBase* VortScreenBase::getChildScreen() { return mVariables->childScreen; }
VortScreenBase* VortScreenBase::getParentScreen() { return mVariables->parentScreen; }

// Returns this screen itself when it has no child, never null.
VortScreenBase* VortScreenBase::getLastChildInHierarchy() {
    VortScreenBase* s = this;
    while (s->getChildScreen()) s = s->getChildScreen();
    return s;
}

bool VortScreenBase::isClosing() { return mVariables->closing; }

bool VortScreenBase::isClosingThisOrChildScreen() {
    if (mVariables->closing) return true;
    return mVariables->childScreen && mVariables->childScreen->isClosingThisOrChildScreen();
}

// childClosedThisFrame keeps a tap or key press that closed a dialog from also acting on the
// screen beneath it in the same frame; update() clears the flag.
bool VortScreenBase::ignoreEvents() {
    return mVariables->closing || mVariables->childClosedThisFrame || mVariables->childScreen != nullptr ||
           !isTouchEnabled();
}

// --- closing ------------------------------------------------------------------------

void VortScreenBase::closeScreen() {
    // Makes repeated calls harmless, for instance when several touches end outside the content
    // layer together or when a child's close leads back here.
    if (mVariables->closing) return;
    if (mVariables->childScreen && mVariables->childClosedThisFrame) {
        // The dialog was replaced during this frame: closing now would leave
        // the new dialog half set up, so the close happens on the next update
        // instead of being dropped.
        mVariables->closeDeferred = true;
        return;
    }
    // Marked before the child closes, because the child calls back into this screen, and such a
    // callback must find it already closing.
    mVariables->closing = true;
    if (mVariables->childScreen) mVariables->childScreen->closeScreen();
    engine::log("Closing VortScreen");
    closeScreen_OverrideThis_ONLY_IF_NEEDED();
}

void VortScreenBase::closeScreen_OverrideThis_ONLY_IF_NEEDED() {
    // Set again so that a direct call of this hook also leaves the screen marked as closing.
    mVariables->closing = true;
    // The parent hears of the close before the animation starts, so its child link is free and it
    // can take input while this screen is still moving out.
    if (mVariables->parentScreen) mVariables->parentScreen->childScreenClosing();
    if (mVariables->closeAnimation) {
        // The reference taken in addCloseAnimation keeps the action alive after the engine has
        // finished with it, which update() relies on when it asks isDone().
        mContentLayer->runAction(mVariables->closeAnimation);
        return;  // update() removes the screen when the animation is done
    }
    screenClosed_Remove_And_InformParent();
}

// Frees the child link at the start of the child's close; childScreenClosed_OverrideThis follows
// only after the removal. With a gamepad connected, the remembered button is highlighted again,
// and the cooldown makes handleMogaStuff skip its next 20 runs, so a key still held from the
// dialog does not act here straight away.
void VortScreenBase::childScreenClosing() {
    mVariables->childClosedThisFrame = true;
    mVariables->childScreen = nullptr;
    if (mVariables->activeMogaButton && VortMoga::isMogaConnectedStatic()) {
        mVariables->mogaInputCooldown = 20;
        mVariables->activeMogaButton->setMogaSelected_FOR_VORTSCREENBASE(true, 500);
    }
}

void VortScreenBase::screenClosed_Remove_And_InformParent() {
    // Keeps the removal and the parent's hook to a single run, whichever path gets here first.
    if (mVariables->removed) return;
    mVariables->removed = true;
    // The parent's hook may compare or query the closed screen: keep it
    // alive until the frame ends, whoever held it before.
    retain();
    autorelease();
    VortScreenBase* parent = mVariables->parentScreen;
    // A screen without a parent is the topmost one, which the scene keeps track of itself, so the
    // scene has to forget it before the node goes.
    if (!parent) VortScene::forgetTopmostVortScreen(this);
    // Removal comes before the parent's hook, so the hook finds this screen already detached and
    // the child link free, and can open another dialog.
    removeFromParentAndCleanup(true);
    if (parent) parent->childScreenClosed_OverrideThis(this);
}

void VortScreenBase::closeScreenThisOnly_MoveChildScreensToParentScreen() {
    VortScreenBase* child = mVariables->childScreen;
    // With no dialog to hand over this is an ordinary close, including the close animation.
    if (!child) {
        closeScreen();
        return;
    }
    if (mVariables->closing || mVariables->removed) return;
    // Both references last until the method returns. Detaching the child drops the hold its parent
    // node had on it, and without keepChild it could be destroyed before it is attached again.
    engine::RefPtr<VortScreenBase> keepChild(child);
    engine::RefPtr<VortScreenBase> keepThis(this);
    // Read while the child is still attached, so it can go back at the same z-order and with the
    // same tag under its new parent.
    const int childZ = child->getLocalZOrder();
    const int childTag = child->getTag();
    // Off this screen without clean-up: its actions and updates go on once it
    // is attached again.
    engine::Layer::removeChild(child, false);
    // Cut before this screen is marked and removed, so the dialog is no longer part of what
    // closes.
    mVariables->childScreen = nullptr;

    // Sets the flags directly instead of going through closeScreen(): the screen disappears at
    // once, without its close animation and without closeScreen_OverrideThis_ONLY_IF_NEEDED, so
    // extra steps a subclass puts in that hook do not run on this path.
    mVariables->closing = true;
    mVariables->removed = true;
    VortScreenBase* parent = mVariables->parentScreen;
    if (parent) parent->childScreenClosing();
    retain();
    autorelease();
    if (!parent) VortScene::forgetTopmostVortScreen(this);
    removeFromParentAndCleanup(true);
    if (parent) parent->childScreenClosed_OverrideThis(this);

    if (parent) {
        // The dialog is linked in after the parent's hook has run, because childScreenClosing has
        // just set the parent's child link to null; linking earlier would lose it.
        child->setParentScreenHAX(parent);
        parent->setChildScreenHAX(child);
        parent->engine::Layer::addChild(child, childZ, childTag);
    } else {
        // This was the topmost screen: its dialog takes its place.
        child->setParentScreenHAX(nullptr);
        VortScene::addTopmostVortScreen(child, false);
    }
}

// Holds one reference to the action. A new action replaces the old one, null removes it, and
// passing the current one again changes nothing, so the reference count stays balanced.
void VortScreenBase::addCloseAnimation(engine::Action* action) {
    if (action == mVariables->closeAnimation) return;
    if (action) action->retain();
    if (mVariables->closeAnimation) mVariables->closeAnimation->release();
    mVariables->closeAnimation = action;
}

// --- update -------------------------------------------------------------------------

void VortScreenBase::update(float dt) {
    // Cleared first: the parent of a closed dialog takes input again from here on, and the
    // deferred close below is not postponed a second time.
    mVariables->childClosedThisFrame = false;
    if (mVariables->closeDeferred && !mVariables->closing) {
        mVariables->closeDeferred = false;
        closeScreen();
    }
    if (mVariables->closeAnimation && mVariables->closing) {
        // The screen stays in the tree until its close animation has run out; the retained action
        // is asked once per update.
        if (mVariables->closeAnimation->isDone()) {
            // Released and set to null before the removal, so the destructor finds nothing left to
            // release.
            mVariables->closeAnimation->release();
            mVariables->closeAnimation = nullptr;
            screenClosed_Remove_And_InformParent();
        }
        return;
    }
    // Also ends the update in which a deferred close without an animation has just removed the
    // screen, so neither the gamepad step nor the subclass hook runs on it.
    if (mVariables->closing) return;
    handleMogaStuff(dt);
    update_OverrideThis(dt);
}

// --- input --------------------------------------------------------------------------

void VortScreenBase::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    if (ignoreEvents()) return;
    ccTouchesBegan_OverrideThis(touches, event);
    // Restarted after the hook, so time spent in the hook does not count towards the length of the
    // tap.
    if (mVariables->closeOnTouchOutside) mVariables->touchTimer.restartTimer();
}

void VortScreenBase::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    if (ignoreEvents()) return;
    ccTouchesMoved_OverrideThis(touches, event);
}

void VortScreenBase::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    if (ignoreEvents()) return;
    ccTouchesEnded_OverrideThis(touches, event);
    if (!mVariables->closeOnTouchOutside) return;
    // Only a short tap closes: released after 0.3 seconds it goes on to the area test, after 0.5
    // seconds or more it does not.
    if (mVariables->touchTimer.timeElapsedSeconds() >= TOUCH_OUTSIDE_MAX_SECONDS) return;
    const Size cs = mContentLayer->getContentSize();
    // The rectangle starts at (0, 0) because each touch is converted into the layer's own space,
    // which takes account of the layer's position and scale, even in the middle of an opening
    // animation.
    const engine::Rect inside(0.f, 0.f, cs.width, cs.height);
    for (engine::Touch* touch : touches) {
        if (!touch) continue;
        if (!inside.containsPoint(mContentLayer->convertToNodeSpace(touch->getLocation()))) closeScreen();
    }
}

void VortScreenBase::onTouchesCancelled(const std::vector<engine::Touch*>&, engine::Event*) {}

// Serves the device's back key and also the gamepad's Y and B buttons, which handleMogaStuff sends
// here.
void VortScreenBase::keyBackClicked() {
    if (ignoreEvents()) return;
    keyBackClicked_OverrideThis();
}

void VortScreenBase::keyBackClicked_OverrideThis() { closeScreen(); }

void VortScreenBase::didAccelerate(double x, double y, double z, double timestamp) {
    VortAcceleration reading{x, y, z, timestamp};
    // Readings used for calibration end here, so the subclass hook hears nothing until the
    // eleventh.
    if (configureAcceleration(mVariables, reading)) return;
    // After calibration the sum fields hold the mean, so this removes the resting position of the
    // device.
    reading.x -= mVariables->accelerationSumX;
    reading.y -= mVariables->accelerationSumY;
    reading.z -= mVariables->accelerationSumZ;
    VortAcceleration& f = mVariables->filteredAcceleration;
    const double k = mVariables->accelerationFilterFactor;
    // Low-pass filter: each reading closes the fraction k of the gap. With k = 0.1, a filtered
    // value of 0 and a steady reading of 1 give 0.1, then 0.19. A smaller k is smoother but lags
    // more.
    f.x += k * (reading.x - f.x);
    f.y += k * (reading.y - f.y);
    didAccelerate_overrideThis(f);
}

void VortScreenBase::vortButtonPressed(int id) {
    // The built-in close id is dealt with here and never reaches the subclass hook, so a subclass
    // must not use it for a button of its own.
    if (id == CLOSE_BUTTON_ID) {
        closeScreen();
        return;
    }
    vortButtonPressed_OverrideThis(id);
}

// The id plays no part: all buttons of the screen are blocked or free together, following
// ignoreEvents().
bool VortScreenBase::vortButtonPressable(int) { return !ignoreEvents(); }
bool VortScreenBase::vortButtonPressable(int id, engine::Touch*) { return vortButtonPressable(id); }
bool VortScreenBase::VortSliderPressable(int) { return !ignoreEvents(); }

// --- children -------------------------------------------------------------------------

void VortScreenBase::warnIfScreen(Node* child) {
    // A screen added as a plain child would miss initInternal and the chain links. A null child
    // passes the cast unnoticed, so null has to be dealt with by the callers.
    if (dynamic_cast<VortScreenBase*>(child))
        ENGINE_ASSERT(false,
                      "You are trying to add a VortScreenBase* as a child to another VortScreenBase, normally you "
                      "should use ->AddChildScreen( ) instead!");
}

void VortScreenBase::addChild(Node* child) {
    warnIfScreen(child);
    // Must come before the next line, which reads the z-order and tag from the child.
    if (!child) return;
    engine::Layer::addChild(child, child->getLocalZOrder(), child->getTag());
}

void VortScreenBase::addChild(Node* child, int localZOrder) {
    warnIfScreen(child);
    if (!child) return;
    engine::Layer::addChild(child, localZOrder, child->getTag());
}

void VortScreenBase::addChild(Node* child, int localZOrder, int tag) {
    warnIfScreen(child);
    engine::Layer::addChild(child, localZOrder, tag);
}

// Hands the node back so that creating and adding can share one expression; null is not added and
// comes back as null.
Node* VortScreenBase::addContentChild(Node* node) {
    if (node) mContentLayer->addChild(node);
    return node;
}

Node* VortScreenBase::addContentChild(Node* node, int z) {
    if (node) mContentLayer->addChild(node, z);
    return node;
}

Node* VortScreenBase::addContentChild(Node* node, int z, int tag) {
    if (node) mContentLayer->addChild(node, z, tag);
    return node;
}

void VortScreenBase::setContentLayerPosAndSize(const Vec2& pos, const Size& size) {
    setContentLayerSize(size);
    setContentLayerPos(pos);
}

void VortScreenBase::setContentLayerSize(const Size& size) {
    const Size win = engine::Director::getInstance()->getWinSize();
    // Fractions of the window, not of the current size: on an 800 x 600 window, (0.5, 0.25) gives
    // 400 x 150, and calling it again with the same values changes nothing.
    mContentLayer->setContentSize(Size(win.width * size.width, win.height * size.height));
}

void VortScreenBase::setContentLayerPos(const Vec2& pos) {
    const Size win = engine::Director::getInstance()->getWinSize();
    // Places the layer's centre, so (0.5, 0.5) is the middle of the window whatever the layer's
    // size.
    mContentLayer->setPosition(win.width * pos.x, win.height * pos.y);
}

// Pressing the button closes the screen only with the default id; another id goes to
// vortButtonPressed_OverrideThis, which then has to do the closing.
VortButton* VortScreenBase::addCloseScreenButton(Node* parent, const Vec2& pos, const Vec2& anchor, const char* image,
                                                 int id) {
    return VUU::addVortButton(parent, image, nullptr, this, id, pos, anchor, Size(0.1f, 0.1f), 1, false);
}

void VortScreenBase::setCloseScreenOnTouchOutsideArea(bool on) { mVariables->closeOnTouchOutside = on; }
bool VortScreenBase::getCloseScreenOnTouchOutsideArea() const { return mVariables->closeOnTouchOutside; }

// --- open and close animations ----------------------------------------------------------

namespace {
engine::ActionInterval* eased(engine::ActionInterval* a) { return engine::EaseInOut::create(a, 2.f); }
}  // namespace

// Reads the layer's present scale and position as the place to end up, so the layer has to be laid
// out before this call.
void VortScreenBase::setOpenAndCloseAnimation_growFromNode(Node* source) {
    Node* layer = mContentLayer;
    const float sx = layer->getScaleX();
    const float sy = layer->getScaleY();
    const Vec2 target = layer->getPosition();

    Vec2 start(0.5f, 0.5f);
    float startX = 0.1f * sx;
    float startY = 0.1f * sy;
    if (source) {
        // A node's position is relative to its own parent, so it is converted to world space to
        // give a point the layer can start from.
        start = source->getParent() ? source->getParent()->convertToWorldSpace(source->getPosition())
                                    : source->getPosition();
        const float layerW = VUU::getWTotal(layer);
        const float layerH = VUU::getHTotal(layer);
        // Avoids dividing by a size near zero; the start scale then stays at a tenth of the final
        // one.
        if (layerW > 1e-4f && layerH > 1e-4f) {
            // Gives the layer the source's size at the start: a source 80 wide and a layer 800
            // wide begin at scale 0.1.
            startX = VUU::getWTotal(source) / layerW;
            startY = VUU::getHTotal(source) / layerH;
        }
    }
    layer->setPosition(start);
    layer->setScale(startX, startY);
    // Growing and moving run side by side: 0.15 seconds up to 105 percent of the final scale while
    // the layer travels to its place, then 0.05 seconds to settle back.
    layer->runAction(engine::Spawn::create(
        engine::Sequence::create(eased(engine::ScaleTo::create(0.15f, 1.05f * sx, 1.05f * sy)),
                                 eased(engine::ScaleTo::create(0.05f, sx, sy))),
        eased(engine::MoveTo::create(0.15f, target))));
    // Uses the start point found when opening, so the layer shrinks towards that spot even if the
    // source has moved since. It stops at scale 0.01, and update() then removes the screen.
    addCloseAnimation(engine::Spawn::create(eased(engine::ScaleTo::create(0.15f, 0.01f)),
                                            eased(engine::MoveTo::create(0.15f, start))));
}

void VortScreenBase::setOpenAndCloseAnimation_dropFromTopOfScreen(float duration, bool noCloseAnimation) {
    Node* layer = mContentLayer;
    const float h = engine::Director::getInstance()->getWinSize().height;
    const float x = layer->getPositionX();
    layer->setPositionY(layer->getPositionY() + h);
    // Falls slightly past the middle and comes back up: with a window height of 600 it goes to 270
    // and then to 300. The layer ends at half the window height whatever vertical position it had
    // before. duration is a factor, so 1 means 0.15 + 0.05 seconds.
    layer->runAction(engine::Sequence::create(eased(engine::MoveTo::create(0.15f * duration, Vec2(x, 0.45f * h))),
                                              eased(engine::MoveTo::create(0.05f * duration, Vec2(x, 0.5f * h)))));
    if (!noCloseAnimation)
        addCloseAnimation(
            eased(engine::MoveBy::create(0.1f * duration, Vec2(0.f, 1.5f * VUU::getHTotal(layer)))));
}

// --- gamepad navigation -------------------------------------------------------------------
// Only the deepest screen of the chain navigates: a screen with a dialog
// stops at the gates of handleMogaStuff. Key and stick values come from
// VortMoga's default state, which every device without a state of its own
// feeds.

VortScreenBase::UIDirection VortScreenBase::getInverseDir(UIDirection direction) {
    switch (direction) {
        case UIDIRECTION_PREVIOUS: return UIDIRECTION_NEXT;
        case UIDIRECTION_NEXT: return UIDIRECTION_PREVIOUS;
        default: return UIDIRECTION_NONE;
    }
}

void VortScreenBase::handleMogaStuff(float dt) {
    VortScreenBaseVariables& v = *mVariables;
    // Counts updates, not seconds. The press cooldown runs down alongside it, so the two waits
    // overlap instead of adding up.
    if (v.mogaInputCooldown > 0) {
        --v.mogaInputCooldown;
        if (v.mogaPressCooldown > 0) --v.mogaPressCooldown;
        return;
    }
    // An empty list also ends the step before the back buttons are read, so a screen without
    // registered buttons does not react to Y or B here.
    if (isClosingThisOrChildScreen() || v.childScreen || !v.mogaButtonsEnabled ||
        !VortMoga::isMogaConnectedStatic() || getMogaButtons().empty())
        return;

    VortMoga* moga = VortMoga::getInstance();
    const auto up = static_cast<UIDirection>(v.mogaUpDirection);
    const auto left = static_cast<UIDirection>(v.mogaLeftDirection);
    UIDirection direction = UIDIRECTION_NONE;
    UIDirectionType type = UIDIRECTIONTYPE_NONE;
    // The first match wins in the order up, left, down, right, and the sticks count only when the
    // pad is idle; pad up and left together therefore mean up.
    if (moga->buttonPadUp()) {
        direction = up;
        type = UIDIRECTIONTYPE_VERTICAL;
    } else if (moga->buttonPadLeft()) {
        direction = left;
        type = UIDIRECTIONTYPE_HORIZONTAL;
    } else if (moga->buttonPadDown()) {
        direction = getInverseDir(up);
        type = UIDIRECTIONTYPE_VERTICAL;
    } else if (moga->buttonPadRight()) {
        direction = getInverseDir(left);
        type = UIDIRECTIONTYPE_HORIZONTAL;
    } else {
        // The y values are negated because getMogaDirectionFromJoystick expects y to grow upwards.
        // The first stick past the threshold on either axis decides, and the later ones are not
        // looked at.
        const Vec2 sticks[] = {Vec2(moga->getAxisX(), -moga->getAxisY()),
                               Vec2(moga->getAxisZ(), -moga->getAxisRZ()),
                               Vec2(moga->getAxisVORTX(), -moga->getAxisVORTY())};
        for (const Vec2& p : sticks) {
            if (std::fabs(p.x) > MogaNavigation::STICK_THRESHOLD || std::fabs(p.y) > MogaNavigation::STICK_THRESHOLD) {
                direction = getMogaDirectionFromJoystick(p, type);
                break;
            }
        }
    }
    // Asked on every pass, even with no direction. An override that returns true takes over the
    // rest of the step, including the press and back buttons below.
    if (handleMogaMovementManuallyIfNeeded(direction, type)) return;
    // Called with no direction too, so that letting go is remembered and the next push moves at
    // once.
    handleMogaMovement(dt, direction);

    if (v.mogaPressCooldown > 0) {
        --v.mogaPressCooldown;
        return;
    }
    // Read in this order, each taking its press; only the first one down counts.
    const bool press = moga->buttonX(true) || moga->buttonA(true) || moga->buttonSelect(true) ||
                       moga->buttonStart(true) || moga->buttonPadCenter(true);
    if (press) {
        // An override returning true has used up the press itself, so the selected button is not
        // pressed, but the cooldown still applies.
        if (mogaButtonBeforePressed_overrideThis()) {
            v.mogaPressCooldown = MogaNavigation::PRESS_COOLDOWN_FRAMES;
            moga->clearAndroidKeys(VortMoga::NO_DEVICE);
        } else {
            tryToPressActiveMogaButton();
        }
        return;
    }
    if (moga->buttonY(true) || moga->buttonB(true)) {
        v.mogaPressCooldown = MogaNavigation::PRESS_COOLDOWN_FRAMES;
        moga->clearAndroidKeys(VortMoga::NO_DEVICE);
        // Comes last because it may close this screen; the cooldown and the key state are dealt
        // with by then.
        keyBackClicked();
    }
}

VortScreenBase::UIDirection VortScreenBase::getMogaDirectionFromJoystick(const Vec2& point, UIDirectionType& type) {
    const auto up = static_cast<UIDirection>(mVariables->mogaUpDirection);
    const auto left = static_cast<UIDirection>(mVariables->mogaLeftDirection);
    // The larger deflection decides and a tie counts as vertical: (-0.8, 0.3) gives the left
    // direction. A centred stick would come out as the inverse of up, so call this only with a
    // point past the threshold.
    if (std::fabs(point.x) > std::fabs(point.y)) {
        type = UIDIRECTIONTYPE_HORIZONTAL;
        return point.x < 0.f ? left : getInverseDir(left);
    }
    type = UIDIRECTIONTYPE_VERTICAL;
    return point.y > 0.f ? up : getInverseDir(up);
}

void VortScreenBase::handleMogaMovement(float dt, UIDirection direction) {
    VortScreenBaseVariables& v = *mVariables;
    // A held direction waits until the timer runs out and then moves one more step; a changed
    // direction skips the wait.
    if (direction == v.lastMogaDirection && v.mogaRepeatTimer > 0.f) {
        v.mogaRepeatTimer -= dt;
        return;
    }
    v.lastMogaDirection = direction;
    v.mogaRepeatTimer = MogaNavigation::REPEAT_SECONDS;
    if (direction == UIDIRECTION_NONE) return;

    // The old button loses its highlight before the selection moves, since the goto methods change
    // only the pointer and the index.
    if (v.activeMogaButton) v.activeMogaButton->setMogaSelected_FOR_VORTSCREENBASE(false, 0);
    if (direction == UIDIRECTION_PREVIOUS)
        mogaGotoPrevButton();
    else if (direction == UIDIRECTION_NEXT)
        mogaGotoNextButton();
    if (!v.activeMogaButton) return;
    // A button on a slider's page that is not centred: the slider glides
    // there first (the item grid turns its page this way).
    if (VortSliderInterface* slider = v.activeMogaButton->getOwningSliderInterfaceOrNull())
        slider->makeSureSliderItemIsVisible(v.activeMogaButton);
    v.activeMogaButton->setMogaSelected_FOR_VORTSCREENBASE(true, MogaNavigation::SELECTED_Z_ORDER);
}

void VortScreenBase::mogaGotoPrevButton() {
    VortScreenBaseVariables& v = *mVariables;
    std::vector<VortButton*>& buttons = getMogaButtons();
    // With nothing to select, the index is set to a value that depends on the direction, so this
    // method and mogaGotoNextButton leave different starting points for later.
    if (buttons.empty()) {
        v.activeMogaButton = nullptr;
        v.activeMogaIndex = MogaNavigation::EMPTY_PREV_INDEX;
        return;
    }
    // Searches from the stored index, not from the button pointer, so it still works when the
    // active button has just been removed.
    v.activeMogaButton = MogaNavigation::pickButton(buttons, v.activeMogaIndex, false);
    if (v.activeMogaButton) v.activeMogaIndex = v.activeMogaButton->getMogaIndex();
}

void VortScreenBase::mogaGotoNextButton() {
    VortScreenBaseVariables& v = *mVariables;
    std::vector<VortButton*>& buttons = getMogaButtons();
    if (buttons.empty()) {
        v.activeMogaButton = nullptr;
        v.activeMogaIndex = MogaNavigation::EMPTY_NEXT_INDEX;
        return;
    }
    v.activeMogaButton = MogaNavigation::pickButton(buttons, v.activeMogaIndex, true);
    if (v.activeMogaButton) v.activeMogaIndex = v.activeMogaButton->getMogaIndex();
}

void VortScreenBase::tryToPressActiveMogaButton() {
    VortButton* button = mVariables->activeMogaButton;
    if (!button || !button->isPressableFromMoga()) return;
    // The cooldown and key clearing come before the press, because pressing a button can run code
    // that closes this screen or opens a dialog.
    mVariables->mogaPressCooldown = MogaNavigation::PRESS_COOLDOWN_FRAMES;
    VortMoga::getInstance()->clearAndroidKeys(VortMoga::NO_DEVICE);
    button->setTouchDownFromMoga();
    button->setTouchUpFromMoga();
}

void VortScreenBase::setMogaUpDirection(UIDirection direction) { mVariables->mogaUpDirection = direction; }
void VortScreenBase::setMogaLeftDirection(UIDirection direction) { mVariables->mogaLeftDirection = direction; }

std::vector<VortButton*>& VortScreenBase::getMogaButtons() { return mVariables->mogaButtons; }

void VortScreenBase::setNextFreeMogaIndexForButton(VortButton* button) {
    if (!button) return;
    // The scan starts over after each raise, since the new index may match a button already
    // passed. With 1, 3 and 2 registered, a new button with index 1 goes to 2, then 3, then 4,
    // where nothing matches.
    for (bool clash = true; clash;) {
        clash = false;
        for (VortButton* b : mVariables->mogaButtons) {
            if (b == button) break;  // only buttons registered before it
            if (b->getMogaIndex() == button->getMogaIndex()) {
                button->setMogaIndex(button->getMogaIndex() + 1);
                clash = true;
                break;
            }
        }
    }
}

// The list stores bare pointers and retains nothing, so a button has to be taken out again before
// it is destroyed. Adding the same button twice has no effect.
void VortScreenBase::addButtonForMoga(VortButton* button) {
    if (!button) return;
    auto& buttons = mVariables->mogaButtons;
    if (std::find(buttons.begin(), buttons.end(), button) != buttons.end()) return;
    setNextFreeMogaIndexForButton(button);
    buttons.push_back(button);
    // The first button becomes the selection, but only if navigation is on and a gamepad is
    // connected; otherwise setActiveMogaButton leaves none selected.
    if (buttons.size() == 1) setActiveMogaButton(button, false);
}

void VortScreenBase::removeButtonFromMoga(VortButton* button) {
    VortScreenBaseVariables& v = *mVariables;
    // Navigation no longer runs on a closing screen, so the list is left alone and only the active
    // pointer is dropped.
    if (v.closing) {
        if (v.activeMogaButton == button) v.activeMogaButton = nullptr;
        return;
    }
    auto& buttons = v.mogaButtons;
    buttons.erase(std::remove(buttons.begin(), buttons.end(), button), buttons.end());
    if (v.activeMogaButton != button) return;
    // Cleared before a replacement is looked for, so the pointer cannot keep naming the removed
    // button if none is found.
    v.activeMogaButton = nullptr;
    if (v.mogaButtonsEnabled && VortMoga::isMogaConnectedStatic()) {
        // The previous one by index (from the removed button's index), wrapping.
        mogaGotoPrevButton();
        if (v.activeMogaButton)
            v.activeMogaButton->setMogaSelected_FOR_VORTSCREENBASE(true, MogaNavigation::SELECTED_Z_ORDER);
        return;
    }
    v.activeMogaIndex = MogaNavigation::NO_ACTIVE_INDEX;
}

void VortScreenBase::clearAllMogaButtons() {
    engine::log("before clear: %d", static_cast<int>(mVariables->mogaButtons.size()));
    // Drops the selection without telling the active button, which gets no deselect call from
    // here.
    mVariables->mogaButtons.clear();
    mVariables->activeMogaButton = nullptr;
    mVariables->activeMogaIndex = MogaNavigation::NO_ACTIVE_INDEX;
}

void VortScreenBase::setActiveMogaButton(VortButton* button, bool force) {
    VortScreenBaseVariables& v = *mVariables;
    // force overrides this screen's own setting but not the need for a connected gamepad.
    if ((v.mogaButtonsEnabled || force) && VortMoga::isMogaConnectedStatic()) {
        // Deselecting first means that passing the button that is already active leaves it
        // selected.
        if (v.activeMogaButton) v.activeMogaButton->setMogaSelected_FOR_VORTSCREENBASE(false, 0);
        v.activeMogaButton = button;
        v.activeMogaIndex = button ? button->getMogaIndex() : MogaNavigation::NO_ACTIVE_INDEX;
        if (button) button->setMogaSelected_FOR_VORTSCREENBASE(true, MogaNavigation::SELECTED_Z_ORDER);
        return;
    }
    // The index is kept, so a later move starts from the last known place.
    v.activeMogaButton = nullptr;
}

VortButton* VortScreenBase::getCurrentMogaSelectedButton() const { return mVariables->activeMogaButton; }

// Switches only the highlight; which button is active stays the same.
void VortScreenBase::setSelectedButton(bool on) {
    if (mVariables->activeMogaButton)
        mVariables->activeMogaButton->setMogaSelected_FOR_VORTSCREENBASE(on, MogaNavigation::SELECTED_Z_ORDER);
}

void VortScreenBase::setMogaButtonsEnabled(bool on) {
    mVariables->mogaButtonsEnabled = on;
    // The list and the active button survive switching off; switching on again does not bring back
    // the highlight by itself.
    if (!on) setSelectedButton(false);
}

VortButton* VortScreenBase::getTouchedButtonOrNull(engine::Touch* touch, const std::vector<VortButton*>& buttons) {
    VortButton* hit = nullptr;
    for (VortButton* b : buttons)
        if (b && b->touchInside(touch)) hit = b;
    return hit;
}

VortButton* VortScreenBase::getTouchedMogaButtonOrNull(engine::Touch* touch) {
    return getTouchedButtonOrNull(touch, getMogaButtons());
}

bool VortScreenBase::showMogaConnectedIfConnected(const std::string& image, const Vec2& position) {
    if (!VortMoga::isMogaConnectedStatic()) return false;
    return MogaNavigation::showConnectedBanner(this, image, position) != nullptr;
}

bool VortScreenBase::hasMogaDeviceID() const { return VortMoga::hasDeviceID(); }

bool VortScreenBase::isMogaButtonsEnabled() const { return mVariables->mogaButtonsEnabled; }
// Stored without a range check and used as k in didAccelerate: 0 freezes the filtered x and y, 1
// follows each reading directly, and values between them smooth.
void VortScreenBase::setAccelerationAlpha(float alpha) { mVariables->accelerationFilterFactor = alpha; }
float VortScreenBase::getAccelerationAlpha() const { return mVariables->accelerationFilterFactor; }
