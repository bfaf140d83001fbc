// Editor map files (tile sets, grid layers, objects with merchant offers),
// in the campaign and quest form and in the multiplayer form.
#include <cstddef>
#include <cstdint>
#include <string>

#include "campaign/LevelInfo.h"
#include "campaign/MapFileReader.h"
#include "engine/Log.h"
#include "match/GameModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_QUEST, 0, 2, 1);
    LevelInfo quest;
    if (MapFileReader::readEditorJsonText(text, &model, quest)) {
        LevelInfo copy = quest;
        (void)copy;
    }
    LevelInfo arena;
    MapFileReader::readEditorJsonTextMultiplayer(text, arena);
    return 0;
}
