// The scratch folder of a benchmark run: the writable folder (profile
// store, saved settings) of every benchmark of the program, in memory when
// /dev/shm is there (the frames that store the profile, which is synced to
// disk, would otherwise time the disk). Made once, on first use, and removed
// with everything in it when the program exits.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace benchsupport {

inline const char* scratchStore() {
    static char folder[64] = "";
    static const bool made = [] {
        char inMemory[] = "/dev/shm/arena-bench-XXXXXX";
        char onDisk[] = "/tmp/arena-bench-XXXXXX";
        const char* path = mkdtemp(inMemory);
        if (!path) path = mkdtemp(onDisk);
        if (!path) return false;
        std::snprintf(folder, sizeof folder, "%s", path);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
        return true;
    }();
    return made ? folder : "";
}

// Makes the scratch folder the writable folder; true when there is one.
inline bool useScratchStore() {
    if (!*scratchStore()) return false;
    setenv("ARENA_WRITABLE_PATH", scratchStore(), 1);
    return true;
}

}  // namespace benchsupport
