// The walking character as far as the match model calls it. The characters
// of the board (players, bots, remote players, ghosts, monsters) derive from
// it and fill in movement, looks and effects; every operation here has a
// neutral default so the model runs without a board.
#pragma once

class GameModel;
class ModelTile;

class BaseChar {
public:
    virtual ~BaseChar() = default;

    // The shield effect is active.
    virtual bool isImmortal() const { return false; }
    // Changes health by the (negative) amount; ignored while immortal or
    // dead.
    virtual void takeDamage(float amount, int attackerId, int damageType, bool a, bool b, bool c) {}
    virtual void setImmortalHax(float seconds) {}
    virtual void setStunAnimation() {}
    // The cell the character last touched.
    virtual ModelTile* getPrevTouchedTileHax() const { return nullptr; }
    virtual void update_VORT_VERSION(float dt, bool flag) {}
    // While paused only the costume animations run.
    virtual void update_VORT_VERSION_COSTUMESONLY(float dt) {}
};
