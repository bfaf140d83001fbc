// The art cook as the build runs it: every source cooked once at its
// picture's size, then only what changed (a newer source, a size the
// manifest changed), textures of removed sources removed, and a source that
// cannot be drawn failing the cook without stopping the others.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/CookedTexture.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "tests/support/EngineTest.h"

namespace arttest {
namespace {

namespace fs = std::filesystem;
using engine::CookedTexture;

const char* kSquare =
    "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect width='8' height='8' fill='#00ff00'/></svg>";

class CookTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = fs::path(engine::FileUtils::getInstance()->getWritablePath()) / "cooktest";
        fs::remove_all(root);
        fs::create_directories(root / "art/ui");
        write(root / "art/ui/square.svg", kSquare);
        write(root / "art/ui/own.svg", kSquare);
        writeManifest(R"({"ui/square.png": [16, 4]})");
    }
    void TearDown() override {
        fs::remove_all(root);
        EngineTest::TearDown();
    }
    static void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    }
    void writeManifest(const std::string& text) { write(root / "sizes.json", text); }
    // Dates every file of the test's folder ten seconds back, keeping their
    // order.
    void ageEverything() {
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file()) fs::last_write_time(e.path(), e.last_write_time() - std::chrono::seconds(10));
    }
    // Runs the cook; its exit code, and its summary line in `out`.
    int cook(std::string* out) {
        const std::string command = std::string("'") + ARENA_COOK_EXECUTABLE + "' '" + (root / "art").string() +
                                    "' '" + (root / "sizes.json").string() + "' '" + (root / "cooked").string() +
                                    "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        std::array<char, 512> buf{};
        out->clear();
        while (fgets(buf.data(), buf.size(), pipe)) *out += buf.data();
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    CookedTexture::Header header(const std::string& stem) {
        CookedTexture::Header h;
        EXPECT_TRUE(CookedTexture::loadHeader((root / "cooked" / (stem + ".tex")).string(), &h)) << stem;
        return h;
    }

    fs::path root;
};

TEST_F(CookTest, CooksEverySourceOnceThenOnlyWhatChanged) {
    std::string out;
    ASSERT_EQ(cook(&out), 0) << out;
    EXPECT_NE(out.find("2 sources, 2 cooked"), std::string::npos) << out;
    EXPECT_EQ(header("ui/square").width, 16);
    EXPECT_EQ(header("ui/square").height, 4);
    EXPECT_EQ(header("ui/own").width, 8);
    EXPECT_TRUE(header("ui/square").opaque);
    engine::Image square;
    ASSERT_TRUE(CookedTexture::load((root / "cooked/ui/square.tex").string(), &square));
    EXPECT_EQ(square.pixel(15, 3).g, 255);

    ASSERT_EQ(cook(&out), 0);
    EXPECT_NE(out.find("0 cooked"), std::string::npos) << out;
    EXPECT_NE(out.find("2 up to date"), std::string::npos) << out;

    // A source written since is cooked again. (What is there is dated back
    // first: files written within one tick of the clock share a time, and a
    // person's edit comes later than the cook before it.)
    ageEverything();
    write(root / "art/ui/own.svg", kSquare);
    ASSERT_EQ(cook(&out), 0);
    EXPECT_NE(out.find("1 cooked"), std::string::npos) << out;

    // A manifest that changes one size: only that picture again; the
    // others are checked and kept.
    ageEverything();
    writeManifest(R"({"ui/square.png": [16, 4], "ui/own.png": [2, 3]})");
    ASSERT_EQ(cook(&out), 0);
    EXPECT_NE(out.find("1 cooked"), std::string::npos) << out;
    EXPECT_EQ(header("ui/own").width, 2);
    EXPECT_EQ(header("ui/own").height, 3);
    ASSERT_EQ(cook(&out), 0);
    EXPECT_NE(out.find("0 cooked"), std::string::npos) << out;

    // A removed source takes its texture along.
    fs::remove(root / "art/ui/own.svg");
    ASSERT_EQ(cook(&out), 0);
    EXPECT_NE(out.find("1 removed"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(root / "cooked/ui/own.tex"));
}

TEST_F(CookTest, ASourceThatCannotBeDrawnFailsTheCookAfterTheOthers) {
    write(root / "art/ui/broken.svg", "<svg");
    std::string out;
    EXPECT_EQ(cook(&out), 1);
    EXPECT_NE(out.find("cannot cook"), std::string::npos) << out;
    EXPECT_NE(out.find("broken.svg"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(root / "cooked/ui/square.tex"));
    EXPECT_FALSE(fs::exists(root / "cooked/ui/broken.tex"));
    // Unreadable manifest: nothing is cooked.
    writeManifest("[1, 2]");
    EXPECT_EQ(cook(&out), 2);
}

}  // namespace
}  // namespace arttest
