package org.arena.engine;

import com.quillmoor.common.Common;
import com.quillmoor.common.VortAds2;
import com.quillmoor.common.VortAdsOriginal;
import com.quillmoor.common.savegame.CloudSaveGame;
import java.nio.charset.StandardCharsets;

// Loads the game library in a real VM and calls the host services' entry
// points through JNI: localised texts (printed as UTF-8 in hexadecimal, so
// the VM's own charset plays no part), a text with a character beyond the
// basic plane going both ways, answers that arrive unasked, and a picture
// array shorter than its announced length.
public class BridgeCheck {
    static String hex(String s) {
        StringBuilder b = new StringBuilder();
        for (byte x : s.getBytes(StandardCharsets.UTF_8)) b.append(String.format("%02x", x));
        return b.toString();
    }

    public static void main(String[] args) {
        System.loadLibrary("arena");
        EngineRenderer renderer = new EngineRenderer();
        renderer.nativeInit(320, 240);
        renderer.nativeRender(1.0f / 30.0f);
        System.out.println("text=" + hex(Common.getString("customizecharacter")));
        String odd = "key \uD83D\uDE00 end";
        System.out.println("roundtrip=" + odd.equals(Common.getString(odd)));
        Common.inputChanged(true, "nobody asked");
        Common.htmlPageReceived("page", 99);
        Common.failedToGetHtmlPage(98);
        CloudSaveGame.savedGameStatusChangeNATIVE(-1);
        CloudSaveGame.savedGameTimeChangedNATIVE(3);
        VortAdsOriginal.adDataAcquired(7, "https://example.com", new byte[10], 1000);
        VortAds2.showAdWithId(4);
        System.out.println("downloaded=" + VortAds2.isAdWithIdAlreadyDownloaded(4));
        for (int i = 0; i < 3; ++i) renderer.nativeRender(1.0f / 30.0f);
        System.out.println("done");
    }
}
