// Bridge to the host's analytics service. Only the scene's pause and resume fan-out reaches it; the host class is never obtained in this edition.
#pragma once

class GoogleAnalyticsInterface {
public:
    // Pause and resume of the host bridge; nothing while the bridge has not
    // been created.
    static void staticPause();
    static void staticResume();
};
