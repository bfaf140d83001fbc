// File lookups in the resource folders are remembered; what callers see
// still follows the files this process writes, the writable folder's files
// and changes of the search paths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/FileUtils.h"

using engine::FileUtils;
namespace fs = std::filesystem;

namespace {

class FileLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A resource root of our own, outside the writable folder (as the
        // game's source tree is).
        root = (fs::temp_directory_path() / ("arena-lookups-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string();
        fs::remove_all(root);
        fs::create_directories(root + "/first");
        fs::create_directories(root + "/second");
        files->setResourceRoot(root);
        files->setSearchPaths({"first", "second"});
    }
    void TearDown() override {
        files->reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // A file put there behind the lookups' back.
    static void plant(const std::string& path, const std::string& text = "x") {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    FileUtils* files = FileUtils::getInstance();
    std::string root;
};

}  // namespace

TEST_F(FileLookupTest, ResourceLookupsAreMadeOnceAndFollowOurOwnWrites) {
    plant(root + "/second/a.txt", "second");
    EXPECT_EQ(files->fullPathForFilename("a.txt"), root + "/second/a.txt");
    EXPECT_EQ(files->fullPathForFilename("b/c.txt"), "");
    const uint64_t queries = files->fileQueries();
    EXPECT_EQ(files->fullPathForFilename("a.txt"), root + "/second/a.txt");
    EXPECT_FALSE(files->isFileExist("b/c.txt"));
    // No folder "b" anywhere: another name in it is not looked for either.
    EXPECT_EQ(files->fullPathForFilename("b/d.txt"), "");
    EXPECT_EQ(files->fileQueries(), queries);

    // Our own writes: a file that shadows one in a later search path, and a
    // file where none was.
    ASSERT_TRUE(FileUtils::writeFileAtomically(root + "/first/a.txt", "first"));
    fs::create_directories(root + "/second/b");
    ASSERT_TRUE(FileUtils::writeFileAtomically(root + "/second/b/c.txt", "c"));
    EXPECT_EQ(files->fullPathForFilename("a.txt"), root + "/first/a.txt");
    EXPECT_EQ(files->getStringFromFile("a.txt"), std::optional<std::string>("first"));
    EXPECT_EQ(files->fullPathForFilename("b/c.txt"), root + "/second/b/c.txt");
    // An absolute name in the resource folders follows the same rules.
    EXPECT_TRUE(files->isFileExist(root + "/second/b/c.txt"));
    EXPECT_FALSE(files->isFileExist(root + "/second/b/d.txt"));
    ASSERT_TRUE(FileUtils::writeFileAtomically(root + "/second/b/d.txt", "d"));
    EXPECT_TRUE(files->isFileExist(root + "/second/b/d.txt"));
}

TEST_F(FileLookupTest, FilesPutThereByOthersShowAfterASearchChangeOrAPurge) {
    // The resource folders are read-only to everyone else: a file planted
    // behind the lookups' back shows once they are dropped.
    EXPECT_EQ(files->fullPathForFilename("late.txt"), "");
    plant(root + "/second/late.txt");
    files->purgeCachedEntries();
    EXPECT_EQ(files->fullPathForFilename("late.txt"), root + "/second/late.txt");
    plant(root + "/first/late.txt");
    files->setSearchPaths({"first", "second"});
    EXPECT_EQ(files->fullPathForFilename("late.txt"), root + "/first/late.txt");
    // A new resource root is looked through afresh.
    const std::string other = root + "/other";
    plant(other + "/first/late.txt");
    files->setResourceRoot(other);
    EXPECT_EQ(files->fullPathForFilename("late.txt"), other + "/first/late.txt");
}

TEST_F(FileLookupTest, TheWritableFolderAndOtherFoldersAreAlwaysLookedAtAgain) {
    const char* saved = std::getenv("ARENA_WRITABLE_PATH");
    const std::string savedWritable = saved ? saved : "";
    // A writable folder inside the resource root, searched like a resource
    // folder; and a search path outside the root (a folder of a test's own).
    ::setenv("ARENA_WRITABLE_PATH", (root + "/profile").c_str(), 1);
    const std::string outside = root + "-outside";
    fs::create_directories(outside);
    files->setSearchPaths({"profile", outside, "second"});
    const std::string profile = files->getWritablePath();
    EXPECT_EQ(profile, root + "/profile/");

    struct Case {
        const char* name;
        std::string planted;
    };
    const Case cases[] = {
        {"saved.json", profile + "saved.json"},
        {"sub/saved.json", profile + "sub/saved.json"},
        {"theirs.txt", outside + "/theirs.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files->fullPathForFilename(c.name), "");
        plant(c.planted);
        EXPECT_EQ(files->fullPathForFilename(c.name), c.planted);
        fs::remove(c.planted);
        EXPECT_EQ(files->fullPathForFilename(c.name), "");
    }
    // A name found in a resource folder while the writable folder was
    // elsewhere is looked up again once the writable folder moves over it.
    files->setSearchPaths({"second"});
    plant(root + "/second/moved.txt");
    EXPECT_EQ(files->fullPathForFilename("moved.txt"), root + "/second/moved.txt");
    const uint64_t queries = files->fileQueries();
    EXPECT_EQ(files->fullPathForFilename("moved.txt"), root + "/second/moved.txt");
    EXPECT_EQ(files->fileQueries(), queries);
    ::setenv("ARENA_WRITABLE_PATH", (root + "/second").c_str(), 1);
    files->getWritablePath();
    fs::remove(root + "/second/moved.txt");
    EXPECT_EQ(files->fullPathForFilename("moved.txt"), "");

    if (saved) ::setenv("ARENA_WRITABLE_PATH", savedWritable.c_str(), 1);
    else ::unsetenv("ARENA_WRITABLE_PATH");
    files->getWritablePath();
    fs::remove_all(outside);
}
