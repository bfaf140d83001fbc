// Text-row layouts to cells (with their monsters, portals and devices), the
// link tags of portals and power sources on the late world-6 levels, and the
// wiring of levers and pressure plates to the spikes and trapdoors they
// switch.
#include <cctype>

#include "campaign/CampaignLevels.h"
#include "campaign/CampaignMapGenerator.h"
#include "campaign/SingleplayController.h"
#include "engine/Log.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"
#include "monsters/BeamPylon.h"

namespace {

bool isSpikesOrTrapdoor(int state) {
    return state == TILESTATE_SPIKES_DOWN || state == TILESTATE_SPIKES_UP || state == TILESTATE_TRAPDOOR_CLOSED ||
           state == TILESTATE_TRAPDOOR_OPEN;
}

bool isLeverOrPlate(int state) {
    return state == TILESTATE_LEVER_OFF || state == TILESTATE_LEVER_ON || state == TILESTATE_PLATE_PRESSED ||
           state == TILESTATE_PLATE_RELEASED;
}

bool isSpikes(int state) { return state == TILESTATE_SPIKES_DOWN || state == TILESTATE_SPIKES_UP; }

// The cells of level 300 whose portals and power sources share a network.
int linkTagLv300(int column, int row, int tag) {
    // Single cells join the columns: (33, 1) shares 102 with column 23, (33, 9) shares 103 with
    // (41, 9), and (41, 1) shares 104 with (47, 1). Cells outside these rules keep their tag.
    if (column == 15 || column == 49) return 101;
    if (column == 23) return 102;
    if (column == 33) return row == 1 ? 102 : row == 9 ? 103 : tag;
    if (column == 41) return row == 9 ? 103 : row == 1 ? 104 : tag;
    if (column == 47 && row == 1) return 104;
    return tag;
}

// The rules the portal and power-source tags of levels 280 to 290 share.
bool sharedRule280To290(int level, int column, int row, int& tag) {
    // Levels 284 and 288 lie inside the range 281 to 289, so their own rules must be tested before
    // it. On false the tag is unchanged and the caller tries its next rule.
    if (level == 280) tag = column <= 24 ? 101 : 102;
    else if (level == 284) tag = column <= 39 ? 101 : 102;
    else if (level == 288) tag = row + 100;
    else if (level == 290) tag = column + 100;
    else if (level >= 281 && level <= 289) tag = 101;
    else return false;
    return true;
}

}  // namespace

int CampaignMapGenerator::getMonsterPortalLinkedTag(int level, int column, int row, int tag) {
    if (level == 260) return column + 100;
    // Up to column 39 portals are grouped by row. Beyond it parity decides: column 40 gets 150 and
    // column 41 gets 151.
    if (level == 270) return column <= 39 ? row + 100 : 150 + column % 2;
    if (sharedRule280To290(level, column, row, tag)) return tag;
    if (level == 300) return linkTagLv300(column, row, tag);
    return tag;
}

int CampaignMapGenerator::getMonsterPortalPowerSourceLinkedTag(int level, int column, int row, int tag) {
    // This is two less than the portal rule, so a source in column 12 gets 110, the tag of portals
    // in column 10.
    if (level == 260) return column + 98;
    if (level == 270) {
        // Each listed column serves one portal row left of column 40: column 13 gives 107, the tag
        // of row 7. Other columns use the parity tags of the portals further right.
        switch (column) {
            case 9: return 101;
            case 13: return 107;
            case 17: return 103;
            case 25: return 109;
            case 31: return 102;
            default: return 150 + column % 2;
        }
    }
    if (sharedRule280To290(level, column, row, tag)) return tag;
    if (level == 300) return linkTagLv300(column, row, tag);
    return tag;
}

int CampaignMapGenerator::tagLayerValue(int column, int row) const {
    if (!info.mapDefinition || !info.mapDefinition->extras) return -1;
    return info.mapDefinition->extras->getTileOrNULL(static_cast<unsigned int>(column), static_cast<unsigned int>(row));
}

// Expects mapRows to hold at least height strings. Levers and their targets are only collected
// here; linkToggleTilesTogether must run afterwards, because a lever can come before its spikes in
// the text.
void CampaignMapGenerator::populateMapSpecial() {
    if (!info.mapRows) return;
    if (HAX_REMOVE_WALLS_AND_MONSTERS) {
        info.animals = 0;
        info.walls = 0.005f;
    }
    const MapRows& rows = *info.mapRows;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    for (int r = 0; r < h; ++r) {
        const std::string& row = rows[static_cast<size_t>(r)];
        if (static_cast<int>(row.size()) != w) ENGINE_ASSERT(false, "ERROR IN MAP, LENGTH DOESNT MATCH");
        for (int c = 0; c < w; ++c) {
            // A short row reads as wall where it has no bytes.
            const unsigned char b = c < static_cast<int>(row.size()) ? static_cast<unsigned char>(row[static_cast<size_t>(c)]) : '#';
            int state = TILESTATE_FLOOR;
            int item = ITEM_EMPTY;
            const bool inside = r > 0 && r < h - 1 && c > 0 && c < w - 1;
            if (inside) {
                getTileStateAndItem(b, info.walls, state, item);
            } else if (b == 'k') {
                // On the border this byte is a wall that also records its column in minKeyColumn.
                // If there are several, the last one read wins.
                state = TILESTATE_WALL;
                minKeyColumn = c;
            } else {
                getTileStateAndItem(b, info.walls, state, item);
                if (item != ITEM_EMPTY) ENGINE_ASSERT(false, "INVALID TILEITEM IN OUTER WALL, SHOULD BE EMPTY!");
                if (state != TILESTATE_WALL && state != TILESTATE_BEAM_PYLON) {
                    ENGINE_ASSERT(false, "INVALID ITEMSTATE IN OUTER WALL, ERROR!");
                    state = TILESTATE_WALL;
                }
            }
            if (item == ITEM_KEY) ++keysInLayout;
            if (item == ITEM_START_PLAYER1) {
                startColumn = c;
                startRow = r;
                if (c > 3 && r != 0) minAnimalColumn = 1;
            }
            ModelTile* cell = createCell(state, c, r);
            cell->setTileItem(item);

            // True means a monster or portal whose tag is already settled. Slime sources, power
            // sources and pylons return false and go on below, where a tag from the editor layer
            // replaces the one set from their byte.
            if (!handleTileIfMonsterOrItemController(cell, b)) {
                const int s = cell->getTileState();
                if (isSpikesOrTrapdoor(s)) {
                    if (b == 0xC5 || b == 0xE5) {
                        cell->setLinkedTag(6);
                        toggleGroups[6].push_back(cell);
                    } else if (b == 0xC4 || b == 0xE4) {
                        cell->setLinkedTag(7);
                        toggleGroups[7].push_back(cell);
                    } else {
                        // Spikes and trapdoors without one of the bytes above join three groups
                        // each. So group 1 switches both kinds, 2 and 4 only spikes, and 3 and 5
                        // only trapdoors.
                        static const int SPIKE_GROUPS[3] = {1, 2, 4};
                        static const int TRAPDOOR_GROUPS[3] = {1, 3, 5};
                        for (int g : isSpikes(s) ? SPIKE_GROUPS : TRAPDOOR_GROUPS) toggleGroups[g].push_back(cell);
                    }
                } else if (isLeverOrPlate(s)) {
                    int group = 0;
                    // Upper and lower case give the same group, so v and V are both 1.
                    switch (std::toupper(b)) {
                        case 'V': group = 1; break;
                        case 'C': group = 2; break;
                        case 'X': group = 3; break;
                        case 'Z': group = 4; break;
                        case 'A': group = 5; break;
                        default: group = b == '%' ? 7 : 6; break;
                    }
                    leverGroups[group].push_back(cell);
                } else {
                    const int tag = tagLayerValue(c, r);
                    if (tag != -1 && info.mapDefinition) cell->setLinkedTag(tag);
                }
            }
            // Bricks that got a real item from the layout stay out of brickTiles, so the steps
            // that walk it do not replace that item.
            if (cell->getTileState() == TILESTATE_BRICK &&
                (cell->getTileItem() == ITEM_EMPTY || cell->getTileItem() == ITEM_RANDOM_PLACEHOLDER))
                addToBrickTiles(cell);
        }
    }
}

bool CampaignMapGenerator::handleTileIfMonsterOrItemController(ModelTile* cell, unsigned char b) {
    const int c = cell->getColumn();
    const int r = cell->getRow();
    if (b >= 1 && b <= 28) {
        registerMonster(c, r, b, tagLayerValue(c, r));
        return true;
    }
    if ((b >= 129 && b <= 158) || b == 'M') {
        const bool numbered = b != 'M';
        // Byte 130 gives kind 130 - 128 = 2 and starting tag 130 - 28 = 102, which a level rule
        // may replace: on level 260 in column 10 it becomes 110.
        if (controller) controller->createMonsterPortal(cell, numbered ? b - 128 : MONSTERTYPE_SKELETON);
        cell->setState(TILESTATE_MONSTER_PORTAL);
        cell->setLinkedTag(numbered ? getMonsterPortalLinkedTag(level, c, r, b - 28) : 100);
        return true;
    }
    switch (cell->getTileState()) {
        case TILESTATE_SLIME_SOURCE:
            if (controller) controller->createSlimeSource(cell);
            break;
        case TILESTATE_POWER_SOURCE:
            switch (b) {
                // Each of these letters has a pylon letter with the same tag below: U and R share
                // 15, w and q 16, W and Q 17, F and f 18, H and h 19.
                case 'U': cell->setLinkedTag(15); break;
                case 'w': cell->setLinkedTag(16); break;
                case 'W': cell->setLinkedTag(17); break;
                case 'F': cell->setLinkedTag(18); break;
                case 'H': cell->setLinkedTag(19); break;
                // Without a level rule this stays 100, which is also the tag of an M portal.
                case 'm': cell->setLinkedTag(getMonsterPortalPowerSourceLinkedTag(level, c, r, 100)); break;
                default: break;
            }
            break;
        case TILESTATE_BEAM_PYLON: {
            int tag = cell->getLinkedTag();
            int beamType = 0;
            switch (b) {
                case 'R': tag = 15; break;
                case 'q': tag = 16; break;
                case 'Q': tag = 17; break;
                case 'f': tag = 18; break;
                case 'h': tag = 19; break;
                case 'b': tag = 10; beamType = 2; break;
                case 'r': tag = 11; beamType = 1; break;
                default: break;
            }
            // The tag is stored first, so the pylon is initialised on a cell that already carries
            // it.
            cell->setLinkedTag(tag);
            createPylonDevice(cell, beamType);
            break;
        }
        default: break;
    }
    return false;
}

void CampaignMapGenerator::createPylonDevice(ModelTile* cell, int beamType) {
    // Without a rules object the cell stays a pylon but gets no device. Otherwise the rules object
    // receives the new device and the generator keeps no pointer to it.
    if (!controller) return;
    auto* pylon = new BeamPylon(beamType);
    pylon->init(model, cell);
    controller->addItemController(pylon);
}

// Without a map definition, links go one way, from each lever to the targets of its group. With
// one, cells are linked by tag, and a lever whose group has no targets is simply left alone in
// both cases.
void CampaignMapGenerator::linkToggleTilesTogether() {
    if (!info.mapDefinition) {
        for (auto& [group, levers] : leverGroups) {
            auto targets = toggleGroups.find(group);
            if (targets == toggleGroups.end()) continue;
            for (ModelTile* lever : levers) {
                lever->setLinkedModelTiles(targets->second);
                lever->setLinkedTag(group);
            }
            for (ModelTile* target : targets->second) target->setHasSourceLinkedModelTiles(true);
        }
        return;
    }
    std::map<int, std::vector<ModelTile*>> byTag;
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x) {
            ModelTile* cell = map->getTileOrNULL(x, y);
            // Only tags above 0 link cells; 0 and negative values leave a cell on its own.
            if (cell && cell->getLinkedTag() > 0) byTag[cell->getLinkedTag()].push_back(cell);
        }
    for (auto& [tag, cells] : byTag)
        for (ModelTile* x : cells) {
            // Cells with the same tag are linked both ways, so three cells give six links.
            for (ModelTile* other : cells)
                if (other != x) x->addLinkedModelTile(other);
            if (x->isLeverTarget()) x->setHasSourceLinkedModelTiles(true);
            // Levers and plates also reach the spikes and trapdoors whose group number equals
            // their tag, even where those cells carry no such tag themselves.
            if (isLeverOrPlate(x->getTileState())) {
                auto targets = toggleGroups.find(tag);
                if (targets != toggleGroups.end())
                    for (ModelTile* target : targets->second) x->addLinkedModelTile(target);
            }
        }
}
