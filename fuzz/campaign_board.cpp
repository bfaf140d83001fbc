// Map files (text maps, and editor maps when the text names tile sets) read
// into a level description and built into a campaign board by the level
// generator, as the level table's own levels are: rows or a map definition
// to cells, monsters, portals, devices, switch groups, keys and items.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "campaign/CampaignMapGenerator.h"
#include "campaign/LevelInfo.h"
#include "campaign/MapFileReader.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "match/GameModel.h"

namespace {
// A level number the table lacks, given the fuzzed description.
constexpr int LEVEL = 7;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::setLogToStderr(false);
        // The profile store writes into a scratch folder, never $HOME.
        if (const char* dir = fuzz::makeScratchFolder()) setenv("ARENA_WRITABLE_PATH", dir, 1);
        engine::FileUtils::getInstance()->addSearchPath("res");
        Audio::getAudio();
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    LevelInfo info;
    info.addObjective(COLLECT_ITEMS, 1, ITEM_KEY);
    info.addObjective(GOTO_DOOR, 1, 0);
    const bool editor = text.find("tilesets") != std::string::npos;
    const bool read = editor ? MapFileReader::readEditorJsonText(text, nullptr, info) : MapFileReader::readTextMap(text, info);
    if (!read || !info.hasLayout()) return 0;
    srand48(static_cast<long>(size));
    CampaignMapGenerator::getLevelToLImap()[LEVEL] = info;
    {
        GameModel model(GAMEMODE_SINGLEPLAYER, GAMETYPE_CAMPAIGN, 0, 0, LEVEL);
    }
    CampaignMapGenerator::getLevelToLImap().erase(LEVEL);
    return 0;
}
