package org.arena.engine;

// The renderer-side native methods of the game library, as the phone's host
// declares them (the list lives beside the C entry points, arena_entry.h).
public class EngineRenderer {
    public native void nativeInit(int width, int height);
    public native void nativeRender(float dt);
    public native void nativeTouchesBegin(int id, float x, float y);
    public native void nativeTouchesEnd(int id, float x, float y);
    public native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    public native boolean nativeKeyDown(int keyCode);
    public native void nativeOnPause();
    public native void nativeOnResume();
    public native long nativeFrameCount();
}
