/*
 * Turns one followed finger or a gamepad vector into a direction, an angle and a distance. The
 * touch handlers only record which finger is followed and where it is; update then works out the
 * direction on each tick, so a press takes effect at the next update. Gamepad vectors arrive
 * through calculateJoystickVariablesMoga, and their direction survives update only while
 * mMogaInUse is set. Which look is built, and how touches are read, hangs on the shared
 * DEFAULT_JOYSTICK flag.
 */
#include "matchscreen/Joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortLayout.h"
#include "wardrobe/PlayerData.h"

using engine::Vec2;

bool Joystick::DEFAULT_JOYSTICK = true;
bool Joystick::JOYSTICK_FOLLOWS_FINGER = false;
// The 40 holds only until an analog load replaces it; a window 960 points wide gives 48.
float Joystick::MAX_DISTANCE_FROM_CENTER = 40.f;

namespace {
constexpr const char* kStickPicture = "ui/analog_stick2.png";
// The order right, down, left, up is shared by kPadDirections, the pressed flags and the button
// positions; change them together.
constexpr const char* kPadPictures[4] = {"ui/button_right.png", "ui/button_down.png", "ui/button_left.png",
                                         "ui/button_up.png"};
constexpr int kPadDirections[4] = {JOYSTICK_RIGHT, JOYSTICK_DOWN, JOYSTICK_LEFT, JOYSTICK_UP};
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kPadPressedScale = 0.9f;
constexpr uint8_t kPadUpOpacity = 200;
}  // namespace

Joystick* Joystick::create(bool followsFinger, float size, JoystickListener* listener, const Vec2& defaultPosition) {
    return engine::make<Joystick>(followsFinger, size, listener, defaultPosition);
}

Joystick::Joystick(bool followsFinger, float size, JoystickListener* /*listener*/, const Vec2& defaultPosition)
    : mFollowsFinger(followsFinger), mDefaultPosition(defaultPosition), mSize(size) {
    const float side = RATEX * 128.f * size;
    setContentSize(engine::Size(side, side));
    // The flag and the content size must be set before the load, which picks the look by the one
    // and lays the sprites out in the other.
    DEFAULT_JOYSTICK = PlayerData::getInstance()->getUseDefaultJoystick();
    loadJoystickAndDiscardOldIfAny();
    scheduleUpdate();
}

Joystick::~Joystick() = default;

// --- directions --------------------------------------------------------------------

void Joystick::calculateJoystickVariables(const Vec2& d) {
    // atan2 gives -180 to 180 degrees, so straight down is -90. A zero vector would read as 0,
    // which is right; callers therefore pass only deflections beyond their rest threshold.
    mAngle = std::atan2(d.y, d.x) * kRadiansToDegrees;
    mDirection = getDirectionForAngle(mAngle);
    // In the pad look only gamepad vectors get here, as a touch there finds its button directly.
    if (!DEFAULT_JOYSTICK) setPadPressedForDirection(mDirection);
}

// A diagonal shrinks two buttons, up-right for example both up and right. Nothing is enlarged
// here: update restores the scales on its next tick.
void Joystick::setPadPressedForDirection(int direction) {
    const bool right = direction == JOYSTICK_RIGHT || direction == JOYSTICK_UP_RIGHT || direction == JOYSTICK_DOWN_RIGHT;
    const bool left = direction == JOYSTICK_LEFT || direction == JOYSTICK_DOWN_LEFT || direction == JOYSTICK_UP_LEFT;
    const bool down = direction == JOYSTICK_DOWN || direction == JOYSTICK_DOWN_RIGHT || direction == JOYSTICK_DOWN_LEFT;
    const bool up = direction == JOYSTICK_UP || direction == JOYSTICK_UP_RIGHT || direction == JOYSTICK_UP_LEFT;
    const bool pressed[4] = {right, down, left, up};
    for (int i = 0; i < 4; ++i)
        if (mPad[i] && pressed[i]) mPad[i]->setScale(mPadButtonScale * kPadPressedScale);
}

// --- steering ----------------------------------------------------------------------

void Joystick::clearJoystickValuesIfNotTouching(float distance) {
    if (mTrackedTouch) return;
    mDirection = JOYSTICK_NONE;
    mAngle = 0.f;
    mDistance = distance;
    mGamepadMoved = false;
    mCameFromStick = false;
}

// Example with a full deflection of 48: a drag from x 100 to 196 is cut to 48 and the centre moves
// to 148. Turning back, left begins below 131.2 (148 - 16.8), where a fixed centre would need
// 83.2.
void Joystick::calculateJoystickVariablesTouchScreen() {
    if (DEFAULT_JOYSTICK) {
        Vec2 d = mTouchPosition - mOrigin;
        float length = d.length();
        if (length > MAX_DISTANCE_FROM_CENTER) {
            d = length > 0.f ? d * (MAX_DISTANCE_FROM_CENTER / length) : Vec2(1.f, 0.f);
            length = d.length();
        }
        if (mKnob && mBase) mKnob->setPosition(mBase->getPosition() + d);
        mDistance = length;
        // The distance is set even inside the dead zone, while the angle keeps its last value. A
        // length of exactly 35 % still gives no direction.
        if (length > DEAD_ZONE * MAX_DISTANCE_FROM_CENTER) {
            // The centre follows a finger that went past full deflection.
            mOrigin = mTouchPosition - d;
            calculateJoystickVariables(d);
        } else {
            mDirection = JOYSTICK_NONE;
        }
        // Only the drawing is shifted here; steering keeps using the unscaled touch position. The
        // ring is placed d behind the knob, so the picture shows the cut deflection.
        if (mFollowsFinger && mKnob && mBase) {
            Vec2 at = mTouchPosition * 1.1f;
            if (mFlipped) at.x -= 0.85f * WIN_WIDTH;
            const Vec2 local = convertToNodeSpace(at);
            mKnob->setPosition(local);
            mBase->setPosition(local - d);
        }
        return;
    }
    // The boxes are in this node's space, hence the conversion. A finger sliding onto another
    // button changes direction without lifting, and between buttons there is none.
    const Vec2 local = convertToNodeSpace(mTouchPosition);
    for (int i = 0; i < 4; ++i) {
        if (mPad[i] && mPad[i]->getBoundingBox().containsPoint(local)) {
            mPad[i]->setScale(mPadButtonScale * kPadPressedScale);
            mDirection = kPadDirections[i];
            return;
        }
    }
    mDirection = JOYSTICK_NONE;
}

void Joystick::calculateJoystickVariablesMoga(const Vec2& stick) {
    // A finger on the screen outranks the gamepad, as in update().
    if (mTrackedTouch) return;
    const float length = stick.length();
    // A vector with a NaN or infinite length counts as rest, with distance 0.
    if (std::isfinite(length) && length > GAMEPAD_REST) {
        mDistance = length;
        calculateJoystickVariables(stick);
        mGamepadMoved = true;
        return;
    }
    clearJoystickValuesIfNotTouching(std::isfinite(length) ? length : 0.f);
}

void Joystick::update(float /*dt*/) {
    // Scales are restored before the touch is tested, so the hit boxes have their full size and a
    // released button springs back.
    if (!DEFAULT_JOYSTICK)
        for (auto& button : mPad)
            if (button) button->setScale(mPadButtonScale);
    // A touch the engine let go of without an end reaching us is over.
    if (mTrackedTouch && mTrackedTouch->getReferenceCount() == 1) releasePressedStateIfAny();
    // A followed finger takes this branch even with a gamepad in use.
    if (!mMogaInUse || mTrackedTouch) {
        if (mTouched) {
            calculateJoystickVariablesTouchScreen();
            mCameFromStick = true;
            setDimmed(false);
        } else {
            mDirection = JOYSTICK_NONE;
        }
    } else if (mGamepadMoved) {
        setDimmed(true);
    }
}

// Touch distances are in points and gamepad ones are raw vector lengths, so each needs its own
// full value: 24 of 48 points compares with 0.5 of 1.
float Joystick::getCurrentMaxDistance() const { return mCameFromStick ? MAX_DISTANCE_FROM_CENTER : 1.f; }

void Joystick::setDimmed(bool dimmed) {
    if (dimmed == mDimmed) return;
    mDimmed = dimmed;
    if (mBase) mBase->setOpacity(dimmed ? 0 : BASE_OPACITY);
    if (mKnob) mKnob->setOpacity(dimmed ? 0 : 255);
}

// --- set-up ----------------------------------------------------------------------

void Joystick::removeSprites() {
    if (mBase) mBase->removeFromParent();
    if (mKnob) mKnob->removeFromParent();
    mBase = nullptr;
    mKnob = nullptr;
    for (auto& button : mPad) {
        if (button) button->removeFromParent();
        button = nullptr;
    }
}

// Either look may have been built before, so both are removed first. The direction is not reset
// here; the next update finds neither touch nor gamepad in use and sets none.
void Joystick::loadJoystickAndDiscardOldIfAny() {
    mFlipped = PlayerData::getInstance()->getShouldFlipJoysticks();
    removeSprites();
    // The new sprites start visible; a stale true would make setDimmed(true) return early and
    // leave them showing.
    mDimmed = false;
    if (DEFAULT_JOYSTICK) {
        JOYSTICK_FOLLOWS_FINGER = mFollowsFinger;
        setAnchorPoint(Vec2(0.5f, 0.5f));
        mBase = VUU::addSprite_FillParent(this, kStickPicture);
        if (mBase) mBase->setOpacity(BASE_OPACITY);
        mKnob = VUU::addSprite(this, kStickPicture, LAYOUT_CENTER, LAYOUT_CENTER,
                               engine::Size(KNOB_SIZE * mSize, KNOB_SIZE * mSize), 1);
        if (mBase) mHome = mBase->getPosition();
        MAX_DISTANCE_FROM_CENTER = WIN_WIDTH * 0.05f;
    } else {
        // The buttons surround a point near the node's lower left corner, so left and down lie
        // partly outside it. Without a notch, right is at (0.32, 0.06) and down at (0, -0.26).
        setAnchorPoint(Vec2(0.f, 0.f));
        const bool notch = VU::isIphoneX();
        const Vec2 c(0.f, notch ? 0.08f : 0.06f);
        const float s = notch ? 0.28f : 0.32f;
        const float k = (notch ? 0.25f : 0.3f) * mSize;
        const Vec2 at[4] = {Vec2(c.x + s, c.y), Vec2(c.x, c.y - s), Vec2(c.x - s, c.y), Vec2(c.x, c.y + s)};
        for (int i = 0; i < 4; ++i)
            mPad[i] = VUU::addSprite(this, kPadPictures[i], at[i], LAYOUT_CENTER, engine::Size(k, k), 1);
        // The right button's scale serves as the resting scale of all four.
        if (mPad[0]) mPadButtonScale = mPad[0]->getScaleX();
        if (mPad[3]) mPad[3]->setOpacity(kPadUpOpacity);
    }
    mTouched = false;
    mMogaInUse = false;
    mGamepadMoved = false;
    mCameFromStick = false;
}

// Only the shared flag changes; the sprites stay until loadJoystickAndDiscardOldIfAny runs.
void Joystick::setToUseDefaultJoystick(bool analog) { DEFAULT_JOYSTICK = analog; }

engine::Sprite* Joystick::getPadButton(int index) const {
    return index >= 0 && index < 4 ? mPad[index].get() : nullptr;
}

// Without following, the ring never moves, so only the knob needs to return.
void Joystick::knobHome() {
    if (!DEFAULT_JOYSTICK || !mKnob || !mBase) return;
    if (mFollowsFinger) {
        mBase->setPosition(mHome);
        mKnob->setPosition(mHome);
    } else {
        mKnob->setPosition(mBase->getPosition());
    }
}

void Joystick::setMogaInUse(bool inUse) {
    mMogaInUse = inUse;
    if (!inUse) return;
    mTouched = false;
    knobHome();
}

// --- touches ---------------------------------------------------------------------

void Joystick::touchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* /*event*/) {
    // Checked here as well as in update, or a finger landing between two ticks would be refused
    // because of one already gone.
    if (mTrackedTouch && mTrackedTouch->getReferenceCount() == 1) releasePressedStateIfAny();
    if (mTrackedTouch || mTouched || touches.empty() || !touches.front()) return;
    mTrackedTouch = touches.front();
    mTouched = true;
    mTouchPosition = mTrackedTouch->getLocation();
    mPreviousTouchPosition = mTouchPosition;
    // The first deflection is zero, so the analog stick gives no direction until the finger leaves
    // the dead zone.
    mOrigin = mTouchPosition;
}

void Joystick::touchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* /*event*/) {
    if (!mTrackedTouch) return;
    for (engine::Touch* touch : touches) {
        if (touch != mTrackedTouch.get()) continue;
        mPreviousTouchPosition = mTouchPosition;
        mTouchPosition = touch->getLocation();
    }
}

void Joystick::touchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* /*event*/) {
    if (!mTrackedTouch) return;
    // Other fingers lifting do not end the drag.
    if (std::find(touches.begin(), touches.end(), mTrackedTouch.get()) != touches.end()) releasePressedStateIfAny();
}

void Joystick::releasePressedStateIfAny() {
    mTrackedTouch = nullptr;
    mTouched = false;
    knobHome();
}
