// The bend and colour from-to sprites: program registration, the uniforms
// they pass, the software recolouring, and what happens without (or after
// losing) their shader files.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/ShaderProgram.h"
#include "engine/Texture2D.h"
#include "framework/BendSprite.h"
#include "framework/ColouredSprite.h"
#include "framework/VortShaders.h"
#include "tests/support/EngineTest.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Both sprite kinds observe this event. Posting it after a program reload is what makes them look
// at their shader state again, and the observer count on it shows whether a destroyed sprite has
// let go.
constexpr const char* kForeground = "event_come_to_foreground";
// The three colours of the ramp. Recolouring leaves black and white alone, so only the grey middle
// pixel tells a shaded sprite from a plain one.
constexpr Color4B kBlack(0, 0, 0, 255);
constexpr Color4B kGrey(128, 128, 128, 255);
constexpr Color4B kWhite(255, 255, 255, 255);

// Shader flags, registered programs and search paths are shared by the whole process, so the
// fixture resets them around each test and puts the paths back afterwards.
class ShadedSpriteTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        VortShaders::resetForTests();
        // Read before the next line replaces the paths; TearDown restores this copy.
        savedPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({"res"});
        // The window size matches the picture that drawn() fills: 3 x 1 pixels scaled by 10.
        Director::getInstance()->setWinSize(Size(30, 10));
    }
    void TearDown() override {
        VortShaders::resetForTests();
        FileUtils::getInstance()->setSearchPaths(savedPaths);
        EngineTest::TearDown();
    }

    // A folder of our own as the only resource folder, with the given
    // shader files (absent when the text is empty).
    std::string useShaderFolder(const std::string& bend, const std::string& colour) {
        // The folder is named after the running test, so tests do not share one. The trailing
        // slash matters because file names are appended directly.
        std::string dir = FileUtils::getInstance()->getWritablePath() + "shaders-" +
                          testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        // A test may call this more than once. Without the wipe, a file written for an earlier
        // case would still be there when the next case wants it absent.
        fs::remove_all(dir);
        fs::create_directories(dir + "misc");
        if (!bend.empty()) write(dir + VortShaders::kBendFile, bend);
        if (!colour.empty()) write(dir + VortShaders::kColourFromToFile, colour);
        // The new folder replaces the whole search path, so a missing shader cannot be found in
        // "res" instead.
        FileUtils::getInstance()->setSearchPaths({dir});
        return dir;
    }
    static void write(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the caller loads it.
        std::ofstream(path, std::ios::binary) << text;
    }
    // Looks the file up through the current search paths, so call it before useShaderFolder()
    // changes them. A file that cannot be read gives an empty string.
    static std::string shipped(const char* file) {
        std::ifstream in(FileUtils::getInstance()->fullPathForFilename(file), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // A 3 x 1 picture: black, mid grey, white.
    static Texture2D* ramp() {
        Image img(3, 1);
        img.setPixel(0, 0, kBlack);
        img.setPixel(1, 0, kGrey);
        img.setPixel(2, 0, kWhite);
        return Texture2D::createWithImage(img);
    }

    // Draws the sprite scaled 10x over the whole 30 x 10 window and returns
    // the middle pixel of each of its three columns.
    static std::array<Color4B, 3> drawn(Sprite* sprite) {
        // The sprite must have no parent on entry. Centred at (15, 5) and scaled by 10, its
        // columns cover x 0..10, 10..20 and 20..30, so the samples at 5, 15 and 25 lie well away
        // from the column edges.
        Scene* scene = Scene::create();
        sprite->setPosition(15.f, 5.f);
        sprite->setScale(10.f);
        scene->addChild(sprite);
        Renderer r(30, 10);
        r.render(scene);
        // Detached again so that the same sprite can be drawn a second time in a new scene.
        sprite->removeFromParent();
        return {r.target().pixel(5, 5), r.target().pixel(15, 5), r.target().pixel(25, 5)};
    }

    std::vector<std::string> savedPaths;
};

// Colour channels may differ by the tolerance to allow for rounding, but alpha must match exactly.
bool near(Color4B a, Color4B b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           a.a == b.a;
}

TEST_F(ShadedSpriteTest, BendSpritePassesItsWrappingClockToTheProgram) {
    BendSprite* water = BendSprite::create(ramp(), false);
    ASSERT_NE(water, nullptr);
    // The test's own reference keeps the sprite alive after it leaves the scene further down.
    RefPtr<BendSprite> keep = water;
    EXPECT_TRUE(BendSprite::bendSpriteInited);
    EXPECT_TRUE(BendSprite::bendSpriteLoadSuccess);
    ShaderProgram* program = ShaderCache::getInstance()->getProgram("bend");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(water->getShaderProgram(), program);
    EXPECT_TRUE(water->isShaded());
    EXPECT_EQ(water->getTimeTotal(), 0.f);

    // The clock runs on the scheduler, then a long step by hand: 125 s in
    // all is 5 s after the wrap at 120.
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    scene->addChild(water);
    // 200 frames of 0.1 s make 20 s. The tolerance allows for the float error that adds up.
    for (int i = 0; i < 200; ++i) Director::getInstance()->mainLoop(0.1f);
    EXPECT_NEAR(water->getTimeTotal(), 20.f, 1e-3f);
    water->update(105.f);
    EXPECT_NEAR(water->getTimeTotal(), 5.f, 1e-3f);
    // 5 + 300 = 305, and 305 - 240 = 65. Taking the period off just once would leave 185.
    water->update(300.f);
    EXPECT_NEAR(water->getTimeTotal(), 65.f, 1e-3f) << "even a step longer than the period stays in 0..120";
    // 65 + 55 lands exactly on 120, which must read as 0: the upper end is not part of the range.
    water->update(55.f);
    EXPECT_NEAR(water->getTimeTotal(), 0.f, 1e-3f);
    // Moves the clock off zero, so the uniform checked below cannot pass by holding a default
    // value.
    water->update(5.f);

    // Only the difference counts, as the frames run above may already have used the program.
    int uses = program->getUseCount();
    water->removeFromParent();
    std::array<Color4B, 3> px = drawn(water);
    EXPECT_EQ(program->getUseCount(), uses + 1);
    EXPECT_NEAR(program->getUniformFloat("timeTotal"), 5.f, 1e-3f);
    // The sway has no software form: the picture as it is.
    EXPECT_EQ(px[0], kBlack);
    EXPECT_EQ(px[1], kGrey);
    EXPECT_EQ(px[2], kWhite);

    // A second sprite reuses the program and the flags.
    BendSprite* other = BendSprite::create(ramp(), true);
    EXPECT_EQ(other->getShaderProgram(), program);
    EXPECT_EQ(ShaderCache::getInstance()->getProgram("bend"), program);
}

TEST_F(ShadedSpriteTest, ColouredSpriteSetsItsTargetNotItsTint) {
    ColouredSprite* hair = ColouredSprite::create(ramp(), Color3B(0, 0, 255), false);
    ASSERT_NE(hair, nullptr);
    EXPECT_TRUE(ColouredSprite::colouredSpriteLoadSuccess);
    ShaderProgram* program = ShaderCache::getInstance()->getProgram("colourfromto");
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(hair->isShaded());
    EXPECT_EQ(hair->getColourTo(), Color3B(0, 0, 255));

    // Mid grey becomes the target; black and white stay.
    std::array<Color4B, 3> px = drawn(hair);
    EXPECT_TRUE(near(px[1], Color4B(0, 0, 255, 255))) << int(px[1].r) << "," << int(px[1].g) << "," << int(px[1].b);
    EXPECT_EQ(px[0], kBlack);
    EXPECT_EQ(px[2], kWhite);

    hair->setColor(Color3B(255, 128, 0));
    EXPECT_EQ(hair->getColourTo(), Color3B(255, 128, 0));
    EXPECT_EQ(hair->getColor(), Color3B::white()) << "the sprite itself is not tinted";
    px = drawn(hair);
    // The uniform carries the channels as 0..255 values, not scaled to 0..1.
    EXPECT_EQ(program->getUniformVec3("colourTo"), (std::array<float, 3>{255.f, 128.f, 0.f}));
    EXPECT_TRUE(near(px[1], Color4B(255, 128, 0, 255))) << int(px[1].r) << "," << int(px[1].g) << "," << int(px[1].b);

    // The ramp between: a dark grey gives a darker target, a light grey a
    // paler one; alpha is kept.
    EXPECT_EQ(ColouredSprite::recolour(Color4B(64, 64, 64, 200), Color3B(200, 100, 0)), Color4B(100, 50, 0, 200));
    // Above mid grey the result moves from the target towards white. 191 is about 0.498 of the
    // way: 200 + 0.498 * 55 = 227, 100 + 0.498 * 155 = 177 and 0.498 * 255 = 127. Below mid grey
    // it scales down to black, so 64 gives about half the target.
    EXPECT_EQ(ColouredSprite::recolour(Color4B(191, 191, 191, 10), Color3B(200, 100, 0)), Color4B(227, 177, 127, 10));
}

TEST_F(ShadedSpriteTest, WithoutUsableShaderFilesBothKindsDrawAsPlainSprites) {
    struct Case {
        const char* name;
        std::string text;  // "" = no file
        const char* logged;
    };
    // The same text goes into both shader files. The broken one lacks its closing brace, so it is
    // found but does not compile.
    const Case cases[] = {
        {"missing", "", "not found"},
        {"broken", "uniform float timeTotal;\nvoid main() {", "compile failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flags record the previous case's attempt, so they are cleared before the folder
        // changes and the sprites are created.
        VortShaders::resetForTests();
        useShaderFolder(c.text, c.text);
        // Capturing starts before the first create(), which is where loading fails and logs.
        LogCapture logs;
        BendSprite* water = BendSprite::create(ramp(), false);
        ColouredSprite* hair = ColouredSprite::create(ramp(), Color3B(255, 0, 0), false);
        ASSERT_NE(water, nullptr);
        ASSERT_NE(hair, nullptr);
        EXPECT_TRUE(logs.contains(c.logged));
        // Inited says that loading was tried, LoadSuccess how it ended, so a failure leaves the
        // first true and the second false.
        EXPECT_TRUE(BendSprite::bendSpriteInited);
        EXPECT_FALSE(BendSprite::bendSpriteLoadSuccess);
        EXPECT_TRUE(ColouredSprite::colouredSpriteInited);
        EXPECT_FALSE(ColouredSprite::colouredSpriteLoadSuccess);
        EXPECT_FALSE(ShaderCache::getInstance()->hasProgram("bend"));
        EXPECT_FALSE(ShaderCache::getInstance()->hasProgram("colourfromto"));
        ShaderProgram* standard = ShaderCache::getInstance()->getProgram(
            ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
        EXPECT_EQ(water->getShaderProgram(), standard);
        EXPECT_EQ(hair->getShaderProgram(), standard);
        EXPECT_FALSE(hair->isShaded());

        for (Sprite* s : {static_cast<Sprite*>(water), static_cast<Sprite*>(hair)}) {
            std::array<Color4B, 3> px = drawn(s);
            EXPECT_EQ(px[0], kBlack);
            EXPECT_EQ(px[1], kGrey) << "the picture as it is, not recoloured";
            EXPECT_EQ(px[2], kWhite);
        }
        // Drawing the unshaded hair sprite must not leave its target colour in the shared standard
        // program.
        EXPECT_EQ(standard->getUniform("colourTo"), nullptr);
    }
}

TEST_F(ShadedSpriteTest, ContextReloadRebuildsTheProgramsInPlace) {
    // Read while the search path still points at "res"; the good text is needed again later to
    // repair the file.
    const std::string goodBend = shipped(VortShaders::kBendFile);
    const std::string goodColour = shipped(VortShaders::kColourFromToFile);
    ASSERT_FALSE(goodColour.empty());
    std::string dir = useShaderFolder(goodBend, goodColour);
    ColouredSprite* hair = ColouredSprite::create(ramp(), Color3B(0, 255, 0), false);
    BendSprite* water = BendSprite::create(ramp(), false);
    hair->retain();
    water->retain();
    ShaderProgram* colourProgram = ShaderCache::getInstance()->getProgram("colourfromto");
    ShaderProgram* bendProgram = ShaderCache::getInstance()->getProgram("bend");
    ASSERT_TRUE(hair->isShaded());

    // What a re-created graphics context does: reload the programs (the
    // files have broken meanwhile), reload textures, tell everybody.
    auto recreateContext = [] {
        // Programs reload first and the notice goes last, so listeners find the new compile
        // results.
        ShaderCache::getInstance()->reloadDefaultShaders();
        NotificationCenter::getInstance()->postNotification(kForeground);
    };
    // Only the colour file breaks, which shows that one program's failure leaves the other kind
    // shaded.
    write(dir + VortShaders::kColourFromToFile, "void main() { ");
    recreateContext();
    EXPECT_FALSE(ColouredSprite::colouredSpriteLoadSuccess);
    EXPECT_TRUE(BendSprite::bendSpriteLoadSuccess);
    // Unlike a failed first load, a failed reload keeps the program registered. Sprites hold its
    // pointer, and a later reload can bring the same object back.
    EXPECT_EQ(ShaderCache::getInstance()->getProgram("colourfromto"), colourProgram) << "still registered";
    EXPECT_TRUE(colourProgram->isCompileFailed());
    EXPECT_FALSE(hair->isShaded());
    EXPECT_EQ(drawn(hair)[1], kGrey);

    // Fixed files and another re-creation: shaded again, same programs.
    write(dir + VortShaders::kColourFromToFile, goodColour);
    recreateContext();
    EXPECT_TRUE(ColouredSprite::colouredSpriteLoadSuccess);
    EXPECT_EQ(ShaderCache::getInstance()->getProgram("colourfromto"), colourProgram);
    EXPECT_EQ(ShaderCache::getInstance()->getProgram("bend"), bendProgram);
    EXPECT_TRUE(hair->isShaded());
    EXPECT_TRUE(water->isShaded());
    EXPECT_TRUE(near(drawn(hair)[1], Color4B(0, 255, 0, 255)));

    // Pixels reloaded in place are recoloured afresh after the notice.
    Image white(3, 1, kWhite);
    // The texture object stays the same while its pixels change, so the notice has to prompt the
    // new recolouring. White stays white under any target, whereas a stale result would still be
    // green.
    hair->getTexture()->setImage(white);
    NotificationCenter::getInstance()->postNotification(kForeground);
    EXPECT_EQ(drawn(hair)[1], kWhite);
    hair->release();
    water->release();
}

TEST_F(ShadedSpriteTest, SpritesStopListeningWhenDestroyed) {
    NotificationCenter* centre = NotificationCenter::getInstance();
    // Other listeners may already exist, so the checks compare against this starting count.
    size_t before = centre->observerCount(kForeground);
    {
        RefPtr<BendSprite> water = BendSprite::create("levels/water.png", false);
        RefPtr<ColouredSprite> hair = ColouredSprite::create("wardrobe/hair.png", Color3B(1, 2, 3), false);
        ASSERT_TRUE(water && hair);
        EXPECT_EQ(centre->observerCount(kForeground), before + 2);
        // Drops the pool's references, leaving the two RefPtrs as owners, so the sprites are
        // destroyed at the closing brace.
        AutoreleasePool::getInstance().clear();
    }
    EXPECT_EQ(centre->observerCount(kForeground), before);
    centre->postNotification(kForeground);  // nobody left to call

    // Without a texture nothing is made, and nothing is left listening.
    EXPECT_EQ(BendSprite::create(static_cast<Texture2D*>(nullptr), false), nullptr);
    // The cast picks the texture overload, since a bare nullptr could also match the file name
    // one.
    EXPECT_EQ(ColouredSprite::create(static_cast<Texture2D*>(nullptr), Color3B(), false), nullptr);
    EXPECT_EQ(centre->observerCount(kForeground), before);
}

}  // namespace
