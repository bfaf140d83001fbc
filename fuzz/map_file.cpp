// The editor map files of the multiplayer arenas (res/mapfilesmultiplayer):
// read, then laid out on a board as the arena generator does.
#include "campaign/LevelInfo.h"
#include "campaign/MapEditorHelper.h"
#include "campaign/MapFileReader.h"
#include "fuzz/FuzzSupport.h"
#include "match/SapperMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    LevelInfo info;
    if (!MapFileReader::readEditorJsonTextMultiplayer(std::string(reinterpret_cast<const char*>(data), size), info) ||
        !info.mapDefinition)
        return 0;
    GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, BATTLETYPE_CLASSIC, 0, 1);
    MapDefinition* def = info.mapDefinition.get();
    model.setMap(new SapperMap(def->tiles->getWidth(), def->tiles->getHeight()));
    MapEditorHelper::populateMapFromMapEditorFileMultiplayer(&model, def);
    fuzz::drainPool();
    return 0;
}
