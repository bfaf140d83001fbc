/*
 * Gives board devices a common base: init stores the model and cell, the update and power hooks do
 * nothing until overridden, and the helpers fall back to null rules or time zero without a model.
 */
#include "monsters/ItemController.h"

#include "match/GameLayer.h"
#include "match/GameModel.h"
#include "monsters/MonsterChar.h"

void ItemController::init(GameModel* model, ModelTile* cell) {
    mModel = model;
    mTile = cell;
}

void ItemController::update_OverrideThis(float) {}

void ItemController::powerOff(ModelTile*) {}

SingleplayRules* ItemController::getRules() const { return mModel ? mModel->getSingleplayRules() : nullptr; }

float ItemController::now() const { return mModel ? mModel->getTimeElapsed() : 0.f; }

void ItemController::riseUpWithPuff(MonsterChar* monster, GameLayer* board, ModelTile* cell) {
    if (!monster) return;
    // The monster rises even without a board or cell; only the puff is skipped then.
    monster->riseUpAndFadeIn();
    if (board && cell) board->createPuffEffect(cell, false);
}
