// Points the game's publisher settings at a local game server through the
// entry call the desktop host uses: the game server, the data platform and
// the redeem service all answer at `base` (ending with '/').
#pragma once

#include <string>

#include "entry/PublisherServerAddress.h"
#include "entry/arena_bridges.h"

namespace testsupport {

inline void usePublisherServerThroughTheEntry(const std::string& base) {
    arena_entry::pointPublisherServicesAt(base, arena_setPublisherSetting);
}

}  // namespace testsupport
