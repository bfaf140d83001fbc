// Base fixture for tests that use the engine: every test starts and ends with
// a reset director (no scene, no actions, no timers, window 1280 x 720).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/UserDefault.h"

namespace testsupport {

// Resets every engine singleton that keeps state between tests.
void resetEngine();

// Removes the stored settings file, so the next test starts with none (the
// owners of what was read from it are to be gone first). Inline, so that
// the benchmarks that share the online fixtures need no test library.
inline void removeStoredSettings() {
    engine::UserDefault::destroyInstance();
    const std::string path = engine::UserDefault::getInstance()->getFilePath();
    engine::UserDefault::destroyInstance();
    std::remove(path.c_str());
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override { resetEngine(); }
};

}  // namespace testsupport
