package com.quillmoor.common;

// The promotional ad list's callbacks into the game library.
public class VortAds2 {
    public static native void adDataAcquired(int id, String url, byte[] picture, int length);
    public static native void showAdWithId(int id);
    public static native void clearCurrentlyVisibleAdList();
    public static native boolean isAdWithIdAlreadyDownloaded(int id);
}
