// The board view's pictures of one map cell, and the grid of them: the record
// the board-view interface (GameLayer::getTileSprite) gives the level devices
// and the board view fills.
//
// Every picture of a cell is placed relative to its floor sprite. The record
// holds its nodes through owning handles: a picture that fades out and
// removes itself from the board stays a valid object for as long as the
// record still names it, so the record never points at a deleted node.
#pragma once

#include <array>

#include "engine/MotionStreak.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "match/GameDefinitions.h"
#include "match/SapperMap.h"

class ModelTile;

struct TileSprite {
    // The state the object picture was made for.
    int cachedState = TILESTATE_NONE;
    engine::RefPtr<engine::Sprite> floor;
    // The cell's object (wall, block, device, water); null when none.
    engine::RefPtr<engine::Sprite> object;
    engine::RefPtr<engine::Sprite> bomb;
    // The red blinking copy of a closing wall in its last second.
    engine::RefPtr<engine::Sprite> warning;
    // The trail of a kicked bomb.
    engine::RefPtr<engine::MotionStreak> trail;
    // The blast sprite or particle made for the current burn.
    engine::RefPtr<engine::Node> blastPicture;
    bool redrawBlast = false;
    // The running special effect (smoke, stun, flying-TNT star, slime source).
    engine::RefPtr<engine::ParticleSystem> effect;
    engine::RefPtr<engine::Sprite> item;
    // The item the item sprite shows (0 when none).
    int itemShown = ITEM_EMPTY;
    // An item without a picture, logged once and then left undrawn.
    int unknownItem = ITEM_EMPTY;
    // Top, right, bottom and left fence pictures drawn by this cell.
    std::array<engine::RefPtr<engine::Sprite>, 4> fences;
    // Territory battles: the player id whose colour the floor was last
    // tinted to (0 none).
    int lastOwnerId = 0;
};

// A new record for the cell, with the cell's state cached.
TileSprite* createTileSprite(const ModelTile* cell);

// The records of a whole map, one per cell; deletes them with itself.
class SapperMapTileSprite : public SapperMapTemplate<TileSprite*> {
public:
    SapperMapTileSprite(unsigned int width, unsigned int height) : SapperMapTemplate<TileSprite*>(width, height) {}
    ~SapperMapTileSprite() override;
};
