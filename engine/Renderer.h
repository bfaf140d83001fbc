// The software renderer: draws a scene graph into an RGBA image.
//
// World space is the window in points, y up, origin bottom-left; the target
// image has one pixel per point (times `scale`), rows top to bottom. Nodes
// draw themselves from Node::draw with the calls below; every call takes the
// node-to-world transform, so rotation, scale and skew apply to what is drawn.
// Colours are straight (not premultiplied) alpha; `tint` multiplies the source
// colour and its alpha the opacity.
//
// Rules of the rasteriser:
//  - world point (x, y) is target pixel (x * scale, height - y * scale);
//  - a pixel is drawn when its centre lies inside the quad, edges included on
//    the left and bottom of node space and excluded on the right and top, so
//    quads sharing an edge never draw a pixel twice nor leave a gap;
//  - textures are sampled at the nearest texel of the pixel centre; texels
//    beyond the picture clamp to its edge;
//  - Normal blending is source-over, Additive adds the source colour weighted
//    by its alpha (clamped); both work on opaque and transparent targets;
//  - clip rectangles are axis-aligned in world points; a pixel is kept when
//    its centre is inside the innermost (intersected) rectangle.
// Pixels are never written outside the target, whatever the transform.
#pragma once

#include <vector>

#include "engine/Image.h"
#include "engine/Types.h"

namespace engine {

class Node;

enum class BlendMode { Normal, Additive };

class Renderer {
public:
    Renderer(int width, int height, float scale = 1.f);
    virtual ~Renderer();

    // Writing to the target through this reference is allowed; the renderer
    // then makes no assumption about its pixels until the next clear.
    Image& target() {
        mOpaqueTarget = false;
        return mTarget;
    }
    const Image& target() const { return mTarget; }
    float scale() const { return mScale; }
    void clear(Color4B color);

    // Draws the source rectangle `srcRect` (pixels of `src`, origin top-left)
    // onto the node-space quad (0, 0)-(quadSize), through nodeToWorld.
    // Virtual so that another compositor can stand in for the renderer's own
    // (the benchmarks compare one).
    virtual void drawImage(const Image& src, const Rect& srcRect, const Size& quadSize,
                           const AffineTransform& nodeToWorld, Color4B tint, bool flipX = false, bool flipY = false,
                           BlendMode blend = BlendMode::Normal);
    // Fills the node-space quad (0, 0)-(quadSize) with a colour.
    void fillQuad(const Size& quadSize, const AffineTransform& nodeToWorld, Color4B color,
                  BlendMode blend = BlendMode::Normal);
    // Fills the node-space rectangle `rect`.
    void fillRect(const Rect& rect, const AffineTransform& nodeToWorld, Color4B color);

    // Clip rectangles in world points; nested clips intersect.
    void pushClip(const Rect& worldRect);
    void popClip();

    // Draws `root` (usually the running scene) with its own transform.
    //
    // On a target of more than one band (48 rows) the scene is visited first
    // and drawn after, in bands, by up to four threads (each pixel sees the
    // draws in the order of the visit, so the picture is the same as with
    // one): the pictures a node draws must stay as they are until render
    // returns, which textures, labels and the nodes' own pictures do.
    void render(Node* root);
    // At most this many threads draw a render (1 draws while visiting).
    void setThreads(int threads);
    static constexpr int kMaxThreads = 8;
    // Counters of the last render, for tests and benchmarks.
    int drawCalls() const { return mDrawCalls; }

protected:
    // For a compositor standing in: the target (written without giving up
    // what the renderer knows of it), the clip rectangle in target pixels
    // (null when none), whether every target pixel is opaque, and the count
    // of draw calls.
    Image& drawingTarget() { return mTarget; }
    const Rect* clipInPixels() const { return mClips.empty() ? nullptr : &mClips.back(); }
    bool isTargetOpaque() const { return mOpaqueTarget; }
    void countDrawCall() { ++mDrawCalls; }

private:
    struct Command;
    // Draws now, or keeps it for the bands of the render being visited.
    void submit(Command command);
    // Draws the part of a command within rows [rowBegin, rowEnd).
    void composite(const Command& command, int rowBegin, int rowEnd, std::vector<int32_t>& columns);

    Image mTarget;
    float mScale;
    std::vector<Rect> mClips;  // in target pixels
    int mDrawCalls = 0;
    bool mOpaqueTarget = false;     // every target pixel has alpha 255
    std::vector<int32_t> mColumns;  // texel column of each pixel of a span, as a byte offset
    int mThreads = kMaxThreads;
    bool mRecording = false;                       // visiting a banded render
    std::vector<Command> mCommands;                // what its visit asked
    std::vector<std::vector<int32_t>> mBandColumns;  // mColumns of each band
};

}  // namespace engine
