// Bridge to the host's games service. The launch creates it; the scene's pause
// and resume fan-out reaches it. It sends no request to the service.
#pragma once

class GooglePlayServiceAndroid {
public:
    // The process-wide bridge, created on first use.
    static GooglePlayServiceAndroid* getInstance();
    static bool hasInstance();
    // Test support: drops the bridge.
    static void destroyInstance();

    // Pause and resume of the host bridge; nothing while the bridge has not
    // been created.
    static void staticPause();
    static void staticResume();

private:
    GooglePlayServiceAndroid() = default;
};
