package org.arena.engine;

// Loads the game library in a real VM and drives it the way the host does:
// load, first init, frames, touches, the back key, pause and resume. Prints
// one line per step for the test to check.
public class BootCheck {
    public static void main(String[] args) {
        System.loadLibrary("arena");
        System.out.println("loaded");
        EngineRenderer renderer = new EngineRenderer();
        renderer.nativeInit(1280, 720);
        for (int i = 0; i < 5; ++i) renderer.nativeRender(1.0f / 30.0f);
        System.out.println("frames=" + renderer.nativeFrameCount());
        renderer.nativeTouchesBegin(0, 100f, 200f);
        renderer.nativeTouchesMove(new int[] {0}, new float[] {110f}, new float[] {210f});
        renderer.nativeTouchesMove(new int[] {0, 1}, new float[] {120f}, new float[] {220f, 5f});
        renderer.nativeTouchesEnd(0, 120f, 220f);
        renderer.nativeTouchesCancel(new int[0], new float[0], new float[0]);
        System.out.println("menu=" + renderer.nativeKeyDown(82));
        renderer.nativeOnPause();
        renderer.nativeOnResume();
        renderer.nativeInit(640, 480);
        renderer.nativeRender(1.0f / 30.0f);
        System.out.println("frames=" + renderer.nativeFrameCount());
        System.out.println("back=" + renderer.nativeKeyDown(4));
        System.out.println("done");
    }
}
