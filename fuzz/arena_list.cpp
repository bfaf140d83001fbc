// The multiplayer arena list ("mapfilesmultiplayer/maps.json").
#include <cstddef>
#include <cstdint>
#include <string>

#include "campaign/MapEditorHelper.h"
#include "engine/Log.h"

// Traps, which the fuzzer reports as a crash, when a loaded map has a non-positive id or player
// count or an empty name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    MapEditorHelper::loadMapsFromText(std::string(reinterpret_cast<const char*>(data), size));
    for (const MapData& map : MapEditorHelper::allMapsSTATIC) {
        if (map.id <= 0 || map.players <= 0 || map.name.empty()) __builtin_trap();
    }
    // The list is static, so maps left here could reach the next input's check.
    MapEditorHelper::allMapsSTATIC.clear();
    return 0;
}
