// The HUD's steering control: touches on the match screen, or a gamepad's
// stick and d-pad, turned into one JoystickDirection that the player
// character reads every step, plus the angle and length of the deflection
// for the direction arrow.
//
// Two looks, chosen in the profile:
//  - the analog stick (the default): a ring and a knob. The stick floats: a
//    drag is centred wherever it begins; a deflection shorter than 35 % of
//    the full one gives no direction; beyond the full deflection the centre
//    is dragged behind the finger, so turning back changes direction at once;
//  - the pad: four buttons (right, down, left, up); the first one under the
//    finger, in that order, gives its direction.
//
// Directions come from the deflection's angle (degrees, 0 right, 90 up): 35
// either side of an axis is straight, the 20 degrees between are diagonal;
// the bounds belong to the straight directions. A gamepad vector goes
// through the same table.
//
// Touch handling follows one finger: the first touch that begins while the
// stick is free. The joystick keeps its own reference to that touch, so it
// can tell when the engine let the touch go without an end reaching the HUD
// (the reference count drops to the joystick's own); the next touch then
// starts afresh.
//
// Positions are window points with y up (the engine's touch locations).
#pragma once

#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "match/GameDefinitions.h"

// A receiver of joystick changes; kept for the constructor's signature, the
// joystick never calls it.
class JoystickListener {
public:
    virtual ~JoystickListener() = default;
};

class Joystick : public engine::Node {
public:
    // Process-wide: the analog look (true) or the pad; the follows-finger
    // option of the last analog load; the full deflection in points (window
    // width x 0.05, set by every analog load).
    static bool DEFAULT_JOYSTICK;
    static bool JOYSTICK_FOLLOWS_FINGER;
    static float MAX_DISTANCE_FROM_CENTER;

    // Analog look: ring opacity when shown, the knob's size as a fraction of
    // the node per size unit, the dead zone as a fraction of full deflection.
    static constexpr uint8_t BASE_OPACITY = 60;
    static constexpr float KNOB_SIZE = 0.4f;
    static constexpr float DEAD_ZONE = 0.35f;
    // A gamepad vector shorter than this is the stick at rest.
    static constexpr float GAMEPAD_REST = 0.005f;

    // The node is a square of RATEX x 128 x size points, direction none, the
    // look from the profile, its sprites loaded and its update scheduled.
    static Joystick* create(bool followsFinger, float size, JoystickListener* listener,
                            const engine::Vec2& defaultPosition);
    Joystick(bool followsFinger, float size, JoystickListener* listener, const engine::Vec2& defaultPosition);
    ~Joystick() override;

    // The direction of a cell delta and of an angle, as the match
    // definitions give them (::getJoystickDirection, ::getDirectionForAngle).
    static int getJoystickDirection(int dx, int dy) { return ::getJoystickDirection(dx, dy); }
    static int getJoystickDirection(const PointInt& delta) { return ::getJoystickDirection(delta); }
    static int getDirectionForAngle(float degrees) { return ::getDirectionForAngle(degrees); }

    // --- per-frame steering ----------------------------------------------
    // Without a tracked touch: direction none, angle 0, the distance given.
    virtual void clearJoystickValuesIfNotTouching(float distance);
    // The tracked touch's deflection (analog) or the button under it (pad).
    virtual void calculateJoystickVariablesTouchScreen();
    // A gamepad vector (y up): beyond GAMEPAD_REST it sets the direction,
    // the angle and the distance; otherwise the stick is at rest. Ignored
    // while a finger is followed: touch outranks the gamepad.
    virtual void calculateJoystickVariablesMoga(const engine::Vec2& stick);
    void update(float dt) override;

    // --- set-up -------------------------------------------------------------
    // Removes the sprites of either look and builds the current one; reads
    // the flip option.
    void loadJoystickAndDiscardOldIfAny();
    void setToUseDefaultJoystick(bool analog);
    bool isDefaultJoystick() const { return DEFAULT_JOYSTICK; }
    void setJoystickFollowsFinger(bool follows) { mFollowsFinger = follows; }
    bool getJoystickFollowsFinger() const { return mFollowsFinger; }
    void setDefaultPos(const engine::Vec2& position) { mDefaultPosition = position; }
    const engine::Vec2& getDefaultPos() const { return mDefaultPosition; }
    // A gamepad drives the stick: a touch in progress is dropped and the
    // knob goes home.
    void setMogaInUse(bool inUse);
    bool getMogaInUse() const { return mMogaInUse; }
    bool isFlipped() const { return mFlipped; }

    // --- readers ----------------------------------------------------------
    int getCurrentDirection() const { return mDirection; }
    float getCurrentAngle() const { return mAngle; }
    float getCurrentDistance() const { return mDistance; }
    bool isJoystickPressed() const { return mTouched; }
    bool isJoystickPressedOrHasDist() const { return mTouched || mDistance > 0.01f; }
    const engine::Vec2& getCurrentTouchPos() const { return mTouchPosition; }
    const engine::Vec2& getOrigin() const { return mOrigin; }
    bool getLastDirectionCameFromUIJoystick() const { return mCameFromStick; }
    bool getGamepadMoved() const { return mGamepadMoved; }
    // MAX_DISTANCE_FROM_CENTER after a touch, 1 after a gamepad.
    float getCurrentMaxDistance() const;
    bool isDimmed() const { return mDimmed; }
    engine::Sprite* getBaseSprite() const { return mBase.get(); }
    engine::Sprite* getKnobSprite() const { return mKnob.get(); }
    // The pad's buttons in the order right, down, left, up (null in the
    // analog look).
    engine::Sprite* getPadButton(int index) const;
    engine::Touch* getTrackedTouch() const { return mTrackedTouch.get(); }

    // --- touches from the HUD ------------------------------------------------
    void touchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void touchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void touchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    // Lets the tracked touch go; the knob returns to the ring (and both to
    // home when they follow the finger).
    void releasePressedStateIfAny();

private:
    // Direction, angle and the pad's pressed looks from a deflection (y up).
    void calculateJoystickVariables(const engine::Vec2& deflection);
    void setPadPressedForDirection(int direction);
    void setDimmed(bool dimmed);
    void knobHome();
    void removeSprites();

    bool mDimmed = false;
    int mDirection = JOYSTICK_NONE;
    bool mGamepadMoved = false;
    bool mCameFromStick = false;
    engine::Vec2 mOrigin;
    engine::Vec2 mTouchPosition;
    engine::Vec2 mPreviousTouchPosition;
    float mAngle = 0.f;
    engine::RefPtr<engine::Sprite> mBase;
    engine::RefPtr<engine::Sprite> mKnob;
    engine::RefPtr<engine::Sprite> mPad[4];  // right, down, left, up
    float mPadButtonScale = 1.f;
    engine::Vec2 mHome;
    bool mTouched = false;
    float mDistance = 0.f;
    bool mMogaInUse = false;
    bool mFollowsFinger = false;
    engine::Vec2 mDefaultPosition;
    float mSize = 1.f;
    bool mFlipped = false;
    engine::RefPtr<engine::Touch> mTrackedTouch;
};
