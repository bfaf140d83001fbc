// Draws that write every pixel of a tile with opaque colour hide what is
// under them there, and the renderer skips it: each scene below is drawn by
// renderers that skip (on one thread and in bands, keeping their last frame)
// and by one that draws every picture of every frame, and the pictures must
// be the same, in the first frame and after a change under and over the
// cover.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

// Large enough to be drawn in bands by several threads.
constexpr int kSide = 256;

// Every texel different, so a pixel drawn from the wrong draw or texel shows.
Image opaquePicture() {
    // Red rises by 8 per column and green by 8 per row, so together they tell which texel a pixel
    // came from. Blue falls from 255 to 255 - 124 - 93 = 38 in the far corner, so no channel
    // wraps.
    Image img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            img.setPixel(x, y, Color4B(static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8),
                                       static_cast<uint8_t>(255 - x * 4 - y * 3), 255));
    return img;
}

Image translucentPicture() {
    // Alpha runs from 40 at (0, 0) to 40 + 62 * 3 = 226 at (31, 31), so no texel is opaque and
    // none is fully clear.
    Image img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            img.setPixel(x, y, Color4B(static_cast<uint8_t>(200 - x * 5), 90, static_cast<uint8_t>(y * 7),
                                       static_cast<uint8_t>(40 + (x + y) * 3)));
    return img;
}

// Two 32 x 32 regions side by side: the left one opaque but for one texel in
// its middle, the right one opaque (its neighbour column, the left region's
// last, is transparent).
Image atlasPicture() {
    Image img(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            img.setPixel(x, y, Color4B(static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 8), 120,
                                       x == 31 ? 0 : 255));
    // This texel lies well inside the left region, so a check of the region's border alone would
    // not find it.
    img.setPixel(17, 12, Color4B(255, 255, 255, 0));
    return img;
}

class OcclusionRender : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The cache is shared and the keys below are fixed, so it is emptied first; a picture left
        // under the same key could otherwise stand in for the new one.
        TextureCache::getInstance()->reset();
        Director::getInstance()->setWinSize(Size(kSide, kSide));
        TextureCache* cache = TextureCache::getInstance();
        opaque = cache->addImage(opaquePicture(), "opaque");
        translucent = cache->addImage(translucentPicture(), "translucent");
        atlas = cache->addImage(atlasPicture(), "atlas");
        kept.setThreads(1);
        bands.setThreads(4);
        whole.setThreads(1);
        // This is the one setting in which the reference differs from kept. Without it both would
        // work the same way and could agree on a wrong picture.
        whole.setRetained(false);
    }
    void TearDown() override {
        EngineTest::TearDown();
        TextureCache::getInstance()->reset();
    }

    // A scene of translucent and faded pictures under the cover, turned and
    // scaled (what a skipped draw would leave wrong); none covers a tile.
    Scene* underlay(std::vector<Node*>* moving) {
        Scene* scene = Scene::create();
        // Everything is worked out from i, so the same scene can be built again for another
        // background. For i = 4 the sprite is translucent, at (68, 179), at scale 1.5 and turned
        // by 92 % 90 = 2 degrees.
        for (int i = 0; i < 12; ++i) {
            Sprite* s = Sprite::createWithTexture(i % 3 ? translucent : opaque);
            s->setPosition(static_cast<float>(20 + (i * 67) % 220), static_cast<float>(15 + (i * 41) % 230));
            s->setScale(1.5f + static_cast<float>(i % 4));
            s->setRotation(static_cast<float>(i * 23 % 90));
            // The sprites with the opaque texture (i = 0, 3, 6, 9) get opacity 254, 170, 254 and
            // 170. At 255 they could cover tiles themselves and break the cases that expect no
            // covered tile.
            if (i % 3 == 0) s->setOpacity(i % 2 ? 170 : 254);
            scene->addChild(s);
            moving->push_back(s);
        }
        return scene;
    }

    // The pictures are 32 texels wide, so scale * 32 is the side in points: 2 gives 64, and 6
    // gives 192.
    Sprite* sprite(Texture2D* texture, float x, float y, float scale) {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setPosition(x, y);
        s->setScale(scale);
        return s;
    }

    // Draws the scene with all three renderers; the pictures of the two that
    // skip against the plain one.
    void expectSame(Scene* scene, const std::string& what) {
        // A call is one frame for all three renderers. Two of them carry their last frame into the
        // next call, so a change must go through here before the following one is made, or its own
        // effect is not compared.
        kept.render(scene);
        bands.render(scene);
        whole.render(scene);
        // Through a const reference only const members can be called, so reading the pixels cannot
        // alter a renderer between frames.
        const Renderer& k = kept;
        const Renderer& b = bands;
        const Renderer& w = whole;
        EXPECT_TRUE(k.target().pixels() == w.target().pixels()) << what << ": one thread";
        EXPECT_TRUE(b.target().pixels() == w.target().pixels()) << what << ": bands";
    }

    Texture2D* opaque = nullptr;
    Texture2D* translucent = nullptr;
    Texture2D* atlas = nullptr;
    // A test gets a fresh fixture, so no frame passes from one test to another. Within a test they
    // live on, and the first frame of a new scene follows the last frame of the scene before it.
    Renderer kept{kSide, kSide};
    Renderer bands{kSide, kSide};
    Renderer whole{kSide, kSide};
};

}  // namespace

TEST_F(OcclusionRender, CoveredTilesShowWhatDrawingEverythingShows) {
    struct Case {
        const char* what;
        // Compared with the tiles that kept reports after the first frame. Equal pictures alone
        // would also come from a renderer that never skips anything.
        bool covers;  // whether any tile is covered
        // Runs once per background, so it must create new nodes on each call. The list already
        // holds the sprites of the underlay; nodes appended to it move in the later frames, and a
        // cover left out of it stays put.
        std::function<void(Scene*, std::vector<Node*>&)> add;  // adds the cover, and what moves over it
    };
    const std::vector<Case> cases = {
        {"opaque, on whole tiles", true,
         [&](Scene* s, std::vector<Node*>&) {
             Sprite* c = sprite(opaque, 96, 96, 2.f);
             s->addChild(c);
         }},
        {"opaque, off the tile grid and scaled", true,
         [&](Scene* s, std::vector<Node*>&) { s->addChild(sprite(opaque, 101.3f, 97.7f, 2.35f)); }},
        {"turned a little, its edges through tiles", true,
         [&](Scene* s, std::vector<Node*>&) {
             // A side of 160 turned by 1.6 degrees drifts about 4.5 pixels from end to end, so an
             // edge crosses pixel rows slowly and leaves tiles partly covered.
             Sprite* c = sprite(opaque, 128, 128, 5.f);
             c->setRotation(1.6f);
             s->addChild(c);
         }},
        {"turned by 45 degrees and flipped", true,
         [&](Scene* s, std::vector<Node*>&) {
             Sprite* c = sprite(opaque, 120.5f, 131.25f, 4.f);
             // The square of side 128 now reaches about 90 points from its centre along the axes,
             // and its corners cut tiles diagonally. Flipping both ways keeps this outline and
             // changes only which texel lands where.
             c->setRotation(45.f);
             c->setFlippedX(true);
             c->setFlippedY(true);
             s->addChild(c);
         }},
        {"a picture over the cover", true,
         [&](Scene* s, std::vector<Node*>& moving) {
             s->addChild(sprite(opaque, 128, 128, 6.f));
             Sprite* top = sprite(translucent, 110, 140, 2.f);
             s->addChild(top);
             // The top sprite spans 78 to 142 by 108 to 172, inside the cover's 32 to 224, so its
             // movement uncovers parts of the cover that must be drawn again beneath it.
             moving.push_back(top);
         }},
        {"tinted, opaque", true,
         [&](Scene* s, std::vector<Node*>&) {
             Sprite* c = sprite(opaque, 128, 128, 4.f);
             // A tint changes the colours but leaves alpha at 255, so the sprite still hides what
             // is under it.
             c->setColor(Color3B(200, 40, 90));
             s->addChild(c);
         }},
        {"nearly opaque", false,
         [&](Scene* s, std::vector<Node*>&) {
             Sprite* c = sprite(opaque, 128, 128, 6.f);
             // One step below full opacity lets a trace of the underlay through, so rounding this
             // up to opaque would be wrong.
             c->setOpacity(254);
             s->addChild(c);
         }},
        {"tinted and faded", false,
         [&](Scene* s, std::vector<Node*>&) {
             Sprite* c = sprite(opaque, 128, 128, 6.f);
             c->setColor(Color3B(200, 40, 90));
             c->setOpacity(200);
             s->addChild(c);
         }},
        {"added", false,
         [&](Scene* s, std::vector<Node*>&) {
             Sprite* c = sprite(opaque, 128, 128, 6.f);
             // Adding keeps what is underneath as part of the sum, so even texels with alpha 255
             // hide nothing.
             c->setBlendMode(BlendMode::Additive);
             s->addChild(c);
         }},
        {"an atlas region with a transparent texel", false,
         [&](Scene* s, std::vector<Node*>&) {
             // At scale 6 the single clear texel becomes a hole of about 6 x 6 pixels. No tile may
             // count as covered, not even one away from the hole: the region is judged as a whole.
             Sprite* c = Sprite::createWithTexture(atlas, Rect(0, 0, 32, 32));
             c->setPosition(128, 128);
             c->setScale(6.f);
             s->addChild(c);
         }},
        {"an opaque atlas region next to transparent texels", true,
         [&](Scene* s, std::vector<Node*>&) {
             // The region starts at column 32, right after the clear column 31. It must be judged
             // by its own texels and not by the whole texture, and sampling at its turned left
             // edge must not pull in the neighbour.
             Sprite* c = Sprite::createWithTexture(atlas, Rect(32, 0, 32, 32));
             c->setPosition(128.4f, 127.6f);
             c->setScale(3.3f);
             c->setRotation(-2.f);
             s->addChild(c);
         }},
        {"clipped through tiles", true,
         [&](Scene* s, std::vector<Node*>&) {
             ClippingRectNode* clip = ClippingRectNode::create(Rect(37.5f, 29.f, 130.f, 101.3f));
             // The sprite is 224 points wide and reaches past the clip rectangle on all four
             // sides, so the cover ends at the clip, at x 37.5 and 167.5, and not at the sprite's
             // own edges.
             clip->addChild(sprite(opaque, 100, 80, 7.f));
             s->addChild(clip);
         }},
        {"cells side by side cover tiles together", true,
         [&](Scene* s, std::vector<Node*>&) {
             for (int y = 0; y < 6; ++y)
                 for (int x = 0; x < 6; ++x) {
                     Sprite* c = sprite(opaque, 0, 0, 0.71875f);  // 23 x 23
                     c->setAnchorPoint(Vec2(0.f, 0.f));
                     // With the anchor in the corner, cells 23 apart meet exactly. The seams fall
                     // at x 30.5, 53.5, 76.5 and so on, in the middle of pixel columns, where a
                     // gap between neighbours would let the underlay show.
                     c->setPosition(30.5f + static_cast<float>(x) * 23.f, 41.f + static_cast<float>(y) * 23.f);
                     s->addChild(c);
                 }
         }},
        {"turned cells side by side", true,
         [&](Scene* s, std::vector<Node*>&) {
             Node* board = Node::create();
             board->setPosition(128, 128);
             board->setRotation(1.2f);
             for (int y = 0; y < 5; ++y)
                 for (int x = 0; x < 5; ++x) {
                     Sprite* c = sprite(opaque, 0, 0, 1.25f);  // 40 x 40
                     c->setAnchorPoint(Vec2(0.f, 0.f));
                     // The cells run from -100 to 100 around the board's origin, so the board
                     // turns about its middle and the cells share its slanted seams.
                     c->setPosition(-100.f + static_cast<float>(x) * 40.f, -100.f + static_cast<float>(y) * 40.f);
                     board->addChild(c);
                 }
             s->addChild(board);
         }},
        {"an opaque colour layer", true,
         [&](Scene* s, std::vector<Node*>&) {
             // A cover without a picture: only the colour's alpha can tell that it is opaque. Its
             // sides at x 40.25 and 139.75 fall inside pixels.
             LayerColor* l = LayerColor::create(Color4B(30, 200, 90, 255), 99.5f, 120.f);
             l->setPosition(40.25f, 50.f);
             s->addChild(l);
         }},
        {"a translucent colour layer", false,
         [&](Scene* s, std::vector<Node*>&) {
             // The layer is 200 points wide, large enough to hold whole tiles, so its alpha of 250
             // is what keeps it from covering them.
             LayerColor* l = LayerColor::create(Color4B(30, 200, 90, 250), 200.f, 200.f);
             l->setPosition(20.f, 20.f);
             s->addChild(l);
         }},
    };
    for (const Case& c : cases) {
        for (bool transparentBackground : {false, true}) {
            const Color4B background = transparentBackground ? Color4B(0, 0, 0, 0) : Color4B(10, 20, 30, 255);
            // All three must share the background, since it shows wherever nothing is drawn and a
            // difference there would fail the comparison.
            for (Renderer* r : {&kept, &bands, &whole}) r->setBackground(background);
            std::vector<Node*> moving;
            Scene* scene = underlay(&moving);
            // The cover is added after the underlay so that it is drawn over it.
            c.add(scene, moving);
            const std::string what = std::string(c.what) + (transparentBackground ? ", transparent background" : "");
            expectSame(scene, what);
            // Checked before anything moves, as the flag describes the scene as built. Where it is
            // false, not a single tile may be covered.
            EXPECT_EQ(kept.coveredTiles() > 0, c.covers) << what;
            // The next frames: what is under the cover and over it moves.
            for (int frame = 0; frame < 2; ++frame) {
                for (Node* n : moving) {
                    n->setPositionX(n->getPositionX() + 3.f);
                    n->setRotation(n->getRotation() + 7.f);
                }
                expectSame(scene, what + ", frame " + std::to_string(frame + 2));
            }
        }
    }
}

TEST_F(OcclusionRender, ChangesOfTheCoverItselfAreDrawn) {
    std::vector<Node*> moving;
    // The underlay stays still in this test, so what differs between frames comes from the cover
    // alone.
    Scene* scene = underlay(&moving);
    Sprite* cover = sprite(opaque, 128, 128, 5.f);
    scene->addChild(cover);
    expectSame(scene, "first frame");
    // The changes build on each other and their order matters: "opaque again" undoes the fade,
    // "shown" undoes the hiding, and the last two start from a cover that is visible and opaque.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"it moves by part of a pixel", [&] { cover->setPositionX(128.4f); }},
        {"it turns", [&] { cover->setRotation(3.f); }},
        {"it fades", [&] { cover->setOpacity(120); }},
        {"it is opaque again", [&] { cover->setOpacity(255); }},
        {"it is hidden", [&] { cover->setVisible(false); }},
        {"it is shown", [&] { cover->setVisible(true); }},
        {"its picture changes", [&] {
             Image changed = opaquePicture();
             // One clear texel ends the covering while size and place stay the same, so the change
             // can be noticed only through the picture.
             changed.setPixel(3, 3, Color4B(0, 0, 0, 0));
             cover->setTexture(TextureCache::getInstance()->addImage(changed, "changed"));
         }},
        {"it shrinks", [&] { cover->setScale(0.4f); }},
    };
    // Hiding, fading or shrinking the cover (from 160 to 12.8 points) bares tiles whose lower
    // draws were skipped before, so those must now be drawn although they did not change
    // themselves.
    for (const auto& [what, apply] : changes) {
        apply();
        expectSame(scene, what);
    }
}
