package com.quillmoor.common;

// The single promotional ad's callbacks into the game library.
public class VortAdsOriginal {
    public static native void adDataAcquired(int id, String url, byte[] picture, int length);
    public static native void doNotShowAds();
}
