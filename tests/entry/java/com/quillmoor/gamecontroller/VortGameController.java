package com.quillmoor.gamecontroller;

// The game-controller side of the host, as the phone's host declares its
// native methods (the list lives beside the C entry points, arena_entry.h).
public class VortGameController {
    public static native void setJoystickValueNATIVE(float x, float y, int device);
    public static native void setKeyDownNATIVE(int keyCode, int device);
    public static native void setKeyUpNATIVE(int keyCode, int device);
}
