// The desktop host's window mode under a virtual X server: real key presses
// and mouse clicks (xdotool) reach the game through the library's entry
// points, and closing the window ends the program. Skipped when Xvfb or
// xdotool is not installed.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "apps/desktop/ViewMapping.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"

// Last: its macros (None, Status, Bool) must not reach the headers above.
// Types only; the library is opened at run time.
#include <X11/Xlib.h>

namespace {

using Clock = std::chrono::steady_clock;

bool haveProgram(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Runs a command line and answers its standard output.
std::string capture(const std::string& commandLine) {
    std::string out;
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (!pipe) return out;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    pclose(pipe);
    return out;
}

// An Xvfb of its own on the first free display from :60 on, stopped at the end.
class VirtualDisplay {
public:
    bool start() {
        for (int n = 60; n < 100; ++n) {
            if (exists("/tmp/.X11-unix/X" + std::to_string(n)) || exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            mName = ":" + std::to_string(n);
            mPid = fork();
            if (mPid == 0) {
                const int devnull = open("/dev/null", O_WRONLY);
                dup2(devnull, STDOUT_FILENO);
                dup2(devnull, STDERR_FILENO);
                execlp("Xvfb", "Xvfb", mName.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                       static_cast<char*>(nullptr));
                _exit(127);
            }
            const auto deadline = Clock::now() + std::chrono::seconds(10);
            while (Clock::now() < deadline) {
                if (exists("/tmp/.X11-unix/X" + std::to_string(n))) return true;
                int status = 0;
                if (waitpid(mPid, &status, WNOHANG) == mPid) break;  // taken meanwhile: try the next one
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            stop();
        }
        return false;
    }
    void stop() {
        if (mPid <= 0) return;
        kill(mPid, SIGTERM);
        waitpid(mPid, nullptr, 0);
        mPid = -1;
    }
    ~VirtualDisplay() { stop(); }
    const std::string& name() const { return mName; }

private:
    pid_t mPid = -1;
    std::string mName;
};

// The desktop program in window mode, its report read line by line.
class WindowedDesktop {
public:
    bool start(const std::string& display, const std::vector<std::string>& extraArgs) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        mErrPath = engine::FileUtils::getInstance()->getWritablePath() + "window-" + std::to_string(getpid()) + "-" +
                   std::to_string(++sSerial) + ".err";
        mPid = fork();
        if (mPid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            const int err = open(mErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, STDERR_FILENO);
            close(fds[0]);
            setenv("DISPLAY", display.c_str(), 1);
            // The X and SDL libraries keep allocations until exit.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::vector<std::string> args = {ARENA_DESKTOP_EXECUTABLE, "--library", ARENA_SHARED_LIBRARY,
                                             "--window", "--report-input", "--width", "640", "--height", "360"};
            args.insert(args.end(), extraArgs.begin(), extraArgs.end());
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        mOut = fds[0];
        return mPid > 0;
    }

    // Reads the report until a line contains one of `fragments`; answers its
    // index, or -1 after `seconds` or when the program ended.
    int waitForAny(const std::vector<std::string>& fragments, double seconds = 20.0) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        for (;;) {
            for (size_t nl; (nl = mPending.find('\n')) != std::string::npos;) {
                const std::string line = mPending.substr(0, nl);
                mPending.erase(0, nl + 1);
                mLines.push_back(line);
                for (size_t i = 0; i < fragments.size(); ++i)
                    if (line.find(fragments[i]) != std::string::npos) {
                        mLastMatch = line;
                        return static_cast<int>(i);
                    }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return -1;
            pollfd p{mOut, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return -1;
            char buf[512];
            const ssize_t n = read(mOut, buf, sizeof buf);
            if (n <= 0) return -1;
            mPending.append(buf, static_cast<size_t>(n));
        }
    }
    bool waitFor(const std::string& fragment, double seconds = 20.0) { return waitForAny({fragment}, seconds) == 0; }
    // Waits until the game's log (its stderr) holds `fragment`.
    bool waitForLog(const std::string& fragment, double seconds) const {
        const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (Clock::now() < deadline) {
            std::ifstream in(mErrPath);
            const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (log.find(fragment) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // The line the last successful wait stopped at.
    const std::string& lastMatch() const { return mLastMatch; }

    // The exit code once the program ended by itself within `seconds`, else
    // -1 (and it is stopped).
    int waitForExit(double seconds) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (Clock::now() < deadline) {
            int status = 0;
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mPid = -1;
                waitFor("\x01", 0.5);  // collect what is left of the report
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        stop();
        return -1;
    }

    void stop() {
        if (mPid <= 0) return;
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
        mPid = -1;
    }
    ~WindowedDesktop() {
        stop();
        if (mOut >= 0) close(mOut);
    }

    std::string transcript() const {
        std::string t;
        for (const std::string& l : mLines) t += l + "\n";
        return t + mPending + "\n--- stderr (tail) ---\n" + capture("tail -n 20 '" + mErrPath + "'");
    }

private:
    static inline int sSerial = 0;
    pid_t mPid = -1;
    int mOut = -1;
    std::string mPending;
    std::string mLastMatch;
    std::vector<std::string> mLines;
    std::string mErrPath;
};

// Asks the window to close the way a window manager does (WM_DELETE_WINDOW).
bool requestClose(const std::string& display, unsigned long window) {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11) return false;
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
    auto sendEvent = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(x11, "XSendEvent"));
    auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XFlush"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    bool sent = false;
    if (openDisplay && internAtom && sendEvent && flush && closeDisplay) {
        if (Display* d = openDisplay(display.c_str())) {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = window;
            e.xclient.message_type = internAtom(d, "WM_PROTOCOLS", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = static_cast<long>(internAtom(d, "WM_DELETE_WINDOW", False));
            e.xclient.data.l[1] = CurrentTime;
            sent = sendEvent(d, window, False, NoEventMask, &e) != 0;
            flush(d);
            closeDisplay(d);
        }
    }
    dlclose(x11);
    return sent;
}

class InteractiveWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveProgram("Xvfb") || !haveProgram("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/install-deps.sh installs both)";
        ASSERT_TRUE(display.start()) << "no free display for Xvfb";
    }

    // Starts the program and waits for its first frame; answers the window.
    unsigned long openWindow(const std::vector<std::string>& extraArgs = {"--seconds", "60"}) {
        if (!desktop.start(display.name(), extraArgs)) return 0;
        if (!desktop.waitFor("window: open 640 x 360")) return 0;
        const std::string id = xdotool("search --name '^Arena$'");
        const unsigned long window = std::strtoul(id.c_str(), nullptr, 10);
        if (window) xdotool("windowfocus --sync " + std::to_string(window));
        return window;
    }
    std::string xdotool(const std::string& args) {
        return capture("DISPLAY=" + display.name() + " xdotool " + args + " 2>/dev/null");
    }

    VirtualDisplay display;
    WindowedDesktop desktop;
};

TEST_F(InteractiveWindow, MouseIsATouchInViewPixelsEscapeIsBackAndClosingTheWindowEndsTheProgram) {
    const unsigned long window = openWindow();
    ASSERT_NE(window, 0ul) << desktop.transcript();

    // The window has the view's size: window pixels are view pixels.
    xdotool("mousemove --window " + std::to_string(window) + " 320 180 mousedown 1");
    EXPECT_TRUE(desktop.waitFor("touch: began 320 180")) << desktop.transcript();
    xdotool("mousemove --window " + std::to_string(window) + " 400 200 mouseup 1");
    EXPECT_TRUE(desktop.waitFor("touch: ended 400 200")) << desktop.transcript();

    ASSERT_TRUE(requestClose(display.name(), window));
    EXPECT_EQ(desktop.waitForExit(20.0), 0) << desktop.transcript();
    EXPECT_NE(desktop.transcript().find("window: closed"), std::string::npos) << desktop.transcript();
}

TEST_F(InteractiveWindow, EscapeReachesTheGameAsTheBackKey) {
    ASSERT_NE(openWindow(), 0ul) << desktop.transcript();
    xdotool("key Escape");
    EXPECT_TRUE(desktop.waitFor("back key: taken")) << desktop.transcript();
}

TEST_F(InteractiveWindow, KeyboardDrivesTheGamepadStateTheGameReads) {
    ASSERT_NE(openWindow(), 0ul) << desktop.transcript();
    // Gamepad support starts with the first screen, a couple of frames after
    // the window opens: give the start-up those frames first.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    xdotool("keydown Right");
    // The start-up switches gamepad support on with the first screen (before
    // that the window may report the gamepad absent).
    ASSERT_TRUE(desktop.waitFor("gamepad: key 22 down")) << desktop.transcript();
    EXPECT_TRUE(desktop.waitFor("gamepad: connected")) << desktop.transcript();
    xdotool("keyup Right");
    EXPECT_TRUE(desktop.waitFor("gamepad: key 22 up")) << desktop.transcript();

    // A tap shorter than a frame is still seen: W is d-pad up.
    xdotool("key w");
    EXPECT_TRUE(desktop.waitFor("gamepad: key 19 down")) << desktop.transcript();
    EXPECT_TRUE(desktop.waitFor("gamepad: key 19 up")) << desktop.transcript();
    // Left arrow and A drive the same d-pad key: it stays down until both are up.
    xdotool("keydown Left keydown a keyup Left");
    EXPECT_TRUE(desktop.waitFor("gamepad: key 21 down")) << desktop.transcript();
    EXPECT_FALSE(desktop.waitFor("gamepad: key 21 up", 0.5)) << desktop.transcript();
    xdotool("keyup a");
    EXPECT_TRUE(desktop.waitFor("gamepad: key 21 up")) << desktop.transcript();
    // Space is button A.
    xdotool("keydown space");
    EXPECT_TRUE(desktop.waitFor("gamepad: key 96 down")) << desktop.transcript();
    xdotool("keyup space");
}

// A training match with the autopilot off: the arrow keys reach the HUD as
// the gamepad's d-pad and steer our player, one cell at a time in the key's
// direction, as the report of our player's cell and the pictures (F12) show.
class InteractiveWindowMatch : public InteractiveWindow {
protected:
    struct Sighting {
        int x = 0, y = 0;     // map cell
        float px = 0, py = 0;  // point on the picture
    };
    // "player: cell X Y at PX PY"; false for anything else.
    static bool parseCell(const std::string& line, Sighting* s) {
        const size_t at = line.find("player: cell ");
        return at != std::string::npos &&
               std::sscanf(line.c_str() + at, "player: cell %d %d at %f %f", &s->x, &s->y, &s->px, &s->py) == 4;
    }
    // F12, then the picture the window showed.
    engine::Image shoot() {
        engine::Image picture;
        xdotool("key F12");
        if (!desktop.waitFor("screenshot: ")) return picture;
        const std::string& line = desktop.lastMatch();
        const std::string path = line.substr(line.find("screenshot: ") + 12);
        picture.initWithFile(path);
        return picture;
    }
    // Mean difference per colour channel of two pictures over the square of
    // half-side `r` around (cx, cy).
    static double patchDifference(const engine::Image& a, const engine::Image& b, float cx, float cy, int r) {
        double sum = 0;
        int n = 0;
        for (int y = static_cast<int>(cy) - r; y <= static_cast<int>(cy) + r; ++y)
            for (int x = static_cast<int>(cx) - r; x <= static_cast<int>(cx) + r; ++x) {
                const engine::Color4B p = a.pixel(x, y), q = b.pixel(x, y);
                sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
                n += 3;
            }
        return n ? sum / n : 0;
    }
};

TEST_F(InteractiveWindowMatch, ArrowKeysMoveThePlayer) {
    const std::string shots = engine::FileUtils::getInstance()->getWritablePath() + "window-shots/shot.png";
    const unsigned long window =
        openWindow({"--play", "training", "--seed", "5", "--autopilot", "off", "--screenshot", shots});
    ASSERT_NE(window, 0ul) << desktop.transcript();
    // The boot and the main menu's training entry lead to the lobby, which
    // waits for us: nothing runs until a battle is voted on its panel
    // (classic: at 0.06, 0.7 of the view from its bottom-left corner).
    ASSERT_TRUE(desktop.waitForLog("the lobby waits for a person", 90.0)) << desktop.transcript();
    EXPECT_FALSE(desktop.waitFor("player: cell ", 3.0)) << desktop.transcript();
    xdotool("mousemove --window " + std::to_string(window) + " 38 108 click 1");
    // The cell is reported once the countdown is over and the match runs.
    ASSERT_TRUE(desktop.waitFor("player: cell ", 40.0)) << desktop.transcript();
    Sighting start;
    ASSERT_TRUE(parseCell(desktop.lastMatch(), &start)) << desktop.lastMatch();
    const engine::Image before = shoot();
    ASSERT_FALSE(before.empty()) << desktop.transcript();
    // Nobody steers: our player stays on its cell, and where it stands the
    // picture stays the same.
    EXPECT_FALSE(desktop.waitFor("player: cell ", 1.0)) << desktop.transcript();
    const engine::Image still = shoot();
    ASSERT_FALSE(still.empty()) << desktop.transcript();
    const int r = 6;  // a cell is about 28 view pixels here
    const double stillDiff = patchDifference(before, still, start.px, start.py, r);

    // The spawn is in a corner: try each arrow until one finds a free cell.
    struct Key {
        const char* name;
        int dx, dy;  // rows grow downwards
    } keys[] = {{"Right", 1, 0}, {"Down", 0, 1}, {"Left", -1, 0}, {"Up", 0, -1}};
    bool moved = false;
    for (const Key& k : keys) {
        xdotool(std::string("keydown ") + k.name);
        const bool changed = desktop.waitFor("player: cell ", 2.0);
        // A little further into the new cell before letting go.
        if (changed) std::this_thread::sleep_for(std::chrono::milliseconds(150));
        xdotool(std::string("keyup ") + k.name);
        if (!changed) continue;
        Sighting now;
        ASSERT_TRUE(parseCell(desktop.lastMatch(), &now)) << desktop.lastMatch();
        EXPECT_EQ(now.x, start.x + k.dx) << k.name << "\n" << desktop.transcript();
        EXPECT_EQ(now.y, start.y + k.dy) << k.name << "\n" << desktop.transcript();
        // On the picture the point went the key's way.
        EXPECT_GT((now.px - start.px) * k.dx + (now.py - start.py) * k.dy, 8.f) << desktop.lastMatch();

        // The pictures: the player has left the spot it stood on, and the
        // spot it walked to shows it now.
        const engine::Image after = shoot();
        ASSERT_FALSE(after.empty()) << desktop.transcript();
        const float tx = start.px + 28.f * k.dx, ty = start.py + 28.f * k.dy;
        EXPECT_GT(patchDifference(before, after, start.px, start.py, r), stillDiff + 10.0) << desktop.transcript();
        EXPECT_GT(patchDifference(before, after, tx, ty, r), stillDiff + 10.0);
        moved = true;
        break;
    }
    EXPECT_TRUE(moved) << desktop.transcript();

    // Closed before the match came to its end: the run says so.
    ASSERT_TRUE(requestClose(display.name(), window));
    EXPECT_EQ(desktop.waitForExit(20.0), 7) << desktop.transcript();
}

TEST(ViewMapping, WindowPixelsBecomeViewPixelsInsideTheFittedPicture) {
    // A 640 x 360 view in a 1000 x 1000 window: bars above and below.
    const desktop::ViewRect r = desktop::fitView(640, 360, 1000, 1000);
    EXPECT_FLOAT_EQ(r.w, 1000.f);
    EXPECT_FLOAT_EQ(r.h, 562.5f);
    EXPECT_FLOAT_EQ(r.y, 218.75f);
    struct Case {
        float wx, wy;
        bool clamp;
        bool taken;
        float vx, vy;
    };
    const Case cases[] = {
        {500.f, 500.f, false, true, 320.f, 180.f},        // the centre
        {0.f, 218.75f, false, true, 0.f, 0.f},            // the picture's corner
        {1000.f, 781.25f, false, true, 640.f, 360.f},     // the opposite corner
        {500.f, 100.f, false, false, 0.f, 0.f},           // on the bar
        {500.f, 100.f, true, true, 320.f, 0.f},           // a drag onto the bar stays on the edge
        {-50.f, 900.f, true, true, 0.f, 360.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wx << ", " << c.wy);
        float vx = -1.f, vy = -1.f;
        ASSERT_EQ(desktop::windowToView(r, 640, 360, c.wx, c.wy, c.clamp, &vx, &vy), c.taken);
        if (!c.taken) continue;
        EXPECT_NEAR(vx, c.vx, 1e-3f);
        EXPECT_NEAR(vy, c.vy, 1e-3f);
    }
    // A minimised window (no picture) takes nothing.
    float vx, vy;
    EXPECT_FALSE(desktop::windowToView(desktop::fitView(640, 360, 0, 0), 640, 360, 1.f, 1.f, true, &vx, &vy));
}

}  // namespace
