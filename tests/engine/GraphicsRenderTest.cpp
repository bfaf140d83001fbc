// The software renderer through real scenes: sprites land on the pixels
// their transforms say, mirrored, cut by texture rectangles, blended and
// clipped as asked.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

constexpr Color4B kBlack(0, 0, 0, 255);
constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kGreen(0, 255, 0, 255);
constexpr Color4B kBlue(0, 0, 255, 255);
constexpr Color4B kWhite(255, 255, 255, 255);

class GraphicsRender : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TextureCache::getInstance()->reset();
        SpriteFrameCache::getInstance()->reset();
        Director::getInstance()->setWinSize(Size(100, 80));
        scene = Scene::create();
    }
    void TearDown() override {
        scene = nullptr;
        EngineTest::TearDown();
        TextureCache::getInstance()->reset();
    }

    // A picture in the cache under `key`.
    Texture2D* picture(const std::string& key, const Image& img) { return TextureCache::getInstance()->addImage(img, key); }
    Sprite* spriteOf(const Image& img, const std::string& key) {
        return Sprite::createWithTexture(picture(key, img));
    }
    Color4B at(int x, int y) const { return renderer.target().pixel(x, y); }
    void render() { renderer.render(scene); }

    Renderer renderer{100, 80};
    Scene* scene = nullptr;
};

// A 10 x 20 picture: top half red, bottom half blue, its top-left texel green.
Image marked() {
    Image img(10, 20, kRed);
    for (int y = 10; y < 20; ++y)
        for (int x = 0; x < 10; ++x) img.setPixel(x, y, kBlue);
    img.setPixel(0, 0, kGreen);
    return img;
}

}  // namespace

TEST_F(GraphicsRender, SpritesLandWhereTheirTransformsPutThem) {
    struct Probe {
        int x, y;
        Color4B expected;
    };
    struct Case {
        const char* name;
        std::function<void(Sprite*)> setup;
        std::vector<Probe> probes;
    };
    // Pixel rows count from the top: world y maps to row 80 - y.
    const std::vector<Case> cases = {
        {"anchored at its corner",
         [](Sprite* s) {
             s->setAnchorPoint(Vec2(0, 0));
             s->setPosition(30, 40);
         },
         // x 30..39, world y 40..60 -> rows 20..39; top half red.
         {{30, 20, kGreen}, {31, 20, kRed}, {39, 29, kRed}, {39, 30, kBlue}, {30, 39, kBlue},
          {29, 25, kBlack}, {40, 25, kBlack}, {35, 19, kBlack}, {35, 40, kBlack}}},
        {"centred and scaled twice",
         [](Sprite* s) {
             s->setPosition(50, 40);
             s->setScale(2.f);
         },
         // 20 x 40 around (50, 40): x 40..59, rows 20..59.
         {{40, 20, kGreen}, {41, 21, kGreen}, {42, 20, kRed}, {59, 39, kRed}, {59, 40, kBlue}, {40, 59, kBlue},
          {39, 30, kBlack}, {60, 30, kBlack}, {50, 19, kBlack}, {50, 60, kBlack}}},
        {"rotated 90 degrees clockwise",
         [](Sprite* s) {
             s->setPosition(50, 40);
             s->setRotation(90.f);
         },
         // Lies 20 wide and 10 high: x 40..59, world y 35..45 -> rows 35..44.
         // The picture's top points right, its left side up.
         {{55, 40, kRed}, {45, 40, kBlue}, {59, 35, kGreen}, {59, 44, kRed}, {40, 35, kBlue},
          {39, 40, kBlack}, {60, 40, kBlack}, {50, 34, kBlack}, {50, 45, kBlack}}},
        {"scaled apart on the two axes",
         [](Sprite* s) {
             s->setAnchorPoint(Vec2(0, 1));
             s->setPosition(0, 80);
             s->setScale(3.f, 1.f);
         },
         // 30 x 20 in the top-left corner.
         {{0, 0, kGreen}, {2, 0, kGreen}, {3, 0, kRed}, {0, 1, kRed}, {29, 9, kRed}, {29, 10, kBlue},
          {29, 19, kBlue}, {30, 0, kBlack}, {0, 20, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        Sprite* s = spriteOf(marked(), "marked");
        c.setup(s);
        scene->addChild(s);
        render();
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << "pixel " << p.x << "," << p.y);
            EXPECT_EQ(at(p.x, p.y), p.expected);
        }
    }
}

TEST_F(GraphicsRender, ChildrenFollowTheirParentsAndAScaledTargetMapsPoints) {
    Node* parent = Node::create();
    parent->setPosition(20, 10);
    Sprite* s = spriteOf(marked(), "marked");
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(10, 30);
    parent->addChild(s);
    scene->addChild(parent);

    Renderer big(200, 160, 2.f);
    big.render(scene);
    // World (30..40, 40..60) -> pixels x 60..79, rows 40..79.
    EXPECT_EQ(big.target().pixel(61, 41), kGreen);
    EXPECT_EQ(big.target().pixel(79, 59), kRed);
    EXPECT_EQ(big.target().pixel(79, 60), kBlue);
    EXPECT_EQ(big.target().pixel(60, 79), kBlue);
    EXPECT_EQ(big.target().pixel(80, 50), kBlack);
    EXPECT_EQ(big.target().pixel(70, 80), kBlack);
    EXPECT_EQ(big.drawCalls(), 1);
}

TEST_F(GraphicsRender, FlipsMirrorThePicture) {
    // 2 x 2: red green / blue white, drawn 10 times bigger in the top-left.
    Image img(2, 2);
    img.setPixel(0, 0, kRed);
    img.setPixel(1, 0, kGreen);
    img.setPixel(0, 1, kBlue);
    img.setPixel(1, 1, kWhite);
    struct Case {
        bool flipX, flipY;
        Color4B topLeft, topRight, bottomLeft;
    };
    for (const Case& c : {Case{false, false, kRed, kGreen, kBlue}, Case{true, false, kGreen, kRed, kWhite},
                          Case{false, true, kBlue, kWhite, kRed}, Case{true, true, kWhite, kBlue, kGreen}}) {
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        scene->removeAllChildren();
        Sprite* s = spriteOf(img, "quad");
        s->setAnchorPoint(Vec2(0, 1));
        s->setPosition(0, 80);
        s->setScale(10.f);
        s->setFlippedX(c.flipX);
        s->setFlipY(c.flipY);
        EXPECT_EQ(s->isFlippedX(), c.flipX);
        EXPECT_EQ(s->isFlipY(), c.flipY);
        scene->addChild(s);
        render();
        EXPECT_EQ(at(5, 5), c.topLeft);
        EXPECT_EQ(at(15, 5), c.topRight);
        EXPECT_EQ(at(5, 15), c.bottomLeft);
    }
}

TEST_F(GraphicsRender, TextureRectShowsOnlyItsPart) {
    Image strip(4, 1);
    const Color4B colours[4] = {kRed, kGreen, kBlue, kWhite};
    for (int x = 0; x < 4; ++x) strip.setPixel(x, 0, colours[x]);
    Texture2D* tex = picture("strip", strip);

    Sprite* s = Sprite::createWithTexture(tex, Rect(1, 0, 2, 1));
    EXPECT_EQ(s->getContentSize(), Size(2, 1));
    s->setAnchorPoint(Vec2(0, 0));
    s->setScale(10.f);
    scene->addChild(s);
    render();
    EXPECT_EQ(at(5, 75), kGreen);
    EXPECT_EQ(at(15, 75), kBlue);
    EXPECT_EQ(at(25, 75), kBlack);

    // A new texture keeps an explicit rectangle; a sprite without one takes
    // the whole new texture.
    Texture2D* other = picture("other", Image(8, 3, kWhite));
    s->setTexture(other);
    EXPECT_EQ(s->getTextureRect(), Rect(1, 0, 2, 1));
    Sprite* whole = Sprite::createWithTexture(tex);
    whole->setTexture(other);
    EXPECT_EQ(whole->getTextureRect(), Rect(0, 0, 8, 3));
    EXPECT_EQ(whole->getContentSize(), Size(8, 3));
}

TEST_F(GraphicsRender, OpacityTintAndAdditiveBlending) {
    // A blue box under each sprite: a sprite without texture is a plain box.
    auto blueBox = [&] {
        Sprite* box = Sprite::create();
        box->setTextureRect(Rect(0, 0, 100, 80));
        box->setAnchorPoint(Vec2(0, 0));
        box->setColor(Color3B(0, 0, 255));
        return box;
    };
    struct Case {
        const char* name;
        uint8_t opacity;
        Color3B color;
        BlendMode blend;
        Color4B expected;
    };
    const std::vector<Case> cases = {
        {"opaque", 255, Color3B::white(), BlendMode::Normal, kRed},
        // 255 * 128 / 255 = 128 of red over 127 / 255 of the blue.
        {"half opacity", 128, Color3B::white(), BlendMode::Normal, Color4B(128, 0, 127, 255)},
        {"invisible", 0, Color3B::white(), BlendMode::Normal, kBlue},
        {"tinted", 255, Color3B(100, 255, 255), BlendMode::Normal, Color4B(100, 0, 0, 255)},
        {"additive", 255, Color3B::white(), BlendMode::Additive, Color4B(255, 0, 255, 255)},
        {"additive at half opacity", 128, Color3B::white(), BlendMode::Additive, Color4B(128, 0, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        scene->addChild(blueBox());
        // Large enough (40 x 40) for the renderer's tint tables.
        Sprite* s = spriteOf(Image(40, 40, kRed), "red");
        s->setPosition(50, 40);
        s->setOpacity(c.opacity);
        s->setColor(c.color);
        s->setBlendMode(c.blend);
        scene->addChild(s);
        render();
        EXPECT_EQ(at(50, 40), c.expected);
        EXPECT_EQ(at(10, 10), kBlue);
    }
}

TEST_F(GraphicsRender, SemiTransparentPicturesBlendPerTexel) {
    Image img(2, 1);
    img.setPixel(0, 0, Color4B(255, 255, 255, 51));  // 20 %
    img.setPixel(1, 0, Color4B(255, 0, 0, 0));
    Sprite* s = spriteOf(img, "faint");
    s->setAnchorPoint(Vec2(0, 0));
    s->setScale(10.f);
    s->setOpacity(128);
    s->setColor(Color3B(255, 0, 255));
    scene->addChild(s);
    render();
    // alpha 51 * 128 / 255 = 26 of magenta over black.
    EXPECT_EQ(at(5, 75), Color4B(26, 0, 26, 255));
    EXPECT_EQ(at(15, 75), kBlack);
}

// Every alpha of a picture over opaque, half and fully transparent pixels,
// with and without a tint, both blend modes, drawn unscaled, scaled and
// rotated (the renderer takes four pixels at a time and falls back pixel by
// pixel where the target is not opaque): each pixel must follow the rules of
// Renderer.h, worked out here pixel by pixel.
TEST_F(GraphicsRender, EveryAlphaFollowsTheBlendRules) {
    constexpr int W = 67, H = 5;  // 335 texels: every alpha, and groups of four that do not divide the rows
    Image picture(W, H);
    for (int i = 0; i < W * H; ++i)
        picture.setPixel(i % W, i / W,
                         Color4B(static_cast<uint8_t>(i * 37), static_cast<uint8_t>(i * 91 + 13),
                                 static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i % 256)));
    auto round255 = [](int x) { return (x + 127) / 255; };
    // The rules: the tint multiplies the texel; Normal is straight-alpha
    // source-over, Additive adds the colour weighted by its alpha.
    auto expected = [&](Color4B d, Color4B s, Color4B tint, BlendMode mode) {
        const int sr = round255(s.r * tint.r), sg = round255(s.g * tint.g), sb = round255(s.b * tint.b);
        const int sa = round255(s.a * tint.a);
        if (sa == 0) return d;
        const int src[3] = {sr, sg, sb}, dst[3] = {d.r, d.g, d.b};
        int out[3];
        int outA;
        if (mode == BlendMode::Additive) {
            outA = std::min(255, d.a + sa);
            for (int c = 0; c < 3; ++c)
                out[c] = d.a == 255 ? std::min(255, dst[c] + round255(src[c] * sa))
                                    : std::min(255, (std::min(255 * 255, dst[c] * d.a + src[c] * sa) + outA / 2) / outA);
            if (d.a == 255) outA = 255;
        } else {
            const int ws = sa * 255, wd = d.a * (255 - sa), all = ws + wd;
            for (int c = 0; c < 3; ++c) out[c] = (src[c] * ws + dst[c] * wd + all / 2) / all;
            outA = round255(all);
        }
        return Color4B(static_cast<uint8_t>(out[0]), static_cast<uint8_t>(out[1]), static_cast<uint8_t>(out[2]),
                       static_cast<uint8_t>(outA));
    };
    auto transform = [](float angle, float scale, float x, float y) {
        AffineTransform t;
        const float r = angle * 3.14159265f / 180.f;
        t.a = std::cos(r) * scale, t.b = std::sin(r) * scale;
        t.c = -std::sin(r) * scale, t.d = std::cos(r) * scale;
        t.tx = x, t.ty = y;
        return t;
    };
    struct Placement {
        const char* name;
        AffineTransform t;
    };
    const std::vector<Placement> placements = {
        {"unscaled", transform(0.f, 1.f, 10.f, 60.f)},
        {"scaled", transform(0.f, 2.f, 10.f, 60.f)},
        {"rotated a quarter", transform(90.f, 1.f, 60.f, 5.f)},
        {"rotated and scaled", transform(17.f, 1.5f, 20.f, 5.f)},
    };
    const std::vector<Color4B> tints = {kWhite, Color4B(200, 90, 255, 170), Color4B(255, 255, 255, 60)};
    struct Target {
        const char* name;
        Color4B fill;
        bool speckled;  // some pixels half transparent among opaque ones
    };
    const std::vector<Target> targets = {{"opaque", Color4B(40, 120, 200, 255), false},
                                         {"opaque with holes", Color4B(40, 120, 200, 255), true},
                                         {"half transparent", Color4B(40, 120, 200, 128), false},
                                         {"transparent", Color4B(0, 0, 0, 0), false}};
    Renderer r(180, 90);
    for (const Placement& p : placements)
        for (const Color4B& tint : tints)
            for (BlendMode mode : {BlendMode::Normal, BlendMode::Additive})
                for (const Target& target : targets) {
                    SCOPED_TRACE(testing::Message() << p.name << ", tint " << int(tint.r) << "/" << int(tint.a)
                                                    << (mode == BlendMode::Additive ? ", additive" : ", normal")
                                                    << ", " << target.name);
                    r.clear(target.fill);
                    if (target.speckled)
                        for (int y = 0; y < 90; ++y)
                            for (int x = (y * 7) % 11; x < 180; x += 11) r.target().setPixel(x, y, Color4B(9, 8, 7, 100));
                    const Image before = r.target();
                    r.drawImage(picture, Rect(0, 0, W, H), Size(W, H), p.t, tint, false, false, mode);
                    // Node point of each pixel centre, through the inverse in
                    // double; centres within a hair of an edge are skipped.
                    const AffineTransform& t = p.t;
                    const double det = double(t.a) * t.d - double(t.b) * t.c;
                    int checked = 0, wrong = 0;
                    for (int y = 0; y < 90; ++y)
                        for (int x = 0; x < 180; ++x) {
                            const double wx = x + 0.5 - t.tx, wy = (90 - (y + 0.5)) - t.ty;
                            const double u = (t.d * wx - t.c * wy) / det, v = (-t.b * wx + t.a * wy) / det;
                            const double margin = 1e-3;
                            const Color4B got = r.target().pixel(x, y);
                            if (u < -margin || u >= W + margin || v < -margin || v >= H + margin) {
                                wrong += !(got == before.pixel(x, y));
                                continue;
                            }
                            if (u < margin || u > W - margin || v < margin || v > H - margin) continue;
                            const Color4B texel = picture.pixel(static_cast<int>(u), static_cast<int>(H - v));
                            const Color4B want = expected(before.pixel(x, y), texel, tint, mode);
                            ++checked;
                            if (!(got == want)) {
                                if (++wrong < 4)
                                    ADD_FAILURE() << "pixel " << x << "," << y << " texel " << int(u) << ","
                                                  << int(H - v) << " got " << int(got.r) << " " << int(got.g) << " "
                                                  << int(got.b) << " " << int(got.a) << " want " << int(want.r)
                                                  << " " << int(want.g) << " " << int(want.b) << " " << int(want.a);
                            }
                        }
                    EXPECT_GT(checked, W * H * 3 / 4);
                    EXPECT_EQ(wrong, 0);
                }
}

// A render drawn in bands by several threads is the picture one thread
// draws: a busy scene of rotated, scaled, tinted, additive and clipped
// pictures crossing the bands' edges.
TEST_F(GraphicsRender, BandsDrawnByThreadsMakeThePictureOfOneThread) {
    Director::getInstance()->setWinSize(Size(320, 200));
    Image gradient(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            gradient.setPixel(x, y, Color4B(static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 90,
                                            static_cast<uint8_t>((x + y) * 4)));
    Texture2D* tex = picture("gradient", gradient);
    ClippingRectNode* clip = ClippingRectNode::create(Rect(40, 30, 200, 130));
    scene->addChild(clip);
    for (int i = 0; i < 120; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(static_cast<float>((i * 53) % 320), static_cast<float>((i * 29) % 200));
        s->setRotation(static_cast<float>(i * 13 % 360));
        s->setScale(0.5f + static_cast<float>(i % 7) * 0.4f);
        if (i % 3 == 0) s->setColor(Color3B(255, 120, 60));
        if (i % 4 == 0) s->setOpacity(150);
        if (i % 5 == 0) s->setBlendMode(BlendMode::Additive);
        (i % 2 ? static_cast<Node*>(scene) : clip)->addChild(s);
    }
    Renderer one(320, 200), bands(320, 200);
    one.setThreads(1);
    bands.setThreads(4);
    one.render(scene);
    bands.render(scene);
    EXPECT_EQ(bands.drawCalls(), one.drawCalls());
    EXPECT_EQ(bands.target().pixels(), one.target().pixels());
    // The same renderer drawing again draws the same picture.
    bands.render(scene);
    EXPECT_EQ(bands.target().pixels(), one.target().pixels());
}

TEST_F(GraphicsRender, AdjacentQuadsCoverEachPixelOnce) {
    // Additive boxes of value 10 on black: a pixel drawn twice would read 20,
    // one left out 0.
    auto box = [&](float x, float w) {
        Sprite* b = Sprite::create();
        b->setTextureRect(Rect(0, 0, w, 80));
        b->setAnchorPoint(Vec2(0, 0));
        b->setPosition(x, 0);
        b->setColor(Color3B(10, 10, 10));
        b->setBlendMode(BlendMode::Additive);
        scene->addChild(b);
    };
    box(10.3f, 7.4f);
    box(17.7f, 5.1f);
    render();
    EXPECT_EQ(at(9, 40).r, 0);
    for (int x = 10; x <= 22; ++x) EXPECT_EQ(at(x, 40).r, 10) << "x " << x;
    EXPECT_EQ(at(23, 40).r, 0);
}

TEST_F(GraphicsRender, ClippingNodesCutTheirChildrenAndNest) {
    auto fullWhite = [&] {
        Sprite* s = spriteOf(Image(100, 80, kWhite), "white");
        s->setAnchorPoint(Vec2(0, 0));
        return s;
    };
    ClippingRectNode* outer = ClippingRectNode::create();
    outer->setContentSize(Size(20, 20));
    outer->setPosition(10, 10);  // clips world 10..30
    Node* holder = Node::create();
    holder->setPosition(-10, -10);  // children back at the world origin
    holder->addChild(fullWhite());
    outer->addChild(holder);
    scene->addChild(outer);

    // A sibling drawn after the clipping node is not clipped.
    Sprite* after = spriteOf(Image(5, 5, kRed), "red");
    after->setAnchorPoint(Vec2(0, 0));
    after->setPosition(90, 70);
    scene->addChild(after);

    render();
    EXPECT_EQ(at(10, 69), kWhite);  // world (10.5, 10.5)
    EXPECT_EQ(at(29, 50), kWhite);  // world (29.5, 29.5)
    EXPECT_EQ(at(9, 60), kBlack);
    EXPECT_EQ(at(30, 60), kBlack);
    EXPECT_EQ(at(20, 49), kBlack);
    EXPECT_EQ(at(20, 70), kBlack);
    EXPECT_EQ(at(92, 8), kRed);

    // An inner clip at world 20..40 leaves only 20..30.
    ClippingRectNode* inner = ClippingRectNode::create(Rect(0, 0, 20, 20));
    inner->setPosition(10, 10);
    Node* innerHolder = Node::create();
    innerHolder->setPosition(-20, -20);
    innerHolder->addChild(fullWhite());
    inner->addChild(innerHolder);
    holder->removeAllChildren();
    outer->addChild(inner);
    render();
    EXPECT_EQ(at(25, 55), kWhite);
    EXPECT_EQ(at(15, 65), kBlack);  // in the outer clip only
    EXPECT_EQ(at(35, 45), kBlack);  // in the inner clip only
    EXPECT_EQ(at(92, 8), kRed);

    // Switched off, the node clips nothing.
    outer->setClippingEnabled(false);
    inner->setClippingEnabled(false);
    render();
    EXPECT_EQ(at(80, 10), kWhite);
}

TEST_F(GraphicsRender, ClipRectanglesUnderRotationUseTheirBounds) {
    ClippingRectNode* clip = ClippingRectNode::create();
    clip->setContentSize(Size(20, 10));
    clip->setAnchorPoint(Vec2(0.5f, 0.5f));
    clip->setPosition(50, 40);
    clip->setRotation(90.f);  // stands 10 wide, 20 high: world x 45..55, y 30..50
    Sprite* s = spriteOf(Image(100, 100, kWhite), "white");
    clip->addChild(s);
    scene->addChild(clip);
    render();
    EXPECT_EQ(at(45, 31), kWhite);
    EXPECT_EQ(at(54, 49), kWhite);
    EXPECT_EQ(at(44, 40), kBlack);
    EXPECT_EQ(at(55, 40), kBlack);
    EXPECT_EQ(at(50, 29), kBlack);
    EXPECT_EQ(at(50, 50), kBlack);

    // Unbalanced pops are logged and ignored.
    LogCapture logs;
    renderer.popClip();
    EXPECT_EQ(logs.lines().size(), 1u);
}

TEST_F(GraphicsRender, RenderClearsToBlackAndCountsDrawCalls) {
    renderer.clear(kWhite);
    Sprite* hidden = spriteOf(Image(4, 4, kRed), "red");
    hidden->setVisible(false);
    scene->addChild(hidden);
    for (int i = 0; i < 3; ++i) {
        Sprite* s = spriteOf(Image(4, 4, kRed), "red");
        s->setPosition(10.f + 20.f * i, 10);
        scene->addChild(s);
    }
    render();
    EXPECT_EQ(at(99, 0), kBlack);
    EXPECT_EQ(at(10, 70), kRed);
    EXPECT_EQ(renderer.drawCalls(), 3);
    renderer.render(nullptr);
    EXPECT_EQ(at(10, 70), kBlack);
    EXPECT_EQ(renderer.drawCalls(), 0);
}

TEST_F(GraphicsRender, DegenerateTransformsDrawNothing) {
    Sprite* flat = spriteOf(Image(10, 10, kRed), "red");
    flat->setPosition(50, 40);
    flat->setScale(0.f, 1.f);
    Sprite* far = spriteOf(Image(10, 10, kRed), "red");
    far->setPosition(1e30f, -1e30f);
    Sprite* huge = spriteOf(Image(10, 10, kRed), "red");
    huge->setPosition(50, 40);
    huge->setScale(1e20f);
    // A quad far smaller than a pixel (a pixel step crosses 100000 texels)
    // around a pixel centre: that one pixel is drawn, nothing else.
    Sprite* speck = spriteOf(Image(10, 10, kGreen), "green");
    speck->setAnchorPoint(Vec2(0, 0));
    speck->setPosition(20.49995f, 39.49995f);
    speck->setScale(1e-5f);
    Sprite* lost = spriteOf(Image(10, 10, kRed), "red");
    lost->setPosition(std::nanf(""), 10);
    Sprite* endless = Sprite::create();
    endless->setTextureRect(Rect(0, 0, INFINITY, 10));
    for (Node* n : std::initializer_list<Node*>{flat, far, speck, lost, endless}) scene->addChild(n);
    render();
    EXPECT_EQ(at(50, 40), kBlack);
    EXPECT_EQ(at(20, 40), kGreen);
    EXPECT_EQ(at(21, 40), kBlack);
    EXPECT_EQ(at(20, 39), kBlack);
    scene->addChild(huge);
    render();
    EXPECT_EQ(at(50, 40), kRed);  // covers the whole target
    EXPECT_EQ(at(0, 0), kRed);
}
