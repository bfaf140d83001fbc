// The catalogue functions that build or drop engine nodes and textures: bomb
// wings, the flag filter and the flag texture clean-up.
#include <string>
#include <vector>

#include "engine/FrameDriver.h"
#include "engine/PictureManifest.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "tests/support/EngineTest.h"
#include "tests/wardrobe/WardrobeFixture.h"
#include "wardrobe/Catalogue.h"

namespace {

using engine::Size;
using engine::Vec2;

// Fixture that puts every test on a freshly reset engine with a running scene. The two declared
// picture sizes, 100 x 100 for the bomb and 40 x 50 for the wing, are the basis of the scale and
// position numbers checked in the wing test.
class CatalogueNodesTest : public wardrobetest::WardrobeTest {
protected:
    // The pictures are declared before a test creates its first sprite, because sprites take their
    // content size from them.
    void SetUp() override {
        WardrobeTest::SetUp();
        testsupport::resetEngine();
        engine::PictureManifest::getInstance()->declare("levels/bomb.png", Size(100, 100));
        engine::PictureManifest::getInstance()->declare("levels/wing_back.png", Size(40, 50));
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }
    // Undoes SetUp in reverse: engine first, then the base fixture.
    void TearDown() override {
        testsupport::resetEngine();
        WardrobeTest::TearDown();
    }
    // The sprite goes into the running scene so that actions on it or its children move when the
    // driver steps. The scene holds it; callers only borrow the pointer.
    engine::Sprite* addSprite(const std::string& file) {
        engine::Sprite* s = engine::Sprite::create(file);
        scene->addChild(s);
        return s;
    }
    static engine::TextureCache* cache() { return engine::TextureCache::getInstance(); }

    engine::Scene* scene = nullptr;
    engine::FrameDriver driver;
};

TEST_F(CatalogueNodesTest, BombWingsSitBehindAndInFrontAndBeatOnlyWhenAsked) {
    engine::Sprite* bomb = addSprite("levels/bomb.png");
    BOMBS::addWingsToBomb(bomb, true, 120);

    ASSERT_EQ(bomb->getChildrenCount(), 2u);
    auto* back = dynamic_cast<engine::Sprite*>(bomb->getChildren()[0]);
    auto* front = dynamic_cast<engine::Sprite*>(bomb->getChildren()[1]);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);
    // Both wings share one cached picture; the front one is the same image mirrored by the X flip.
    engine::Texture2D* wing = cache()->getTextureForKey("levels/wing_back.png");
    EXPECT_EQ(back->getTexture(), wing);
    EXPECT_EQ(front->getTexture(), wing);
    EXPECT_EQ(back->getLocalZOrder(), -1);
    EXPECT_EQ(front->getLocalZOrder(), 1);
    EXPECT_EQ(back->getOpacity(), 120);
    EXPECT_EQ(front->getOpacity(), 120);
    // The two anchors are separate values and not exact mirrors: 1 - 0.89 would be 0.11, while the
    // front wing uses 0.13.
    EXPECT_EQ(back->getAnchorPoint(), Vec2(0.89f, 0.55f));
    EXPECT_EQ(front->getAnchorPoint(), Vec2(0.13f, 0.55f));
    EXPECT_FALSE(back->isFlippedX());
    EXPECT_TRUE(front->isFlippedX());
    EXPECT_FLOAT_EQ(back->getRotation(), 0.f);
    EXPECT_FLOAT_EQ(front->getRotation(), -44.f);
    // The back wing fits 70 % of the bomb and its point (0.80, 0.61) lies on
    // (0.26, 0.40) of the bomb.
    const Size wingSize(back->getContentSize().width * back->getScaleX(),
                        back->getContentSize().height * back->getScaleY());
    // Fitting 40 x 50 into a 70 x 70 box takes the smaller of 70/40 = 1.75 and 70/50 = 1.4, so the
    // wing becomes 56 x 70 and height is the limiting side.
    EXPECT_NEAR(wingSize.height, 70.f, 1e-3);
    // Position minus anchor times size gives the wing's lower left corner, here about (-18.8,
    // -2.7). This holds because the back wing is still unrotated at this point.
    const Vec2 origin = back->getPosition() - Vec2(wingSize.width * 0.89f, wingSize.height * 0.55f);
    EXPECT_NEAR(origin.x + wingSize.width * 0.80f, 26.f, 1e-3);
    EXPECT_NEAR(origin.y + wingSize.height * 0.61f, 40.f, 1e-3);

    // One beat: down in 0.3 s, up in 0.36 s, again and again.
    driver.step(9, 0.1f / 3.f);  // 0.3 s
    EXPECT_NEAR(back->getRotation(), -27.f, 1e-3);
    EXPECT_NEAR(front->getRotation(), 0.f, 1e-3);
    // 0.66 s have now passed, one whole beat, so both wings are back at their starting angles.
    driver.advance(0.36);
    EXPECT_NEAR(back->getRotation(), 0.f, 1e-2);
    EXPECT_NEAR(front->getRotation(), -44.f, 1e-2);
    // The same angle as after the first 0.3 s shows that the beat repeats.
    driver.advance(0.3);
    EXPECT_NEAR(back->getRotation(), -27.f, 1e-2);

    engine::Sprite* still = addSprite("levels/bomb.png");
    BOMBS::addWingsToBomb(still, false, 255);
    ASSERT_EQ(still->getChildrenCount(), 2u);
    for (engine::Node* w : still->getChildren()) EXPECT_EQ(w->getNumberOfRunningActions(), 0u);

    BOMBS::addWingsToBomb(nullptr, true, 255);  // logged, nothing else
}

TEST_F(CatalogueNodesTest, FlagFilterCoversOnlyPicturesOfAnotherSizeThanAFlag) {
    engine::Sprite* flag = addSprite(FLAGS::getFlagForId(57));
    ASSERT_EQ(flag->getContentSize(), Size(128, 85));
    // A plain Node serves as a marker: if the filter replaced it, the child would cast to Sprite.
    flag->addChild(engine::Node::create());
    FLAGS::addFlagFilterToFlag(flag);
    ASSERT_EQ(flag->getChildrenCount(), 1u);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(flag->getChildren()[0]), nullptr) << "left as it was";

    engine::Sprite* avatar = addSprite("ui/avatar.png");  // 64 x 64 placeholder
    // Two children go in and one must come out, which shows that old children are removed before
    // the filter is added.
    avatar->addChild(engine::Node::create());
    avatar->addChild(engine::Node::create());
    FLAGS::addFlagFilterToFlag(avatar);
    ASSERT_EQ(avatar->getChildrenCount(), 1u);
    auto* filter = dynamic_cast<engine::Sprite*>(avatar->getChildren()[0]);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->getTexture(), cache()->getTextureForKey("ui/flagfilter.png"));
    // Width and height are scaled separately, so the filter covers the whole 64 x 64 picture and
    // sits at its centre, (32, 32).
    EXPECT_NEAR(filter->getContentSize().width * filter->getScaleX(), 64.f, 1e-3);
    EXPECT_NEAR(filter->getContentSize().height * filter->getScaleY(), 64.f, 1e-3);
    EXPECT_NEAR(filter->getPositionX(), 32.f, 1e-3);
    EXPECT_NEAR(filter->getPositionY(), 32.f, 1e-3);

    FLAGS::addFlagFilterToFlag(nullptr);  // logged, nothing else
}

// Most flags share the default picture, so the active flag's picture must
// survive even when other flags name it.
TEST_F(CatalogueNodesTest, UnusedFlagPicturesLeaveTheCacheButTheActiveOneAndLiveSpritesKeepTheirs) {
    // One run: the flag that is active and the flag pictures expected to remain in the cache.
    struct Case {
        int activeFlag;
        std::vector<std::string> kept;
    };
    for (const Case& c : {Case{201, {"ui/flags3/a_challenge3.png"}}, Case{57, {"ui/flags3/default.png"}}}) {
        // Starts each case without pictures left over from the one before.
        cache()->reset();
        FLAGS::setActiveFlag(c.activeFlag);
        // These ids load three different pictures: the default one, a_challenge1 and a_challenge3.
        for (int id : {0, 199, 201}) cache()->addImage(FLAGS::getFlagForId(id));
        engine::Sprite* shown = addSprite(FLAGS::getFlagForId(199));
        cache()->addImage("ui/other.png");

        FLAGS::clearUnusedFlagsFromMemory();

        std::vector<std::string> flagsLeft;
        // rfind with position 0 matches only at the start of the key, so it works as a prefix
        // test.
        for (const std::string& key : cache()->keys())
            if (key.rfind("ui/flags3/", 0) == 0) flagsLeft.push_back(key);
        EXPECT_EQ(flagsLeft, c.kept) << "active flag " << c.activeFlag;
        EXPECT_NE(cache()->getTextureForKey("ui/other.png"), nullptr);
        // The removed picture still draws on the sprite that shows it.
        EXPECT_EQ(shown->getTexture()->getContentSize(), Size(128, 85));
        // Takes the sprite out of the scene so that it does not live on into the next case.
        shown->removeFromParent();
    }
}

}  // namespace
