// The Java native methods of org.arena.engine.EngineRenderer (see
// arena_entry.h). Each one only converts its arguments and calls the C
// function under it. The environment may be null (the desktop host calls
// these without a VM): only the calls that read Java arrays need it, and
// they drop their input with a log line when it is missing.
#include <jni.h>

#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "entry/arena_entry.h"

static_assert(ARENA_NATIVE_INTERFACE_VERSION == JNI_VERSION_1_4, "the library answers native interface 1.4");

namespace {

const char* kTag = "entry";

using ListEntry = void (*)(const int*, const float*, const float*, int);

// Reads three parallel Java arrays and hands them to `entry`. Arrays of
// different lengths are cut to the shortest, with a log line.
void forwardTouchList(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys, ListEntry entry,
                      const char* what) {
    if (!env || !ids || !xs || !ys) {
        engine::platformLog(engine::LOG_WARN, kTag, "%s without arrays dropped", what);
        return;
    }
    const jsize nIds = env->GetArrayLength(ids);
    const jsize nXs = env->GetArrayLength(xs);
    const jsize nYs = env->GetArrayLength(ys);
    jsize n = std::min({nIds, nXs, nYs});
    if (nIds != nXs || nIds != nYs)
        engine::platformLog(engine::LOG_WARN, kTag, "%s: arrays of %d, %d and %d entries, %d taken", what,
                            static_cast<int>(nIds), static_cast<int>(nXs), static_cast<int>(nYs),
                            static_cast<int>(n));
    if (n <= 0) return;
    // Never copy more than the entry takes; it logs the cut.
    n = std::min<jsize>(n, ARENA_MAX_TOUCHES + 1);
    std::vector<jint> idValues(static_cast<size_t>(n));
    std::vector<jfloat> xValues(static_cast<size_t>(n));
    std::vector<jfloat> yValues(static_cast<size_t>(n));
    env->GetIntArrayRegion(ids, 0, n, idValues.data());
    env->GetFloatArrayRegion(xs, 0, n, xValues.data());
    env->GetFloatArrayRegion(ys, 0, n, yValues.data());
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        engine::platformLog(engine::LOG_WARN, kTag, "%s: arrays could not be read", what);
        return;
    }
    static_assert(sizeof(jint) == sizeof(int) && sizeof(jfloat) == sizeof(float));
    entry(reinterpret_cast<const int*>(idValues.data()), xValues.data(), yValues.data(), static_cast<int>(n));
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) { return arena_onLoad(vm); }

JNIEXPORT void JNICALL Java_org_arena_engine_EngineRenderer_nativeInit(JNIEnv*, jobject, jint width, jint height) {
    arena_nativeInit(width, height);
}

JNIEXPORT void JNICALL Java_org_arena_engine_EngineRenderer_nativeRender(JNIEnv*, jobject, jfloat dt) {
    arena_nativeRender(dt);
}

JNIEXPORT void JNICALL Java_org_arena_engine_EngineRenderer_nativeTouchesBegin(JNIEnv*, jobject, jint id, jfloat x,
                                                                               jfloat y) {
    arena_touchesBegin(id, x, y);
}

JNIEXPORT void JNICALL Java_org_arena_engine_EngineRenderer_nativeTouchesEnd(JNIEnv*, jobject, jint id, jfloat x,
                                                                             jfloat y) {
    arena_touchesEnd(id, x, y);
}

JNIEXPORT void JNICALL Java_org_arena_engine_EngineRenderer_nativeTouchesMove(JNIEnv* env, jobject, jintArray ids,
                                                                              jfloatArray xs, jfloatArray ys) {
    forwardTouchList(env, ids, xs, ys, arena_touchesMove, "touch move");
}

JNIEXPORT void JNICALL Java_org_arena_engine_EngineRenderer_nativeTouchesCancel(JNIEnv* env, jobject,
                                                                                jintArray ids, jfloatArray xs,
                                                                                jfloatArray ys) {
    forwardTouchList(env, ids, xs, ys, arena_touchesCancel, "touch cancel");
}

JNIEXPORT jboolean JNICALL Java_org_arena_engine_EngineRenderer_nativeKeyDown(JNIEnv*, jobject, jint keyCode) {
    return arena_keyDown(keyCode) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_arena_engine_EngineRenderer_nativeOnPause(JNIEnv*, jobject) { arena_onPause(); }

JNIEXPORT void JNICALL Java_org_arena_engine_EngineRenderer_nativeOnResume(JNIEnv*, jobject) { arena_onResume(); }

JNIEXPORT jlong JNICALL Java_org_arena_engine_EngineRenderer_nativeFrameCount(JNIEnv*, jobject) {
    return static_cast<jlong>(arena_frameCount());
}

}  // extern "C"
