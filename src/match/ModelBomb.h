// A bomb lying on a cell; the cell owns it.
#pragma once

#include "match/GameDefinitions.h"

class ModelCharacter;

class ModelBomb {
public:
    float mExplodeTime = 0.f;  // match seconds
    int mRange = 0;            // cells each arm of the blast may reach
    // Not owned; null for bombs of nobody (monsters, devices, departed players).
    ModelCharacter* mOwner = nullptr;
    int mBombType = 0;  // BOMBS::BombTypes; the owner's skin for normal bombs
    // Whether this bomb is counted in its owner's active bombs (normal bombs
    // with an owner), so that removing it gives back exactly what it took.
    bool mCountedForOwner = false;

    // Kicked bombs.
    bool mSliding = false;
    int mDirection = JOYSTICK_NONE;
    float mSubX = 0.5f;  // position inside the cell; (0.5, 0.5) is the centre
    float mSubY = 0.5f;
    // Model frame of the last slide step, so that a bomb sliding into a cell
    // visited later in the same pass moves once per frame.
    long mLastSlideFrame = -1;
};
