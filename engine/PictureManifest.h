// The declared pixel sizes of pictures.
//
// Some game logic reads the size of a picture (a sheet's column count, a
// floor square, a flag's 128 x 85). When the picture file is missing the
// texture cache makes a placeholder of the declared size, so that logic still
// sees the right numbers. The declarations live in one file,
// res/picture-sizes.json, a JSON object mapping a picture path (as the game
// names it, relative to the resource folder) to [width, height]:
//
//     { "ui/flag_0.png": [128, 85], "tiles/floor.png": [64, 64] }
//
// The file is read once, on the first lookup. Entries that are not two
// positive numbers (at most 16384) are logged and skipped; a malformed file
// is logged and declares nothing. Code may add declarations (tests do).
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Types.h"

namespace engine {

class PictureManifest {
public:
    static constexpr const char* kFileName = "res/picture-sizes.json";

    static PictureManifest* getInstance();

    // The declared size of `path`, if any.
    std::optional<Size> sizeFor(const std::string& path);
    // Adds or replaces a declaration (kept across later file loads).
    void declare(const std::string& path, const Size& size);
    // Parses manifest text; false (and nothing added) when it is malformed.
    bool loadFromString(const std::string& json);
    // Forgets every declaration and takes this text's instead of the file's
    // (which is then not read); for the art cook, which is given its
    // manifest.
    bool loadInsteadOfFile(const std::string& json);
    size_t size();
    // Every declared path.
    std::vector<std::string> names();

    // Test support: forgets every declaration; the file is read again on the
    // next lookup.
    void reset();

private:
    PictureManifest() = default;
    void ensureLoaded();

    bool mLoaded = false;
    std::unordered_map<std::string, Size> mSizes;
};

}  // namespace engine
