// Entry point of every test program: runs GoogleTest with the engine's log
// kept off stderr unless ARENA_TEST_LOG is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::setLogToStderr(std::getenv("ARENA_TEST_LOG") != nullptr);
    // Every test program writes into a fresh temporary folder, never $HOME.
    char tmpl[] = "/tmp/arena-test-XXXXXX";
    if (const char* dir = mkdtemp(tmpl)) setenv("ARENA_WRITABLE_PATH", dir, 1);
    return RUN_ALL_TESTS();
}
