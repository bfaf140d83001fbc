// Basic value types of the engine: points, sizes, rectangles, colours and the
// 2D affine transform used by the scene graph.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0.f;
    float y = 0.f;
    constexpr Vec2() = default;
    constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}
    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    // Exact comparison without tolerance: results of different calculations may differ in the last
    // bit, and a NaN coordinate makes a vector unequal even to itself.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    static constexpr Vec2 zero() { return {0.f, 0.f}; }
};
using Point = Vec2;

struct Size {
    float width = 0.f;
    float height = 0.f;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

// The origin is the corner with the smallest x and y, which holds only while width and height are
// not negative; with a negative size the tests below find no point inside.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    // All four edges count as inside, so neighbours share their border: (10, 5) lies in both (0,
    // 0, 10, 10) and (10, 0, 10, 10).
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Looks for a gap on either axis and negates the result. The comparisons are strict, so
    // rectangles that merely touch at an edge or corner intersect.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t ar, uint8_t ag, uint8_t ab) : r(ar), g(ag), b(ab) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t ar, uint8_t ag, uint8_t ab, uint8_t aa) : r(ar), g(ag), b(ab), a(aa) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// The constructor stores the channels as given, without clamping them to the range from 0 to 1.
struct Color4F {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    constexpr Color4F() = default;
    constexpr Color4F(float ar, float ag, float ab, float aa) : r(ar), g(ag), b(ab), a(aa) {}
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct AffineTransform {
    // The defaults form the identity, which is why identity() can return an empty initialiser.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr AffineTransform identity() { return {}; }
    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this * o: apply o first, then this.
    constexpr AffineTransform concat(const AffineTransform& o) const {
        AffineTransform r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        // The translation of o passes through this transform's linear part before its own is
        // added. A scale by 2 concatenated with a translation by (5, 0) gives tx = 10; the other
        // way round, tx stays 5.
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        return r;
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0 on one axis, cannot be undone.
        // The identity is returned in place of a division by zero, so the caller cannot tell this
        // case from a true identity.
        if (det == 0.f) return identity();
        float id = 1.f / det;
        AffineTransform r;
        r.a = d * id;
        r.b = -b * id;
        r.c = -c * id;
        r.d = a * id;
        // The old translation is negated and put through the inverted linear part. For a = d = 2
        // and tx = 10, det is 4, so r.a is 0.5 and r.tx is -5: x = 3 maps to 16, and back to 8 - 5
        // = 3.
        r.tx = (c * ty - d * tx) * id;
        r.ty = (b * tx - a * ty) * id;
        return r;
    }
    // Axis-aligned bounds of a transformed rectangle.
    Rect applyRect(const Rect& r) const;
};

// All four corners are needed, because a rotation or skew can bring any of them to the extreme. A
// quarter turn (a = 0, b = 1, c = -1, d = 0) takes (0, 0, 4, 2) to (-2, 0, 2, 4).
inline Rect AffineTransform::applyRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    // Seeded from a real corner and not from zero, which would stretch the bounds of a distant
    // rectangle to the origin.
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const auto& q : p) {
        minX = std::fmin(minX, q.x);
        maxX = std::fmax(maxX, q.x);
        minY = std::fmin(minY, q.y);
        maxY = std::fmax(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
