// What the renderer records of each draw of a render, and the tiles its
// damage and covers are kept in (shared by the renderer's own files).
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/Renderer.h"

namespace engine {

// What drawImage and fillQuad were asked, kept when the drawing is done
// after the visit (see render). Two commands are the same draw when every
// field but the box is (the image by address and generation); `key` hashes
// those fields.
struct Renderer::Command {
    const Image* image;  // null: a fill with `colour`
    uint64_t generation;
    Rect srcRect;
    Size quadSize;
    AffineTransform nodeToWorld;
    Color4B colour;  // the tint, or the fill colour
    bool flipX, flipY;
    BlendMode blend;
    bool clipped;
    Rect clip;  // in target pixels, when clipped
    uint64_t key = 0;
    Box box{0, 0, 0, 0};  // the pixels it can touch
};

namespace detail {

inline uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

inline uint64_t mixIn(uint64_t h, uint64_t word) {
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// Tiles of the target whose draws changed are drawn again; a tile is this
// many pixels square.
constexpr int kTile = 16;

// What a tile drawn again starts from: the draws from its start on, over
// its kept pixels, over its cleared pixels, or over nothing (a draw covers
// it, from its start).
enum TileState : uint8_t { kKeeps, kClears, kCovered };
constexpr uint32_t kCleanTile = UINT32_MAX;

}  // namespace detail

}  // namespace engine
