// Particle description files: reading, bases, bad files, the shared cache and
// the presets shipped under res/particles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ParticleDescription.h"
#include "engine/ParticleSystem.h"
#include "engine/Texture2D.h"
#include "tests/support/EngineTest.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class ParticleDescriptionTest : public testsupport::EngineTest {
protected:
    // The test's name is part of the directory, so tests do not read each other's files. Making it
    // the only search path also keeps the shipped descriptions from answering for a name the test
    // did not write.
    void SetUp() override {
        EngineTest::SetUp();
        dir = FileUtils::getInstance()->getWritablePath() + "particles-" +
              testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        fs::create_directories(dir + "particles");
        savedPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({dir});
    }
    void TearDown() override {
        // The search paths belong to a shared object, so they are put back here or later tests
        // would look in this directory.
        FileUtils::getInstance()->setSearchPaths(savedPaths);
        EngineTest::TearDown();
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the next line of a test reads it. Writing a name again replaces the old text.
        std::ofstream(dir + name, std::ios::binary) << text;
    }

    // Ends with a slash, as write() puts the file name directly behind it.
    std::string dir;
    std::vector<std::string> savedPaths;
};

void expectColor(const Color4F& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

TEST_F(ParticleDescriptionTest, ReadsEveryKeyAndStartsFromItsBase) {
    write("particles/burst.json", R"({
        "texture": "misc/fire.png", "duration": 0.1, "totalParticles": 30, "emissionRate": 2000,
        "life": 0.7, "lifeVar": 0.1, "angle": 0, "angleVar": 360, "speed": 40, "speedVar": 30,
        "gravity": [0, -450], "radialAccel": 1, "radialAccelVar": 2, "tangentialAccel": 3,
        "tangentialAccelVar": 4, "sourcePosition": [1, 2], "posVar": [10, 10],
        "startSize": 60, "startSizeVar": 10, "endSize": 14, "endSizeVar": 3.5,
        "startColor": [250, 0, 0, 1], "startColorVar": [5, 5, 5, 0],
        "endColor": [250, 0, 0, 0], "endColorVar": [0, 0, 0, 0],
        "startSpin": 0, "startSpinVar": 1, "endSpin": 360, "endSpinVar": 2,
        "blend": "additive", "positionType": "grouped", "autoRemoveOnFinish": true })");
    // Inherits everything, changes two keys, and works its rate out again.
    write("particles/tuned.json", R"({ "base": "burst", "totalParticles": 60, "life": 2, "emissionRate": "auto",
        "blend": "premultiplied" })");

    // A bare name stands for particles/<name>.json; the second file is asked for by its full
    // relative path, so both forms are tried.
    const ParticleDescription& d = ParticleDescriptionCache::getInstance()->get("burst");
    EXPECT_EQ(d.texture, "misc/fire.png");
    EXPECT_FLOAT_EQ(d.duration, 0.1f);
    EXPECT_EQ(d.totalParticles, 30);
    EXPECT_FLOAT_EQ(d.emissionRate, 2000.f);
    EXPECT_FLOAT_EQ(d.life, 0.7f);
    EXPECT_FLOAT_EQ(d.lifeVar, 0.1f);
    EXPECT_FLOAT_EQ(d.angleVar, 360.f);
    EXPECT_FLOAT_EQ(d.speedVar, 30.f);
    EXPECT_EQ(d.gravity, Vec2(0.f, -450.f));
    EXPECT_FLOAT_EQ(d.tangentialAccelVar, 4.f);
    EXPECT_EQ(d.sourcePosition, Vec2(1.f, 2.f));
    EXPECT_EQ(d.posVar, Vec2(10.f, 10.f));
    EXPECT_FLOAT_EQ(d.endSize, 14.f);
    EXPECT_FLOAT_EQ(d.endSizeVar, 3.5f);
    expectColor(d.startColor, 250.f, 0.f, 0.f, 1.f);  // raw, not clamped
    expectColor(d.startColorVar, 5.f, 5.f, 5.f, 0.f);
    EXPECT_FLOAT_EQ(d.endSpin, 360.f);
    EXPECT_EQ(d.blend, ParticleBlend::Additive);
    EXPECT_EQ(d.positionType, ParticlePositionType::Grouped);
    EXPECT_TRUE(d.autoRemoveOnFinish);

    const ParticleDescription& t = ParticleDescriptionCache::getInstance()->get("particles/tuned.json");
    EXPECT_EQ(t.totalParticles, 60);
    // The automatic rate is totalParticles / life, taken after base and own keys are merged: 60 /
    // 2 = 30. With the base's total it would be 15, and with the base's life about 85.7.
    EXPECT_FLOAT_EQ(t.emissionRate, 30.f);
    EXPECT_EQ(t.blend, ParticleBlend::Premultiplied);
    // Neither gravity nor texture appears in tuned.json, so these values show that the base was
    // applied.
    EXPECT_EQ(t.gravity, Vec2(0.f, -450.f));
    EXPECT_EQ(t.texture, "misc/fire.png");

    // A system takes the settings and the texture (a placeholder here).
    ParticleSystem* p = ParticleSystem::create("burst");
    EXPECT_EQ(p->getTotalParticles(), 30);
    EXPECT_FLOAT_EQ(p->getEndSpin(), 360.f);
    // Stops the test on null, because the next line uses the pointer. The texture file is not in
    // the test's directory, hence the placeholder.
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_TRUE(p->getTexture()->isPlaceholder());
}

TEST_F(ParticleDescriptionTest, BadFilesGiveTheDefaultsAndALogLine) {
    // The key before the break is well formed, yet it must not survive: a file that fails to parse
    // gives the default life and not 3.
    write("particles/broken.json", "{ \"life\": 3, ");
    write("particles/list.json", "[1, 2]");
    write("particles/loop_a.json", R"({ "base": "loop_b", "life": 4 })");
    write("particles/loop_b.json", R"({ "base": "loop_a", "speed": 7 })");
    write("particles/self.json", R"({ "base": "self", "speed": 8 })");
    // Apart from the angle, each value is of the wrong type, of the wrong length, unknown or out
    // of range. The angle sits among them to show that reading goes on after a bad key.
    write("particles/types.json", R"({ "life": "long", "gravity": [1], "startColor": [1, 2, 3, "x"],
        "blend": "glow", "positionType": 3, "totalParticles": 1e9, "speed": 1e300, "angle": 45,
        "emissionRate": "fast", "base": 12 })");
    // Comparing with a fresh object keeps the test valid when the default values are changed.
    const ParticleDescription defaults;
    ParticleDescriptionCache* cache = ParticleDescriptionCache::getInstance();

    struct Case {
        const char* file;
        const char* logged;
    };
    for (const Case& c : {Case{"nowhere", "not found"}, Case{"broken", "malformed"}, Case{"list", "JSON object"}}) {
        SCOPED_TRACE(c.file);
        // A new capture per file, so a line logged for one file cannot satisfy the check for
        // another.
        LogCapture logs;
        const ParticleDescription& d = cache->get(c.file);
        EXPECT_TRUE(logs.contains(c.logged));
        EXPECT_FLOAT_EQ(d.life, defaults.life);
        EXPECT_EQ(d.totalParticles, defaults.totalParticles);
        // Cleared so that the second request is judged alone; reading the file again would log the
        // same complaint again.
        logs.clear();
        cache->get(c.file);
        EXPECT_TRUE(logs.lines().empty()) << "logged once: the outcome is cached";
    }

    // Bases that loop end, and the keys of each file still apply.
    EXPECT_FLOAT_EQ(cache->get("loop_a").life, 4.f);
    // The speed is written only in loop_b, so the base is still read once before the circle back
    // to loop_a is cut.
    EXPECT_FLOAT_EQ(cache->get("loop_a").speed, 7.f);
    EXPECT_FLOAT_EQ(cache->get("self").speed, 8.f);

    // Keys of the wrong type are skipped one by one; numbers are kept in range.
    LogCapture logs;
    const ParticleDescription& d = cache->get("types");
    EXPECT_FLOAT_EQ(d.life, defaults.life);
    EXPECT_EQ(d.gravity, defaults.gravity);
    // A colour is taken whole or not at all: the valid 2 and 3 in front of the bad entry must not
    // replace the default 1.
    expectColor(d.startColor, 1.f, 1.f, 1.f, 1.f);
    EXPECT_EQ(d.blend, defaults.blend);
    EXPECT_EQ(d.positionType, defaults.positionType);
    // A total that is too large is brought down to the limit, while the speed of 1e300, which does
    // not fit in a float, is dropped and leaves the default.
    EXPECT_EQ(d.totalParticles, ParticleDescription::MAX_PARTICLES);
    EXPECT_FLOAT_EQ(d.speed, defaults.speed);
    EXPECT_FLOAT_EQ(d.angle, 45.f);
    // A lower bound, so extra lines about ignored values do not break the test.
    EXPECT_GE(logs.count("ignored"), 7u);
}

TEST_F(ParticleDescriptionTest, FilesAreParsedOnceAndShared) {
    write("particles/once.json", R"({ "life": 2 })");
    ParticleSystem* a = ParticleSystem::create("once");
    // The file on disk now says 9, so any later system with life 9 would prove a second read.
    write("particles/once.json", R"({ "life": 9 })");
    ParticleSystem* b = ParticleSystem::create("once");
    EXPECT_FLOAT_EQ(a->getLife(), 2.f);
    EXPECT_FLOAT_EQ(b->getLife(), 2.f);
    // Settings changed on one system stay on it.
    a->setLife(5.f);
    EXPECT_FLOAT_EQ(ParticleSystem::create("once")->getLife(), 2.f);
    // Three systems were created from one name, and one entry serves them all. The count also
    // relies on the cache being empty when the test starts.
    EXPECT_EQ(ParticleDescriptionCache::getInstance()->size(), 1u);
}

TEST_F(ParticleDescriptionTest, EveryShippedDescriptionReadsCleanly) {
    // Replaces the temporary directory set up for the test, so the names below are found among the
    // shipped files.
    FileUtils::getInstance()->setSearchPaths({"res"});
    int files = 0;
    for (const auto& entry : fs::directory_iterator(FileUtils::getInstance()->getResourceRoot() + "/res/particles")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        std::string name = "particles/" + entry.path().filename().string();
        SCOPED_TRACE(name);
        LogCapture logs;
        const ParticleDescription& d = ParticleDescriptionCache::getInstance()->get(name);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
        EXPECT_GT(d.totalParticles, 0);
        EXPECT_GT(d.emissionRate, 0.f);
        EXPECT_GT(d.life, 0.f);
    }
    // Without this count a wrong path or an empty directory would let the loop pass with nothing
    // checked.
    EXPECT_GE(files, 4);

    // The presets behind the engine's factories.
    EXPECT_FLOAT_EQ(ParticleSystem::createExplosion()->getDuration(), 0.1f);
    EXPECT_EQ(ParticleSystem::createSnow()->getDuration(), ParticleSystem::DURATION_INFINITY);
    EXPECT_EQ(ParticleSystem::createFire()->getBlend(), ParticleBlend::Additive);
    EXPECT_EQ(ParticleSystem::createSmoke()->getBlend(), ParticleBlend::Normal);
    // A burst preset must be able to emit all its particles within its
    // duration, or tuned bursts built on it come out thin.
    const ParticleDescription& e = ParticleDescriptionCache::getInstance()->get("explosion");
    // The product is how many particles the rate allows within the duration. With 0.1 s and, say,
    // 100 particles, the rate must be at least 995 per second; the half particle of slack absorbs
    // rounding.
    EXPECT_GE(e.emissionRate * e.duration, static_cast<float>(e.totalParticles) - 0.5f);
}

}  // namespace
