// The skeleton cache: one parse per skeleton file, one data per atlas and
// skeleton pair, the scale rule, clearing, and the failure assertions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "framework/SpineCache.h"
#include "tests/support/EngineTest.h"

using CACHENS::SpineCache;
using namespace engine;

namespace {

// The numbers are picked for easy checks: the head turns from 0 to 10 degrees in one second, so
// half a second gives 5, and its y of 50 becomes 30 at scale 0.6.
const char* kSkeleton = R"({
  "bones": [{"name": "root"}, {"name": "head", "parent": "root", "y": 50}],
  "slots": [{"name": "hat", "bone": "head", "attachment": "hat"}],
  "attachments": {"hat": {"hat": {"width": 10, "height": 5}}},
  "animations": {"idlefront": {"bones": {"head": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 10}]}}}}
})";

// The cache is a singleton that outlives a test, so it is deleted both before and after each one.
class SpineCacheTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Starts the entry and read counts from zero, which the exact counts below rely on.
        SpineCache::deleteCache_FORDEBUG(true);
        // A folder for each test keeps their files apart. The closing slash is needed because file
        // names are appended directly.
        dir = FileUtils::getInstance()->getWritablePath() + "spine-cache-" +
              testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::filesystem::create_directories(dir);
        write("body.json", kSkeleton);
        // Both atlases name the same region and differ only in its x, 0 or 10, which tells them
        // apart later.
        write("orange.atlas", R"({"regions": {"hat": [0, 0, 10, 5]}})");
        write("white.atlas", R"({"regions": {"hat": [10, 0, 10, 5]}})");
    }
    void TearDown() override {
        SpineCache::deleteCache_FORDEBUG(true);
        EngineTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // cache reads it. An existing file is overwritten; a failed open goes unnoticed here.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir + name) << text; }
    // Fetched anew on each call, because deleting the cache would leave a stored pointer dangling.
    static SpineCache* cache() { return SpineCache::getInstace(); }

    std::string dir;
};

}  // namespace

TEST_F(SpineCacheTest, SamePairGivesTheSameDataAndTheFileIsReadOnce) {
    EXPECT_EQ(SpineCache::getInstace(), SpineCache::getInstance());
    SkeletonData* a = SpineCache::getSkeletonDataFromCache(1.f, dir + "orange.atlas", dir + "body.json");
    SkeletonData* b = SpineCache::getSkeletonDataFromCache(1.f, dir + "orange.atlas", dir + "body.json");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a->isPlaceholder());
    EXPECT_EQ(cache()->getSkeletonFileReadCount(), 1);
    EXPECT_EQ(cache()->getEntryCount(), 1u);

    // The same skeleton with another atlas: a second entry over the same tree.
    SkeletonData* c = SpineCache::getSkeletonDataFromCache(1.f, dir + "white.atlas", dir + "body.json");
    EXPECT_NE(c, a);
    // Each entry keeps its own atlas even though the skeleton tree is shared.
    EXPECT_EQ(c->getAtlas()->findRegion("hat")->rect.getMinX(), 10.f);
    EXPECT_EQ(a->getAtlas()->findRegion("hat")->rect.getMinX(), 0.f);
    EXPECT_EQ(cache()->getEntryCount(), 2u);
    EXPECT_EQ(cache()->getParsedFileCount(), 1u);
    EXPECT_EQ(cache()->getSkeletonFileReadCount(), 1);
    // Its animations are the first one's, read once.
    EXPECT_TRUE(c->sharesAnimationsWith(*a));
    // Plays an animation that was read for the first entry through the second one: half a second
    // in, the head stands at 5 degrees.
    RefPtr<SkeletonNode> onWhite(SkeletonNode::createWithData(c));
    ASSERT_TRUE(onWhite->setAnimation(0, "idlefront", true));
    onWhite->updateAnimation(0.5f);
    EXPECT_NEAR(onWhite->findBone("head")->getWorldRotation(), 5.f, 1e-3f);

    // Nodes made from cached data share it.
    RefPtr<SkeletonNode> n1(SpineCache::createSkeletonFromCachedData(1.f, dir + "orange.atlas", dir + "body.json"));
    RefPtr<SkeletonNode> n2(SpineCache::createSkeletonFromCachedData(1.f, dir + "orange.atlas", dir + "body.json"));
    EXPECT_EQ(n1->getSkeletonData(), a);
    EXPECT_EQ(n2->getSkeletonData(), a);
    EXPECT_EQ(cache()->getSkeletonFileReadCount(), 1);
}

// The scale is applied when the data is built and is not part of the key, so later requests get
// the first data whatever they ask for. A difference of 0.00005 passes quietly, while 0.1 is
// reported.
TEST_F(SpineCacheTest, FirstScaleWinsAndADifferentOneAsserts) {
    struct Case {
        float second;
        bool asserts;
    } cases[] = {{0.5f, true}, {0.60005f, false}, {0.6f, false}, {0.7f, true}};
    SkeletonData* first = SpineCache::getSkeletonDataFromCache(0.6f, dir + "orange.atlas", dir + "body.json");
    EXPECT_FLOAT_EQ(first->getScale(), 0.6f);
    EXPECT_NEAR(first->getBones()[1].y, 30.f, 1e-4f);
    for (const auto& c : cases) {
        // A fresh capture for each case keeps an earlier assertion from counting for a later one.
        // Assertions are logged and the call still returns, so the log is where to look for them.
        LogCapture logs;
        SkeletonData* again = SpineCache::getSkeletonDataFromCache(c.second, dir + "orange.atlas", dir + "body.json");
        EXPECT_EQ(again, first) << c.second;
        EXPECT_EQ(logs.contains("Assert failed: CACHE SCALE MISMATCH! TODO SCALE SUPPORT TO CACHE!"), c.asserts)
            << c.second;
    }
}

// Passing false drops the entries but keeps the parsed trees; passing true deletes the whole
// instance, trees and counters included.
TEST_F(SpineCacheTest, ClearingRebuildsFromTheKeptTreeAndLeavesLiveNodesWorking) {
    RefPtr<SkeletonNode> live(SpineCache::createSkeletonFromCachedData(1.f, dir + "orange.atlas", dir + "body.json"));
    live->setAnimation(0, "idlefront", true);
    {
        LogCapture logs;
        SpineCache::deleteCache_FORDEBUG(false);
        EXPECT_TRUE(logs.contains("CLEARING SPINECACHE."));
    }
    EXPECT_EQ(cache()->getEntryCount(), 0u);
    EXPECT_EQ(cache()->getParsedFileCount(), 1u);

    // The character built before the clear keeps its data (ASan would
    // report a use after free otherwise).
    live->updateAnimation(0.5f);
    EXPECT_NEAR(live->findBone("head")->getWorldRotation(), 5.f, 1e-3f);

    // The file is gone from disk: the rebuild can only come from the tree.
    std::filesystem::remove(dir + "body.json");
    SkeletonData* rebuilt = SpineCache::getSkeletonDataFromCache(1.f, dir + "orange.atlas", dir + "body.json");
    EXPECT_FALSE(rebuilt->isPlaceholder());
    // The live node still holds the old data, so the new one cannot have been given the same
    // address.
    EXPECT_NE(rebuilt, live->getSkeletonData());
    // The clear let go of the animations' first reader too.
    EXPECT_FALSE(rebuilt->sharesAnimationsWith(*live->getSkeletonData()));
    // Still the single read from before the clear.
    EXPECT_EQ(cache()->getSkeletonFileReadCount(), 1);
    EXPECT_EQ(cache()->getEntryCount(), 1u);

    // Deleting the instance forgets the trees too: the next request reads
    // the file again (now missing: the placeholder).
    SpineCache::deleteCache_FORDEBUG(true);
    EXPECT_EQ(cache()->getParsedFileCount(), 0u);
    EXPECT_TRUE(SpineCache::getSkeletonDataFromCache(1.f, dir + "orange.atlas", dir + "body.json")->isPlaceholder());
    // The new instance counts from zero, and the attempt on the missing file counts as a read.
    EXPECT_EQ(cache()->getSkeletonFileReadCount(), 1);
}

TEST_F(SpineCacheTest, FailuresAssertAndStillGiveUsableData) {
    // This one is valid JSON and fails only when the bones are linked; the next is cut short and
    // fails in parsing, with the same message as a missing file.
    write("broken.json", R"({"bones": [{"name": "root"}, {"name": "a", "parent": "ghost"}]})");
    write("malformed.json", R"({"bones": [)");
    struct Case {
        // The assertion text may be just a fragment, since the log is searched for it. A missing
        // atlas does not make a placeholder, because the skeleton itself was read.
        std::string atlas, skeleton, assertion;
        bool placeholder;
    } cases[] = {
        {dir + "missing.atlas", dir + "body.json", "Assert failed: Error reading atlas file.", false},
        {dir + "orange.atlas", dir + "missing.json", "Assert failed: skeleton \"" + dir + "missing.json\": not a JSON object", true},
        {dir + "orange.atlas", dir + "malformed.json", "not a JSON object", true},
        {dir + "orange.atlas", dir + "broken.json", "unknown parent bone \"ghost\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.atlas + " + " + c.skeleton);
        LogCapture logs;
        SkeletonData* data = SpineCache::getSkeletonDataFromCache(1.f, c.atlas, c.skeleton);
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(logs.contains(c.assertion));
        EXPECT_EQ(data->isPlaceholder(), c.placeholder);
        // Usable: a node plays the idle animation of either kind of data.
        RefPtr<SkeletonNode> node(SkeletonNode::createWithData(data));
        EXPECT_TRUE(node->setAnimation(0, "idlefront", true));
        node->updateAnimation(0.1f);
        // Asked again: the stored entry, no second assertion, no second read.
        logs.clear();
        // Taken after the first request, so the comparison below covers the second one alone.
        // Failed results are stored too, and a bad file is not tried again.
        const int reads = cache()->getSkeletonFileReadCount();
        EXPECT_EQ(SpineCache::getSkeletonDataFromCache(1.f, c.atlas, c.skeleton), data);
        EXPECT_FALSE(logs.contains("Assert failed"));
        EXPECT_EQ(cache()->getSkeletonFileReadCount(), reads);
    }
}

TEST_F(SpineCacheTest, GameCharactersBuildCleanly) {
    // The shared FileUtils keeps this path until the reset at the end. The checks are EXPECTs,
    // which do not leave the test early, so a failed one still reaches that reset.
    FileUtils::getInstance()->addSearchPath("res");
    struct Case {
        const char* atlas;
        const char* skeleton;
    } cases[] = {
        {"characters/hahmo_orange.atlas", "characters/Hahmo.json"},
        {"characters/HahmoMedievalQueen.atlas", "characters/Hahmo_skirt.json"},
        {"characters/ghost.atlas", "characters/ghost.json"},
    };
    for (const auto& c : cases) {
        LogCapture logs;
        SkeletonData* data = SpineCache::getSkeletonDataFromCache(1.f, c.atlas, c.skeleton);
        // Both checks are needed: a missing atlas asserts but still gives data that is no
        // placeholder.
        EXPECT_FALSE(data->isPlaceholder()) << c.skeleton;
        EXPECT_FALSE(logs.contains("Assert failed")) << c.skeleton;
    }
    FileUtils::getInstance()->reset();
}
