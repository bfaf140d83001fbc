// The library's exported entry points as a host calls them: the renderer's
// init and frames, touches (single and as arrays), keys, pause and resume,
// the gamepad's reports and the start options. The input is a list of
// calls: one byte picks the call, the bytes after it give its arguments.
#include "entry/arena_entry.h"
#include "fuzz/FuzzSupport.h"
#include "app/arena_autoplay.h"

namespace {

constexpr int kMaxCallsPerInput = 64;
constexpr int kMaxFramesPerInput = 4;
constexpr int kMaxTouches = 16;

void touchArrays(fuzz::Input& in, bool cancel) {
    const int count = in.byte() % (kMaxTouches + 1);
    int ids[kMaxTouches];
    float xs[kMaxTouches];
    float ys[kMaxTouches];
    for (int i = 0; i < count; ++i) {
        ids[i] = in.int32();
        xs[i] = in.anyFloat();
        ys[i] = in.anyFloat();
    }
    if (cancel) arena_touchesCancel(ids, xs, ys, count);
    else arena_touchesMove(ids, xs, ys, count);
}

void oneTouch(fuzz::Input& in, void (*call)(int, float, float)) {
    const int id = in.int32();
    const float x = in.anyFloat();
    call(id, x, in.anyFloat());
}

template <class Call>
void gamepadKey(fuzz::Input& in, Call call) {
    const int key = in.int32();
    call(key, in.int32());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    static const int loaded = arena_onLoad(nullptr);
    (void)loaded;
    fuzz::Input in(data, size);
    int frames = 0;
    for (int call = 0; call < kMaxCallsPerInput && !in.empty(); ++call) {
        switch (in.byte() % 14) {
            case 0: {
                const int width = in.int32();
                arena_nativeInit(width, in.int32());
                break;
            }
            case 1:
                if (frames++ < kMaxFramesPerInput) arena_nativeRender(in.anyFloat());
                break;
            case 2: oneTouch(in, arena_touchesBegin); break;
            case 3: oneTouch(in, arena_touchesEnd); break;
            case 4: touchArrays(in, false); break;
            case 5: touchArrays(in, true); break;
            case 6: arena_keyDown(in.int32()); break;
            case 7: arena_onPause(); break;
            case 8: arena_onResume(); break;
            case 9: {
                const float x = in.anyFloat();
                const float y = in.anyFloat();
                arena_gamepadJoystickValue(x, y, in.int32());
                break;
            }
            case 10: gamepadKey(in, arena_gamepadKeyDown); break;
            case 11: gamepadKey(in, arena_gamepadKeyUp); break;
            case 12: {
                // Not "shots": a finished match would write pictures to the
                // path the input names.
                const std::string name = in.text();
                const std::string value = in.text();
                if (name != "shots") arena_setStartOption(name.c_str(), value.c_str());
                break;
            }
            case 13:
                gamepadKey(in, [](int key, int device) { arena_gamepadKeyState(key, device); });
                arena_gamepadConnected();
                break;
        }
    }
    return 0;
}
