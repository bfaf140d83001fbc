// Entry point of every test program: runs GoogleTest with the engine's log
// kept off stderr unless ARENA_TEST_LOG is set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::setLogToStderr(std::getenv("ARENA_TEST_LOG") != nullptr);
    return RUN_ALL_TESTS();
}
