// The root of the active map-cell devices of a single-player level: monster
// portals, slime sources, the challenge wave spawner and beam pylons. A
// device belongs to one cell of the board (the challenge spawner to none),
// keeps its own clock and acts on the board from the rules object's
// per-frame update; the rules object owns every device and deletes it with
// itself. The beam pylons of arcade maps are devices of the match model
// instead.
#pragma once

class GameLayer;
class GameModel;
class ModelTile;
class MonsterChar;
class SingleplayRules;

class ItemController {
public:
    ItemController() = default;
    virtual ~ItemController() = default;
    ItemController(const ItemController&) = delete;
    ItemController& operator=(const ItemController&) = delete;

    // Stores the model and the cell.
    virtual void init(GameModel* model, ModelTile* cell);
    // One frame of the device; nothing here.
    virtual void update_OverrideThis(float dt);
    virtual ModelTile* getModelTile() const { return mTile; }
    // The power source with the device's link tag was destroyed; nothing
    // here.
    virtual void powerOff(ModelTile* powerSource);
    virtual bool isPoweredOff() const { return mPoweredOff; }

    GameModel* getGameModel() const { return mModel; }

    // A monster just made by a device rises from the ground: the rise-up
    // animation, transparent and faded in over 0.3 s, one monster step and
    // one skeleton step of 0.05 s, and a puff of smoke over the cell.
    static void riseUpWithPuff(MonsterChar* monster, GameLayer* board, ModelTile* cell);

protected:
    SingleplayRules* getRules() const;
    float now() const;

    bool mPoweredOff = false;
    GameModel* mModel = nullptr;  // not owned
    ModelTile* mTile = nullptr;   // not owned
};
