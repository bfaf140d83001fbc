// A texel of alpha 0 changes no pixel, so a draw is drawn only where the
// texels it samples hold ink, and one of clear texels only is dropped. Each
// scene below is drawn by renderers that keep their last frame (one thread,
// bands, and one thread without ink boxes) and by one that draws every
// picture of every frame whole; the pictures must be the same, in the first
// frame and while the pictures move, turn and change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/RenderCache.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using engine::detail::InkCache;
using engine::detail::TexelBox;

namespace {

constexpr int kSide = 256;

// Ink in [x0, x1) x [y0, y1) of a clear w x h picture, every inked texel
// different and translucent ones among them; alpha 1 at the island's corners
// (the faintest ink still counts).
Image island(int w, int h, int x0, int y0, int x1, int y1) {
    Image img(w, h, Color4B(255, 255, 255, 0));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            img.setPixel(x, y, Color4B(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5),
                                       static_cast<uint8_t>(200 - x - y), static_cast<uint8_t>(60 + (x * 3 + y) % 196)));
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1 - 1, y0}, {x0, y1 - 1}, {x1 - 1, y1 - 1}})
        img.setPixel(x, y, Color4B(9, 9, 9, 1));
    return img;
}

class InkBoxRender : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TextureCache::getInstance()->reset();
        Director::getInstance()->setWinSize(Size(kSide, kSide));
        TextureCache* cache = TextureCache::getInstance();
        framed = cache->addImage(island(40, 30, 11, 7, 23, 19), "framed");
        edge = cache->addImage(island(24, 24, 0, 5, 24, 12), "edge");
        clear = cache->addImage(Image(20, 20, Color4B(40, 50, 60, 0)), "clear");
        // Two regions side by side: the left clear, the right inked right up
        // to the left region's edge.
        atlas = cache->addImage(island(64, 32, 32, 0, 64, 32), "atlas");
        // Drawn small, a picture samples a smaller level of itself.
        big = cache->addImage(island(256, 256, 96, 40, 150, 200), "big");
        kept.setThreads(1);
        bands.setThreads(4);
        plain.setThreads(1);
        plain.setInkBoxes(false);
        whole.setThreads(1);
        whole.setRetained(false);
    }
    void TearDown() override {
        EngineTest::TearDown();
        TextureCache::getInstance()->reset();
    }

    Sprite* sprite(Scene* scene, Texture2D* texture, float x, float y, float scale, float turn = 0.f) {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setPosition(x, y);
        s->setScale(scale);
        s->setRotation(turn);
        scene->addChild(s);
        return s;
    }

    void expectSame(Scene* scene, const std::string& what) {
        for (Renderer* r : {&kept, &bands, &plain, &whole}) r->render(scene);
        const auto& expected = static_cast<const Renderer&>(whole).target().pixels();
        EXPECT_TRUE(static_cast<const Renderer&>(kept).target().pixels() == expected) << what << ": one thread";
        EXPECT_TRUE(static_cast<const Renderer&>(bands).target().pixels() == expected) << what << ": bands";
        EXPECT_TRUE(static_cast<const Renderer&>(plain).target().pixels() == expected) << what << ": no ink boxes";
    }

    Texture2D* framed = nullptr;
    Texture2D* edge = nullptr;
    Texture2D* clear = nullptr;
    Texture2D* atlas = nullptr;
    Texture2D* big = nullptr;
    Renderer kept{kSide, kSide};
    Renderer bands{kSide, kSide};
    Renderer plain{kSide, kSide};
    Renderer whole{kSide, kSide};
};

}  // namespace

TEST(InkCache, FindsTheSmallestBoxHoldingEveryInkedTexel) {
    InkCache cache;
    const Image framed = island(40, 30, 11, 7, 23, 19);
    EXPECT_EQ(cache.inkOf(framed, TexelBox{0, 0, 40, 30}), (TexelBox{11, 7, 23, 19}));
    // Within a part of the picture, and a part that cuts the island.
    EXPECT_EQ(cache.inkOf(framed, TexelBox{15, 0, 40, 10}), (TexelBox{15, 7, 23, 10}));
    EXPECT_TRUE(cache.inkOf(framed, TexelBox{0, 0, 11, 30}).empty());
    // Asked beyond the picture: only the picture's texels count.
    EXPECT_EQ(cache.inkOf(framed, TexelBox{-5, -5, 99, 99}), (TexelBox{11, 7, 23, 19}));
    // One inked texel; ink scattered in rows that are not the box's first.
    Image one(9, 9, Color4B(0, 0, 0, 0));
    one.setPixel(8, 0, Color4B(0, 0, 0, 3));
    EXPECT_EQ(cache.inkOf(one, TexelBox{0, 0, 9, 9}), (TexelBox{8, 0, 9, 1}));
    Image scattered(10, 10, Color4B(0, 0, 0, 0));
    scattered.setPixel(5, 2, Color4B(0, 0, 0, 255));
    scattered.setPixel(1, 5, Color4B(0, 0, 0, 255));
    scattered.setPixel(9, 7, Color4B(0, 0, 0, 255));
    EXPECT_EQ(cache.inkOf(scattered, TexelBox{0, 0, 10, 10}), (TexelBox{1, 2, 10, 8}));
    // A picture changed in place has a new generation, and is looked at again.
    scattered.setPixel(0, 9, Color4B(0, 0, 0, 255));
    EXPECT_EQ(cache.inkOf(scattered, TexelBox{0, 0, 10, 10}), (TexelBox{0, 2, 10, 10}));
}

TEST_F(InkBoxRender, DrawsOnlyWhereTexelsHoldInkAndShowsWhatDrawingEverythingShows) {
    struct Case {
        const char* what;
        std::function<void(Scene*, std::vector<Sprite*>&)> add;  // adds the scene, and what moves
    };
    const std::vector<Case> cases = {
        {"framed, unscaled and scaled up",
         [&](Scene* s, std::vector<Sprite*>& m) {
             m.push_back(sprite(s, framed, 60, 60, 1.f));
             m.push_back(sprite(s, framed, 150, 130, 3.7f));
         }},
        {"off the pixel grid, scaled down a little",
         [&](Scene* s, std::vector<Sprite*>& m) { m.push_back(sprite(s, framed, 101.37f, 97.71f, 0.77f)); }},
        {"drawn small, from a smaller level",
         [&](Scene* s, std::vector<Sprite*>& m) {
             m.push_back(sprite(s, big, 90, 90, 0.3f));
             m.push_back(sprite(s, big, 180, 170, 0.13f, 20.f));
         }},
        {"turned and flipped",
         [&](Scene* s, std::vector<Sprite*>& m) {
             Sprite* a = sprite(s, framed, 120.5f, 131.25f, 4.f, 33.f);
             a->setFlippedX(true);
             Sprite* b = sprite(s, edge, 70, 180, 2.5f, -71.f);
             b->setFlippedY(true);
             m.push_back(a);
             m.push_back(b);
         }},
        {"ink on the picture's edges",
         [&](Scene* s, std::vector<Sprite*>& m) { m.push_back(sprite(s, edge, 128, 128, 5.f)); }},
        {"clear only, over other pictures",
         [&](Scene* s, std::vector<Sprite*>& m) {
             sprite(s, framed, 128, 128, 5.f);
             m.push_back(sprite(s, clear, 120, 120, 6.f));
         }},
        {"an atlas region next to a clear one",
         [&](Scene* s, std::vector<Sprite*>& m) {
             Sprite* inked = Sprite::createWithTexture(atlas, Rect(32, 0, 32, 32));
             inked->setPosition(128.4f, 127.6f);
             inked->setScale(3.3f);
             s->addChild(inked);
             Sprite* empty = Sprite::createWithTexture(atlas, Rect(0, 0, 32, 32));
             empty->setPosition(60.f, 60.f);
             empty->setScale(2.f);
             s->addChild(empty);
             m.push_back(inked);
             m.push_back(empty);
         }},
        {"an atlas region with a fractional edge",
         [&](Scene* s, std::vector<Sprite*>& m) {
             Sprite* part = Sprite::createWithTexture(atlas, Rect(20.5f, 3.25f, 20.f, 17.5f));
             part->setPosition(100.f, 100.f);
             part->setScale(4.4f);
             s->addChild(part);
             m.push_back(part);
         }},
        {"tinted, faded and added",
         [&](Scene* s, std::vector<Sprite*>& m) {
             Sprite* a = sprite(s, framed, 100, 100, 4.f);
             a->setColor(Color3B(200, 40, 90));
             a->setOpacity(120);
             Sprite* b = sprite(s, framed, 140, 150, 3.f, 10.f);
             b->setBlendMode(BlendMode::Additive);
             m.push_back(a);
             m.push_back(b);
         }},
        {"clipped",
         [&](Scene* s, std::vector<Sprite*>& m) {
             ClippingRectNode* clip = ClippingRectNode::create(Rect(37.5f, 29.f, 130.f, 101.3f));
             Sprite* inside = Sprite::createWithTexture(framed);
             inside->setPosition(100, 80);
             inside->setScale(6.f);
             clip->addChild(inside);
             s->addChild(clip);
             m.push_back(inside);
         }},
    };
    for (const Case& c : cases) {
        for (bool transparentBackground : {false, true}) {
            const Color4B background = transparentBackground ? Color4B(0, 0, 0, 0) : Color4B(10, 20, 30, 255);
            for (Renderer* r : {&kept, &bands, &plain, &whole}) r->setBackground(background);
            Scene* scene = Scene::create();
            // Under everything, so that a pixel drawn from a wrong texel shows.
            for (int i = 0; i < 6; ++i) sprite(scene, edge, 20.f + 41.f * i, 30.f + 37.f * i, 2.f + i % 3, i * 17.f);
            std::vector<Sprite*> moving;
            c.add(scene, moving);
            const std::string what = std::string(c.what) + (transparentBackground ? ", clear background" : "");
            expectSame(scene, what);
            for (int frame = 0; frame < 3; ++frame) {
                for (Sprite* n : moving) {
                    n->setPosition(n->getPositionX() + 2.5f, n->getPositionY() - 1.75f);
                    n->setRotation(n->getRotation() + 7.f);
                    n->setScaleX(n->getScaleX() * 1.1f);
                }
                expectSame(scene, what + ", frame " + std::to_string(frame + 1));
            }
        }
    }
}

TEST_F(InkBoxRender, ClearTexelsAreNotDrawn) {
    Scene* scene = Scene::create();
    sprite(scene, clear, 128, 128, 10.f);
    Sprite* framedSprite = sprite(scene, framed, 128, 128, 4.f);
    kept.render(scene);
    plain.render(scene);
    // The island is 12 x 12 texels of 40 x 30: drawn at 4x, 48 x 48 pixels
    // and a margin, against the whole quad and the clear picture's 200 x 200.
    EXPECT_LT(kept.drawnPixels(), 60 * 60);
    EXPECT_GE(plain.drawnPixels(), 200 * 200 + 160 * 120);
    // A move of the island within the clear frame's reach redraws only the
    // island's old and new places.
    framedSprite->setPositionX(131.f);
    kept.render(scene);
    plain.render(scene);
    EXPECT_LT(kept.redrawnPixels(), 2 * 64 * 64);
    EXPECT_GE(plain.redrawnPixels(), 160 * 120);
    EXPECT_TRUE(static_cast<const Renderer&>(kept).target().pixels() ==
                static_cast<const Renderer&>(plain).target().pixels());
}
