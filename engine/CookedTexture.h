// Cooked textures: the game's pictures rasterised once at build time (by
// tools/cook from the vector sources under res/art, at the sizes of the
// picture manifest) into files the engine reads with no vector renderer.
//
// Where: a picture the game loads by path P ("ui/pause_button.png") has its
// cooked texture at <folder>/P with the extension replaced by ".tex"
// (<folder>/ui/pause_button.tex). The folder is ARENA_COOKED_PATH when set,
// else what setFolder chose, else the build's own (<build folder>/cooked,
// passed by the build as ARENA_COOKED_DIR). The build's folder holds the
// cooked forms of the sources art/P.svg (res/art/...), and a picture takes
// its texture from there only where the search paths reach its source, as
// when pictures were drawn from their sources; a folder that is chosen is
// used as it is. Cooked textures are build outputs: they are never
// committed.
//
// Format (all numbers little-endian):
//
//     offset  size  field
//     0       4     magic "ATEX"
//     4       2     version, 2
//     6       2     flags: bit 0 set when every pixel is opaque
//     8       4     width in pixels (1 to kMaxSide)
//     12      4     height in pixels (1 to kMaxSide; width x height at most kMaxPixels)
//     16      4     payload size in bytes of the picture
//     20      4     L: how many smaller levels follow the picture (0 up to
//                   the halvings down to 1 x 1, ImageLevels::countFor)
//     24      4 L   the payload size in bytes of each smaller level, the
//                   largest first
//     24 + 4L ...   the payload of the picture, then those of the smaller
//                   levels in the same order; the file ends with the last
//
// A payload holds the pixels of its level (straight RGBA, rows top to
// bottom) as runs: each run starts with a 32-bit word whose low 31 bits are
// its pixel count (at least 1); with the top bit set one pixel (4 bytes)
// follows that repeats count times, otherwise count pixels follow as they
// are. The runs cover exactly the level's pixels and the payload ends with
// the last one. Level k is ImageLevels' level k of the picture (each side
// halved k times, rounding up). Flat vector art packs to a small part of
// its raw size, and decoding is a copy or a fill per run. Reading a texture
// reads its header and its picture; a smaller level is read from the file
// only when a draw first samples it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image;

class CookedTexture {
public:
    static constexpr const char* kExtension = ".tex";
    static constexpr size_t kHeaderSize = 24;
    static constexpr int kMaxSide = 8192;
    static constexpr int64_t kMaxPixels = 16 * 1024 * 1024;
    // The most smaller levels a texture can have (an 8192-pixel side).
    static constexpr int kMaxLevels = 13;

    struct Header {
        int width = 0;
        int height = 0;
        bool opaque = false;
        uint32_t payloadSize = 0;  // of the picture
        int levels = 0;            // smaller levels after it
        uint32_t levelSizes[kMaxLevels] = {};
        // Where the picture's payload starts, and level k's (1 to levels).
        uint64_t pictureOffset() const { return kHeaderSize + 4 * static_cast<uint64_t>(levels); }
        uint64_t levelOffset(int level) const;
        // The size of a file laid out as the header says.
        uint64_t fileSize() const;
    };

    // "ui/a.png" -> "ui/a.tex"; "" for names that cannot have one (empty,
    // absolute, with "..", or a bare extension).
    static std::string nameFor(const std::string& picturePath);
    // The folder of cooked textures (see above), without a trailing '/'.
    static std::string folder();
    // Chooses the folder ("" goes back to the build's); ARENA_COOKED_PATH
    // still wins.
    static void setFolder(const std::string& folder);
    // The full path of the picture's cooked texture, "" when it has none.
    static std::string findFor(const std::string& picturePath);

    // Switches cooked textures off (pictures without files then show their
    // placeholders); for measuring what the art costs. On by default.
    static void setEnabled(bool enabled);
    static bool isEnabled();

    // The file's bytes for an image, with its smaller levels down to 1 x 1
    // (or none).
    static std::vector<uint8_t> encode(const Image& image, bool withLevels = true);
    // Reads the header (and the level table) of a file's first bytes;
    // false, with the reason in `error` when given, for a wrong magic,
    // version, size or level table.
    static bool readHeader(const uint8_t* data, size_t size, Header* out, std::string* error = nullptr);
    // Decodes the picture of a whole file, which must be laid out as its
    // header says; false (reason in `error`, `out` left alone) for anything
    // malformed.
    static bool decode(const uint8_t* data, size_t size, Image* out, std::string* error = nullptr);
    // Decodes smaller level `level` (1 to the header's levels) of a whole
    // file, as decode does.
    static bool decodeLevel(const uint8_t* data, size_t size, int level, Image* out, std::string* error = nullptr);
    // Decodes one payload of width x height pixels; false (reason in
    // `error`, `out` left alone) for anything malformed.
    static bool decodeRuns(const uint8_t* payload, size_t size, int width, int height, Image* out,
                           std::string* error = nullptr);
    // Reads and decodes the picture of the file at `fullPath` (its header
    // and picture only; the file's size must be the header's), and gives
    // the header when `header` is not null.
    static bool load(const std::string& fullPath, Image* out, std::string* error = nullptr, Header* header = nullptr);
    // Reads and decodes level `level` of the file at `fullPath`, whose
    // header (as load gave it) is `header`.
    static bool loadLevel(const std::string& fullPath, const Header& header, int level, Image* out,
                          std::string* error = nullptr);
    // Reads only the header of the file at `fullPath`.
    static bool loadHeader(const std::string& fullPath, Header* out, std::string* error = nullptr);

    // Changes with the folder and the switch, so that lookups can be
    // remembered until then.
    static uint64_t generation();
    // Textures decoded so far in this process.
    static int decodedCount();
    // Files whose header alone was read so far (loadHeader).
    static int headerReadCount();
};

}  // namespace engine
