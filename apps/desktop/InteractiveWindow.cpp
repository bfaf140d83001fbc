/*
 * Runs the game inside an SDL window in a single loop: queued events become library calls, the
 * library runs one frame, its picture is drawn, then work that had to wait for a frame is done.
 * Bound keys act as a gamepad and the left button as a touch, until the game asks for text and the
 * keyboard feeds a text entry instead. Event handling and the after-frame step share the key
 * state, and a frame counter tells whether a frame has seen a press before its release goes out.
 * Opening must succeed before running; destruction undoes whatever opening achieved.
 */
#include "InteractiveWindow.h"

#include <SDL.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <chrono>
#include <thread>
#include <vector>

#include "DesktopAudio.h"
#include "SdlModule.h"
#include "TextEntry.h"
#include "ViewMapping.h"

namespace desktop {
namespace {

constexpr float kFrameDelta = 1.f / 30.f;
constexpr int kMouseTouchId = 0;

// Physical keys (scan codes, so W A S D keep their place on any layout) and
// the gamepad key each one drives.
struct KeyBinding {
    SDL_Scancode key;
    int gamepadCode;
};
// Two keys may drive one code; GamepadKey::holders then counts them. A code added here must also
// go into kDrivenCodes, or its delayed release is never delivered and its state never reported.
constexpr KeyBinding kBindings[] = {
    {SDL_SCANCODE_UP, ARENA_GAMEPAD_DPAD_UP},       {SDL_SCANCODE_W, ARENA_GAMEPAD_DPAD_UP},
    {SDL_SCANCODE_DOWN, ARENA_GAMEPAD_DPAD_DOWN},   {SDL_SCANCODE_S, ARENA_GAMEPAD_DPAD_DOWN},
    {SDL_SCANCODE_LEFT, ARENA_GAMEPAD_DPAD_LEFT},   {SDL_SCANCODE_A, ARENA_GAMEPAD_DPAD_LEFT},
    {SDL_SCANCODE_RIGHT, ARENA_GAMEPAD_DPAD_RIGHT}, {SDL_SCANCODE_D, ARENA_GAMEPAD_DPAD_RIGHT},
    {SDL_SCANCODE_SPACE, ARENA_GAMEPAD_BUTTON_A},
};
constexpr int kDrivenCodes[] = {ARENA_GAMEPAD_DPAD_UP, ARENA_GAMEPAD_DPAD_DOWN, ARENA_GAMEPAD_DPAD_LEFT,
                                ARENA_GAMEPAD_DPAD_RIGHT, ARENA_GAMEPAD_BUTTON_A};

int gamepadCodeFor(SDL_Scancode key) {
    for (const KeyBinding& b : kBindings)
        if (b.key == key) return b.gamepadCode;
    // Callers test for a negative code before using it as an index into mGamepad.
    return -1;
}

// Used once: open(), then run() if open() returned true.
class Session {
public:
    // A null mReport switches reporting off, so say() can be called without checking reportInput
    // first.
    Session(const Library& lib, const WindowLibrary& w, const WindowOptions& o, FILE* report)
        : mLib(lib), mWin(w), mOptions(o), mReport(o.reportInput ? report : nullptr) {}

    // Tears down in reverse order of creation, because destroying an SDL renderer also frees its
    // textures. The tests matter after a failed open(), when only the first few of these exist.
    ~Session() {
        if (mTexture) SDL_DestroyTexture(mTexture);
        if (mRenderer) SDL_DestroyRenderer(mRenderer);
        if (mWindow) SDL_DestroyWindow(mWindow);
        if (mSdlStarted) SDL_Quit();
    }

    // Each step needs the one before it. A failure returns at once and leaves the cleanup to the
    // destructor.
    bool open() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "desktop: no window: %s\n", SDL_GetError());
            return false;
        }
        mSdlStarted = true;
        mWindow = SDL_CreateWindow(mOptions.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   mOptions.width, mOptions.height, SDL_WINDOW_RESIZABLE);
        if (!mWindow) {
            std::fprintf(stderr, "desktop: no window: %s\n", SDL_GetError());
            return false;
        }
        mRenderer = SDL_CreateRenderer(mWindow, -1, 0);
        // If no default renderer can be made, for example without graphics acceleration, fall back
        // to drawing in software.
        if (!mRenderer) mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
        if (!mRenderer) {
            std::fprintf(stderr, "desktop: no renderer for the window: %s\n", SDL_GetError());
            return false;
        }
        // RGBA32 means the bytes R, G, B, A in memory order on any machine. The texture keeps the
        // view size for the whole run; resizing the window only changes how it is scaled.
        mTexture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, mOptions.width,
                                     mOptions.height);
        if (!mTexture) {
            std::fprintf(stderr, "desktop: no texture for the picture: %s\n", SDL_GetError());
            return false;
        }
        // Four bytes a pixel with no row padding: 1280 x 720 takes 3,686,400 bytes. present()
        // relies on this layout for its pitch.
        mPixels.assign(static_cast<size_t>(mOptions.width) * static_cast<size_t>(mOptions.height) * 4u, 0);
        return true;
    }

    WindowResult run() {
        WindowResult result;
        auto next = std::chrono::steady_clock::now();
        // Truncated to 33333 microseconds. The game is always given kFrameDelta, however long the
        // frame really took.
        const auto frameTime = std::chrono::microseconds(static_cast<int64_t>(kFrameDelta * 1e6));
        // A negative frame limit means no limit, and 0 runs no frame at all. The library can also
        // end the loop by requesting it.
        while (!mClosed && (mOptions.frames < 0 || result.frames < mOptions.frames) && !mLib.isEndRequested()) {
            pollEvents();
            // Closing is noticed before the frame is run, so no further frame is counted or shown.
            if (mClosed) break;
            mLib.nativeRender(nullptr, nullptr, kFrameDelta);
            ++result.frames;
            present();
            if (result.frames == 1) say("window: open %d x %d", mOptions.width, mOptions.height);
            afterFrame();
            // The deadline advances by a fixed step rather than from the current time, so small
            // delays do not add up. If it lies 20 ms in the past, the sleep returns at once and
            // the next frames make up the time; at 40 ms, more than one frame, the schedule
            // restarts from now.
            next += frameTime;
            const auto now = std::chrono::steady_clock::now();
            if (next < now - frameTime) next = now;  // far behind: do not try to catch up
            std::this_thread::sleep_until(next);
        }
        if (mClosed) say("window: closed");
        result.closed = mClosed;
        return result;
    }

private:
    // Every format is a literal of this file; the attribute lets the compiler check them.
    __attribute__((format(printf, 2, 3))) void say(const char* format, ...) {
        if (!mReport) return;
        va_list args;
        va_start(args, format);
        std::vfprintf(mReport, format, args);
        va_end(args);
        std::fputc('\n', mReport);
        // Flushed line by line so that a program reading the report through a pipe sees each event
        // as it happens.
        std::fflush(mReport);
    }

    void pollEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // An active text entry gets first refusal. What it declines, such as closing, focus
            // loss and mouse events, is still handled below.
            if (mTextEntry.isActive() && textEvent(e)) continue;
            switch (e.type) {
                case SDL_QUIT: mClosed = true; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) mClosed = true;
                    // Once focus is gone the key and button releases may never arrive here, which
                    // would leave the game with keys stuck down.
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseEverything();
                    break;
                case SDL_KEYDOWN: keyDown(e.key); break;
                case SDL_KEYUP: keyUp(e.key); break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) mouseDown(e.button.x, e.button.y);
                    break;
                case SDL_MOUSEMOTION:
                    if (mTouching) mouseMoved(e.motion.x, e.motion.y);
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && mTouching) mouseUp(e.button.x, e.button.y);
                    break;
                default: break;
            }
        }
    }

    // --- keyboard as text input ----------------------------------------------

    // A text request of the game starts an entry.
    void takeTextRequest() {
        // Both entry points are needed, one to fetch the request and one to answer it. Without
        // either, the keyboard stays a gamepad.
        if (mTextEntry.isActive() || !mWin.takeTextRequest || !mWin.inputChanged) return;
        char title[256];
        char initial[1024];
        int maxLength = 0;
        if (!mWin.takeTextRequest(title, sizeof title, initial, sizeof initial, &maxLength)) return;
        // Must come before the entry begins: from then on textEvent() swallows key releases, so a
        // held direction key would stay down in the game.
        releaseEverything();
        mTextEntry.begin(title, initial, maxLength);
        SDL_StartTextInput();
        SDL_SetWindowTitle(mWindow, mTextEntry.caption().c_str());
        say("text input: asked");
    }

    // True when the entry took the event.
    bool textEvent(const SDL_Event& e) {
        // Characters come from SDL's text events, which already account for layout and shift. Key
        // presses serve only for editing and for ending the entry.
        if (e.type == SDL_TEXTINPUT) {
            mTextEntry.type(e.text.text);
        } else if (e.type == SDL_KEYDOWN) {
            const SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE) {
                const bool ok = key != SDLK_ESCAPE;
                // Kept in a local so that the pointer passed to inputChanged stays valid during
                // the call.
                const std::string text = mTextEntry.finish();
                mWin.inputChanged(ok ? 1 : 0, ok ? text.c_str() : "");
                SDL_StopTextInput();
                SDL_SetWindowTitle(mWindow, mOptions.title.c_str());
                if (ok) say("text input: answered");
                else say("text input: cancelled");
                return true;
            }
            // Other presses do nothing here but still count as taken, so typing a W does not also
            // move the player.
            if (key == SDLK_BACKSPACE) mTextEntry.backspace();
        } else if (e.type != SDL_KEYUP) {
            return false;
        }
        SDL_SetWindowTitle(mWindow, mTextEntry.caption().c_str());
        return true;
    }

    // --- keyboard as a gamepad ------------------------------------------------

    void keyDown(const SDL_KeyboardEvent& k) {
        if (k.repeat) return;  // a held key stays down; the game repeats itself
        if (k.keysym.scancode == SDL_SCANCODE_F12) {
            saveShownPicture();
            return;
        }
        // Sent on the press alone; Escape has no binding, so keyUp() ignores its release.
        if (k.keysym.scancode == SDL_SCANCODE_ESCAPE) {
            const bool taken = mWin.keyDown(ARENA_KEY_BACK) != 0;
            say("back key: %s", taken ? "taken" : "no receiver");
            return;
        }
        const int code = gamepadCodeFor(k.keysym.scancode);
        // mHeldKeys is set only for bound keys. It keeps a key from being counted twice in
        // holders.
        if (code < 0 || mHeldKeys[k.keysym.scancode]) return;
        mHeldKeys[k.keysym.scancode] = true;
        GamepadKey& g = mGamepad[code];
        // With W and the up arrow both down, holders is 2 and the game has had one press.
        // Releasing one leaves 1, and only the last release lets go.
        if (g.holders++ > 0) return;  // another key already holds it down
        if (g.upPending) {
            // Pressed again before its release was delivered: it simply stays down.
            g.upPending = false;
            return;
        }
        mWin.gamepadKeyDown(nullptr, nullptr, code, KEYBOARD_DEVICE);
        // Remembers the frame count at the press, for releaseGamepadKey() to compare with.
        g.downAtFrame = mFrames;
    }

    void keyUp(const SDL_KeyboardEvent& k) {
        const int code = gamepadCodeFor(k.keysym.scancode);
        // A release whose press was not counted, or that releaseEverything() already dealt with,
        // is dropped here; otherwise holders would fall below zero.
        if (code < 0 || !mHeldKeys[k.keysym.scancode]) return;
        mHeldKeys[k.keysym.scancode] = false;
        GamepadKey& g = mGamepad[code];
        if (--g.holders > 0) return;
        releaseGamepadKey(code);
    }

    // Called once holders has reached zero. For example, a press at mFrames 5 released in the same
    // poll waits; afterFrame() raises the count to 6 and sends the release. A release arriving in
    // a later poll goes out at once.
    void releaseGamepadKey(int code) {
        GamepadKey& g = mGamepad[code];
        // Pressed and released before any frame ran: the release waits one
        // frame so that the game reads the press.
        if (g.downAtFrame == mFrames) {
            g.upPending = true;
            return;
        }
        mWin.gamepadKeyUp(nullptr, nullptr, code, KEYBOARD_DEVICE);
    }

    // Goes through keyboard keys rather than gamepad codes, so holders counts down properly: with
    // two keys on one code, only the second sends the release. A touch in progress is cancelled,
    // not ended, at its last known point.
    void releaseEverything() {
        for (size_t key = 0; key < mHeldKeys.size(); ++key) {
            if (!mHeldKeys[key]) continue;
            mHeldKeys[key] = false;
            const int code = gamepadCodeFor(static_cast<SDL_Scancode>(key));
            if (code >= 0 && --mGamepad[code].holders == 0) releaseGamepadKey(code);
        }
        if (mTouching) {
            mTouching = false;
            int id = kMouseTouchId;
            mWin.touchesCancel(&id, &mTouchX, &mTouchY, 1);
            say("touch: cancelled %.0f %.0f", mTouchX, mTouchY);
        }
    }

    // --- mouse as a touch -------------------------------------------------------

    bool toView(int wx, int wy, bool clamp) {
        int w = 0, h = 0;
        SDL_GetWindowSize(mWindow, &w, &h);
        const ViewRect picture = fitView(mOptions.width, mOptions.height, w, h);
        return windowToView(picture, mOptions.width, mOptions.height, static_cast<float>(wx), static_cast<float>(wy),
                            clamp, &mTouchX, &mTouchY);
    }

    void mouseDown(int wx, int wy) {
        if (mTouching || !toView(wx, wy, false)) return;  // a press on the bars touches nothing
        mTouching = true;
        mWin.touchesBegin(kMouseTouchId, mTouchX, mTouchY);
        say("touch: began %.0f %.0f", mTouchX, mTouchY);
    }

    void mouseMoved(int wx, int wy) {
        // Clamped, because a drag that began on the picture may wander onto the bars and still has
        // to go on as the same touch.
        toView(wx, wy, true);
        int id = kMouseTouchId;
        mWin.touchesMove(&id, &mTouchX, &mTouchY, 1);
    }

    void mouseUp(int wx, int wy) {
        toView(wx, wy, true);
        mTouching = false;
        mWin.touchesEnd(kMouseTouchId, mTouchX, mTouchY);
        say("touch: ended %.0f %.0f", mTouchX, mTouchY);
    }

    // --- after each frame ---------------------------------------------------------

    void afterFrame() {
        // Counted before the steps below, so that releases made by takeTextRequest() see the frame
        // as passed and are sent straight away.
        ++mFrames;
        takeTextRequest();
        // Delivers the releases held back by releaseGamepadKey(), now that one frame has run with
        // the key down.
        for (int code : kDrivenCodes) {
            GamepadKey& g = mGamepad[code];
            if (g.upPending) {
                g.upPending = false;
                mWin.gamepadKeyUp(nullptr, nullptr, code, KEYBOARD_DEVICE);
            }
        }
        // From here on the code only reads the game's state for the report.
        if (!mReport) return;
        for (int code : kDrivenCodes) {
            GamepadKey& g = mGamepad[code];
            const int state = mWin.gamepadKeyState(code, KEYBOARD_DEVICE);
            // reported starts at 0, so a key that has never been pressed produces no line.
            if (state == g.reported) continue;
            g.reported = state;
            if (state < 0) {
                // Each driven key turns negative separately; the flag reduces this to one line for
                // the run.
                if (!mAbsentReported) say("gamepad: absent, key reports ignored");
                mAbsentReported = true;
            } else {
                say("gamepad: key %d %s", code, state ? "down" : "up");
            }
        }
        const bool connected = mWin.gamepadConnected() != 0;
        if (connected && !mConnectedReported) say("gamepad: connected");
        mConnectedReported = mConnectedReported || connected;
        int x = 0, y = 0;
        // The stored cell starts at -1, -1, so the first cell is reported even if it is 0, 0.
        // Without localPlayerPoint the point is printed as -1 -1.
        if (mWin.localPlayerCell && mWin.localPlayerCell(&x, &y) && (x != mCellX || y != mCellY)) {
            mCellX = x;
            mCellY = y;
            float px = -1.f, py = -1.f;
            if (mWin.localPlayerPoint) mWin.localPlayerPoint(&px, &py);
            say("player: cell %d %d at %.0f %.0f", x, y, px, py);
        }
    }

    // The game's picture of the frame last shown, as a PNG file.
    void saveShownPicture() {
        namespace fs = std::filesystem;
        const fs::path base(mOptions.shotBase);
        char number[32];
        std::snprintf(number, sizeof number, "-%04d", ++mShots);
        const std::string ext = base.extension().empty() ? ".png" : base.extension().string();
        // With the default base, the first picture is out/window-0001.png. A base without an
        // extension, such as shot, gives shot-0001.png. The number advances even if saving fails.
        const fs::path path = base.parent_path() / (base.stem().string() + number + ext);
        std::error_code ec;
        // A bare file name has no parent to create. An error lands in ec instead of being thrown,
        // and the save below then reports the failure.
        if (!path.parent_path().empty()) fs::create_directories(path.parent_path(), ec);
        const bool saved = mLib.saveScreenshot(path.string().c_str()) != 0;
        say(saved ? "screenshot: %s" : "screenshot: failed %s", path.string().c_str());
    }

    void present() {
        // When the library delivers no picture, the window keeps the previous one.
        if (!mWin.renderToBuffer(mPixels.data(), mOptions.width, mOptions.height)) return;
        SDL_UpdateTexture(mTexture, nullptr, mPixels.data(), mOptions.width * 4);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(mRenderer, &w, &h);
        const ViewRect r = fitView(mOptions.width, mOptions.height, w, h);
        const SDL_Rect dst{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
        // Clearing to black paints the bars left beside or above the picture when the window has
        // another shape.
        SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
        SDL_RenderClear(mRenderer);
        SDL_RenderCopy(mRenderer, mTexture, nullptr, &dst);
        SDL_RenderPresent(mRenderer);
    }

    struct GamepadKey {
        int holders = 0;        // keyboard keys holding it down
        // The initial -1 never equals mFrames, which starts at 0.
        int downAtFrame = -1;   // frames run when its press was sent
        bool upPending = false;
        int reported = 0;       // the game's reading last reported
    };

    // Held by reference, so the caller's three objects must outlive the session.
    const Library& mLib;
    const WindowLibrary& mWin;
    const WindowOptions& mOptions;
    FILE* mReport;
    bool mSdlStarted = false;
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Texture* mTexture = nullptr;
    std::vector<uint8_t> mPixels;
    bool mClosed = false;
    int mFrames = 0;
    std::array<bool, SDL_NUM_SCANCODES> mHeldKeys{};
    // Indexed directly by gamepad code, so the codes in kBindings must stay below 256.
    std::array<GamepadKey, 256> mGamepad{};
    bool mAbsentReported = false;
    bool mConnectedReported = false;
    int mShots = 0;   // pictures saved with F12
    int mCellX = -1;  // our player's cell last reported
    int mCellY = -1;
    TextEntry mTextEntry;
    bool mTouching = false;
    float mTouchX = 0.f;
    float mTouchY = 0.f;
};

}  // namespace

WindowResult runInteractiveWindow(const Library& lib, const WindowLibrary& window, const WindowOptions& options,
                                  FILE* report) {
    Session session(lib, window, options, report);
    if (!session.open()) {
        WindowResult failed;
        failed.exitCode = EXIT_NO_WINDOW;
        return failed;
    }
    return session.run();
}

}  // namespace desktop

// C linkage keeps the exported name unmangled, so it can be looked up by that name. The library,
// window, options and result pointers are dereferenced unchecked and must not be null.
extern "C" void desktop_sdl_runInteractiveWindow(const desktop::Library* lib, const desktop::WindowLibrary* window,
                                                 const desktop::WindowOptions* options, FILE* report,
                                                 desktop::WindowResult* result) {
    // The window plays the game's sounds; a headless run stays silent.
    desktop::DesktopAudio audio;
    // Opened before the first frame and closed after the last. The outcome is not examined here,
    // so the window runs either way.
    audio.open(window->setAudioOutput, report);
    *result = desktop::runInteractiveWindow(*lib, *window, *options, report);
    audio.close();
}
