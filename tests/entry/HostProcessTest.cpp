// The shared library as the real hosts load it: the desktop executable and a
// Java VM, each started as a child process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "framework/Localization.h"

namespace {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs a shell command line; stdout is captured, stderr goes to a file.
RunResult run(const std::string& commandLine) {
    static int serial = 0;
    const std::string errPath =
        engine::FileUtils::getInstance()->getWritablePath() + "child-" + std::to_string(++serial) + ".err";
    RunResult r;
    FILE* pipe = popen((commandLine + " 2>" + quote(errPath)).c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = readFile(errPath);
    return r;
}

std::string desktop(const std::string& args) {
    return quote(ARENA_DESKTOP_EXECUTABLE) + " --library " + quote(ARENA_SHARED_LIBRARY) + " " + args;
}

void expectPng(const std::string& path, int w, int h) {
    engine::Image img;
    ASSERT_TRUE(img.initWithFile(path)) << path;
    EXPECT_EQ(img.width(), w) << path;
    EXPECT_EQ(img.height(), h) << path;
}

TEST(DesktopHost, BootsToTheFirstScreenAndSavesTheLastFrameAndASeries) {
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath() + "desktop-run/";
    const std::string shot = dir + "shot.png";
    RunResult r =
        run(desktop("--frames 10 --width 320 --height 240 --screenshot " + quote(shot) + " --screenshot-every 5"));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("10 frames run"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("screenshot " + shot), std::string::npos) << r.out;
    expectPng(shot, 320, 240);
    expectPng(dir + "shot-0005.png", 320, 240);
    expectPng(dir + "shot-0010.png", 320, 240);

    // The game booted through the logo to its first screen: the launch event
    // went out, the account screen's login page is drawn (its sky darker at
    // the top than at the bottom) and the last line names it.
    EXPECT_NE(r.err.find("TD_OnEvent---android------Android----Td----"), std::string::npos) << r.err;
    engine::Image last;
    ASSERT_TRUE(last.initWithFile(shot));
    auto brightness = [&](int x, int y) {
        const engine::Color4B p = last.pixel(x, y);
        return p.r + p.g + p.b;
    };
    EXPECT_LT(brightness(300, 10), brightness(300, 230));
    EXPECT_EQ(r.out.substr(r.out.rfind("screen: ")), "screen: OnlineAccount\n");
}

TEST(DesktopHost, BootsToTheMainMenuAndTheNextBootLogsInByItself) {
    const std::string profile = engine::FileUtils::getInstance()->getWritablePath() + "boot-profile/";
    run("rm -rf " + quote(profile) + " && mkdir -p " + quote(profile));
    const std::string boot = "ARENA_WRITABLE_PATH=" + quote(profile) + " " + desktop("--width 320 --height 240");
    const RunResult first = run("LD_DEBUG=files " + boot);
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    EXPECT_EQ(first.out.substr(first.out.rfind("screen: ")), "screen: OmbraMainMenu\n") << first.out;
    // Every request of the boot went to the game server in this process:
    // neither an HTTP stack nor libcurl was loaded.
    EXPECT_NE(first.err.find("libarena.so"), std::string::npos) << "LD_DEBUG gave no list of loaded files";
    EXPECT_NE(first.err.find("HttpClient: POST http://gameserver.invalid/api/"), std::string::npos) << first.err;
    EXPECT_EQ(first.err.find("libcurl"), std::string::npos);
    EXPECT_EQ(first.err.find("libcpp-httplib"), std::string::npos);
    // Nobody at the screen: the login button and the name's OK were pressed
    // for the person.
    EXPECT_NE(first.err.find("account autopilot: login button 5"), std::string::npos) << first.err;
    EXPECT_NE(first.err.find("account autopilot: the name panel's OK"), std::string::npos) << first.err;
    // The new player's first-run guide came up over the menu and was skipped.
    EXPECT_NE(first.err.find("account autopilot: the first-run guide is skipped"), std::string::npos) << first.err;
    const RunResult second = run(boot + " --timings");
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    EXPECT_EQ(second.out.substr(second.out.rfind("screen: ")), "screen: OmbraMainMenu\n") << second.out;
    // --timings: the steps of the start and the frames each chain of screens
    // stood, from the account screen to the menu.
    for (const char* line : {"ms cpu  library loaded\n", "ms cpu  game server started\n", "frames of OnlineAccount\n",
                             "frames of OmbraMainMenu\n", "ms cpu  end of the frames\n"})
        EXPECT_NE(second.err.find(line), std::string::npos) << line << second.err;
    EXPECT_EQ(second.err.find("account autopilot: login button"), std::string::npos) << second.err;
    EXPECT_EQ(second.err.find("account autopilot: the name panel's OK"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("\"isBind\":true"), std::string::npos) << second.err;
}

TEST(DesktopHost, SecondsGiveThirtyFramesEach) {
    RunResult r = run(desktop("--seconds 0.5"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("15 frames run"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1280 x 720"), std::string::npos) << r.out;
}

// SDL is the window's: a headless run loads neither it nor the module that
// holds the window.
TEST(DesktopHost, AHeadlessRunLoadsNoSdl) {
    RunResult r = run("LD_DEBUG=files " + desktop("--frames 3"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("libarena.so"), std::string::npos) << "LD_DEBUG gave no list of loaded files";
    EXPECT_EQ(r.err.find("libSDL2"), std::string::npos);
    EXPECT_EQ(r.err.find("libdesktop_sdl"), std::string::npos);
}

TEST(DesktopHost, FailsWithDistinctCodes) {
    struct Case {
        const char* name;
        std::string commandLine;
        int exitCode;
    } cases[] = {
        {"unknown option", desktop("--fast"), 2},
        {"bad number", desktop("--frames ten"), 2},
        {"missing value", desktop("--width"), 2},
        {"no library", quote(ARENA_DESKTOP_EXECUTABLE) + " --library /nonexistent/libarena.so", 3},
        // A loadable library without the game's entry points.
        {"no entry points", quote(ARENA_DESKTOP_EXECUTABLE) + " --library libm.so.6 --frames 1", 4},
    };
    for (const Case& c : cases) {
        RunResult r = run(c.commandLine);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err;
        EXPECT_FALSE(r.err.empty()) << c.name;
    }
}

// A real VM loads the library through System.loadLibrary (which calls
// JNI_OnLoad) and calls the renderer's entry points through JNI, arrays
// included.
TEST(JavaHost, VmLoadsTheLibraryAndDrivesTheEntryPoints) {
    std::string env;
    if (std::string(ARENA_ASAN_RUNTIME).size() > 0) {
        // The VM is not built with the sanitizer; its runtime must come first,
        // and the VM's own allocations would trip the leak checker.
        env = "LD_PRELOAD=" + quote(ARENA_ASAN_RUNTIME) +
              " ASAN_OPTIONS=detect_leaks=0:allow_user_segv_handler=1 ";
    }
    RunResult r = run(env + quote(ARENA_JAVA_EXECUTABLE) + " -Djava.library.path=" +
                      quote(ARENA_SHARED_LIBRARY_DIR) + " -cp " + quote(ARENA_BOOT_JAR) +
                      " org.arena.engine.BootCheck");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out,
              "loaded\n"
              "frames=5\n"
              "menu=true\n"
              "frames=6\n"
              "back=true\n"
              "done\n")
        << r.err;
    // The array entries ran through JNI and cut the uneven list.
    EXPECT_NE(r.err.find("arrays of 2, 1 and 2 entries, 1 taken"), std::string::npos) << r.err;
    // The second init reloaded instead of launching again.
    EXPECT_NE(r.err.find("graphics context re-created"), std::string::npos) << r.err;
}

// The host services' entry points through JNI: texts both ways (UTF-16 and
// characters beyond the basic plane), unasked answers, a short picture array.
TEST(JavaHost, TheServicesEntryPointsConvertTheirJavaValues) {
    std::string env;
    if (std::string(ARENA_ASAN_RUNTIME).size() > 0)
        env = "LD_PRELOAD=" + quote(ARENA_ASAN_RUNTIME) + " ASAN_OPTIONS=detect_leaks=0:allow_user_segv_handler=1 ";
    RunResult r = run(env + quote(ARENA_JAVA_EXECUTABLE) + " -Djava.library.path=" + quote(ARENA_SHARED_LIBRARY_DIR) +
                      " -cp " + quote(ARENA_BOOT_JAR) + " org.arena.engine.BridgeCheck");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    engine::FileUtils::getInstance()->addSearchPath("res");
    std::string hex;
    char digits[3];
    for (unsigned char c : Localization::getStr("customizecharacter")) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        hex += digits;
    }
    EXPECT_EQ(r.out, "text=" + hex + "\nroundtrip=true\ndownloaded=false\ndone\n") << r.err;
    EXPECT_NE(r.err.find("picture of 1000 bytes announced, 10 given"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("HTMLHelper - response received without id!!! Data: page"), std::string::npos) << r.err;
}

}  // namespace
