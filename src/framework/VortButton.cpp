/*
 * Implements a pressable layer with a normal look and an optional selected look, and reports
 * presses to a callback or a listener. Each create goes through initImpl, which resets the state
 * before the listener and callback are stored. Presses come from direct touches, an owning slider
 * or the gamepad; each source adjusts the look through updateSelected and ends in
 * doButtonPressImpl, which runs the handler and then plays the sound. Labels and icons are
 * children of the looks and are found again by tag.
 */
#include "framework/VortButton.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "framework/IVortButtonListener.h"
#include "framework/MogaNavigation.h"
#include "framework/VUU.h"
#include "framework/VortScreenBase.h"
#include "framework/VortSliderNew.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// A null or empty name means no look and gives null, which the node-based init accepts.
engine::Sprite* spriteFromFile(const char* file) {
    if (!file || !*file) return nullptr;
    return engine::Sprite::create(file);
}

// Visits each look and its direct children, not deeper descendants. If both arguments are the same
// node it is visited once, so an action is not started twice on it.
template <class Fn>
void forLooksAndTheirChildren(Node* normal, Node* selected, Fn fn) {
    for (Node* look : {normal, selected == normal ? nullptr : selected}) {
        if (!look) continue;
        fn(look);
        for (Node* child : look->getChildren()) fn(child);
    }
}

}  // namespace

// --- creation -------------------------------------------------------------

VortButton* VortButton::create(const char* normalFile, const char* selectedFile, float x, float y,
                               IVortButtonListener* listener, int id) {
    // The new button starts with one reference. A failed init releases it, which destroys it;
    // otherwise autorelease gives that reference up later, so the caller must add the button to a
    // parent or retain it to keep it.
    auto* b = new VortButton();
    if (!b->init(normalFile, selectedFile, x, y, listener, id)) {
        b->release();
        return nullptr;
    }
    b->autorelease();
    return b;
}

VortButton* VortButton::create(Node* normal, Node* selected, float x, float y, IVortButtonListener* listener,
                               int id) {
    auto* b = new VortButton();
    if (!b->init(normal, selected, x, y, listener, id)) {
        b->release();
        return nullptr;
    }
    b->autorelease();
    return b;
}

VortButton* VortButton::create(Node* normal, Node* selected, float x, float y, const PressCallback& callback,
                               IVortButtonListener* listener, int id) {
    auto* b = new VortButton();
    if (!b->init(normal, selected, x, y, callback, listener, id)) {
        b->release();
        return nullptr;
    }
    b->autorelease();
    return b;
}

VortButton::~VortButton() = default;

bool VortButton::init(const char* normalFile, const char* selectedFile, float x, float y,
                      IVortButtonListener* listener, int id) {
    return init(spriteFromFile(normalFile), spriteFromFile(selectedFile), x, y, listener, id);
}

bool VortButton::init(Node* normal, Node* selected, float x, float y, IVortButtonListener* listener, int id) {
    if (!initImpl(normal, selected, x, y)) return false;
    // Stored after initImpl, which sets the listener to null and the id to -1; the other way round
    // both would be lost.
    mListener = listener;
    mIdentifier = id;
    return true;
}

bool VortButton::init(Node* normal, Node* selected, float x, float y, const PressCallback& callback,
                      IVortButtonListener* listener, int id) {
    if (!init(normal, selected, x, y, listener, id)) return false;
    // Set last for the same reason: the init above clears the callback.
    mPressCallback = callback;
    return true;
}

bool VortButton::initImpl(Node* normal, Node* selected, float x, float y) {
    mTextSize = FONTSIZE::SIZE_UNCHANGED;
    mIdentifier = -1;
    mListener = nullptr;
    mPressCallback = nullptr;
    mOwnSound = -1;
    setPosition(x, y);
    mPressableFromMoga = true;
    mUseSound = true;
    mToggleButton = false;
    mPaddingLeft = mPaddingRight = mPaddingTop = mPaddingBottom = 0.f;
    mInsideSlider = false;
    // A layer ignores its anchor for positioning; a button honours it so that
    // the layout arithmetic treats it like any other node.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.f, 0.f));
    setContentSize(Size());
    // The normal look goes first because setSelectedImage compares against it. When the same node
    // is passed for both, the selected look is not set and the button works as a single look that
    // grows when pressed.
    setNormalImage(normal);
    setSelectedImage(selected);
    scheduleUpdate();
    mPressed = false;
    mSelectedScale = 1.1f;
    mLookScaleX = mLookScaleY = 1.f;
    // Must be true before the updateSelected call at the end, which does nothing for a disabled
    // button and would leave both looks visible.
    mEnabled = true;
    mMogaSelected = false;
    mMogaIndex = MOGA_INDEX_NOT_SET;
    mMogaScale = Size(1.f, 1.f);
    mMogaPosition = Vec2();
    mMogaArrowType = 0;
    mSavedZOrder = -1;
    mAutomaticSelectionZOrder = true;
    // Needed when init runs again with the same node: setNormalImage then returns early, and the
    // size cleared above would stay zero.
    if (mNormal) setContentSize(mNormal->getContentSize());
    updateSelected(false);
    return true;
}

// --- looks and state --------------------------------------------------------

void VortButton::setNormalImage(Node* node) {
    // Setting the current look again must stop here, since going on would add a node that already
    // has a parent and then remove it. With null the old look goes away and the button can no
    // longer be touched.
    if (node == mNormal) return;
    if (node) {
        addChild(node, 0);
        setContentSize(node->getContentSize());
        // A centred anchor at position (0, 0) puts the middle of the look on the button's own
        // origin; touchInside and the debug rectangle rely on that.
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
    }
    if (mNormal) mNormal->removeFromParentAndCleanup(true);
    mNormal = node;
}

void VortButton::setSelectedImage(Node* node) {
    // The normal node is refused as a selected look, because updateSelected hides one while
    // showing the other and a shared node would have to be both.
    if (node == mNormal || node == mSelected) return;
    if (node) {
        addChild(node, 0);
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
    }
    if (mSelected) mSelected->removeFromParentAndCleanup(true);
    mSelected = node;
}

engine::Sprite* VortButton::getNormalImage() const { return dynamic_cast<engine::Sprite*>(mNormal); }

// Changes the state without calling the handler or playing a sound. On a disabled button the state
// is stored but the look does not follow, as updateSelected returns at once.
void VortButton::setToggleState(bool on) {
    mToggleState = on;
    updateSelected(on);
}

void VortButton::setSelectedScale(float scale) {
    mSelectedScale = scale;
    // A separate selected look is rescaled right away; a button with a single look picks the new
    // factor up at its next updateSelected.
    if (mSelected) mSelected->setScale(scale * mLookScaleX, scale * mLookScaleY);
}

void VortButton::setTouchPaddings(float left, float top, float right, float bottom) {
    mPaddingLeft = left;
    mPaddingTop = top;
    mPaddingRight = right;
    mPaddingBottom = bottom;
}

// Reports the button's own sound alone; the default sound is considered by getPressSound. On
// false, sound is set to 0, which must not be taken as a choice.
bool VortButton::tryGetButtonSoundForThisButton(int& sound) const {
    if (mOwnSound < 0) {
        sound = 0;
        return false;
    }
    sound = mOwnSound;
    return true;
}

// Muting comes first, then the button's own sound, then the default. A result of -1 means silence,
// and doButtonPressImpl plays any value from 0 up.
int VortButton::getPressSound() const {
    if (!mUseSound) return -1;
    if (mOwnSound >= 0) return mOwnSound;
    // The default is -1 (none) until start-up sets it, so an unset default
    // never yields a sound.
    if (VUU::isDefaultButtonSoundSet()) return VUU::getDefaultButtonSound();
    return -1;
}

void VortButton::setLookScale(float sx, float sy) {
    mLookScaleX = sx;
    mLookScaleY = sy;
    // Reapplies the look in its current state: a toggle button follows its on/off state, an
    // ordinary one whether it is being pressed.
    updateSelected(mToggleButton ? mToggleState : mPressed);
}

bool VortButton::isVisibleRecursive() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

VortScreenBase* VortButton::getVortScreenBaseFromParentsOrNull() const {
    return VUU::getVortScreenBaseFromParentsOrNull(const_cast<VortButton*>(this));
}

// Walks upwards from the parent, so with nested sliders the innermost one is returned.
VortSliderInterface* VortButton::getOwningSliderInterfaceOrNull() const {
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* slider = dynamic_cast<VortSliderInterface*>(n)) return slider;
    return nullptr;
}

VortSliderNew* VortButton::getOwningSliderOrNull() const {
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* slider = dynamic_cast<VortSliderNew*>(n)) return slider;
    return nullptr;
}

// With two looks, one is shown and the other hidden; with one look, it stays visible and just its
// scale changes. The selected factor multiplies the look scale: 1.1 with a look scale of 0.5 gives
// 0.55. A disabled button keeps the look it had.
void VortButton::updateSelected(bool selected) {
    if (!mEnabled) return;
    const float factor = selected ? mSelectedScale : 1.f;
    if (mSelected) {
        if (mNormal) mNormal->setVisible(!selected);
        mSelected->setVisible(selected);
        // A toggle button's selected look stands for the on state rather than a press, so it is
        // swapped in without being enlarged.
        if (mToggleButton) return;
        mSelected->setScale(factor * mLookScaleX, factor * mLookScaleY);
        return;
    }
    if (!mNormal) return;
    mNormal->setVisible(true);
    mNormal->setScale(factor * mLookScaleX, factor * mLookScaleY);
}

// --- touches ----------------------------------------------------------------

void VortButton::onEnter() {
    // Touches are configured before the base onEnter runs, so the layer enters the scene with
    // touch handling already switched on.
    setTouchMode(engine::Touch::DispatchMode::ONE_BY_ONE);
    setTouchEnabled(true);
    engine::Layer::onEnter();
}

void VortButton::onExit() { engine::Layer::onExit(); }

void VortButton::removeFromParentAndCleanup(bool cleanup) { engine::Layer::removeFromParentAndCleanup(cleanup); }

void VortButton::cleanup() {
    // The screen is found through the parents and told to drop the button while the old index is
    // still in place. A closing screen is left alone. After that the index is marked as cleaned
    // up.
    VortScreenBase* screen = getVortScreenBaseFromParentsOrNull();
    if (screen && !screen->isClosing()) screen->removeButtonFromMoga(this);
    mMogaIndex = MOGA_INDEX_CLEANED_UP;
    engine::Layer::cleanup();
}

bool VortButton::touchInside(engine::Touch* touch) const {
    // Without a normal look the button has no size and cannot be touched.
    if (!touch || !mNormal) return false;
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    const Size& cs = getContentSize();
    // The rectangle is centred on the origin, like the look, and each padding widens its own side.
    // A 100 wide button with a left padding of 10 and no right padding covers x from -60 to 50.
    const engine::Rect r(-cs.width / 2.f - mPaddingLeft, -cs.height / 2.f - mPaddingBottom,
                         cs.width + mPaddingLeft + mPaddingRight, cs.height + mPaddingTop + mPaddingBottom);
    return r.containsPoint(p);
}

// Repeats the checks for the later steps of a touch, since the handler, a timer or the listener
// may have disabled or hidden the button since it began. Here the button and its direct parent are
// checked for visibility, while onTouchBegan checks the whole chain.
bool VortButton::acceptsTouchSteps(engine::Touch* touch) const {
    if (mInsideSlider || !mEnabled) return false;
    Node* parent = getParent();
    if (!parent || !isVisible() || !parent->isVisible()) return false;
    if (mListener && !mListener->vortButtonPressable(mIdentifier, touch)) return false;
    return true;
}

bool VortButton::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // A button inside a slider refuses touches of its own; the slider drives it through the
    // FromSlider methods instead.
    if (mInsideSlider || !mEnabled) return false;
    Node* parent = getParent();
    if (!parent || !isVisible() || !parent->isVisible()) return false;
    for (Node* n = parent->getParent(); n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (!touchInside(touch)) return false;
    if (mListener && !mListener->vortButtonPressable(mIdentifier, touch)) return false;
    // Returning true claims the touch, so the move and end steps follow. The press is remembered
    // for toggle buttons too, though their look waits until the release.
    mPressed = true;
    if (!mToggleButton) updateSelected(true);
    return true;
}

void VortButton::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!acceptsTouchSteps(touch)) return;
    if (mPressed && !touchInside(touch)) {
        // Leaving the area ends the press for good: sliding back in does not set mPressed again,
        // and the release then does nothing.
        mPressed = false;
        if (!mToggleButton) updateSelected(false);
    }
}

void VortButton::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!acceptsTouchSteps(touch)) return;
    if (!mPressed || !touchInside(touch)) return;
    mPressed = false;
    if (mToggleButton) {
        // The state flips before the press is reported, so a handler that reads it sees the new
        // value.
        mToggleState = !mToggleState;
        updateSelected(mToggleState);
    } else {
        updateSelected(false);
    }
    doButtonPressImpl();
}

void VortButton::onTouchCancelled(engine::Touch*, engine::Event*) {}

void VortButton::doButtonPressImpl() {
    if (!mEnabled) return;
    // The listener may close the screen and so remove this button; keep it
    // alive until the frame ends, since callers still touch it afterwards.
    retain();
    autorelease();
    // Picked before the handler runs, so a handler that changes the sound settings affects the
    // next press and not this one.
    const int sound = getPressSound();
    if (mPressCallback) {
        // The copy keeps the running callback alive if the handler replaces or clears
        // mPressCallback. A callback takes the place of the listener's vortButtonPressed; the
        // listener is still asked whether the button may be pressed.
        PressCallback callback = mPressCallback;
        callback(this);
    } else if (mListener) {
        mListener->vortButtonPressed(mIdentifier);
    }
    if (sound >= 0) Audio::playSoundS(sound, 1.f);
}

// --- slider and gamepad -------------------------------------------------------

void VortButton::setTouchDownFromSlider() {
    // The slider owns the touch, so mPressed is left alone and just the look changes.
    if (!mToggleButton) updateSelected(true);
}

void VortButton::setTouchCancelFromSlider() {
    if (!mToggleButton) updateSelected(false);
}

void VortButton::setTouchUpFromSlider() {
    // Members are used after the handler has run, and the handler may have removed the button, so
    // it is held until the frame ends.
    retain();
    autorelease();
    doButtonPressImpl();
    if (mToggleButton) {
        mToggleState = !mToggleState;
        updateSelected(mToggleState);
    } else {
        updateSelected(false);
    }
}

// Whether the gamepad may press the button: it must allow gamepad use and be enabled, and a
// listener, if there is one, has the final word. No touch is passed, unlike in the touch path.
bool VortButton::isPressableFromMoga() const {
    if (!mPressableFromMoga) return false;
    if (mListener && mEnabled) return mListener->vortButtonPressable(mIdentifier);
    return mEnabled;
}

void VortButton::setTouchDownFromMoga() {
    if (mToggleButton) return;
    mPressed = true;
    updateSelected(true);
}

void VortButton::setTouchUpFromMoga() {
    // The release does not ask for an earlier touch-down: each call counts as a press. The button
    // is held because the handler may remove it.
    retain();
    autorelease();
    if (mToggleButton) {
        mToggleState = !mToggleState;
        updateSelected(mToggleState);
    } else {
        mPressed = false;
        updateSelected(false);
    }
    doButtonPressImpl();
}

// An index set explicitly wins. Otherwise the z-order serves as the index, and the saved one is
// preferred because selection may raise the real one: a button at z 3 that is lifted while
// selected still answers 3.
int VortButton::getMogaIndex() const {
    if (mMogaIndex != MOGA_INDEX_NOT_SET) return mMogaIndex;
    return mSavedZOrder != -1 ? mSavedZOrder : getLocalZOrder();
}

// Acts on a change of state alone, so repeated calls neither stack selection looks nor overwrite
// the saved z-order with the raised one. The z-order must be saved before reorderChild changes it,
// as deselection puts the button back there.
void VortButton::setMogaSelected_FOR_VORTSCREENBASE(bool selected, int zOrder) {
    if (selected && !mMogaSelected) {
        mSavedZOrder = getLocalZOrder();
        if (mAutomaticSelectionZOrder && getParent()) getParent()->reorderChild(this, zOrder);
        MogaNavigation::addSelectionLook(this, mMogaScale, mMogaPosition, mMogaArrowType);
    } else if (!selected && mMogaSelected) {
        if (mAutomaticSelectionZOrder && mSavedZOrder != -1 && getParent()) getParent()->reorderChild(this, mSavedZOrder);
        if (getChildByTag(TAG_MOGA_SELECTION)) removeChildByTag(TAG_MOGA_SELECTION, true);
    }
    mMogaSelected = selected;
}

// --- text and icons -----------------------------------------------------------

engine::Label* VortButton::getLabelFromBGnode() const {
    // Looks at the normal look alone. The answer is null without a look, without a child with that
    // tag, or when that child is not a label.
    if (!mNormal) return nullptr;
    return dynamic_cast<engine::Label*>(mNormal->getChildByTag(TAG_LABEL));
}

engine::Label* VortButton::getLabelFromBGnodeAsTTF() const {
    ENGINE_ASSERT(false, "TTF labels on buttons are not supported");
    return nullptr;
}

void VortButton::setTextSize(FONTSIZE::FontSizeEnum size, bool fit) {
    mTextSize = size;
    VUU::setTextSize(getLabelFromBGnode(), size);
    if (fit) makeSureTextSizeDoesntGoOverButton(0.9f);
}

void VortButton::makeSureTextSizeDoesntGoOverButton(float fraction) {
    makeSureTextSizeDoesntGoOverButtonXY(fraction, fraction);
}

// Shrinks the label until it fits the given fractions of the look, keeping its proportions, and
// does not enlarge it. A label of 180 x 30 on a look of 100 x 50 with fractions of 0.9 has 90 x 45
// to fill; the ratios are 2 and 0.67, so the scale is halved. Sizes below 5 are skipped, which
// also keeps the divisions away from zero.
void VortButton::makeSureTextSizeDoesntGoOverButtonXY(float fractionX, float fractionY) {
    engine::Label* label = getLabelFromBGnode();
    if (!label || !mNormal) return;
    const float lw = VUU::getWTotal(label);
    const float lh = VUU::getHTotal(label);
    const float bw = fractionX * VUU::getWTotal(mNormal);
    const float bh = fractionY * VUU::getHTotal(mNormal);
    if (lw < 5.f || lh < 5.f || bw < 5.f || bh < 5.f) return;
    const float r = std::max(lw / bw, lh / bh);
    if (r > 1.f) label->setScale(label->getScaleX() / r, label->getScaleY() / r);
}

// The limits are fractions of the look's size, and one of 0.001 or less means no limit. A 100 x 80
// node on a 200 x 100 look takes up 0.5 and 0.8; limits of 0.25 and 0.6 ask for factors of 0.5 and
// 0.75, and the smaller is used on both axes to keep the shape.
void VortButton::resizeChildIfTooBig(Node* node, float maxW, float maxH) {
    if (!node || !mNormal) return;
    const float lookW = VUU::getWTotal(mNormal);
    const float lookH = VUU::getHTotal(mNormal);
    if (lookW < 1e-4f || lookH < 1e-4f) return;
    const float rw = VUU::getWTotal(node) / lookW;
    const float rh = VUU::getHTotal(node) / lookH;
    float kx = 1.f, ky = 1.f;
    bool apply = false;
    if (maxW > 0.001f && maxW < rw) {
        kx = maxW / rw;
        apply = true;
    }
    if (maxH > 0.001f && maxH < rh) {
        ky = maxH / rh;
        apply = true;
    }
    if (!apply) return;
    const float k = std::min(kx, ky);
    node->setScale(node->getScaleX() * k, node->getScaleY() * k);
}

// Puts the icon on both looks, because the normal one is hidden while a separate selected look
// shows. The two copies carry different tags so that each can be found and removed; the caller
// gets the one on the normal look.
engine::Sprite* VortButton::addButtonIconToCenter(const char* file, const Size& size, const Vec2& pos, int z) {
    if (!mNormal || !file) return nullptr;
    const VortLayout layout(pos, Vec2(0.5f, 0.5f), size, false);
    engine::Sprite* icon = VUU::addSprite(mNormal, file, layout, z, Vec2(0.5f, 0.5f));
    if (!icon) return nullptr;
    icon->setTag(TAG_ICON);
    if (mSelected && mSelected != mNormal) {
        engine::Sprite* second = VUU::addSprite(mSelected, file, layout, z, Vec2(0.5f, 0.5f));
        if (second) second->setTag(TAG_ICON_SELECTED);
    }
    return icon;
}

engine::Sprite* VortButton::getButtonIconOrNULL() const {
    if (!mNormal) return nullptr;
    // With a second copy on the selected look, a caller changing the returned sprite would alter
    // one of the two, so this case is asserted against.
    if (mSelected && mSelected->getChildByTag(TAG_ICON_SELECTED))
        ENGINE_ASSERT(false, "GETTING BTN ICON, BUT BUTTON HAS ALSO SELECTED BUTTON ICON!");
    return dynamic_cast<engine::Sprite*>(mNormal->getChildByTag(TAG_ICON));
}

engine::Label* VortButton::fitIconText(Node* look, const char* text, FONTSIZE::FontSizeEnum fontSize,
                                       const Vec2& pos, float maxW, float maxH, int tag) {
    engine::Label* label = VUU::addLabel(look, text ? text : "", pos, Vec2(0.5f, 0.5f), fontSize, 1000, false,
                                         engine::TextHAlignment::CENTER, Vec2(0.5f, 0.5f));
    if (!label) return nullptr;
    label->setTag(tag);
    const float lookW = VUU::getWTotal(look);
    const float lookH = VUU::getHTotal(look);
    if (maxW > 0.1f && lookW > 1e-4f) {
        // If the label takes up 0.75 of the width and 0.5 is allowed, both scales are divided by
        // 1.5. The height is measured after this step, so it is judged on the label as already
        // shrunk.
        const float ratio = VUU::getWTotal(label) / lookW;
        if (ratio > maxW) label->setScale(label->getScaleX() / (ratio / maxW), label->getScaleY() / (ratio / maxW));
    }
    if (maxH > 0.01f && lookH > 1e-4f) {
        const float ratio = VUU::getHTotal(label) / lookH;
        if (ratio > maxH) label->setScale(label->getScaleX() / (ratio / maxH), label->getScaleY() / (ratio / maxH));
    }
    return label;
}

engine::Label* VortButton::addButtonIconTextToCenter(const char* text, FONTSIZE::FontSizeEnum fontSize,
                                                     const Vec2& pos, float maxW, float maxH) {
    if (!mNormal) return nullptr;
    engine::Label* label = fitIconText(mNormal, text, fontSize, pos, maxW, maxH, TAG_ICON_TEXT);
    // The selected look gets its own label under its own tag; the returned label is the one on the
    // normal look, so later changes to it do not reach the other.
    if (mSelected && mSelected != mNormal) fitIconText(mSelected, text, fontSize, pos, maxW, maxH, TAG_ICON_TEXT_SELECTED);
    return label;
}

// Undoes addButtonIconToCenter on both looks. Each tag is looked up first, so calling this without
// an icon is harmless.
void VortButton::removeDefaultButtonIconSprite() {
    if (mNormal && mNormal->getChildByTag(TAG_ICON)) mNormal->removeChildByTag(TAG_ICON, true);
    if (mSelected && mSelected != mNormal && mSelected->getChildByTag(TAG_ICON_SELECTED))
        mSelected->removeChildByTag(TAG_ICON_SELECTED, true);
}

void VortButton::removeDefaultButtonIconText() {
    if (mNormal && mNormal->getChildByTag(TAG_ICON_TEXT)) mNormal->removeChildByTag(TAG_ICON_TEXT, true);
    if (mSelected && mSelected != mNormal && mSelected->getChildByTag(TAG_ICON_TEXT_SELECTED))
        mSelected->removeChildByTag(TAG_ICON_TEXT_SELECTED, true);
}

// --- colour and fading ----------------------------------------------------------

void VortButton::runFadeInAction(float seconds) {
    // The children are handled one by one, so icons and labels fade along with the look that
    // carries them.
    forLooksAndTheirChildren(mNormal, mSelected, [seconds](Node* n) { VUU::runFadeInIfRGBAProtocol(n, seconds); });
}

void VortButton::setColorForSprites(const engine::Color3B& color) {
    forLooksAndTheirChildren(mNormal, mSelected, [&color](Node* n) { VUU::setColorToNodeIfNodeRGBA(n, color); });
}

void VortButton::setOpacityForSprites(uint8_t opacity) {
    forLooksAndTheirChildren(mNormal, mSelected, [opacity](Node* n) { VUU::setOpacityToNodeIfNodeRGBA(n, opacity); });
}

// --- debugging ----------------------------------------------------------------

void VortButton::setDrawDebugBorderRectangle(bool on) {
    // The tagged child itself records whether the outline is on, so switching it on twice adds no
    // second one.
    Node* existing = getChildByTag(TAG_DEBUG_RECTANGLE);
    if (!on) {
        if (existing) removeChild(existing, true);
        return;
    }
    if (existing) return;
    engine::Sprite* r = engine::Sprite::create("common/testrectangle.png");
    const Size cs = getContentSize();
    const Size rs = r->getContentSize();
    // Stretches the picture to the content size: a 50 x 50 picture on a 100 x 40 button gets
    // scales of 2 and 0.8. Touch paddings are not included, and a later change of size is not
    // followed until the outline is switched off and on.
    if (rs.width > 1e-4f && rs.height > 1e-4f) r->setScale(cs.width / rs.width, cs.height / rs.height);
    r->setAnchorPoint(Vec2(0.5f, 0.5f));
    r->setPosition(0.f, 0.f);
    addChild(r, 10000, TAG_DEBUG_RECTANGLE);
}

// Logs the button's own scale and sizes first and then those of its normal look, as the two are
// scaled separately: updateSelected and setLookScale change the look and not the button.
void VortButton::printLogInfo() const {
    engine::log("VortButton, scale: (%f,%f), cs: (%f,%f), totSize( %f,%f ), pos: (%f,%f)", getScaleX(), getScaleY(),
                getContentSize().width, getContentSize().height, VUU::getWTotal(this), VUU::getHTotal(this),
                getPositionX(), getPositionY());
    if (mNormal)
        engine::log("\t\tbtnImage: scale: (%f,%f), cs: (%f,%f), totSize( %f,%f ), pos: (%f,%f)", mNormal->getScaleX(),
                    mNormal->getScaleY(), mNormal->getContentSize().width, mNormal->getContentSize().height,
                    VUU::getWTotal(mNormal), VUU::getHTotal(mNormal), mNormal->getPositionX(),
                    mNormal->getPositionY());
}
