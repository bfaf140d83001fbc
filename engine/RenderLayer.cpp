#include "engine/RenderLayer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void RenderLayer::draw(Renderer& target, const AffineTransform& turn, const Visit& visit) {
    const Image& picture = static_cast<const Renderer&>(target).target();
    const int w = picture.width(), h = picture.height();
    const float s = target.scale();
    if (w <= 0 || h <= 0) return;
    // The corners of the target before the turn: how far outside it they
    // lie is the margin the layer needs (two pixels more for the sampling).
    const AffineTransform back = turn.inverse();
    const float ww = static_cast<float>(w) / s, wh = static_cast<float>(h) / s;
    float out = 0.f;
    for (const Vec2& corner : {Vec2(0.f, 0.f), Vec2(ww, 0.f), Vec2(0.f, wh), Vec2(ww, wh)}) {
        const Vec2 p = back.apply(corner);
        out = std::max({out, -p.x, p.x - ww, -p.y, p.y - wh});
    }
    if (!std::isfinite(out)) return;
    const int need = static_cast<int>(std::ceil(std::min(out * s, 4096.f))) + 2;
    // Grown with room to spare: a new margin is a new picture, drawn whole.
    const int margin = mMargin >= need ? mMargin : (need + need / 2 + 15) / 16 * 16;
    if (!mRenderer || margin != mMargin || mRenderer->scale() != s) {
        mMargin = margin;
        mRenderer = std::make_unique<Renderer>(w + 2 * margin, h + 2 * margin, s);
        mRenderer->setBackground(Color4B(0, 0, 0, 0));
    }
    mRenderer->setThreads(target.threads());
    // Layer pixel = target pixel + margin on both axes.
    AffineTransform toLayer;
    toLayer.tx = toLayer.ty = static_cast<float>(margin) / s;
    // A point of the scene's world is turned back, then shifted into the
    // layer (after the target's own map from the scene, in a nested layer).
    const AffineTransform* outer = target.fromSceneWorld();
    const AffineTransform intoLayer = toLayer.concat(back);
    mRenderer->mSceneWorldToTarget = outer ? intoLayer.concat(*outer) : intoLayer;
    mRenderer->mFromSceneWorld = true;
    mRenderer->renderVisit([&](Renderer& layer) { visit(layer, toLayer); });
    const Image& layer = static_cast<const Renderer&>(*mRenderer).target();
    AffineTransform fromLayer;
    fromLayer.tx = fromLayer.ty = -static_cast<float>(margin) / s;
    const float lw = static_cast<float>(layer.width()), lh = static_cast<float>(layer.height());
    target.drawImage(layer, Rect(0.f, 0.f, lw, lh), Size(lw / s, lh / s), turn.concat(fromLayer),
                     Color4B(255, 255, 255, 255));
    // The draw calls count the pictures of the subtree, as when each is
    // drawn turned.
    target.mDrawCalls += mRenderer->drawCalls() - 1;
}

}  // namespace engine
