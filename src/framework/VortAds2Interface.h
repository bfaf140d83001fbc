// Bridge to the host's promotional-ad list. Only the scene's pause and resume fan-out reaches it; the host class is never obtained in this edition.
#pragma once

class VortAds2Interface {
public:
    // Pause and resume of the host bridge; nothing while the bridge has not
    // been created.
    static void staticPause();
    static void staticResume();
};
