// The rules object of one single-player level, owned by the match model:
// the calls the match core makes. It keeps the device list and the delayed
// item drops; it has no objectives, end conditions, doors or monsters.
#pragma once

#include <vector>

#include "match/GameDefinitions.h"

class GameLayer;
class GameUISingleplay;
class GameModel;
class ItemController;
class ModelTile;
class MonsterChar;

class SingleplayController {
public:
    explicit SingleplayController(GameModel* model) : mModel(model) {}
    // Deletes the device controllers it holds.
    virtual ~SingleplayController();
    SingleplayController(const SingleplayController&) = delete;
    SingleplayController& operator=(const SingleplayController&) = delete;

    // Per-frame step after the model's own: puts delayed items on their cells.
    virtual void update_OverrideThis(float dt);
    virtual void update_CostumesOnly(float dt) {}
    virtual void initStartValues() {}
    virtual void doorTouched(ModelTile* cell) {}
    virtual void tileSpecialObjectDestroyed(int state) {}
    virtual void itemControllerDestroyed(int state) {}
    virtual void setSpikesEtcToggledThisFrame() { mSpikesToggledThisFrame = true; }
    virtual bool isAnyMonsterInTile(const ModelTile* cell) const;
    virtual const std::vector<MonsterChar*>& getMonsters() const { return mMonsters; }
    virtual std::vector<ItemController*>& getItemControllers() { return mItemControllers; }
    // Takes ownership of the device.
    virtual void addItemController(ItemController* controller);
    virtual bool tryToPushSlimeToTile(ModelTile* from, ModelTile* to) { return false; }
    virtual MonsterChar* createMonsterToTileImpl(GameLayer* view, ModelTile* cell, int kind, int flag) { return nullptr; }
    // Puts the item on the cell after the delay (match seconds).
    virtual void addItemToTileDelayed(ModelTile* cell, int item, float delay);
    // The level's objectives; the single-player HUD shows their remaining
    // counts.
    virtual std::vector<GameObjective>& getGameObjectives() { return mObjectives; }
    // The level's HUD (not owned; null when it goes).
    virtual void setGameUI(GameUISingleplay* hud) { mGameUI = hud; }
    GameUISingleplay* getGameUI() const { return mGameUI; }
    // The level's outcome: 0 playing, 1 won, 2 lost. Written directly by a
    // scripted end of the level and by a continue after death.
    virtual int getEndState() const { return mEndState; }
    virtual void setEndStateHAX_FOR_TUTORIAL(int state) { mEndState = state; }

    bool mSpikesToggledThisFrame = false;

protected:
    struct DelayedItem {
        ModelTile* cell;
        int item;
        float dueTime;
    };
    GameModel* mModel;
    std::vector<MonsterChar*> mMonsters;  // not owned
    std::vector<ItemController*> mItemControllers;
    std::vector<DelayedItem> mDelayedItems;
    std::vector<GameObjective> mObjectives;
    GameUISingleplay* mGameUI = nullptr;
    int mEndState = 0;
};
