// Entry point of every test program: runs GoogleTest with the engine's log
// kept off stderr unless ARENA_TEST_LOG is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::setLogToStderr(std::getenv("ARENA_TEST_LOG") != nullptr);
    // Every test program writes into a fresh temporary folder, never $HOME,
    // and removes it when every test passed (kept after a failure, or with
    // ARENA_TEST_KEEP set, for a look at what the tests wrote).
    char tmpl[] = "/tmp/arena-test-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (dir) setenv("ARENA_WRITABLE_PATH", dir, 1);
    const int result = RUN_ALL_TESTS();
    if (dir && result == 0 && std::getenv("ARENA_TEST_KEEP") == nullptr) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return result;
}
