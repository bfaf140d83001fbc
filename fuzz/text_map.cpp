// Text map files (a JSON header and eleven rows with "\NNN/" escapes) read
// into a level description, and the legend applied to every byte of them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "campaign/CampaignLevels.h"
#include "campaign/LevelInfo.h"
#include "campaign/MapFileReader.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    LevelInfo info;
    info.addObjective(SAVE_PERSON, 1, 13);
    if (MapFileReader::readTextMap(std::string(reinterpret_cast<const char*>(data), size), info) && info.mapRows) {
        LevelInfo copy = info;
        for (const std::string& row : *copy.mapRows) {
            for (char byte : row) {
                int state = 0;
                int item = 0;
                legendEntry(static_cast<unsigned char>(byte), state, item);
            }
        }
    }
    return 0;
}
