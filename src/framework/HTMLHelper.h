// Host page loads. Only the scene's pause and resume fan-out reaches it.
#pragma once

class HTMLHelper {
public:
    // Pause and resume of the host bridge; nothing while the bridge has not
    // been created.
    static void staticPause();
    static void staticResume();
};
