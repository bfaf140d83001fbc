// What a button reports to: presses by integer id, and whether a press may
// happen at all (asked before every step of a touch, so a screen with an open
// dialog can block its buttons).
#pragma once

namespace engine {
class Touch;
}

class IVortButtonListener {
public:
    virtual ~IVortButtonListener() = default;
    virtual void vortButtonPressed(int id) = 0;
    virtual bool vortButtonPressable(int id) { return true; }
    virtual bool vortButtonPressable(int id, engine::Touch* touch) { return vortButtonPressable(id); }
    virtual bool vortButtonPressableFromMoga(int id) { return vortButtonPressable(id); }
};
