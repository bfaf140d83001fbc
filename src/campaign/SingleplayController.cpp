#include "campaign/SingleplayController.h"

#include "match/GameModel.h"
#include "match/ModelTile.h"
#include "monsters/ItemController.h"
#include "monsters/MonsterChar.h"

SingleplayController::~SingleplayController() {
    for (ItemController* controller : mItemControllers) delete controller;
}

void SingleplayController::update_OverrideThis(float dt) {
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

bool SingleplayController::isAnyMonsterInTile(const ModelTile* cell) const {
    if (!cell) return false;
    for (MonsterChar* monster : mMonsters) {
        if (monster && monster->isAlive() && monster->getTilePosInt() == cell->getTileCoords()) return true;
    }
    return false;
}

void SingleplayController::addItemController(ItemController* controller) {
    if (controller) mItemControllers.push_back(controller);
}

void SingleplayController::addItemToTileDelayed(ModelTile* cell, int item, float delay) {
    if (!cell) return;
    const float now = mModel ? mModel->getTimeElapsed() : 0.f;
    mDelayedItems.push_back({cell, item, now + delay});
}
