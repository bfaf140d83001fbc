// The operations that put one item on the customisation screen's preview
// character. Each works on the screen's state record; the boolean flags are
// not used. The item grid and the colour picker call them too.
//
// mGear is what the preview wears: hat, face, hair, body and the accessories
// of slot types 0, 1 and 2. mCurrentRotation is the view step: 0 front, 1
// right, 2 back, 3 left; any other value applies no view. Both are
// process-wide; every customisation screen sets them when it builds its
// preview.
#pragma once

#include "wardrobescreens/CustomizeDialogVariables.h"

class CustomizeSliderListener {
public:
    enum Gear { GEAR_HAT = 0, GEAR_FACE = 1, GEAR_HAIR = 2, GEAR_BODY = 3, GEAR_ACCESSORY_0 = 4, GEAR_AMOUNT = 7 };

    static int mGear[GEAR_AMOUNT];
    static unsigned mCurrentRotation;

    static void setHat(int id, bool flag, CustomizeDialogVariables* state);
    static void setHead(int id, bool flag, CustomizeDialogVariables* state);
    static void setHair(int id, bool flag, CustomizeDialogVariables* state);
    // A new skeleton for the body, with the current face, hair and hat.
    static void setBody(int id, bool flag, CustomizeDialogVariables* state);
    static void setTaunt(int id, bool flag, CustomizeDialogVariables* state);
    static void setGreeting(int id, CustomizeDialogVariables* state);
    static void setBomb(int id, CustomizeDialogVariables* state, bool animate);
    static void setAccessory(int id, CustomizeDialogVariables* state, bool flag);
    static void setDefaultAccessories(CustomizeDialogVariables* state);
    static void updateCharacterRotation(CustomizeDialogVariables* state);
    // The bomb's idle breathing.
    static void runBombActionStatic(CustomizeDialogVariables* state);

    // The skeleton animation and the view shown for a rotation step; false
    // for a step without a view.
    static bool viewForRotation(unsigned step, const char*& animation, int& view);
};
