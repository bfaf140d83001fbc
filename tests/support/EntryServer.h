// Points the game's publisher settings at a local game server through the
// entry call the desktop host uses: the game server, the data platform and
// the redeem service all answer at `base` (ending with '/').
#pragma once

#include <string>

#include "entry/arena_bridges.h"

namespace testsupport {

inline void usePublisherServerThroughTheEntry(const std::string& base) {
    for (const char* name : {"gameServer.default", "gameServer.test", "gameServer.global", "redeem.china",
                             "redeem.global"})
        arena_setPublisherSetting(name, base.c_str());
    const std::string platform = base + "dataplatform/";
    arena_setPublisherSetting("dataPlatform.china", platform.c_str());
    arena_setPublisherSetting("dataPlatform.global", platform.c_str());
}

}  // namespace testsupport
