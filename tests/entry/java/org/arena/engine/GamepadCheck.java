package org.arena.engine;

import com.quillmoor.gamecontroller.VortGameController;

// Loads the game library in a real VM and reports gamepad input through the
// game-controller class's native methods, from a thread of its own as the
// phone's host does, good values and bad. Prints one line per step.
public class GamepadCheck {
    public static void main(String[] args) throws Exception {
        System.loadLibrary("arena");
        EngineRenderer renderer = new EngineRenderer();
        renderer.nativeInit(640, 360);
        renderer.nativeRender(1.0f / 30.0f);
        Thread host = new Thread(() -> {
            VortGameController.setJoystickValueNATIVE(0.5f, -0.25f, 4);
            VortGameController.setKeyDownNATIVE(96, 4);
            VortGameController.setKeyUpNATIVE(96, 4);
            VortGameController.setKeyDownNATIVE(-1, 4);
            VortGameController.setKeyUpNATIVE(256, 4);
            VortGameController.setJoystickValueNATIVE(Float.NaN, 0f, 4);
        });
        host.start();
        host.join();
        System.out.println("reported");
        for (int i = 0; i < 3; ++i) renderer.nativeRender(1.0f / 30.0f);
        System.out.println("frames=" + renderer.nativeFrameCount());
    }
}
