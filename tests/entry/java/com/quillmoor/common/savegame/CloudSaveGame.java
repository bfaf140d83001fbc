package com.quillmoor.common.savegame;

// The cloud save's status reports into the game library.
public class CloudSaveGame {
    public static native void savedGameStatusChangeNATIVE(int status);
    public static native void savedGameTimeChangedNATIVE(int status);
}
