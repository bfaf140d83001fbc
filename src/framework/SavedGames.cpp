/*
 * Forwards cloud save calls to a Java class by method name and JNI signature, each with a fallback
 * answer. BridgeInstance owns the single object, and setUp looks up the host class both at
 * construction and on resume. The two status codes are static, so they exist without the bridge.
 */
#include "framework/SavedGames.h"

#include "engine/Log.h"

int SavedGames::lastStatusCode = SavedGames::NO_STATUS;
int SavedGames::lastStatusCodeOfTime = SavedGames::NO_STATUS;

namespace {
using Instance = BridgeInstance<SavedGames>;
}

SavedGames* SavedGames::getInstance() { return Instance::get(); }
bool SavedGames::hasInstance() { return Instance::exists(); }

void SavedGames::destroyInstance() {
    // The codes outlive the instance, so they have to be reset separately.
    Instance::destroy();
    lastStatusCode = NO_STATUS;
    lastStatusCodeOfTime = NO_STATUS;
}

void SavedGames::staticPause() { Instance::pause(); }
void SavedGames::staticResume() { Instance::resume(); }

SavedGames::SavedGames() { setUp(); }

void SavedGames::setUp() {
    // A missing class is only logged; the bridge object stays usable and its calls give their
    // fallbacks.
    if (!acquireClass(HOST_CLASS)) engine::log("SavedGames: the host has no cloud save");
}

void SavedGames::resume() { setUp(); }

int SavedGames::requestSaveToCloud(bool flag) { return callInt("requestSaveToCloud", "(Z)I", {flag}, -1); }

std::string SavedGames::getTimeOfLastSave(bool flag) {
    return callString("getTimeOfLastSave", "(Z)Ljava/lang/String;", {flag}, "-1");
}

std::string SavedGames::getStatusOfTimeQuery() {
    return callString("getStatusOfTimeQuery", "()Ljava/lang/String;", {}, "error");
}

bool SavedGames::requestLoadFromCloud() { return callBool("requestLoadFromCloud", "()Z", {}, false); }
