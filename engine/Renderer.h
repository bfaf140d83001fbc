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
//    beyond the picture clamp to its edge; a picture drawn at less than half
//    its size samples the smaller level of it that still has a texel per
//    pixel (ImageLevels);
//  - Normal blending is source-over, Additive adds the source colour weighted
//    by its alpha (clamped); both work on opaque and transparent targets;
//  - clip rectangles are axis-aligned in world points; a pixel is kept when
//    its centre is inside the innermost (intersected) rectangle.
// Pixels are never written outside the target, whatever the transform.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Image.h"
#include "engine/Types.h"

namespace engine {

class Node;
class RenderLayer;
namespace detail {
class InkCache;
}

enum class BlendMode { Normal, Additive };

class Renderer {
public:
    Renderer(int width, int height, float scale = 1.f);
    virtual ~Renderer();

    // Writing to the target through this reference is allowed; the renderer
    // then makes no assumption about its pixels until the next clear.
    Image& target() {
        mOpaqueTarget = false;
        mKept = false;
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
    // The renderer keeps its last frame (see setRetained): the scene is
    // visited first, every draw it asks for recorded, and only the pixels
    // whose draws differ from the last render's (a picture, its place, tint,
    // blending or clip changed, or draws came, went or changed order over
    // them) are drawn again: cleared and drawn whole, or, where the only
    // change is new draws after all the ones kept, those drawn over the
    // kept colour; the picture is the same as drawing everything. The pictures a node draws must stay as they are until
    // render returns, which textures, labels and the nodes' own pictures do;
    // an image changed since the last render is told by its generation.
    //
    // On a target of more than one band (48 rows) what is drawn again is
    // drawn in bands, by up to four threads (each pixel sees the draws in
    // the order of the visit, so the picture is the same as with one).
    void render(Node* root);
    // At most this many threads draw a render (1 draws while visiting when
    // the last frame is not kept).
    void setThreads(int threads);
    int threads() const { return mThreads; }
    static constexpr int kMaxThreads = 8;
    // On by default. Off, every render clears the whole target and draws
    // everything (for a compositor standing in, which draws as it visits).
    void setRetained(bool on);
    bool isRetained() const { return mRetained; }
    // The colour render() starts each frame from; opaque black by default.
    void setBackground(Color4B colour) {
        mBackground = colour;
        mKept = false;
    }
    Color4B background() const { return mBackground; }
    // On by default: in a tile where draws write every pixel with opaque
    // colour, what is under them is not drawn (the picture is the same).
    // Off, for comparison.
    void setOcclusion(bool on) { mOcclusion = on; }
    bool occludes() const { return mOcclusion; }
    // On by default: a picture's draw is drawn only where the texels it
    // samples hold ink (alpha above 0; the others change no pixel), and a
    // draw of clear texels only is dropped (the picture is the same). Off,
    // for comparison.
    void setInkBoxes(bool on) {
        mInkBoxes = on;
        mKept = false;
    }
    bool usesInkBoxes() const { return mInkBoxes; }
    // On by default: one thread draws a large redraw in bands of rows, each
    // band's draws one after the other, so that its rows stay in the cache
    // (the picture is the same). Off, each damaged rectangle is drawn whole,
    // draw after draw, for comparison.
    void setOneThreadBands(bool on) { mOneThreadBands = on; }
    bool drawsOneThreadBands() const { return mOneThreadBands; }
    // Nodes drawn as a layer when turned (Node::setDrawnAsLayerWhenTurned)
    // are, unless this is off: each of their pictures is then drawn turned.
    void setTurnedLayers(bool on) { mTurnedLayers = on; }
    bool drawsTurnedLayers() const { return mTurnedLayers; }
    // What a node draws from points it keeps in the scene's world (free
    // particles) goes through this transform first: null when this renderer
    // draws the scene's world, the map into the layer's world when it draws
    // a layer.
    const AffineTransform* fromSceneWorld() const { return mFromSceneWorld ? &mSceneWorldToTarget : nullptr; }
    // Counters of the last render, for tests and benchmarks: the draw calls
    // of the scene, and the pixels cleared and drawn again.
    int drawCalls() const { return mDrawCalls; }
    long redrawnPixels() const { return mRedrawn; }
    // Of the tiles drawn again, those where a draw covers every pixel with
    // opaque colour, so that nothing under it was drawn there.
    long coveredTiles() const { return mCoveredTiles; }
    // The pixels of the draws' boxes within what was drawn again (each
    // draw's pixels that were not known to be hidden under a cover).
    long drawnPixels() const { return mDrawnPixels.load(std::memory_order_relaxed); }

protected:
    // For a compositor standing in: the target (written without giving up
    // what the renderer knows of it), the clip rectangle in target pixels
    // (null when none), whether every target pixel is opaque, and the count
    // of draw calls.
    Image& drawingTarget() {
        mKept = false;
        return mTarget;
    }
    const Rect* clipInPixels() const { return mClips.empty() ? nullptr : &mClips.back(); }
    bool isTargetOpaque() const { return mOpaqueTarget; }
    void countDrawCall() { ++mDrawCalls; }

private:
    friend class RenderLayer;
    struct Command;
    // render() with the visit given in place of the root's.
    void renderVisit(const std::function<void(Renderer&)>& visit);
    // A pixel rectangle of the target, half-open.
    // `from`: the first draw of this render the box draws; 0 clears it and
    // draws every draw over it, more keeps its pixels and draws only the
    // draws from there on (the draws before are the ones it shows).
    struct Box {
        int x0, y0, x1, y1;
        uint32_t from = 0;
    };
    // Draws now, or keeps it for after the visit of the render.
    void submit(Command command);
    // Draws the part of a command within the window (inside the target);
    // `pixels` is the target's first pixel.
    void composite(const Command& command, const Box& window, uint8_t* pixels, std::vector<int32_t>& columns);
    // The rectangles of the target to draw again (mDamage), from the draws
    // of this render and the last.
    void findDamage();
    // Clears the window and draws every recorded command over it, or draws
    // the commands from window.from on over what it shows; in a tile that a
    // later draw covers (mTileStart) only from that draw on.
    void repaint(const Box& window, uint8_t* pixels, std::vector<int32_t>& columns);
    // For each tile drawn again, the last draw that writes every pixel of it
    // with opaque colour: the draws before it there cannot show.
    void findCovers();
    // Narrows a picture command's box to the pixels its texels with ink can
    // change; false when none can.
    bool narrowToInk(Command& command);
    // True when a command writes opaque colour on every pixel it draws.
    bool drawsOpaque(const Command& command);

    Image mTarget;
    float mScale;
    std::vector<Rect> mClips;  // in target pixels
    int mDrawCalls = 0;
    long mRedrawn = 0;
    bool mOpaqueTarget = false;     // every target pixel has alpha 255
    std::vector<int32_t> mColumns;  // texel column of each pixel of a span, as a byte offset
    int mThreads = kMaxThreads;
    bool mRetained = true;
    bool mTurnedLayers = true;
    bool mFromSceneWorld = false;
    AffineTransform mSceneWorldToTarget;
    Color4B mBackground{0, 0, 0, 255};
    bool mKept = false;                              // the target holds the last render's picture
    bool mRecording = false;                         // visiting a render that draws afterwards
    std::vector<Command> mCommands;                  // what its visit asked
    std::vector<Command> mLastCommands;              // what the last render drew
    std::vector<std::pair<uint64_t, uint32_t>> mLastKeys;  // their keys, sorted, with their places
    std::vector<Box> mDamage;                        // what this render draws again
    std::vector<uint32_t> mTileFrom;                 // per tile: clean, drawn whole, or the draw it keeps up to
    std::vector<int32_t> mTileLastKept;              // per tile: the last draw of this render it kept
    std::vector<std::vector<int32_t>> mBandColumns;  // mColumns of each band
    // Per tile drawn again: the first draw drawn there, and whether it is
    // cleared first (no draw covers it); mCovered when any draw covers one.
    std::vector<uint32_t> mTileStart;
    std::vector<uint8_t> mTileClears;
    bool mOcclusion = true;
    bool mOneThreadBands = true;
    bool mCovered = false;
    long mCoveredTiles = 0;
    std::atomic<long> mDrawnPixels{0};
    // Whether every texel of a picture's texel rectangle is opaque, by the
    // picture's generation and the rectangle.
    struct OpacityKey {
        uint64_t generation;
        int x0, y0, x1, y1;
        bool operator==(const OpacityKey&) const = default;
    };
    struct OpacityKeyHash {
        size_t operator()(const OpacityKey& k) const;
    };
    std::unordered_map<OpacityKey, bool, OpacityKeyHash> mOpacity;
    bool mInkBoxes = true;
    std::unique_ptr<detail::InkCache> mInk;  // where pictures' texel rectangles hold ink
};

}  // namespace engine
