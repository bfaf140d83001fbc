// Bridge to the host's cloud-save service. In this edition the host class is
// never obtained, so every request answers its default.
#pragma once

class SavedGames {
public:
    static SavedGames* getInstance();
    // Asks the host to upload the saved game; -1 when the host service is absent.
    int requestSaveToCloud(bool flag);
    // Pause and resume of the host bridge (the scene's lifecycle fan-out).
    static void staticPause() {}
    static void staticResume() {}
};
