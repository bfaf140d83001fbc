// The picture-size manifest read from res/picture-sizes.json.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/PictureManifest.h"

// The manifest is one shared instance that outlives a run, so entries are reset before each load;
// the lookup follows even a failed load.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* manifest = engine::PictureManifest::getInstance();
    manifest->reset();
    manifest->loadFromString(std::string(reinterpret_cast<const char*>(data), size));
    manifest->sizeFor("ui/flag_0.png");
    return 0;
}
