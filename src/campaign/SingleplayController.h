// The rules object of one single-player level (campaign, quest, challenge),
// owned by the match model, which creates it right before the level
// generator builds the board and deletes it with itself.
//
// It holds the level's objectives and decides when the level is won or
// lost; keeps the list of live monsters and runs them every frame; owns the
// level's active cell devices (item controllers); answers door touches with
// the door, the key and chest hints; links merchants to their chests;
// schedules items that appear later; makes the hero kick bombs and push
// blocks, shakes and moves the walls of world 3 and lets slime shove what
// stands in its way; and runs the hero's speech bubbles at the level start.
//
// Objectives change only through the notifications (itemCollected,
// monsterDied, monsterEscaped, tileSpecialObjectDestroyed,
// itemControllerDestroyed, doorTouched); a notification only marks the
// objectives as changed and the end check of the next frame decides.
//
// The live list holds the monsters' board nodes without owning them (the
// board's map root does); the rules object never deletes a monster.
// Everything runs on the main thread inside the frame update or a touch,
// engine or dialog callback.
#pragma once

#include <functional>

#include <list>
#include <memory>
#include <vector>

#include "match/GameDefinitions.h"
#include "monsters/SingleplayRules.h"

class GameLayer;
class GameModel;
class GameScreenInterface;
class VortScreenBase;
class GameUIInterface;
class ItemController;
class ModelTile;
class MonsterChar;
class Speeches;
struct SingleplayControllerVariables;

// The outcome of a level.
enum EndState : int {
    ENDSTATE_PLAYING = 0,
    ENDSTATE_WON = 1,
    ENDSTATE_LOST = 2,
};

// A monster to create when the match starts: its cell, kind and link tag
// (-1 none).
struct MonsterStartPos {
    PointInt position;
    int kind = 0;
    int linkTag = -1;
};

// An item to put on a cell at a later match time.
struct DelayedTileItem {
    ModelTile* tile = nullptr;
    int item = ITEM_EMPTY;
    float time = 0.f;  // match seconds at which it is due
};

// True when the cell is in the list.
bool tileAlreadyInList(const ModelTile* tile, const std::vector<ModelTile*>& tiles);

class SingleplayController : public SingleplayRules {
public:
    // Seconds of match time within which a second touch of the open door
    // counts as the same touch.
    static constexpr float DOOR_TOUCH_INTERVAL = 1.0f;
    // Pressing times of the kick and the push (seconds).
    static constexpr float KICK_PRESS_TIME = 0.25f;
    static constexpr float PUSH_SHAKE_TIME = 0.3f;
    static constexpr float PUSH_MOVE_TIME = 1.0f;
    static constexpr float WATER_WARNING_TIME = 0.6f;
    // Moving walls of world 3: off, then waiting 5.0 s, rumbling 1.5 s and
    // moved 0.5 s in turn.
    static constexpr int MOVING_OFF = 0;
    static constexpr int MOVING_WAITING = 1;
    static constexpr int MOVING_RUMBLING = 2;
    static constexpr int MOVING_MOVED = 3;

    explicit SingleplayController(GameModel* model);
    // Deletes the devices and the speech queue; the monsters stay on the
    // board (their nodes belong to it).
    ~SingleplayController() override;
    SingleplayController(const SingleplayController&) = delete;
    SingleplayController& operator=(const SingleplayController&) = delete;

    // --- set-up (in this order: generator, initStartValues, HUD, board) ------
    // Appends {type, amount, parameter, remaining = amount}.
    virtual void addGameObjective(GameObjectiveType type, int amount, int parameter);
    // Records a monster to create when the match starts; nothing is created
    // yet.
    void createMonsterToStartOfGame(PointInt position, int kind, int linkTag);
    std::vector<MonsterStartPos>& getMonsterStartPositions();
    const std::vector<MonsterStartPos>& getMonsterStartPositions() const;
    // A portal device for the kind, and a slime source device, on the cell
    // (owned from now on).
    void createMonsterPortal(ModelTile* tile, int kind);
    void createSlimeSource(ModelTile* tile);
    // The keys the start records' monsters drop when they die, summed.
    int getAmountKeysInMonsterDefinitions() const;
    // Stores this device's player record as the hero ("hero not found" is
    // asserted when there is none) and creates the speech queue.
    virtual void initStartValues();
    void setGameUI(GameUIInterface* hud);
    GameUIInterface* getGameUISingleplay() const;
    GameUIInterface* getGameUI() const { return getGameUISingleplay(); }
    // The hero's speech queue; null once it has finished.
    Speeches* getSpeechesOrNULL() const;
    // For the monsters: the lines of the speech queue still to come, and
    // the speeches' debug switch.
    int getRemainingHeroSpeeches() override;
    bool areDebugSpeechesEnabled() override;
    // Creates the monsters of the start records on the board in record order
    // and discards the records; arms the moving walls of world 3; links the
    // merchants made here to the chests.
    virtual void initGameAndMonsters(GameLayer* layer);

    // --- per frame ------------------------------------------------------------------
    // The speeches, then while the level is played the monsters, the end
    // check, the devices, the moving walls, pushing and kicking; the delayed
    // items in any case. Stops the frame (asserting) without a hero or HUD.
    virtual void update_OverrideThis(float dt);
    // The monsters' costume animations only.
    virtual void update_CostumesOnly(float dt);
    // Puts every delayed item that is due on its cell.
    void updateDelayedTileItems();

    // --- objectives and the end -------------------------------------------------------
    virtual std::vector<GameObjective>& getGameObjectives();
    bool hasObjectiveRemaining(int type, int parameter) override;
    virtual int getEndState() const;
    // Writes the end state directly: the tutorial's end (1) and a continue
    // after death (0).
    virtual void setEndStateHAX_FOR_TUTORIAL(int state);
    // A person to be saved has died: the level is lost with no continue.
    bool isObjectivesFailed() const;
    // Decides the level (see the .cpp) and gives the end state.
    virtual int checkEndConditions();
    // Won: the board ends the match for the hero, the level-completed sound.
    virtual void setLevelAsCompletedImpl();
    // The level-end results for the model, as the match screen's child (in
    // place of a child it has). The results screen comes from the maker the
    // composition root sets (none: nothing opens, logged).
    void showSingleplayGameOverDialog(GameScreenInterface* screen, GameModel* model);
    using ResultsScreenMaker = std::function<VortScreenBase*(GameModel*)>;
    static void setResultsScreenMaker(ResultsScreenMaker maker);
    // Opens the first closed door (rows from the top, each from the left).
    virtual void openDoorIfExists();
    // The notifications.
    void itemCollected(int item) override;
    void monsterDied(MonsterChar* monster) override;
    void monsterEscaped(MonsterChar* monster) override;
    virtual void tileSpecialObjectDestroyed(int state);
    virtual void itemControllerDestroyed(int state);
    // The hero touched a door cell (closed or open).
    virtual void doorTouched(ModelTile* tile);
    // Merchants with tag -1 take row x 1000 + column; every chest takes the
    // tag of its nearest merchant (see the .cpp for quests and levels above
    // 300); a merchant no chest took shares its nearest linked neighbour's.
    void linkMerchantsAndChests(std::vector<MonsterChar*>& merchants) override;

    // --- monsters ------------------------------------------------------------------------
    MonsterChar* createMonsterToTileImpl(GameLayer* layer, ModelTile* tile, int kind, int linkTag) override;
    std::list<MonsterChar*>& getMonsters() override;
    const std::list<MonsterChar*>& getMonsters() const;
    int getAmountOfMonstersAlive() override;
    int getAmountOfMonstersAlive(int kind) override;
    void removeMonsterFromListIfExists(MonsterChar* monster) override;
    MonsterChar* getAnyMonsterInTileOrNull(const ModelTile* tile, bool skipGhosts) override;
    bool isAnyMonsterInTile(const ModelTile* tile) override;

    // --- cells --------------------------------------------------------------------------------
    ModelTile* getTileWithStateOrNull(int state, int linkTag) override;
    ModelTile* getTileWithItemOrNull(int item) override;
    // Every matching cell throbs without end on the board.
    void highlightTilesWithState(int state);
    void highlightTilesWithItem(int item);
    // Puts the item on the cell `delay` match seconds from now.
    virtual void addItemToTileDelayed(ModelTile* tile, int item, float delay);
    const std::vector<DelayedTileItem>& getDelayedTileItems() const;
    // A switch-driven cell changed: true for this frame and the next.
    virtual void setSpikesEtcToggledThisFrame();
    bool isSpikesEtcToggledThisFrame() const override;
    std::vector<ItemController*>& getItemControllers() override;
    // Takes ownership of the device.
    void addItemController(ItemController* controller) override;
    // Every beam pylon among the devices fires again if its beam crosses the
    // cell.
    void updateLaserBeamsThatPointToTile(ModelTile* tile) override;

    // --- kicking, pushing, moving walls and slime ------------------------------------------------
    void checkIfPlayerTriesToKickBombs(float dt);
    // The bomb next to the cell the hero presses towards (left, right, up,
    // down for diagonals), with the kick direction; null when none.
    ModelTile* checkIfThereAreKickableNearbyBombsThatPlayerTriesToKick(PointInt cell, int direction,
                                                                      int& kickDirection);
    void checkIfPlayerTriesToPushWalls(float dt);
    // The block the hero presses against and, when it can move, the cell two
    // steps away; water straight ahead is reported instead of a block.
    ModelTile* checkIfThereArePushableNearbyTilesThatPlayerTriesToPush(PointInt cell, int direction,
                                                                      ModelTile*& target, ModelTile*& water);
    // Floor with no item, bomb, hero or monster.
    bool checkIfTileIsEmptyForPushingIntoThisTile(ModelTile* tile);
    void initMovingTilesCountdown();
    // 0 for level 70, 5 for 95, 8 for 98, 15 for the rest.
    int getPercentageOfTheMapToMoveForThisLevelReturnZeroForOff();
    void updateMovingTiles(float dt);
    void movingTilesEventCallback();
    void startRumblingRandomTiles();
    void moveRumblingTilesIfPossible();
    // Slime grows from the source cell into the target: whoever stands there
    // moves on, steps aside or takes a point of damage. False when someone
    // had nowhere to go.
    bool tryToPushSlimeToTile(ModelTile* target, ModelTile* source) override;

    // --- read by the HUD and tests ----------------------------------------------------------------
    int getMovingState() const;
    float getMovingCountdown() const;
    int getMovePercentage() const;
    const std::vector<ModelTile*>& getRumblingTiles() const;
    ModelTile* getPushRumbleTile() const;
    float getPushRumbleTime() const;
    float getDoorTime() const;
    GameModel* getGameModel() const;

private:
    // The hero's cell: its exact position plus 0.5, truncated.
    PointInt heroCell() const;
    void showDoorHint();
    void runMonsters(float dt);
    void runItemControllers(float dt);

    std::unique_ptr<SingleplayControllerVariables> v;
};
