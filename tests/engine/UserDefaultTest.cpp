#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "engine/FileUtils.h"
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

}  // namespace
