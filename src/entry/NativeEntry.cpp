// The plain C entry points; the JNI wrappers (JniEntry.cpp) and the desktop
// host call these.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/AppWiring.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/ShaderProgram.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"
#include "entry/EntryHooks.h"
#include "entry/arena_entry.h"
#include "framework/AppDelegate.h"
#include "framework/SavedGames.h"
#include "host/CallbackQueue.h"
#include "host/DesktopHost.h"
#include "host/Host.h"
#include "publisher/OmbraJniCall.h"

namespace {

const char* kTag = "entry";
// Inclusive upper bound for a side: 8192 passes validSide and 8193 does not. The first init,
// screenshots and buffer renders share it; at the limit an RGBA picture takes 8192 * 8192 * 4 =
// 268,435,456 bytes.
constexpr int kMaxSurfaceSide = 8192;
constexpr int kMaxTouchesPerCall = ARENA_MAX_TOUCHES;
constexpr const char* kComeToForeground = "event_come_to_foreground";

// Shared by all the entry points below. A null application means that no init has succeeded yet,
// and init, pause and resume all branch on that.
struct EntryState {
    std::unique_ptr<engine::Application> application;
    std::function<engine::Application*()> factory;
    uint64_t frames = 0;
    // The renderer of the last picture asked for, kept for the next one of
    // the same size (a window asks for one every frame).
    std::unique_ptr<engine::Renderer> renderer;
};

EntryState& state() {
    // Never destroyed: the delegate lives as long as the process.
    static EntryState* s = new EntryState();
    return *s;
}

bool validSide(int side) { return side >= 1 && side <= kMaxSurfaceSide; }

// The caller takes ownership: arena_nativeInit puts the pointer in a unique_ptr, so a factory must
// return an object that can be deleted and must not keep ownership itself.
engine::Application* createApplication() {
    EntryState& s = state();
    if (s.factory) return s.factory();
    return new AppDelegate();
}

// The graphics context was lost and made again: everything the game drew
// with must be rebuilt; the scene and the delegate stay as they are.
void reloadGraphics() {
    // The notification goes last, so that its observers hear of the return only after both reload
    // calls have finished.
    engine::ShaderCache::getInstance()->reloadDefaultShaders();
    engine::TextureCache::getInstance()->reloadAllTextures();
    engine::NotificationCenter::getInstance()->postNotification(kComeToForeground);
}

// All four touch phases pass through here. The arrays are copied before dispatch, so the caller's
// memory is needed only during the call. An empty list is ignored silently, null arrays with a log
// line.
void touchList(engine::TouchDispatcher::Phase phase, const int* ids, const float* xs, const float* ys, int count) {
    if (count <= 0) return;
    if (!ids || !xs || !ys) {
        engine::platformLog(engine::LOG_WARN, kTag, "touch list without data dropped");
        return;
    }
    // The JNI wrapper hands on at most one entry more than the limit, so a Java array of 40
    // touches arrives here as 33, is logged as 33 and is cut to 32.
    if (count > kMaxTouchesPerCall) {
        engine::platformLog(engine::LOG_WARN, kTag, "%d touches in one call, only the first %d taken", count,
                            kMaxTouchesPerCall);
        count = kMaxTouchesPerCall;
    }
    std::vector<int> idList(ids, ids + count);
    std::vector<engine::Vec2> points;
    points.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) points.emplace_back(xs[i], ys[i]);
    auto* dispatcher = engine::TouchDispatcher::getInstance();
    // One time is read for the whole call, so all points of a list carry the same timestamp.
    const double now = engine::Clock::monotonicSeconds();
    switch (phase) {
        case engine::TouchDispatcher::Phase::BEGAN: dispatcher->touchesBegan(idList, points, now); break;
        case engine::TouchDispatcher::Phase::MOVED: dispatcher->touchesMoved(idList, points, now); break;
        case engine::TouchDispatcher::Phase::ENDED: dispatcher->touchesEnded(idList, points, now); break;
        case engine::TouchDispatcher::Phase::CANCELLED: dispatcher->touchesCancelled(idList, points, now); break;
    }
}

// Draws the running scene into a target of w x h pixels, scaled so that the
// window fits.
const engine::Renderer& renderScene(int w, int h) {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    float scale = 1.f;
    // The smaller ratio keeps the whole window visible: a 960 x 640 window in a 1920 x 1080 target
    // gives min(2, 1.6875) = 1.6875, a picture of 1620 x 1080. A window without a size keeps scale
    // 1, which avoids dividing by zero.
    if (win.width > 0.f && win.height > 0.f)
        scale = std::min(static_cast<float>(w) / win.width, static_cast<float>(h) / win.height);
    std::unique_ptr<engine::Renderer>& renderer = state().renderer;
    const engine::Renderer* kept = renderer.get();
    // Scale is compared too, because the window size can change while the target size stays the
    // same. Exact float comparison works here: unchanged inputs give the same quotient. After a
    // rebuild the old renderer is gone, so kept must not be used below this point.
    if (!kept || kept->target().width() != w || kept->target().height() != h || kept->scale() != scale)
        renderer = std::make_unique<engine::Renderer>(w, h, scale);
    engine::Scene* scene = director->getRunningScene();
    renderer->render(scene);
    return *renderer;
}

}  // namespace

namespace entry {

// Matters only until an application exists, since later inits return before they reach
// createApplication.
void setApplicationFactory(std::function<engine::Application*()> factory) { state().factory = std::move(factory); }

engine::Application* application() { return state().application.get(); }

void resetForTests() {
    EntryState& s = state();
    // reset() clears the pointer before it deletes the object, so application() already answers
    // null while the destructor runs.
    s.application.reset();
    s.factory = nullptr;
    s.frames = 0;
    s.renderer.reset();
}

}  // namespace entry

extern "C" {

int arena_onLoad(void* javaVM) {
    // arena_nativeInit calls this again, so installHooks has to tolerate being run more than once.
    app::installHooks();
    engine::setJavaVM(javaVM);
    return ARENA_NATIVE_INTERFACE_VERSION;
}

void arena_nativeInit(int width, int height) {
    EntryState& s = state();
    // The render thread is the main thread: host callbacks posted from the
    // host's own threads (gamepad reports, page loads) are delivered here,
    // once a frame, whether or not a host was installed.
    host::CallbackQueue::getInstance().attach();
    // An existing application is the only mark of a repeated init, and this branch leaves the
    // frame size and frame count alone.
    if (s.application) {
        engine::platformLog(engine::LOG_INFO, kTag, "graphics context re-created: reloading resources");
        reloadGraphics();
        return;
    }
    engine::GLView* view = engine::GLView::getInstance();
    if (validSide(width) && validSide(height)) {
        // Set before run(), so that the delegate starts with the real surface size.
        view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    } else {
        const engine::Size kept = view->getFrameSize();
        engine::platformLog(engine::LOG_WARN, kTag, "surface size %d x %d refused, keeping %.0f x %.0f", width,
                            height, kept.width, kept.height);
    }
    // The game's layers are wired before the delegate runs (the desktop host
    // loads the library without a Java VM, so JNI_OnLoad may never come).
    app::installHooks();
    engine::Application* app = createApplication();
    // Nothing is stored on this path, so the next arena_nativeInit counts as a first one and tries
    // the factory again.
    if (!app) {
        engine::platformLog(engine::LOG_ERROR, kTag, "no application delegate was created");
        return;
    }
    // Stored before run(), so that code called from there already finds it through
    // entry::application().
    s.application.reset(app);
    app->run();
}

void arena_nativeRender(float dt) {
    // A NaN or infinite step becomes a frame of zero seconds, which is still counted and still
    // runs the main loop.
    if (!std::isfinite(dt)) dt = 0.f;
    // Counted before the loop runs, so code inside the first frame already reads 1.
    ++state().frames;
    engine::Director::getInstance()->mainLoop(dt);
}

void arena_touchesBegin(int id, float x, float y) {
    // The parameters' addresses serve as arrays of one entry, which works because touchList copies
    // them before it returns.
    touchList(engine::TouchDispatcher::Phase::BEGAN, &id, &x, &y, 1);
}

void arena_touchesEnd(int id, float x, float y) { touchList(engine::TouchDispatcher::Phase::ENDED, &id, &x, &y, 1); }

void arena_touchesMove(const int* ids, const float* xs, const float* ys, int count) {
    touchList(engine::TouchDispatcher::Phase::MOVED, ids, xs, ys, count);
}

void arena_touchesCancel(const int* ids, const float* xs, const float* ys, int count) {
    touchList(engine::TouchDispatcher::Phase::CANCELLED, ids, xs, ys, count);
}

int arena_keyDown(int keyCode) {
    auto* keypad = engine::KeypadDispatcher::getInstance();
    switch (keyCode) {
        case ARENA_KEY_BACK: return keypad->dispatchKeypad(engine::KeypadDispatcher::Key::BACK) ? 1 : 0;
        case ARENA_KEY_MENU: return keypad->dispatchKeypad(engine::KeypadDispatcher::Key::MENU) ? 1 : 0;
        // Other codes never reach the dispatcher, and the Java caller gets false for them.
        default: return 0;
    }
}

void arena_onPause(void) {
    if (engine::Application* app = state().application.get())
        app->applicationDidEnterBackground();
    else
        engine::platformLog(engine::LOG_WARN, kTag, "pause before the first init ignored");
}

void arena_onResume(void) {
    if (engine::Application* app = state().application.get())
        app->applicationWillEnterForeground();
    else
        engine::platformLog(engine::LOG_WARN, kTag, "resume before the first init ignored");
}

void arena_installDesktopHost(void) {
    host::DesktopHost& desktop = host::emplace<host::DesktopHost>();
    // Neither sink captures anything, so they depend on no object's lifetime from this function.
    desktop.setSdkCommandSink([](const std::string& command, const std::string& argument) {
        OmbraJniCall::GetInstance()->invokeCommandToC(command, argument);
    });
    // A cloud load reaches the screens as the host's status callback would.
    desktop.setCloudStatusSink([](int status) { SavedGames::lastStatusCode = status; });
}

int arena_saveScreenshot(const char* path) {
    if (!path || !*path) {
        engine::platformLog(engine::LOG_WARN, kTag, "screenshot without a path");
        return 0;
    }
    engine::Director* director = engine::Director::getInstance();
    if (!director->getRunningScene()) {
        engine::platformLog(engine::LOG_WARN, kTag, "screenshot %s: no running scene", path);
        return 0;
    }
    const engine::Size win = director->getWinSize();
    // Rounded, not truncated: a window 852.6 wide gives 853 pixels, and one 0.4 wide gives 0,
    // which the check below refuses.
    const int w = static_cast<int>(std::lround(win.width));
    const int h = static_cast<int>(std::lround(win.height));
    if (!validSide(w) || !validSide(h)) {
        engine::platformLog(engine::LOG_WARN, kTag, "screenshot %s: window %d x %d cannot be drawn", path, w, h);
        return 0;
    }
    if (!renderScene(w, h).target().saveToFile(path, true, engine::PngEncoding::Fast)) {
        engine::platformLog(engine::LOG_ERROR, kTag, "screenshot %s could not be written", path);
        return 0;
    }
    return 1;
}

int arena_renderToBuffer(uint8_t* rgba, int w, int h) {
    if (!rgba || !validSide(w) || !validSide(h)) {
        engine::platformLog(engine::LOG_WARN, kTag, "render to buffer refused (%d x %d)", w, h);
        return 0;
    }
    const std::vector<uint8_t>& pixels = renderScene(w, h).target().pixels();
    // Writes the target's full pixel data, for example 640 * 480 * 4 = 1,228,800 bytes, so rgba
    // must have that much room. Copying at once matters, as the next render reuses or replaces the
    // kept renderer.
    std::copy(pixels.begin(), pixels.end(), rgba);
    return 1;
}

uint64_t arena_frameCount(void) { return state().frames; }

// Only reports the request: arena_nativeRender does not look at it, so the host has to ask and
// stop its own loop.
int arena_isEndRequested(void) { return engine::Director::getInstance()->isEndRequested() ? 1 : 0; }

}  // extern "C"
