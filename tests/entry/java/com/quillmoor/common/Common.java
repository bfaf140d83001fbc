package com.quillmoor.common;

// The host's common class as the game library answers it: page loads, text
// input and localised texts (the list lives beside the C entry points,
// arena_bridges.h).
public class Common {
    public static native void htmlPageReceived(String text, int id);
    public static native void failedToGetHtmlPage(int id);
    public static native void inputChanged(boolean ok, String text);
    public static native String getString(String key);
}
