#include "framework/SavedGames.h"

int SavedGames::lastStatusCode = SavedGames::NO_STATUS;
int SavedGames::lastStatusCodeOfTime = SavedGames::NO_STATUS;

namespace {
SavedGames* gInstance = nullptr;
}

SavedGames* SavedGames::getInstance() {
    if (!gInstance) gInstance = new SavedGames();
    return gInstance;
}

bool SavedGames::hasInstance() { return gInstance != nullptr; }

void SavedGames::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
    lastStatusCode = NO_STATUS;
    lastStatusCodeOfTime = NO_STATUS;
}

void SavedGames::staticPause() {
    if (gInstance) gInstance->pause();
}

void SavedGames::staticResume() {
    if (gInstance) gInstance->resume();
}

SavedGames::SavedGames() { initAndroidClass(HOST_CLASS); }

int SavedGames::requestSaveToCloud(bool flag) { return callInt("requestSaveToCloud", "(Z)I", {flag}, -1); }

std::string SavedGames::getTimeOfLastSave(bool flag) {
    return callString("getTimeOfLastSave", "(Z)Ljava/lang/String;", {flag}, "-1");
}

std::string SavedGames::getStatusOfTimeQuery() {
    return callString("getStatusOfTimeQuery", "()Ljava/lang/String;", {}, "error");
}

bool SavedGames::requestLoadFromCloud() { return callBool("requestLoadFromCloud", "()Z", {}, false); }
