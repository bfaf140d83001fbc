// A picture drawn a little turned (a shaking board) at any scale samples, at
// every pixel whose centre is inside its quad, the texel under that centre,
// and draws nothing outside: checked pixel by pixel against the exact map,
// with a picture whose every texel tells its own place by its colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/Image.h"
#include "engine/Renderer.h"

using namespace engine;

namespace {

constexpr int kW = 160, kH = 120;
constexpr int kTexW = 60, kTexH = 44;

// Texel (x, y) is (4x, 5y, 200) and opaque.
Image placeTexels() {
    Image img(kTexW, kTexH);
    for (int y = 0; y < kTexH; ++y)
        for (int x = 0; x < kTexW; ++x)
            img.setPixel(x, y, Color4B(static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 5), 200, 255));
    return img;
}

struct Case {
    float degrees, scaleX, scaleY;
    bool flipX, flipY;
    BlendMode blend;
    bool opaqueTarget;
};

// Within this of a texel edge (or the quad's), either side is right.
constexpr double kSlack = 1e-3;

bool nearInteger(double v) { return std::fabs(v - std::round(v)) < kSlack; }

// The pixels where the drawing differs from the exact map, as text (empty
// when there are none).
std::string misses(const Case& c) {
    const Image picture = placeTexels();
    Renderer r(kW, kH);
    r.clear(c.opaqueTarget ? Color4B(0, 0, 0, 255) : Color4B(0, 0, 0, 0));
    const double rad = c.degrees * 3.14159265358979323846 / 180.0;
    AffineTransform t;
    t.a = static_cast<float>(std::cos(rad) * c.scaleX);
    t.b = static_cast<float>(-std::sin(rad) * c.scaleX);
    t.c = static_cast<float>(std::sin(rad) * c.scaleY);
    t.d = static_cast<float>(std::cos(rad) * c.scaleY);
    t.tx = 37.3f;
    t.ty = 28.6f;
    const Size quad(kTexW, kTexH);
    r.drawImage(picture, Rect(0, 0, kTexW, kTexH), quad, t, Color4B(255, 255, 255, 255), c.flipX, c.flipY, c.blend);
    const Image& out = static_cast<const Renderer&>(r).target();
    // World (y up) of a pixel centre back to node space, in double.
    const double det = static_cast<double>(t.a) * t.d - static_cast<double>(t.b) * t.c;
    std::string found;
    int count = 0;
    for (int py = 0; py < kH; ++py)
        for (int px = 0; px < kW; ++px) {
            const double wx = px + 0.5 - t.tx, wy = kH - (py + 0.5) - t.ty;
            const double u = (t.d * wx - t.c * wy) / det, v = (-t.b * wx + t.a * wy) / det;
            const Color4B got = out.pixel(px, py);
            const bool drawn = got.b == 200;
            const bool onEdge = std::fabs(u) < kSlack || std::fabs(u - kTexW) < kSlack || std::fabs(v) < kSlack ||
                                std::fabs(v - kTexH) < kSlack;
            const bool inside = u >= 0.0 && u < kTexW && v >= 0.0 && v < kTexH;
            bool wrong = false;
            if (inside != drawn) {
                wrong = !onEdge;
            } else if (drawn) {
                const double sx = c.flipX ? kTexW - u : u, sy = c.flipY ? v : kTexH - v;
                const int tx = got.r / 4, ty = got.g / 5;
                wrong = (tx != static_cast<int>(std::floor(sx)) && !nearInteger(sx)) ||
                        (ty != static_cast<int>(std::floor(sy)) && !nearInteger(sy)) || got.a != 255;
            }
            if (wrong && ++count <= 3) {
                char line[160];
                std::snprintf(line, sizeof line, "pixel (%d, %d): node (%.4f, %.4f) got (%d, %d, %d, %d); ", px, py,
                              u, v, got.r, got.g, got.b, got.a);
                found += line;
            }
        }
    if (count > 3) found += std::to_string(count) + " pixels in all";
    return found;
}

}  // namespace

TEST(TurnedSpanRender, EveryPixelSamplesTheTexelUnderItsCentre) {
    const Case cases[] = {
        {0.3f, 1.f, 1.f, false, false, BlendMode::Normal, true},
        {-0.8f, 1.37f, 1.37f, false, false, BlendMode::Normal, true},
        {1.6f, 0.62f, 0.71f, false, false, BlendMode::Normal, true},
        {-1.6f, 2.5f, 1.9f, true, false, BlendMode::Normal, true},
        {0.9f, 1.21f, 1.21f, false, true, BlendMode::Normal, false},
        {-0.5f, 1.8f, 0.9f, true, true, BlendMode::Additive, true},
        {5.f, 1.3f, 1.3f, false, false, BlendMode::Normal, true},
        {-12.f, 0.8f, 1.1f, false, false, BlendMode::Normal, false},
        {90.5f, 1.4f, 1.4f, false, false, BlendMode::Normal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees, scale " << c.scaleX << " x " << c.scaleY
                                        << (c.flipX ? ", flipped in x" : "") << (c.flipY ? ", flipped in y" : "")
                                        << (c.blend == BlendMode::Additive ? ", added" : "")
                                        << (c.opaqueTarget ? "" : ", clear target"));
        EXPECT_EQ(misses(c), "");
    }
}
