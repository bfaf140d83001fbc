// Base fixture for tests that use the engine: every test starts and ends with
// a reset director (no scene, no actions, no timers, window 1280 x 720).
#pragma once

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Ref.h"

namespace testsupport {

// Resets every engine singleton that keeps state between tests.
void resetEngine();

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override { resetEngine(); }
};

}  // namespace testsupport
