// Bridge to the host's cloud save (class
// "com/quillmoor/common/savegame/CloudSaveJNI"), acquired when the bridge
// is made and again on resume. Without it (a host with no cloud save)
// requestSaveToCloud answers -1, getTimeOfLastSave "-1",
// getStatusOfTimeQuery "error" and requestLoadFromCloud false.
//
// The host reports status changes through two entry points, which only store
// the code; screens poll lastStatusCode every frame and react to 0 or more
// (a finished load), putting it back to NO_STATUS.
#pragma once

#include <string>

#include "framework/BaseClassAndroid.h"

class SavedGames : public BaseClassAndroid {
public:
    static constexpr const char* HOST_CLASS = "com/quillmoor/common/savegame/CloudSaveJNI";
    static constexpr int NO_STATUS = -9999;

    static int lastStatusCode;
    static int lastStatusCodeOfTime;

    static SavedGames* getInstance();
    static bool hasInstance();
    // Test support: drops the bridge; both status codes return to NO_STATUS.
    static void destroyInstance();
    static void staticPause();
    static void staticResume();

    ~SavedGames() override = default;
    void resume() override;
    int requestSaveToCloud(bool flag);
    std::string getTimeOfLastSave(bool flag);
    std::string getStatusOfTimeQuery();
    bool requestLoadFromCloud();

private:
    friend class BridgeInstance<SavedGames>;
    SavedGames();
    void setUp();
};
