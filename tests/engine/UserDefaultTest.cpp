#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

#include <sys/stat.h>

#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

using engine::UserDefault;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefault::destroyInstance();
        path = engine::FileUtils::getInstance()->getWritablePath() + "UserDefault.json";
        std::remove(path.c_str());
        std::remove((path + ".corrupt").c_str());
    }
    void TearDown() override { UserDefault::destroyInstance(); }
    std::string path;
};

TEST_F(UserDefaultTest, TypedValuesSurviveAReloadAfterFlush) {
    auto* s = UserDefault::getInstance();
    EXPECT_EQ(s->getIntegerForKey("PD3", 7), 7);
    s->setBoolForKey("a_music", false);
    s->setIntegerForKey("PD3", -42);
    s->setFloatForKey("hadark", 0.25f);
    s->setStringForKey("playerName", "Äö \"quoted\"\n");
    ASSERT_TRUE(s->flush());
    UserDefault::destroyInstance();
    s = UserDefault::getInstance();
    EXPECT_FALSE(s->getBoolForKey("a_music", true));
    EXPECT_EQ(s->getIntegerForKey("PD3", 0), -42);
    EXPECT_FLOAT_EQ(s->getFloatForKey("hadark", 0.f), 0.25f);
    EXPECT_EQ(s->getStringForKey("playerName"), "Äö \"quoted\"\n");
}

TEST_F(UserDefaultTest, UnflushedChangesAreNotOnDisk) {
    auto* s = UserDefault::getInstance();
    s->setIntegerForKey("coins", 5);
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("coins", -1), -1);
}

TEST_F(UserDefaultTest, MismatchedOrUnparsableValuesGiveSafeAnswers) {
    auto* s = UserDefault::getInstance();
    s->setStringForKey("x", "abc");
    s->setBoolForKey("b", true);
    s->setStringForKey("big", "99999999999");
    EXPECT_EQ(s->getIntegerForKey("x", 3), 3);
    EXPECT_EQ(s->getIntegerForKey("b", 3), 0);
    EXPECT_EQ(s->getIntegerForKey("big", 3), 3);
    EXPECT_TRUE(s->getBoolForKey("x", true));
    EXPECT_FLOAT_EQ(s->getFloatForKey("x", 1.5f), 1.5f);
}

TEST_F(UserDefaultTest, CorruptFileReadsAsEmptyAndIsKeptAside) {
    {
        std::ofstream out(path);
        out << "{\"PD0\": \"12\", trunc";
    }
    engine::LogCapture logs;
    auto* s = UserDefault::getInstance();
    EXPECT_EQ(s->getIntegerForKey("PD0", -1), -1);
    EXPECT_TRUE(logs.contains("corrupt"));
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt"));
    s->setIntegerForKey("PD0", 3);
    ASSERT_TRUE(s->flush());
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("PD0", -1), 3);
}

TEST_F(UserDefaultTest, FlushReplacesTheFileAtomically) {
    auto* s = UserDefault::getInstance();
    s->setIntegerForKey("k", 1);
    ASSERT_TRUE(s->flush());
    // A temporary file left by an interrupted earlier flush does not matter:
    // the real file is only ever replaced whole.
    {
        std::ofstream out(path + ".tmp");
        out << "{\"k\": \"half";
    }
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("k", -1), 1);
    UserDefault::getInstance()->setIntegerForKey("k", 2);
    ASSERT_TRUE(UserDefault::getInstance()->flush());
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("k", -1), 2);
}

// A flush of an unchanged store writes nothing; one after the file was
// deleted or replaced by another writer writes the store again.
TEST_F(UserDefaultTest, AnUnchangedStoreIsWrittenOnlyWhenItsFileChanged) {
    auto* s = UserDefault::getInstance();
    s->setIntegerForKey("coins", 5);
    ASSERT_TRUE(s->flush());
    struct ::stat first {};
    ASSERT_EQ(::stat(path.c_str(), &first), 0);
    ASSERT_TRUE(s->flush());
    struct ::stat again {};
    ASSERT_EQ(::stat(path.c_str(), &again), 0);
    EXPECT_EQ(again.st_ino, first.st_ino) << "the same store was written again";

    std::remove(path.c_str());
    ASSERT_TRUE(s->flush());
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("coins", -1), 5);

    s = UserDefault::getInstance();
    ASSERT_TRUE(s->flush());
    // Written over in place, to another length.
    std::ofstream(path, std::ios::trunc) << "{\"coins\": \"9\"}";
    ASSERT_TRUE(s->flush());
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("coins", -1), 5);

    // A change is written, of course.
    UserDefault::getInstance()->setIntegerForKey("coins", 6);
    ASSERT_TRUE(UserDefault::getInstance()->flush());
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("coins", -1), 6);
}

// The inode of the store file: a flush that writes replaces the file, so a
// new inode means it was written.
ino_t inodeOf(const std::string& path) {
    struct ::stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Setting a value to what it already is changes nothing: no count, no write.
TEST_F(UserDefaultTest, SettingTheSameValueLeavesTheStoreClean) {
    auto* s = UserDefault::getInstance();
    s->setBoolForKey("b", true);
    s->setIntegerForKey("i", -7);
    s->setFloatForKey("f", 0.1f);
    s->setDoubleForKey("d", 1.0 / 3.0);
    s->setStringForKey("s", "text");
    ASSERT_TRUE(s->flush());
    const ino_t written = inodeOf(path);
    const auto count = s->changeCount();

    s->setBoolForKey("b", true);
    s->setIntegerForKey("i", -7);
    s->setFloatForKey("f", 0.1f);
    s->setDoubleForKey("d", 1.0 / 3.0);
    s->setStringForKey("s", "text");
    s->setStringForKey("i", "-7");  // the same text through another type
    s->deleteValueForKey("absent");
    EXPECT_EQ(s->changeCount(), count);
    ASSERT_TRUE(s->flush());
    EXPECT_EQ(inodeOf(path), written) << "a clean store was written again";

    // Changed and changed back before the flush: the file holds it already.
    s->setIntegerForKey("i", 8);
    s->setIntegerForKey("i", -7);
    EXPECT_NE(s->changeCount(), count);
    ASSERT_TRUE(s->flush());
    EXPECT_EQ(inodeOf(path), written);
}

// A clean store is written again when its file is no longer the one written:
// replaced by another file of the same length, deleted, or written over by
// the cloud save's restore. This holds for a store just read from its file
// too.
TEST_F(UserDefaultTest, ACleanFlushRewritesAFileReplacedUnderneath) {
    auto* s = UserDefault::getInstance();
    s->setStringForKey("coins", "5");
    ASSERT_TRUE(s->flush());
    const std::string ours = fileText(path);

    const std::string other = path + ".other";
    std::ofstream(other, std::ios::binary) << "{\"coins\":\"9\"}";
    ASSERT_EQ(fileText(other).size(), ours.size());
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    ASSERT_TRUE(s->flush());
    EXPECT_EQ(fileText(path), ours);

    // Read back from the file: as written, so the next flush leaves it ...
    UserDefault::destroyInstance();
    s = UserDefault::getInstance();
    const ino_t read = inodeOf(path);
    ASSERT_TRUE(s->flush());
    EXPECT_EQ(inodeOf(path), read);
    // ... until someone else replaces it.
    std::ofstream(other, std::ios::binary) << "{\"coins\":\"7\"}";
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    ASSERT_TRUE(s->flush());
    EXPECT_EQ(fileText(path), ours);

    // A file in another layout than ours is read, and written in ours at the
    // first flush.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "{ \"coins\" : \"5\" }";
    UserDefault::destroyInstance();
    s = UserDefault::getInstance();
    EXPECT_EQ(s->getIntegerForKey("coins"), 5);
    ASSERT_TRUE(s->flush());
    EXPECT_EQ(fileText(path), ours);
}

// The count moves on each real change, of whatever kind, and only then; it
// never goes back, not even for a new store object.
TEST_F(UserDefaultTest, TheChangeCountMovesOnEveryChange) {
    auto* s = UserDefault::getInstance();
    s->setStringForKey("kept", "1");
    struct Step {
        const char* what;
        std::function<void()> run;
        bool moves;
    };
    const std::vector<Step> steps = {
        {"new key", [&] { s->setIntegerForKey("k", 1); }, true},
        {"same value", [&] { s->setIntegerForKey("k", 1); }, false},
        {"other value", [&] { s->setIntegerForKey("k", 2); }, true},
        {"bool", [&] { s->setBoolForKey("k", true); }, true},
        {"float", [&] { s->setFloatForKey("k", 0.5f); }, true},
        {"double", [&] { s->setDoubleForKey("k", 0.25); }, true},
        {"string", [&] { s->setStringForKey("k", ""); }, true},
        {"flush", [&] { s->flush(); }, false},
        {"delete present", [&] { s->deleteValueForKey("k"); }, true},
        {"delete absent", [&] { s->deleteValueForKey("k"); }, false},
        {"clear", [&] { s->clear(); }, true},
        {"clear empty", [&] { s->clear(); }, false},
        {"read a new store", [&] {
             UserDefault::destroyInstance();
             s = UserDefault::getInstance();
         }, true},
    };
    for (const Step& step : steps) {
        const auto before = s->changeCount();
        step.run();
        if (step.moves) {
            EXPECT_GT(s->changeCount(), before) << step.what;
        } else {
            EXPECT_EQ(s->changeCount(), before) << step.what;
        }
    }
}

// Flushes inside a batch write nothing; the outermost batch's end writes
// once, the same file as flushing each step would have left.
TEST_F(UserDefaultTest, ABatchWritesOnceAtItsEndTheSameFile) {
    auto steps = [](UserDefault* s) {
        s->setIntegerForKey("PD0", 0);
        s->flush();
        s->setStringForKey("name", "a\tb");
        s->flush();
        s->deleteValueForKey("old");
        s->flush();
    };
    auto* s = UserDefault::getInstance();
    s->setStringForKey("old", "x");
    ASSERT_TRUE(s->flush());
    const std::string before = fileText(path);
    const ino_t written = inodeOf(path);
    {
        UserDefault::WriteBatch outer;
        {
            UserDefault::WriteBatch inner;
            steps(s);
        }
        EXPECT_EQ(inodeOf(path), written) << "an inner batch wrote";
        EXPECT_EQ(fileText(path), before);
        s->setIntegerForKey("PD1", 1);
        EXPECT_TRUE(s->flush());
        EXPECT_EQ(inodeOf(path), written);
    }
    EXPECT_NE(inodeOf(path), written);
    const std::string batched = fileText(path);

    UserDefault::destroyInstance();
    std::remove(path.c_str());
    s = UserDefault::getInstance();
    s->setStringForKey("old", "x");
    s->flush();
    steps(s);
    s->setIntegerForKey("PD1", 1);
    s->flush();
    EXPECT_EQ(fileText(path), batched);

    // A batch without a flush asked for writes nothing, even with changes.
    const ino_t now = inodeOf(path);
    {
        UserDefault::WriteBatch batch;
        s->setIntegerForKey("PD1", 2);
    }
    EXPECT_EQ(inodeOf(path), now);
}

// A request that leaves inside a batch finds what was flushed before it on
// disk; later flushes of the batch are held again until its end.
TEST_F(UserDefaultTest, ARequestInsideABatchWritesTheHeldFlushFirst) {
    engine::HttpClient& http = *engine::HttpClient::getInstance();
    const std::string prefix = "http://store.invalid/";
    ASSERT_TRUE(http.setLocalService(prefix, [](const engine::LocalRequest&) { return engine::LocalReply{}; }));
    auto* s = UserDefault::getInstance();
    {
        UserDefault::WriteBatch batch;
        s->setIntegerForKey("coins", 7);
        s->flush();
        EXPECT_FALSE(std::filesystem::exists(path));
        engine::HttpRequest request;
        request.url = prefix + "report";
        http.send(request);
        EXPECT_EQ(fileText(path), "{\"coins\":\"7\"}");
        s->setIntegerForKey("coins", 8);
        s->flush();
        EXPECT_EQ(fileText(path), "{\"coins\":\"7\"}");
    }
    EXPECT_EQ(fileText(path), "{\"coins\":\"8\"}");
    http.reset();
    http.setLocalService(prefix, nullptr);
}

// The file is byte for byte what the store's earlier writer (rapidjson's)
// made of the same values, for every byte value in keys and values.
TEST_F(UserDefaultTest, TheFileKeepsItsExactTextForEveryByte) {
    std::string everyByte;
    for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
    const std::vector<std::pair<std::string, std::string>> values = {
        {"", ""},
        {everyByte, everyByte},
        {"quote\"back\\slash/", "\b\f\n\r\t\x01\x1f\x7f"},
        {"名前", "Äö ✓ 😀"},
        {std::string("nul\0inside", 10), std::string(3, '\0')},
    };
    auto* s = UserDefault::getInstance();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    std::map<std::string, std::string> sorted(values.begin(), values.end());
    for (const auto& [k, v] : sorted) {
        s->setStringForKey(k, v);
        writer.Key(k.c_str(), static_cast<rapidjson::SizeType>(k.size()));
        writer.String(v.c_str(), static_cast<rapidjson::SizeType>(v.size()));
    }
    writer.EndObject();
    const std::string expected(buffer.GetString(), buffer.GetSize());
    EXPECT_EQ(s->serialise(), expected);
    ASSERT_TRUE(s->flush());
    EXPECT_EQ(fileText(path), expected);
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->values(), sorted);

    UserDefault::getInstance()->clear();
    EXPECT_EQ(UserDefault::getInstance()->serialise(), "{}");
}

}  // namespace
