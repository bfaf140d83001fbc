// A small hand-made map for tests, from rows of characters:
//   '#' wall   '.' floor   'b' brick   'B' brick with a bomb-power item under it
//   'c' loot crate   'C' merchant chest   'w' water   '^' spikes down   'v' spikes up
//   'L' lever on   'P' released plate   'S' slime   'o' barrel   'X' beam pylon
//   't' closed trapdoor   'p' bomb-power item on the floor   'k' key on the floor
// Any other character is floor. Every cell knows the model; the map is set on it.
// The devices on cells and the start monsters a level's rules object holds
// belong to the board replaced here and go with it.
#pragma once

#include <string>
#include <vector>

#include "campaign/SingleplayController.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"
#include "monsters/ItemController.h"

namespace testsupport {

inline SapperMap* mapFromRows(GameModel& model, const std::vector<std::string>& rows) {
    const unsigned h = static_cast<unsigned>(rows.size());
    const unsigned w = h ? static_cast<unsigned>(rows[0].size()) : 0u;
    auto* map = new SapperMap(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            int state = TILESTATE_FLOOR;
            int item = ITEM_EMPTY;
            switch (x < rows[y].size() ? rows[y][x] : '.') {
                case '#': state = TILESTATE_WALL; break;
                case 'b': state = TILESTATE_BRICK; break;
                case 'B': state = TILESTATE_BRICK; item = ITEM_BOMBPOWER; break;
                case 'c': state = TILESTATE_LOOT_CRATE; break;
                case 'C': state = TILESTATE_MERCHANT_CHEST; break;
                case 'w': state = TILESTATE_WATER; break;
                case '^': state = TILESTATE_SPIKES_DOWN; break;
                case 'v': state = TILESTATE_SPIKES_UP; break;
                case 'L': state = TILESTATE_LEVER_ON; break;
                case 'P': state = TILESTATE_PLATE_RELEASED; break;
                case 'S': state = TILESTATE_SLIME; break;
                case 'o': state = TILESTATE_BARREL; break;
                case 'X': state = TILESTATE_BEAM_PYLON; break;
                case 't': state = TILESTATE_TRAPDOOR_CLOSED; break;
                case 'p': item = ITEM_BOMBPOWER; break;
                case 'k': item = ITEM_KEY; break;
                default: break;
            }
            ModelTile* cell = ModelTile::createModelTile(state, static_cast<int>(x), static_cast<int>(y), nullptr);
            cell->setTileItem(item);
            cell->setGameModel_HaxForArcade(&model);
            map->setTile(x, y, cell);
        }
    if (SingleplayController* rules = model.getSPController_DontAssertIfNull()) {
        // Devices without a cell (the challenge spawner) stay.
        std::vector<ItemController*>& devices = rules->getItemControllers();
        std::vector<ItemController*> kept;
        for (ItemController* device : devices) {
            if (device && !device->getModelTile()) kept.push_back(device);
            else delete device;
        }
        devices = kept;
        rules->getMonsterStartPositions().clear();
    }
    model.setMap(nullptr);
    model.setMap(map);
    return map;
}

}  // namespace testsupport
