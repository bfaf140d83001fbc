// The rules object of one single-player level, owned by the match model:
// the smallest form the match core calls. The campaign subsystem fills in
// objectives, end conditions and doors; this form keeps the device list,
// the delayed item drops and the live monsters, which it creates on the
// board and steps every frame with the devices, and counts nothing for the
// objectives.
#pragma once

#include <list>
#include <vector>

#include "match/GameDefinitions.h"
#include "monsters/SingleplayRules.h"

class GameLayer;
class GameUISingleplay;
class GameModel;
class ItemController;
class ModelTile;
class MonsterChar;

class SingleplayController : public SingleplayRules {
public:
    explicit SingleplayController(GameModel* model) : mModel(model) {}
    // Deletes the device controllers it holds.
    ~SingleplayController() override;
    SingleplayController(const SingleplayController&) = delete;
    SingleplayController& operator=(const SingleplayController&) = delete;

    // Per-frame step after the model's own: the monsters and the devices
    // while the level is played, then delayed items are put on their cells.
    virtual void update_OverrideThis(float dt);
    virtual void update_CostumesOnly(float dt) {}
    virtual void initStartValues() {}
    virtual void doorTouched(ModelTile* cell) {}
    virtual void tileSpecialObjectDestroyed(int state) {}
    virtual void itemControllerDestroyed(int state) {}
    virtual void setSpikesEtcToggledThisFrame() { mSpikesToggledThisFrame = true; }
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

    // --- what the monsters, devices and cells call -------------------------
    MonsterChar* createMonsterToTileImpl(GameLayer* layer, ModelTile* tile, int kind, int linkTag) override;
    std::list<MonsterChar*>& getMonsters() override { return mMonsters; }
    const std::list<MonsterChar*>& getMonsters() const { return mMonsters; }
    int getAmountOfMonstersAlive() override { return static_cast<int>(mMonsters.size()); }
    int getAmountOfMonstersAlive(int kind) override;
    void removeMonsterFromListIfExists(MonsterChar* monster) override;
    // Objectives are not counted in this form; in challenges the death goes
    // to the challenge score.
    void monsterDied(MonsterChar* monster) override;
    void monsterEscaped(MonsterChar* monster) override {}
    bool hasObjectiveRemaining(int type, int parameter) override;
    ModelTile* getTileWithStateOrNull(int state, int linkTag) override;
    ModelTile* getTileWithItemOrNull(int item) override;
    MonsterChar* getAnyMonsterInTileOrNull(const ModelTile* tile, bool skipGhosts) override;
    bool isAnyMonsterInTile(const ModelTile* cell) override { return getAnyMonsterInTileOrNull(cell, true) != nullptr; }
    bool isSpikesEtcToggledThisFrame() const override { return mSpikesToggledThisFrame; }
    // Slime goes onto cells nobody stands on; a cell with the hero or a live
    // monster on it refuses it (moving or hurting them is the pushing rules'
    // work).
    bool tryToPushSlimeToTile(ModelTile* from, ModelTile* to) override;
    std::vector<ItemController*>& getItemControllers() override { return mItemControllers; }
    // Takes ownership of the device.
    void addItemController(ItemController* controller) override;
    // Every beam pylon among the devices is told of the changed cell.
    void updateLaserBeamsThatPointToTile(ModelTile* tile) override;
    // Chests keep their link tags in this form.
    void linkMerchantsAndChests(std::vector<MonsterChar*>& merchants) override {}

    bool mSpikesToggledThisFrame = false;

protected:
    struct DelayedItem {
        ModelTile* cell;
        int item;
        float dueTime;
    };
    GameModel* mModel;
    std::list<MonsterChar*> mMonsters;  // engine nodes of the board's map root; not owned
    std::vector<ItemController*> mItemControllers;
    std::vector<DelayedItem> mDelayedItems;
    std::vector<GameObjective> mObjectives;
    GameUISingleplay* mGameUI = nullptr;
    int mEndState = 0;
};
