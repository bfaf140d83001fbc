// The software renderer: draws a scene graph into an RGBA image.
//
// World space is the window in points, y up, origin bottom-left; the target
// image has one pixel per point (times `scale`), rows top to bottom. Nodes
// draw themselves from Node::draw with the calls below; every call takes the
// node-to-world transform, so rotation, scale and skew apply to what is drawn.
// Colours are straight (not premultiplied) alpha; `tint` multiplies the source
// colour and its alpha the opacity.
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

    Image& target() { return mTarget; }
    const Image& target() const { return mTarget; }
    float scale() const { return mScale; }
    void clear(Color4B color);

    // Draws the source rectangle `srcRect` (pixels of `src`, origin top-left)
    // onto the node-space quad (0, 0)-(quadSize), through nodeToWorld.
    void drawImage(const Image& src, const Rect& srcRect, const Size& quadSize, const AffineTransform& nodeToWorld,
                   Color4B tint, bool flipX = false, bool flipY = false, BlendMode blend = BlendMode::Normal);
    // Fills the node-space quad (0, 0)-(quadSize) with a colour.
    void fillQuad(const Size& quadSize, const AffineTransform& nodeToWorld, Color4B color,
                  BlendMode blend = BlendMode::Normal);
    // Fills the node-space rectangle `rect`.
    void fillRect(const Rect& rect, const AffineTransform& nodeToWorld, Color4B color);

    // Clip rectangles in world points; nested clips intersect.
    void pushClip(const Rect& worldRect);
    void popClip();

    // Draws `root` (usually the running scene) with its own transform.
    void render(Node* root);
    // Counters of the last render, for tests and benchmarks.
    int drawCalls() const { return mDrawCalls; }

private:
    Image mTarget;
    float mScale;
    std::vector<Rect> mClips;  // in target pixels
    int mDrawCalls = 0;
};

}  // namespace engine
