// What the bricks left after monsters, clearing and keys become: special
// cells (lava, slime, barrels, undestructible boxes, slime sources, monster
// boxes), event items while a collect event runs, and random items by mode.
#include <cstdlib>

#include "campaign/CampaignMapGenerator.h"
#include "progress/SinglePlayerData.h"
#include "campaign/SingleplayController.h"
#include "framework/RandomEngine.h"
#include "match/GameModel.h"
#include "match/ModelTile.h"
#include "wardrobe/OmbraActivityData.h"
#include "wardrobe/PlayerData.h"

namespace {

// Cells stay in brickTiles after a step has changed them, so each step tests again here. A new
// state or an item, such as a hidden key, keeps the brick from being overwritten.
bool isFreeBrick(const ModelTile* cell) {
    return cell->getTileState() == TILESTATE_BRICK && cell->getTileItem() == ITEM_EMPTY;
}

bool collectEventRuns() {
    const OmbraActivityData* event = PlayerData::getInstance()->getActivityData();
    return event && event->mActivityPresent;
}

}  // namespace

// Adds 0 to 6 to the first curse code, so the seven curse items must stay consecutive in the item
// enumeration.
int CampaignMapGenerator::randomCurse() { return ITEM_CURSE_FASTBOMB + static_cast<int>(lrand48() % 7); }

// Special cells come first, then event items, then random items, all drawn from the same
// brickTiles. A brick that has received a random item is no longer free and could not become lava
// or a box.
void CampaignMapGenerator::addItemsToBricks() {
    const bool quest = gameType() == GAMETYPE_QUEST;
    const bool challenge = gameType() == GAMETYPE_CHALLENGE;
    const bool rows = info.mapRows != nullptr;
    const bool definition = info.mapDefinition != nullptr;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);

    // 1. Flags.
    const bool lateLevel = level >= 160 && level <= 220;
    // Above level 20 the draw is made even for text-row and editor levels, which then discard it.
    // Reordering the operands would use up fewer random numbers and change the board a seed gives.
    bool barrelFlag = level > 20 && RandomEngine::randomBool(0.15f) && level <= 9999 && !rows && !definition;
    const bool slimeDraw = RandomEngine::randomBool(0.35f);
    const bool slimeSourceFlag = slimeDraw && !rows && lateLevel && info.slime == 0;
    // A level with its own monsterBoxes value skips the draw. Otherwise the chance falls from 0.5
    // to 0.15 once slime sources are chosen.
    const bool monsterBoxFlag =
        info.monsterBoxes != 0 || (RandomEngine::randomBool(slimeSourceFlag ? 0.15f : 0.5f) && !rows && lateLevel);
    int minSpecialColumn = 2;
    if (!quest && level == 23) {
        barrelFlag = true;
        minSpecialColumn = 5;
    }

    // 2. Challenge stages.
    if (challenge) {
        if (level == 20002) {
            barrelFlag = true;
        } else if (level == 20003) {
            info.slime = 1;
        } else if (level == 20004) {
            info.slime = 2;
            barrelFlag = true;
        } else if (level > 20004) {
            // An f of 0.2 gives slime 5, 0.45 changes nothing, 0.7 draws a slime count and 0.95
            // gives barrels. The second draw is separate, so barrels can also join slime.
            const float f = RandomEngine::randomFloat();
            if (f < 0.3f) info.slime = 5;
            else if (f >= 0.6f && f < 0.9f) info.slime = RandomEngine::randomInt(2, 4);
            else if (f >= 0.9f) barrelFlag = true;
            if (RandomEngine::randomFloat() < 0.1f) barrelFlag = true;
        }
        info.lava = 0;
        minSpecialColumn = 5;
    }

    // 3. Counts.
    if (info.lava != 0 || info.slime != 0 || info.undestroyableBoxes != 0 || barrelFlag || slimeSourceFlag ||
        monsterBoxFlag) {
        // A world 1 board 20 wide gets base 20 / 5 - 1 = 3, so a lava value of -1 is drawn with
        // randomInt(2, 5). Counts other than -1 are used as given.
        int base = w / 5;
        const int world = SinglePlayerData::getWorldNo(level);
        if (world == 1) base -= 1;
        else if (world == 3) base += 1;
        else if (world >= 4) base += 2;
        int lava = info.lava == -1 ? RandomEngine::randomInt(base - 1, base + 2) : info.lava;
        int slime = info.slime == -1 ? RandomEngine::randomInt(base - 1, base + 1) : info.slime;
        int undestructible =
            info.undestroyableBoxes == -1 ? RandomEngine::randomInt(base - 1, base + 1) : info.undestroyableBoxes;
        int monsterBoxes = 0;
        // Zero is drawn like -1, since chance may have set the flag on a level whose monsterBoxes
        // is 0.
        if (monsterBoxFlag)
            monsterBoxes = info.monsterBoxes == -1 || info.monsterBoxes == 0 ? RandomEngine::randomInt(base - 1, base + 1)
                                                                              : info.monsterBoxes;
        int barrels = 0;
        if (!quest && level == 23) {
            barrels = 10;
        } else if (barrelFlag) {
            const float f = RandomEngine::randomFloat();
            if (level < 160) barrels = f < 0.4f ? 1 : f < 0.8f ? 2 : f < 0.95f ? 3 : 4;
            else barrels = f < 0.05f ? 1 : f < 0.2f ? 2 : f < 0.4f ? 3 : f < 0.6f ? 4 : f < 0.8f ? 5 : f < 0.95f ? 6 : 7;
        }
        int slimeSources = 0;
        if (slimeSourceFlag) {
            const float f = RandomEngine::randomFloat();
            slimeSources = f < 0.2f ? 1 : f < 0.8f ? 2 : f < 0.95f ? 3 : 4;
        }

        // 4. Special cells, from the end of the brick order.
        for (auto it = brickTiles.rbegin(); it != brickTiles.rend(); ++it) {
            if (lava <= 0 && slime <= 0 && barrels <= 0 && undestructible <= 0 && slimeSources <= 0 && monsterBoxes <= 0)
                break;
            ModelTile* cell = it->second;
            if (!isFreeBrick(cell)) continue;
            const int column = cell->getColumn();
            if (lava > 0) {
                cell->setState(TILESTATE_LAVA);
                --lava;
            } else if (slime > 0) {
                cell->setState(TILESTATE_SLIME);
                --slime;
            } else if (barrels > 0 && column >= minSpecialColumn) {
                cell->setState(TILESTATE_BARREL);
                --barrels;
            } else if (undestructible > 0 && column < w - 2) {
                // Column w - 1 is the outer wall, so the last inner column is left out too: on a
                // board 20 wide, these boxes reach column 17 at most.
                cell->setState(TILESTATE_UNDESTRUCTIBLE_BOX);
                --undestructible;
            } else if (slimeSources > 0 && column >= minSpecialColumn) {
                cell->setState(TILESTATE_SLIME_SOURCE);
                if (controller) controller->createSlimeSource(cell);
                --slimeSources;
            } else if (monsterBoxes > 0 && column < w - 2) {
                cell->setState(TILESTATE_MONSTER_BOX);
                cell->setMonsterType(getMonsterTypeForTileOrRandom(column, cell->getRow()));
                --monsterBoxes;
            }
        }
    }

    // 5. Event items.
    if (collectEventRuns()) {
        // A board 20 wide makes 3 passes. The first brick to win its 0.1 draw ends the pass, so a
        // pass places one item or none. That brick turns to floor and later passes skip it.
        const int repeats = w / 10 + 1;
        for (int i = 0; i < repeats; ++i)
            for (auto& [key, cell] : brickTiles) {
                if (!isFreeBrick(cell) || !RandomEngine::randomBool(0.1f)) continue;
                cell->setState(TILESTATE_FLOOR);
                cell->setTileItem(ITEM_EVENT);
                break;
            }
    }

    // 6. Level 65: a column of TNT before the door and no random items.
    if (level == 65 && gameType() == GAMETYPE_CAMPAIGN) {
        // Covers the inner rows, 1 to 9 on a board 11 high, whatever the cells held. A key in this
        // column stays but now lies open on the floor.
        for (int r = 1; r <= h - 2; ++r) {
            ModelTile* cell = cellAt(w - 2, r);
            if (!cell) continue;
            cell->setState(TILESTATE_FLOOR);
            if (cell->getTileItem() != ITEM_KEY) cell->setTileItem(ITEM_SPECIAL_TNT);
        }
        return;
    }

    // 7. Random items.
    for (auto& [key, cell] : brickTiles) {
        if (!isFreeBrick(cell)) continue;
        int item = ITEM_EMPTY;
        if (challenge) item = pickChallengeBrickItem();
        else if (quest) item = pickQuestBrickItem(level);
        else item = pickCampaignBrickItem();
        if (item != ITEM_EMPTY) cell->setTileItem(item);
    }
}

int CampaignMapGenerator::pickCampaignBrickItem() const {
    const int world = model ? model->getWorldNo() : SinglePlayerData::getWorldNo(level);
    if (world <= 3) {
        const int v = static_cast<int>(lrand48() % (world == 3 ? 155 : 150));
        // Band widths are weights: 28 of 150 values give nothing. World 3 draws from 155, and its
        // extra values 150 to 154 reach the last return, so there 33 of 155 give nothing.
        if (v < 28) return ITEM_EMPTY;
        if (v < 40) return ITEM_GOLD;
        if (v < 70) return ITEM_BOMBAMOUNT;
        if (v < 100) return ITEM_BOMBPOWER;
        if (v < 120) return ITEM_SPEEDUP;
        if (v < 130) return ITEM_IMMORTAL;
        if (v < 140) return randomCurse();
        if (v < 150) return ITEM_HEALTH;
        return ITEM_EMPTY;
    }
    // Two draws multiply: gold needs the 0.7 draw and then 30 of 121 values, about 17 percent.
    // Bomb piercing needs v = 120 exactly, about 0.6 percent.
    if (!RandomEngine::randomBool(0.7f)) return ITEM_EMPTY;
    const int v = static_cast<int>(lrand48() % 121);
    int item = ITEM_EMPTY;
    if (v < 30) item = ITEM_GOLD;
    else if (v < 40) item = ITEM_BOMBAMOUNT;
    else if (v < 60) item = ITEM_BOMBPOWER;
    else if (v < 70) item = ITEM_SPEEDUP;
    else if (v < 80) item = ITEM_IMMORTAL;
    else if (v < 90) item = randomCurse();
    else if (v < 100) item = ITEM_ATTACKPOWER;
    else if (v < 120) item = ITEM_HEALTH;
    else item = ITEM_BOMBPIERCING;
    // World 6 drops nearly all immortal results. On level numbers divisible by 10 they become
    // nothing or, with chance 0.05, health; on the others they survive with chance 0.05.
    if (world == 6 && item == ITEM_IMMORTAL) {
        if (level % 10 == 0) item = RandomEngine::randomBool(0.95f) ? ITEM_EMPTY : ITEM_HEALTH;
        else item = RandomEngine::randomBool(0.05f) ? ITEM_IMMORTAL : ITEM_EMPTY;
    }
    return item;
}

int CampaignMapGenerator::pickChallengeBrickItem() {
    const int v = RandomEngine::randomInt(0, 165);
    if (v < 10) return ITEM_EMPTY;
    if (v < 27) return ITEM_HEALTH;
    if (v < 40) return ITEM_GOLD;
    if (v < 60) return ITEM_BOMBAMOUNT;
    if (v < 80) return ITEM_BOMBPOWER;
    if (v < 100) return ITEM_HEALTH;
    if (v < 110) return ITEM_SPEEDUP;
    if (v < 114) return ITEM_IMMORTAL;
    if (v < 125) return randomCurse();
    if (v < 145) return ITEM_HEALTH;
    if (v < 161) return ITEM_ATTACKPOWER;
    return ITEM_HEALTH;
}

int CampaignMapGenerator::pickQuestBrickItem(int q) {
    // Quest 15 passes with 0.85, quest 21 with 0.75 and quest 26 with 0.7. The table has 28 empty
    // values of 150 as well, so quest 26 fills about 57 percent of its bricks.
    const float p = q < 15 ? 1.f : q <= 20 ? 0.85f : q <= 25 ? 0.75f : 0.7f;
    if (!RandomEngine::randomBool(p)) return ITEM_EMPTY;
    const int v = static_cast<int>(lrand48() % 150);
    int item = ITEM_EMPTY;
    if (v < 28) item = ITEM_EMPTY;
    else if (v < 40) item = ITEM_GOLD;
    else if (v < 70) item = ITEM_BOMBAMOUNT;
    else if (v < 100) item = ITEM_BOMBPOWER;
    else if (v < 120) item = ITEM_SPEEDUP;
    else if (v < 127) item = ITEM_IMMORTAL;
    else if (v < 140) item = randomCurse();
    else item = ITEM_HEALTH;
    // On these quests the 7 immortal values count as health, which grows from 10 to 17 of 150.
    if (item == ITEM_IMMORTAL && (q == 25 || q == 29 || q == 30)) item = ITEM_HEALTH;
    return item;
}
