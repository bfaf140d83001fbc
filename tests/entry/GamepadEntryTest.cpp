// The gamepad entry points: reports are queued for the main thread and taken
// at the end of the next frame, bad values are dropped there, reports from
// host threads keep their order, and a real VM reaches the native methods.
#include <jni.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>

#include "engine/FileUtils.h"
#include "engine/FrameDriver.h"
#include "engine/Log.h"
#include "entry/arena_entry.h"
#include "framework/VortMoga.h"
#include "host/CallbackQueue.h"
#include "tests/support/EngineTest.h"

extern "C" {
// The value arguments come first and the device last: x, y, device for the stick and code, device
// for the keys. As with other C symbols a wrong order here would still link, so they must match
// the definitions.
JNIEXPORT void JNICALL Java_com_quillmoor_gamecontroller_VortGameController_setJoystickValueNATIVE(JNIEnv*, jclass,
                                                                                                   jfloat, jfloat,
                                                                                                   jint);
JNIEXPORT void JNICALL Java_com_quillmoor_gamecontroller_VortGameController_setKeyDownNATIVE(JNIEnv*, jclass, jint,
                                                                                              jint);
JNIEXPORT void JNICALL Java_com_quillmoor_gamecontroller_VortGameController_setKeyUpNATIVE(JNIEnv*, jclass, jint,
                                                                                            jint);
}

namespace {

// Gives each test an attached callback queue and new gamepad support, the two things a report
// needs to get from the entry function to the state that the queries read.
class GamepadEntryTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // As installing the host does at start-up: the frame loop drains the
        // host callback queue.
        host::CallbackQueue::getInstance().attach();
        // An instance left by another test would bring its key states along. The new one is made
        // at once, because reports that find no instance are ignored.
        VortMoga::destroyInstanceForTests();
        VortMoga::getInstance();
    }
    void TearDown() override {
        // Goes before the engine's own teardown, the reverse of the order in SetUp.
        VortMoga::destroyInstanceForTests();
        EngineTest::TearDown();
    }
    // One step is one frame; the reports queued until then are applied at its end.
    engine::FrameDriver driver;
};

TEST_F(GamepadEntryTest, ReportsAreTakenAtTheEndOfTheNextFrame) {
    arena_gamepadKeyDown(ARENA_GAMEPAD_BUTTON_A, 2);
    EXPECT_EQ(arena_gamepadKeyState(ARENA_GAMEPAD_BUTTON_A, 2), 0) << "nothing is stored on the calling thread";
    EXPECT_EQ(arena_gamepadConnected(), 0);
    driver.step();
    // The same query as before the step: only the frame in between turned 0 into 1.
    EXPECT_EQ(arena_gamepadKeyState(ARENA_GAMEPAD_BUTTON_A, 2), 1);
    EXPECT_EQ(arena_gamepadKeyState(ARENA_GAMEPAD_BUTTON_A, -1), 1) << "device 2 has no state: the default one";
    EXPECT_EQ(arena_gamepadConnected(), 1);
    arena_gamepadKeyUp(ARENA_GAMEPAD_BUTTON_A, 2);
    // A release waits for a frame just like a press.
    driver.step();
    EXPECT_EQ(arena_gamepadKeyState(ARENA_GAMEPAD_BUTTON_A, 2), 0);
}

TEST_F(GamepadEntryTest, BadReportsAreLoggedAndDropped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    engine::LogCapture log;
    // Codes run from 0 to 255, so -1 and 256 are the nearest ones outside. The device is checked
    // too, as the -7 with a good button shows.
    arena_gamepadKeyDown(-1, 1);
    arena_gamepadKeyDown(256, 1);
    arena_gamepadKeyDown(ARENA_GAMEPAD_BUTTON_B, -7);
    arena_gamepadKeyUp(-300, 1);
    // One bad axis spoils the whole report: the good 0.5 of the other is not stored, and the X
    // axis checked below stays 0.
    arena_gamepadJoystickValue(nan, 0.5f, 1);
    arena_gamepadJoystickValue(0.5f, std::numeric_limits<float>::infinity(), 1);
    driver.step();
    // Six reports and six log lines, so each was dropped for itself and none stopped the ones
    // after it.
    EXPECT_EQ(log.count("dropped"), 6u);
    EXPECT_EQ(arena_gamepadConnected(), 0) << "no good report named a device";
    EXPECT_EQ(VortMoga::getInstance()->getAxisVORTX(), 0.f);
    for (int code = 0; code < 256; ++code) ASSERT_EQ(arena_gamepadKeyState(code, -1), 0) << code;

    // The query refuses what the table does not hold.
    EXPECT_EQ(arena_gamepadKeyState(-1, 1), -1);
    EXPECT_EQ(arena_gamepadKeyState(256, 1), -1);
    EXPECT_EQ(arena_gamepadKeyState(ARENA_GAMEPAD_BUTTON_A, -2), -1);
}

TEST_F(GamepadEntryTest, JavaNativeMethodsPassTheirArgumentsThrough) {
    // The null environment and class do no harm, since the arguments are plain numbers.
    Java_com_quillmoor_gamecontroller_VortGameController_setJoystickValueNATIVE(nullptr, nullptr, 0.5f, -2.f, 4);
    Java_com_quillmoor_gamecontroller_VortGameController_setKeyDownNATIVE(nullptr, nullptr, ARENA_GAMEPAD_BUTTON_B, 4);
    Java_com_quillmoor_gamecontroller_VortGameController_setKeyDownNATIVE(nullptr, nullptr, ARENA_GAMEPAD_DPAD_UP, 4);
    // Pressed and released within one frame. Applied in order this ends as not pressed, which the
    // last check relies on.
    Java_com_quillmoor_gamecontroller_VortGameController_setKeyUpNATIVE(nullptr, nullptr, ARENA_GAMEPAD_DPAD_UP, 4);
    driver.step();
    VortMoga* moga = VortMoga::getInstance();
    EXPECT_FLOAT_EQ(moga->getAxisVORTX(), 0.5f);
    EXPECT_FLOAT_EQ(moga->getAxisVORTY(), -1.f) << "clamped";
    EXPECT_EQ(moga->getDeviceId(), 4);
    EXPECT_TRUE(moga->buttonB(false));
    EXPECT_FALSE(moga->buttonPadUp());
}

TEST_F(GamepadEntryTest, ReportsFromAHostThreadKeepTheirOrder) {
    // 200 rounds of three reports and one more make 601, all waiting for the same frame.
    std::thread hostThread([] {
        for (int i = 0; i < 200; ++i) {
            arena_gamepadKeyDown(ARENA_GAMEPAD_DPAD_LEFT, 5);
            arena_gamepadJoystickValue(static_cast<float>(i) / 200.f, 0.f, 5);
            arena_gamepadKeyUp(ARENA_GAMEPAD_DPAD_LEFT, 5);
        }
        arena_gamepadKeyDown(ARENA_GAMEPAD_DPAD_RIGHT, 5);
    });
    // Joined before the step, so the whole series is queued when the frame takes it and the
    // outcome does not hang on timing.
    hostThread.join();
    driver.step();
    // A press that overtook the last release would leave this at 1.
    EXPECT_EQ(arena_gamepadKeyState(ARENA_GAMEPAD_DPAD_LEFT, 5), 0);
    EXPECT_EQ(arena_gamepadKeyState(ARENA_GAMEPAD_DPAD_RIGHT, 5), 1);
    // The last value wins: i ends at 199, which gives 0.995.
    EXPECT_FLOAT_EQ(VortMoga::getInstance()->getAxisVORTX(), 199.f / 200.f);
}

TEST_F(GamepadEntryTest, ReportsBeforeTheGamepadSupportExistsAreIgnored) {
    // Takes away what SetUp made, to stand for a host that reports too early.
    VortMoga::destroyInstanceForTests();
    engine::LogCapture log;
    arena_gamepadKeyDown(ARENA_GAMEPAD_BUTTON_A, 1);
    arena_gamepadJoystickValue(1.f, 0.f, 1);
    driver.step();
    // Asked with hasInstance, as getInstance would create the very object that should be absent.
    EXPECT_FALSE(VortMoga::hasInstance());
    // Without an instance even a good code and device answer -1, not 0.
    EXPECT_EQ(arena_gamepadKeyState(ARENA_GAMEPAD_BUTTON_A, 1), -1);
    EXPECT_EQ(arena_gamepadConnected(), 0);
}

// ---- a real VM -------------------------------------------------------------

std::string quote(const std::string& s) {
    // Inside single quotes the shell takes everything literally except the quote itself. That one
    // closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Needs no fixture, because the engine under test runs in the child process.
TEST(GamepadJavaHost, VmReachesTheGameControllerNativeMethodsFromAHostThread) {
    // The log goes to a file of its own, so that stdout can be compared as a whole.
    const std::string errPath = engine::FileUtils::getInstance()->getWritablePath() + "gamepad-vm.err";
    std::string env;
    // The sanitizer's runtime must be loaded before everything else, and the java program does not
    // bring it, so it is preloaded when a path is configured. The VM uses segmentation faults for
    // its own work and has to be allowed its handler; leak reports are off.
    if (std::string(ARENA_ASAN_RUNTIME).size() > 0)
        env = "LD_PRELOAD=" + quote(ARENA_ASAN_RUNTIME) + " ASAN_OPTIONS=detect_leaks=0:allow_user_segv_handler=1 ";
    const std::string command = env + quote(ARENA_JAVA_EXECUTABLE) + " -Djava.library.path=" +
                                quote(ARENA_SHARED_LIBRARY_DIR) + " -cp " + quote(ARENA_BOOT_JAR) +
                                " org.arena.engine.GamepadCheck 2>" + quote(errPath);
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    // Waits for the child to end, so the log is complete before it is read. The pipe was emptied
    // first, since a child blocked on a full one would not finish.
    const int status = pclose(pipe);
    std::ifstream errFile(errPath);
    std::stringstream err;
    err << errFile.rdbuf();
    // The exit code means something only if the process ended by itself, so a VM killed by a
    // signal fails here, with both outputs shown.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out << err.str();
    EXPECT_EQ(out, "reported\nframes=4\n") << err.str();
    // The reports reached the main thread with their values: either the game
    // checked them (the bad ones are named in its log) or its gamepad
    // support was not made at start-up and it ignored them.
    const std::string e = err.str();
    // All three lines are needed: a code too low, one too high and a stick value that is no
    // number, each with device 4 to show that the device came through.
    const bool checked = e.find("code -1 from device 4 dropped") != std::string::npos &&
                         e.find("code 256 from device 4 dropped") != std::string::npos &&
                         e.find("(nan, 0.000000) from device 4 dropped") != std::string::npos;
    // One such line is enough, because this way out does not look at the values.
    const bool ignored = e.find("gamepad report before gamepad support exists") != std::string::npos;
    EXPECT_TRUE(checked || ignored) << e;
}

}  // namespace
