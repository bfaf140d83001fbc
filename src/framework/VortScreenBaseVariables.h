// The private state of a screen (VortScreenBase keeps it behind one pointer).
#pragma once

#include <vector>

#include "engine/Action.h"
#include "engine/Node.h"
#include "framework/VortScreenBase.h"
#include "framework/VortTimer.h"

class VortButton;

struct VortScreenBaseVariables {
    VortScreenBase* childScreen = nullptr;
    VortScreenBase* parentScreen = nullptr;
    // Set when the close starts; never cleared.
    bool closing = false;
    // Set when the child starts closing; cleared at the start of this
    // screen's next update.
    bool childClosedThisFrame = false;
    bool initialised = false;
    // Retained while stored.
    engine::Action* closeAnimation = nullptr;
    engine::Node* contentLayer = nullptr;

    // Accelerometer: sums of the first ten readings (then the calibration),
    // the filtered value, the number of readings and the filter weight.
    double accelerationSumX = 0.0;
    double accelerationSumY = 0.0;
    double accelerationSumZ = 0.0;
    VortAcceleration filteredAcceleration;
    int accelerationSamples = 0;
    float accelerationFilterFactor = 0.15f;

    bool closeOnTouchOutside = false;
    // Started with the screen; restarted by every touch-began the screen
    // takes while it closes on touches outside.
    VortTimer touchTimer;

    // A close asked for while it could not happen (the dialog was replaced
    // in this frame); carried out on the next update.
    bool closeDeferred = false;
    // The screen has been taken off its parent (guards a second removal).
    bool removed = false;

    // Gamepad navigation.
    bool mogaButtonsEnabled = false;
    std::vector<VortButton*> mogaButtons;
    VortButton* activeMogaButton = nullptr;
    int activeMogaIndex = -9999999;
    int lastMogaDirection = 0;
    float mogaRepeatTimer = 0.f;
    int mogaPressCooldown = 0;
    int mogaUpDirection = 1;
    int mogaLeftDirection = 1;
    int mogaInputCooldown = 20;
};
