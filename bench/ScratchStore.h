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

#include "engine/UserDefault.h"
#include "wardrobe/PlayerData.h"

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

// Starts the next benchmark on a new, empty profile, as if it ran first in
// a program of its own: the profile another benchmark left in the store
// (its saved player name among others) is dropped. A new profile draws from
// the shared random numbers when it names the player, so a seeded match
// that makes the profile plays otherwise than one that finds it made.
inline void startWithFreshProfile() {
    PlayerData::destroyInstance();
    engine::UserDefault::destroyInstance();
    std::remove(engine::UserDefault::getInstance()->getFilePath().c_str());
    engine::UserDefault::destroyInstance();
}

}  // namespace benchsupport
