// The private record of the single-player rules object, shared by its
// source files (objectives and the end, kicking and pushing).
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "campaign/SingleplayController.h"
#include "campaign/Speeches.h"

class GameUIInterface;
class ItemController;
class ModelCharacter;
class ModelTile;
class MonsterChar;

struct SingleplayControllerVariables {
    std::unique_ptr<Speeches> speeches;  // null once finished
    GameModel* model = nullptr;          // not owned
    GameUIInterface* gameUI = nullptr;  // not owned
    int endState = ENDSTATE_PLAYING;
    ModelCharacter* hero = nullptr;  // this device's player record, found by initStartValues
    std::vector<ItemController*> itemControllers;  // owned
    std::list<MonsterChar*> monsters;              // board nodes of the map root; not owned
    std::vector<MonsterStartPos> startRecords;
    std::vector<GameObjective> objectives;
    bool objectivesChanged = false;
    bool doorReached = false;
    // The last accepted open-door touch or key hint; below 0 also the
    // once-only markers of the hints (-10000 after the chest hint).
    float doorTime = -1.f;
    // Moving walls of world 3.
    int movePercentage = 0;
    int movingState = SingleplayController::MOVING_OFF;
    float movingCountdown = -1.f;
    std::vector<ModelTile*> rumblingTiles;
    // Wall pushing and bomb kicking.
    float pushRumbleTime = -1.f;
    ModelTile* pushRumbleTile = nullptr;
    float lastWalkTime = 0.f;
    std::vector<DelayedTileItem> delayedItems;
    bool objectivesFailed = false;
    int switchToggleFrames = 0;
};
