#include "campaign/SingleplayController.h"

#include "match/GameModel.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"
#include "match/ModelCharacter.h"
#include "monsters/BeamPylon.h"
#include "monsters/SeasonalController.h"
#include "monsters/MonsterChar.h"

SingleplayController::~SingleplayController() {
    for (ItemController* controller : mItemControllers) delete controller;
}

void SingleplayController::update_OverrideThis(float dt) {
    if (mEndState == 0) {
        MonsterChar::updateLiveMonsters(mMonsters, dt);
        // A device may add devices while the list is walked.
        for (size_t i = 0; i < mItemControllers.size(); ++i)
            if (mItemControllers[i]) mItemControllers[i]->update_OverrideThis(dt);
    }
    const float now = mModel ? mModel->getTimeElapsed() : 0.f;
    for (size_t i = 0; i < mDelayedItems.size();) {
        if (mDelayedItems[i].dueTime <= now) {
            mDelayedItems[i].cell->setTileItem(mDelayedItems[i].item);
            mDelayedItems.erase(mDelayedItems.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    mSpikesToggledThisFrame = false;
}

MonsterChar* SingleplayController::createMonsterToTileImpl(GameLayer* layer, ModelTile* tile, int kind, int linkTag) {
    MonsterChar* monster = MonsterChar::createMonsterOnTile(layer, tile, kind, linkTag);
    if (monster) mMonsters.push_back(monster);
    return monster;
}

int SingleplayController::getAmountOfMonstersAlive(int kind) {
    int count = 0;
    for (const MonsterChar* monster : mMonsters)
        if (monster && monster->getMonsterType() == kind) ++count;
    return count;
}

void SingleplayController::removeMonsterFromListIfExists(MonsterChar* monster) {
    for (auto it = mMonsters.begin(); it != mMonsters.end(); ++it)
        if (*it == monster) {
            mMonsters.erase(it);
            return;
        }
}

bool SingleplayController::hasObjectiveRemaining(int type, int parameter) {
    for (const GameObjective& objective : mObjectives)
        if (objective.type == type && objective.remaining > 0 && (parameter < 0 || objective.parameter == parameter))
            return true;
    return false;
}

ModelTile* SingleplayController::getTileWithStateOrNull(int state, int linkTag) {
    SapperMap* map = mModel ? mModel->getMap_DontAssertIfNull() : nullptr;
    if (!map) return nullptr;
    for (unsigned y = 0; y < map->getHeight(); ++y)
        for (unsigned x = 0; x < map->getWidth(); ++x) {
            ModelTile* cell = map->getTileOrNULL(x, y);
            if (cell && cell->getTileState() == state && (linkTag == -1 || cell->getLinkedTag() == linkTag)) return cell;
        }
    return nullptr;
}

ModelTile* SingleplayController::getTileWithItemOrNull(int item) {
    SapperMap* map = mModel ? mModel->getMap_DontAssertIfNull() : nullptr;
    if (!map) return nullptr;
    for (unsigned y = 0; y < map->getHeight(); ++y)
        for (unsigned x = 0; x < map->getWidth(); ++x) {
            ModelTile* cell = map->getTileOrNULL(x, y);
            if (cell && cell->getTileItem() == item) return cell;
        }
    return nullptr;
}

MonsterChar* SingleplayController::getAnyMonsterInTileOrNull(const ModelTile* tile, bool skipGhosts) {
    if (!tile) return nullptr;
    for (MonsterChar* monster : mMonsters) {
        if (!monster || !monster->isAlive() || monster->getTile() != tile) continue;
        if (skipGhosts && monster->getMonsterType() == MONSTERTYPE_GHOSTMONSTER) continue;
        return monster;
    }
    return nullptr;
}

void SingleplayController::addItemController(ItemController* controller) {
    if (controller) mItemControllers.push_back(controller);
}

void SingleplayController::addItemToTileDelayed(ModelTile* cell, int item, float delay) {
    if (!cell) return;
    const float now = mModel ? mModel->getTimeElapsed() : 0.f;
    mDelayedItems.push_back({cell, item, now + delay});
}

bool SingleplayController::tryToPushSlimeToTile(ModelTile* from, ModelTile* to) {
    if (!from || !to) return false;
    if (const ModelCharacter* hero = mModel ? mModel->getOurPlayer() : nullptr)
        if (hero->getPosInt() == to->getTileCoords()) return false;
    if (getAnyMonsterInTileOrNull(to, false)) return false;
    updateLaserBeamsThatPointToTile(to);
    return true;
}

void SingleplayController::monsterDied(MonsterChar* monster) {
    if (mModel && mModel->isChallenge()) SeasonalController::monsterDied(monster);
}

void SingleplayController::updateLaserBeamsThatPointToTile(ModelTile* tile) {
    for (ItemController* device : mItemControllers) {
        const ModelTile* cell = device ? device->getModelTile() : nullptr;
        if (!cell || cell->getTileState() != TILESTATE_BEAM_PYLON) continue;
        if (auto* pylon = dynamic_cast<BeamPylon*>(device)) pylon->updateIfPointsToTile(tile);
    }
}
