#include "framework/SavedGames.h"

#include "engine/Log.h"

SavedGames* SavedGames::getInstance() {
    static SavedGames instance;
    return &instance;
}

int SavedGames::requestSaveToCloud(bool flag) {
    engine::log("SavedGames: host cloud-save service not available");
    return -1;
}
