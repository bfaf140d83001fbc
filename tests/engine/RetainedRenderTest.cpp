// A renderer keeping its last frame draws again only what changed, and the
// picture is the one of drawing everything: each change of a scene is drawn
// by a renderer that kept the frames before it and by one that draws every
// picture of every frame, and both pictures must be the same.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

// Runs a scene through a renderer that keeps its last frame and through reference renderers, and
// asks for identical pixels after each change. The fixture builds a crowded scene with fixed,
// repeatable positions; sameAfterRender() draws the next frame with both of its renderers and
// compares. What the keeping renderer does depends on the frames before, so the order of renders
// and changes matters in these tests. Further tests bound the number of redrawn pixels, compare
// drawing in bands, and check the generation number of images.
constexpr int kW = 320, kH = 200;

// Alpha runs from 0 to (31 + 31) * 4 = 248 and never reaches 255, so what lies beneath shows
// through every pixel. Pictures with different `blue` differ everywhere else alike, which suits a
// change of pixels in place.
Image gradient(uint8_t blue) {
    Image img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            img.setPixel(x, y, Color4B(static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), blue,
                                       static_cast<uint8_t>((x + y) * 4)));
    return img;
}

// The scene, its textures and two renderers of the same size: `kept` with its frames retained,
// `whole` as the reference that draws everything. Both use one thread, so that a difference comes
// from retaining and not from threading.
class RetainedRender : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TextureCache::getInstance()->reset();
        Director::getInstance()->setWinSize(Size(kW, kH));
        scene = Scene::create();
        texture = TextureCache::getInstance()->addImage(gradient(90), "gradient");
        opaque = TextureCache::getInstance()->addImage(Image(16, 16, Color4B(30, 140, 60, 255)), "cell");
        clip = ClippingRectNode::create(Rect(40, 30, 200, 130));
        scene->addChild(clip);
        // A floor of opaque cells, and overlapping pictures over it, some
        // turned, tinted, faded, added or clipped.
        for (int y = 0; y < kH; y += 16)
            for (int x = 0; x < kW; x += 16) {
                Sprite* cell = Sprite::createWithTexture(opaque);
                cell->setAnchorPoint(Vec2(0.f, 0.f));
                cell->setPosition(static_cast<float>(x), static_cast<float>(y));
                // The clip node was added before the floor, so the floor needs a lower order to
                // lie behind it. The 20 x 13 cells cover the whole window; the last row reaches 8
                // pixels past its edge.
                scene->addChild(cell, -1);
            }
        // The remainders mix the features in a fixed way. Sprite 5, for example, is turned by 65
        // degrees, scaled to 2.5 and additive, and as an odd one it hangs in the scene itself; the
        // even ones are clipped.
        for (int i = 0; i < 40; ++i) {
            Sprite* s = Sprite::createWithTexture(texture);
            s->setPosition(static_cast<float>((i * 53) % kW), static_cast<float>((i * 29) % kH));
            if (i % 4 == 1) s->setRotation(static_cast<float>(i * 13 % 360));
            s->setScale(0.5f + static_cast<float>(i % 7) * 0.4f);
            if (i % 3 == 0) s->setColor(Color3B(255, 120, 60));
            if (i % 4 == 0) s->setOpacity(150);
            if (i % 5 == 0) s->setBlendMode(BlendMode::Additive);
            (i % 2 ? static_cast<Node*>(scene) : clip)->addChild(s);
            sprites.push_back(s);
        }
        label = Label::createWithSystemFont("12", "verdana", 20);
        label->setPosition(160, 100);
        scene->addChild(label);
        kept.setThreads(1);
        whole.setThreads(1);
        whole.setRetained(false);
    }
    void TearDown() override {
        scene = nullptr;
        EngineTest::TearDown();
        TextureCache::getInstance()->reset();
    }

    // Both renderers draw the scene; true when their pictures are the same.
    bool sameAfterRender() {
        // Each call is a new frame for `kept`, so a change made between two calls is drawn on top
        // of what the earlier call left.
        kept.render(scene);
        whole.render(scene);
        // The const references keep the comparison a pure read. Taking the target of `kept` for
        // writing would have its next frame drawn whole, and the tests would no longer exercise
        // retaining.
        const Renderer& k = kept;
        const Renderer& w = whole;
        return k.target().pixels() == w.target().pixels();
    }

    Scene* scene = nullptr;
    Texture2D* texture = nullptr;
    Texture2D* opaque = nullptr;
    ClippingRectNode* clip = nullptr;
    Label* label = nullptr;
    // Plain pointers that own nothing. No test uses sprites[9] again after the change that removes
    // it.
    std::vector<Sprite*> sprites;
    Renderer kept{kW, kH};
    Renderer whole{kW, kH};
};

}  // namespace

TEST_F(RetainedRender, EveryChangeDrawsThePictureOfDrawingEverything) {
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes add up and run in this order: a hidden picture is shown again, and the layer has
    // to be open before anything can happen on it. The lambdas read the scene when applied, not
    // when the list is built.
    const std::vector<Change> changes = {
        {"a picture moves by a pixel", [&] { sprites[3]->setPositionX(sprites[3]->getPositionX() + 1.f); }},
        {"a picture moves by less than a pixel", [&] { sprites[5]->setPositionY(sprites[5]->getPositionY() + .3f); }},
        {"a faded picture fades more", [&] { sprites[4]->setOpacity(90); }},
        {"a tint changes", [&] { sprites[6]->setColor(Color3B(20, 200, 255)); }},
        {"a picture is hidden", [&] { sprites[7]->setVisible(false); }},
        {"it is shown again", [&] { sprites[7]->setVisible(true); }},
        {"a picture goes away", [&] { sprites[9]->removeFromParent(); }},
        {"a picture comes", [&] {
             Sprite* s = Sprite::createWithTexture(texture);
             s->setPosition(100, 60);
             s->setRotation(30.f);
             scene->addChild(s);
         }},
        {"two overlapping pictures swap order", [&] { sprites[11]->setLocalZOrder(5); }},
        {"a picture changes its pixels", [&] { texture->setImage(gradient(200)); }},
        {"a label's text changes", [&] { label->setString("345"); }},
        {"the clip rectangle changes", [&] { clip->setClippingRegion(Rect(60, 20, 120, 100)); }},
        {"a picture turns", [&] { sprites[13]->setRotation(17.f); }},
        {"the whole scene turns a little", [&] { scene->setRotation(0.7f); }},
        {"and back", [&] { scene->setRotation(0.f); }},
        {"nothing changes", [] {}},
        // Draws that come after all the draws a pixel kept are drawn over
        // its kept colour; any other change draws it again whole.
        {"a faded layer opens over everything", [&] {
             Sprite* layer = Sprite::createWithTexture(texture);
             layer->setAnchorPoint(Vec2(0.f, 0.f));
             // Scales of 10 and 6.25 stretch the 32 x 32 picture over exactly 320 x 200, so this
             // one change touches every pixel.
             layer->setScale(static_cast<float>(kW) / 32.f, static_cast<float>(kH) / 32.f);
             layer->setOpacity(235);
             // The pointer is gone when this lambda returns; the later changes find the layer by
             // its name.
             layer->setName("layer");
             scene->addChild(layer, 100);
         }},
        {"a picture opens on the layer", [&] {
             Sprite* s = Sprite::createWithTexture(texture);
             s->setPosition(150, 90);
             s->setName("on layer");
             scene->addChild(s, 101);
         }},
        {"a picture comes beneath all the others", [&] {
             Sprite* s = Sprite::createWithTexture(opaque);
             s->setPosition(70, 70);
             // Order -2 is below the opaque floor, so the new picture is hidden completely: the
             // list of draws changes, the visible picture must not.
             scene->addChild(s, -2);
         }},
        {"a picture under the layer moves", [&] { sprites[15]->setPositionX(sprites[15]->getPositionX() + 2.f); }},
        {"the layer fades more", [&] { static_cast<Sprite*>(scene->getChildByName("layer"))->setOpacity(200); }},
        {"the picture on the layer moves", [&] { scene->getChildByName("on layer")->setPositionY(95.f); }},
        {"the layer closes", [&] {
             scene->getChildByName("on layer")->removeFromParent();
             scene->getChildByName("layer")->removeFromParent();
         }},
    };
    // Gives `kept` a frame to start from. Without it the first change would be part of a frame
    // drawn whole.
    ASSERT_TRUE(sameAfterRender());
    for (const Change& change : changes) {
        change.apply();
        EXPECT_TRUE(sameAfterRender()) << change.what;
        // Both renderers have to count the same draw calls, though one redraws only a part. The
        // saving shows in redrawnPixels(), not here.
        EXPECT_EQ(kept.drawCalls(), whole.drawCalls()) << change.what;
    }
}

TEST_F(RetainedRender, OnlyThePixelsAroundAChangeAreDrawnAgain) {
    kept.render(scene);
    EXPECT_EQ(kept.redrawnPixels(), long{kW} * kH);  // the first frame is drawn whole
    kept.render(scene);
    EXPECT_EQ(kept.redrawnPixels(), 0);
    // A 16 x 16 picture moved by one pixel touches at most 2 x 2 tiles of
    // 16 pixels where it was and where it is.
    Sprite* small = Sprite::createWithTexture(opaque);
    small->setPosition(250, 170);
    scene->addChild(small);
    // The picture has to be in the kept frame before it moves, so that the next frame has both an
    // old and a new place to redraw.
    kept.render(scene);
    small->setPositionX(251);
    EXPECT_TRUE(sameAfterRender());
    EXPECT_GT(kept.redrawnPixels(), 0);
    // At most 1536 of 64000 pixels. The picture covers x 242 to 258 and then 243 to 259, which lie
    // in the same two columns of tiles, so the bound of three columns leaves some room.
    EXPECT_LE(kept.redrawnPixels(), 3 * 2 * 16 * 16);
}

TEST_F(RetainedRender, WritingToTheTargetOrDrawingOutsideARenderDrawsTheNextFrameWhole) {
    kept.render(scene);
    // Non-const target() gives out a writable picture. The scene itself has not changed, so only a
    // frame drawn whole removes this pixel.
    kept.target().setPixel(5, 5, Color4B(255, 0, 255, 255));
    EXPECT_TRUE(sameAfterRender());
    EXPECT_EQ(kept.redrawnPixels(), long{kW} * kH);
    // Drawn between two renders, so it belongs to no scene node; the yellow would stay if the next
    // frame built on the kept pixels.
    kept.fillRect(Rect(0, 0, 50, 50), AffineTransform::identity(), Color4B(255, 255, 0, 255));
    EXPECT_TRUE(sameAfterRender());
    // The reference needs the same background, or the pictures could differ for a reason that has
    // nothing to do with retaining.
    kept.setBackground(Color4B(10, 20, 30, 255));
    whole.setBackground(Color4B(10, 20, 30, 255));
    EXPECT_TRUE(sameAfterRender());
}

TEST_F(RetainedRender, BandsOfAKeptFrameMakeThePictureOfOneThread) {
    Renderer bands(kW, kH);
    bands.setThreads(4);
    // The first frame is drawn before the loop, so each pass of the loop works on a kept one.
    bands.render(scene);
    for (int i = 0; i < 3; ++i) {
        // The offsets add up to 1.5, 3 and 4.5 pixels, so frames at half and at whole pixels are
        // both compared.
        for (Sprite* s : sprites) s->setPositionX(s->getPositionX() + 1.5f);
        bands.render(scene);
        whole.render(scene);
        const Renderer& b = bands;
        const Renderer& w = whole;
        EXPECT_EQ(b.target().pixels(), w.target().pixels()) << i;
    }
}

// One thread drawing a large redraw band after band makes the picture of
// drawing each damaged rectangle whole, draw after draw (and of drawing
// everything), through changes that damage most of a target larger than the
// scene, whose rows do not end on a band.
TEST_F(RetainedRender, OneThreadBandsMakeThePictureOfDrawingEachRectangleWhole) {
    // 408 x 250 is 102000 pixels. The fixture's own 320 x 200 makes 64000, which is below the 64 *
    // 1024 = 65536 asked for further down even when all of it is redrawn.
    constexpr int w = 408, h = 250;
    Renderer banded(w, h), plain(w, h), everything(w, h);
    banded.setThreads(1);
    plain.setThreads(1);
    // `plain` differs from `banded` in this setting only, so a difference between the two comes
    // from the bands.
    plain.setOneThreadBands(false);
    everything.setThreads(1);
    everything.setRetained(false);
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"the first frame", [] {}},
        {"every picture moves by a pixel and a half", [&] {
             for (Sprite* s : sprites) s->setPositionX(s->getPositionX() + 1.5f);
         }},
        {"the whole scene turns a little", [&] { scene->setRotation(-0.8f); }},
        {"a faded layer opens over everything", [&] {
             Sprite* layer = Sprite::createWithTexture(texture);
             layer->setAnchorPoint(Vec2(0.f, 0.f));
             layer->setScale(static_cast<float>(w) / 32.f, static_cast<float>(h) / 32.f);
             layer->setOpacity(200);
             layer->setName("layer");
             scene->addChild(layer, 100);
         }},
        {"it fades more", [&] { static_cast<Sprite*>(scene->getChildByName("layer"))->setOpacity(120); }},
        {"nothing is hidden under covers", [&] {
             // Occlusion stays as it was in `everything`, so this also checks that skipping
             // covered pixels does not change the picture. Turning the scene back makes the
             // frame's change large enough for the size check below.
             banded.setOcclusion(false);
             plain.setOcclusion(false);
             scene->setRotation(0.f);
         }},
    };
    for (const Change& change : changes) {
        change.apply();
        banded.render(scene);
        plain.render(scene);
        everything.render(scene);
        const Renderer& b = banded;
        const Renderer& p = plain;
        const Renderer& e = everything;
        EXPECT_GE(banded.redrawnPixels(), 64 * 1024) << change.what;  // large enough to be banded
        EXPECT_EQ(b.target().pixels(), p.target().pixels()) << change.what;
        EXPECT_EQ(b.target().pixels(), e.target().pixels()) << change.what;
        // Bands may change the order of the work but not its amount. `everything` is left out,
        // since it does not keep frames.
        EXPECT_EQ(banded.drawnPixels(), plain.drawnPixels()) << change.what;
    }
}

TEST(ImageGeneration, ChangesWhenThePixelsMayChange) {
    Image a(4, 4, Color4B(1, 2, 3, 255));
    const uint64_t first = a.generation();
    // Reading through a const reference picks the const overloads, which leave the generation
    // alone.
    const Image& constant = a;
    (void)constant.pixels();
    (void)constant.pixel(1, 1);
    EXPECT_EQ(a.generation(), first);
    a.setPixel(1, 1, Color4B(9, 9, 9, 255));
    const uint64_t set = a.generation();
    EXPECT_NE(set, first);
    (void)a.pixels();
    // Asking for the pixels of a non-const image counts as a change even if nothing is written,
    // because the image cannot know what the caller does with them.
    EXPECT_NE(a.generation(), set);

    Image copy(a);
    // A copy has equal pixels but a number of its own, so different generations do not mean
    // different pixels.
    EXPECT_NE(copy.generation(), a.generation());
    EXPECT_EQ(copy.pixels(), a.pixels());
    Image moved(std::move(copy));
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from image is empty
    EXPECT_EQ(moved.width(), 4);
    Image assigned;
    const uint64_t before = assigned.generation();
    assigned = moved;
    // Assignment replaces the pixels, so the number from before must not be seen again.
    EXPECT_NE(assigned.generation(), before);
    // Even two empty images do not share a number.
    EXPECT_NE(Image().generation(), Image().generation());
}
