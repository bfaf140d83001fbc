// The publisher settings that name the game server's addresses: a desktop
// or a test that starts its own server points every one of them at it,
// through whatever setter reaches the library (a direct call, or a symbol
// looked up in the loaded library).
#pragma once

#include <string>

namespace arena_entry {

template <class Setter>
void pointPublisherServicesAt(const std::string& base, Setter set) {
    for (const char* name : {"gameServer.default", "gameServer.test", "gameServer.global", "redeem.china",
                             "redeem.global"})
        set(name, base.c_str());
    const std::string platform = base + "dataplatform/";
    set("dataPlatform.china", platform.c_str());
    set("dataPlatform.global", platform.c_str());
}

}  // namespace arena_entry
