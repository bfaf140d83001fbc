// The rules object of a single-player level as the monsters, their
// behaviours, the level devices and the cells call it. The campaign's rules
// object implements it; the match model hands it out through
// GameModel::getSingleplayRules.
//
// The rules object keeps the live monsters (engine nodes held by the board's
// map root; the list does not own them) and the level's devices (owned), and
// is told when a monster dies or leaves the level.
#pragma once

#include <list>
#include <vector>

class GameLayer;
class ItemController;
class ModelTile;
class MonsterChar;

class SingleplayRules {
public:
    virtual ~SingleplayRules() = default;

    // --- monsters ------------------------------------------------------------
    // Creates a monster of the kind on the cell (every monster of a level is
    // made here), adds it to the board's map root and to the live list, and
    // gives it; null when it could not be made.
    virtual MonsterChar* createMonsterToTileImpl(GameLayer* layer, ModelTile* tile, int kind, int linkTag) = 0;
    // The live monsters in creation order. Monsters created while the list is
    // walked are appended; entries stay valid until their monster leaves.
    virtual std::list<MonsterChar*>& getMonsters() = 0;
    virtual int getAmountOfMonstersAlive() = 0;
    virtual int getAmountOfMonstersAlive(int kind) = 0;
    // Unlinks the first entry that holds the monster; nothing else.
    virtual void removeMonsterFromListIfExists(MonsterChar* monster) = 0;
    // A monster started to die (once per monster).
    virtual void monsterDied(MonsterChar* monster) = 0;
    // A monster fades out and leaves the level alive (an escort reached the
    // door).
    virtual void monsterEscaped(MonsterChar* monster) = 0;

    // --- objectives ------------------------------------------------------------
    // Some objective of the type with remaining above 0 has the parameter, or
    // the parameter is negative.
    virtual bool hasObjectiveRemaining(int type, int parameter) = 0;

    // --- cells -------------------------------------------------------------------
    // The first cell, rows from the top and each row from the left, in the
    // state and (unless linkTag is -1) with that link tag; null when none.
    virtual ModelTile* getTileWithStateOrNull(int state, int linkTag) = 0;
    virtual ModelTile* getTileWithItemOrNull(int item) = 0;
    // The first live monster whose current cell is the cell; with skipGhosts
    // the ghost monsters (kind 11) are passed over.
    virtual MonsterChar* getAnyMonsterInTileOrNull(const ModelTile* tile, bool skipGhosts) = 0;
    virtual bool isAnyMonsterInTile(const ModelTile* tile) = 0;
    // A switch-driven cell (spikes, trapdoors) changed this frame or the last.
    virtual bool isSpikesEtcToggledThisFrame() const = 0;
    // Slime grows from the source cell into the target: whoever stands on
    // the target is moved on or aside, or hurt when there is nowhere to go.
    // False when someone was hurt: slime cannot go there.
    virtual bool tryToPushSlimeToTile(ModelTile* target, ModelTile* source) = 0;

    // --- devices -------------------------------------------------------------------
    virtual std::vector<ItemController*>& getItemControllers() = 0;
    // Takes ownership of the device.
    virtual void addItemController(ItemController* controller) = 0;
    // Every beam pylon whose beam line crosses the cell fires again from its
    // ends (a wall moved or burnt away, slime was pushed).
    virtual void updateLaserBeamsThatPointToTile(ModelTile* tile) = 0;
    // Ties the merchants created at the start to the merchant chests by link
    // tag.
    virtual void linkMerchantsAndChests(std::vector<MonsterChar*>& merchants) = 0;

    // --- objectives, continued ---------------------------------------------------------
    // The hero got an item (picked up or bought from a merchant); the
    // collect objectives count it. Nothing here.
    virtual void itemCollected(int item) {}

    // --- the hero's speeches ----------------------------------------------------------
    // Lines of the level's start speeches still to come (0 without them).
    virtual int getRemainingHeroSpeeches() { return 0; }
    // The debug switch of the speeches: the monsters then take the lines of
    // every level of the world (or quest).
    virtual bool areDebugSpeechesEnabled() { return false; }
};
