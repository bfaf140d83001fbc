// Where the game's picture sits in the desktop window, and how window pixels
// become the view pixels the library's touch entries take.
//
// The picture keeps the game's aspect: it is scaled to fit the window and
// centred, with bars on two sides when the shapes differ. View pixels have
// their origin top-left and y down, like window pixels; the game's view is
// viewW x viewH of them.
#pragma once

#include <algorithm>

namespace desktop {

struct ViewRect {
    float x = 0.f;  // window pixels of the picture's top-left corner
    float y = 0.f;
    float w = 0.f;  // window pixels the picture covers
    float h = 0.f;
};

// The picture of a viewW x viewH view in a windowW x windowH window. Empty
// when either size is not positive.
inline ViewRect fitView(int viewW, int viewH, int windowW, int windowH) {
    if (viewW <= 0 || viewH <= 0 || windowW <= 0 || windowH <= 0) return {};
    const float scale = std::min(static_cast<float>(windowW) / static_cast<float>(viewW),
                                 static_cast<float>(windowH) / static_cast<float>(viewH));
    ViewRect r;
    r.w = static_cast<float>(viewW) * scale;
    r.h = static_cast<float>(viewH) * scale;
    r.x = (static_cast<float>(windowW) - r.w) / 2.f;
    r.y = (static_cast<float>(windowH) - r.h) / 2.f;
    return r;
}

// A window point in view pixels. False when the point lies on a bar (or the
// picture is empty); with `clamp` such a point is moved onto the picture's
// nearest edge and the answer is true (a drag that leaves the picture keeps
// reaching the game).
inline bool windowToView(const ViewRect& picture, int viewW, int viewH, float wx, float wy, bool clamp, float* vx,
                         float* vy) {
    if (picture.w <= 0.f || picture.h <= 0.f || viewW <= 0 || viewH <= 0) return false;
    float x = (wx - picture.x) * static_cast<float>(viewW) / picture.w;
    float y = (wy - picture.y) * static_cast<float>(viewH) / picture.h;
    const bool inside = x >= 0.f && y >= 0.f && x <= static_cast<float>(viewW) && y <= static_cast<float>(viewH);
    if (!inside && !clamp) return false;
    *vx = std::clamp(x, 0.f, static_cast<float>(viewW));
    *vy = std::clamp(y, 0.f, static_cast<float>(viewH));
    return true;
}

}  // namespace desktop
