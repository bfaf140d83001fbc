// Board view: the pictures of every cell and the per-frame pass that keeps
// them in line with the model (objects, bombs, kicked-bomb trails, items,
// blasts, special effects, territory colours, closing walls, fences), and
// the flights of thrown bombs and items.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "commonscreens/EffectPool.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "framework/Audio.h"
#include "framework/BendSprite.h"
#include "framework/RandomEngine.h"
#include "framework/VU.h"
#include "framework/VortLayout.h"
#include "match/GameModel.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/SapperMap.h"
#include "matchscreen/BoardPictures.h"
#include "matchscreen/GameLayerImpl.h"
#include "matchscreen/GameLayerVariables.h"
#include "matchscreen/TrapDoorSprite.h"
#include "monsters/FenceModel.h"
#include "wardrobe/Catalogue.h"

using engine::Vec2;

namespace {

// Each inner cell of the board has a record of the pictures drawn for it, and the code compares
// that record with the model cell to decide what to create, move or drop. initTileSprites builds
// the batches, floors and records and runs the comparing pass once; after that
// updateTileSpritesAccordingToModel steps the cells and sends those with something to show to
// updateTileModifications. A null pointer in a record means that nothing is drawn there, so a
// scene node and its pointer have to change together. The recreate and move methods edit the same
// records between passes, while flights of thrown bombs and items stay outside them. Depth follows
// the row, about row * 10 + 100, so lower rows cover upper ones.
constexpr int kSideDirections[4] = {JOYSTICK_UP, JOYSTICK_RIGHT, JOYSTICK_DOWN, JOYSTICK_LEFT};
constexpr int kChestGlowTag = 878788;

// Lift of bombs, items and blasts above the floor centre: 1.5 % of the window height, so 15 units
// in a window 1000 high.
float raise() { return WIN_HEIGHT * 0.015f; }

bool isOneOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// A bomb's fuse flame sits at the end of the fuse of each bomb picture.
Vec2 fuseOffset(int bombType) {
    // The offsets are in the bomb picture's own unscaled coordinates, because the flame becomes a
    // child of the bomb and shrinks along with it.
    switch (bombType) {
        case BOMBS::BOMB_TNT: return Vec2(128.f, 230.f);
        case BOMBS::BOMB_SMOKE: return Vec2(124.f, 250.f);
        case BOMBS::BOMB_FLYING_TNT: return Vec2(128.f, 240.f);
        default: return Vec2(54.f, 250.f);
    }
}

// The factor 5 undoes the bomb's own scale of RATEY * 0.2: 5 * 0.2 = 1, so the flame ends up at
// RATEY times the board's scale rate.
void addFuseFlame(engine::Sprite* bomb, int bombType) {
    engine::ParticleSystem* flame = EffectPool::getInstance()->initFireEffect(Vec2(0.f, 0.f));
    flame->setPosition(fuseOffset(bombType));
    flame->setScale(5.f);
    bomb->addChild(flame);
}

// Each folder has to offer the same piece names, since the result is joined with whatever
// laserPieceFile returns. Type 21 takes the default folder.
std::string laserFolder(int bombType) {
    switch (bombType) {
        case 22: return "misc/newlaser_yellow/";
        case 23: return "misc/newlaser_green/";
        case 26: case 27: return "misc/newlaser_red/";
        default: return "misc/newlaser/";
    }
}

// The piece numbers come from solveLaserExplosionSpriteAndRotation. Pieces 2 and 5 both fall
// through to the end picture and differ in the rotation given with them.
const char* laserPieceFile(int piece) {
    switch (piece) {
        case 0: return "explo_start.png";
        case 1: return "explo_middle.png";
        case 3: return "explo_corner.png";
        case 4: return "explo_three.png";
        default: return "explo_end.png";
    }
}

int laserParticleScheme(int bombType) {
    switch (bombType) {
        case 22: return 3;
        case 23: return 2;
        case 26: case 27: return 0;
        default: return 1;
    }
}

}  // namespace

// --- laser pieces --------------------------------------------------------------------------------

bool isLaserBombType(int bombType) { return isOneOf(bombType, {21, 22, 23, 26, 27}); }

// Cells lit by one blast may carry slightly different start times, so equality is loose: 1.00 and
// 1.03 count as the same blast, 1.00 and 1.10 do not.
bool propablySameExplosionTime(float a, float b) { return std::fabs(a - b) < 0.05f; }

// The bomb types of the two cells are not compared, so beams of different laser types join when
// they start together. The reference cell gives just its start time; a null cell, such as a
// neighbour off the map, counts as unlit.
bool laserOnTile(const ModelTile* cell, const ModelTile* reference) {
    return cell && reference && isLaserBombType(cell->mFireBombType) && cell->mFireTimeLeft > 0.01f &&
           propablySameExplosionTime(cell->mFireStartTime, reference->mFireStartTime);
}

// Turns the lit neighbours into a piece and a rotation, testing from the most connected shape to
// the least. At rotation 0 the straight piece runs left to right, the corner joins down and right,
// the three-way piece joins up, down and right, and the end piece joins left.
LaserPiece solveLaserExplosionSpriteAndRotation(bool U, bool D, bool L, bool R, bool UL, bool UR, bool DL, bool DR,
                                                bool pylonAboveOrBelow) {
    if (U && D && L && R) return {0, 0.f};
    // Up and down cannot both be lit inside this branch. A side arm counts as a junction when both
    // diagonals beside it are dark: with L, R and U lit and UL, UR dark the result is piece 4 at
    // -90. If UL is lit too, the cell above belongs to a parallel beam and the straight piece is
    // kept.
    if (L && R) {
        if (U && !D && !UL && !UR) return {4, -90.f};
        if (D && !U && !DL && !DR) return {4, 90.f};
        return {1, 0.f};
    }
    // The same rule turned by 90 degrees: the diagonals on the side of the arm decide between a
    // junction and a vertical straight piece.
    if (U && D) {
        if (L && !R && !UL && !DL) return {4, 180.f};
        if (R && !L && !UR && !DR) return {4, 0.f};
        return {1, 90.f};
    }
    // From here at most one of each opposite pair is lit. Corners must be tested before single
    // neighbours, otherwise U with R would stop at the test for R and be drawn as an end piece.
    if (U && R) return {3, -90.f};
    if (D && R) return {3, 0.f};
    if (D && L) return {3, 90.f};
    if (U && L) return {3, 180.f};
    if (R) return {2, 180.f};
    if (L) return {2, 0.f};
    if (D) return {2, -90.f};
    if (U) return {2, 90.f};
    // No side neighbour is lit, so there is nothing to join. A pylon above or below turns the lone
    // piece upright; without one it lies flat.
    if (pylonAboveOrBelow) return {5, 90.f};
    return {1, 0.f};
}

// --- free helpers of the cell pictures --------------------------------------------------------------

engine::Sprite* addFloorSprite(engine::SpriteBatchNode* batch, const Vec2& position, const Vec2& scale) {
    // The sprite is built from the batch's own texture, because a batch node can draw just
    // children that share its texture.
    auto* floor = engine::Sprite::createWithTexture(batch->getTexture());
    floor->setScale(scale.x, scale.y);
    floor->setPosition(position);
    batch->addChild(floor);
    return floor;
}

// Same as above for a texture that holds several floor squares: the rectangle, in pixels, picks
// one of them.
engine::Sprite* addFloorSprite(engine::SpriteBatchNode* batch, const engine::Rect& rect, const Vec2& position,
                               const Vec2& scale) {
    auto* floor = engine::Sprite::createWithTexture(batch->getTexture(), rect);
    floor->setScale(scale.x, scale.y);
    floor->setPosition(position);
    batch->addChild(floor);
    return floor;
}

// Draws the model's bomb and stores the node in the record, which is how later passes know that
// the cell's bomb already has a picture. The thud sounds on each call, so redrawing a bomb is
// audible as well.
void addBombSpriteToTile(GameLayerImpl* layer, TileSprite* record, ModelTile* cell, ModelBomb* bomb, int row) {
    if (!layer || !record || !cell || !bomb) return;
    Audio::playSoundS(SOUND_THUD_PAHVI);
    auto* sprite = engine::Sprite::create("levels/" + BOMBS::getBombSprite(bomb->mBombType));
    sprite->setAnchorPoint(Vec2(0.54f, 0.5f));
    sprite->setPosition(layer->getRaisedFloorPosition(record));
    const float scale = RATEY * 0.2f * layer->getScaleRateCausedByGameAreaSize();
    sprite->setScale(scale);
    // 101 puts the bomb one step in front of its row's walls at 100 and behind everything of the
    // next row, which starts at row * 10 + 110.
    layer->getMapRootNode()->addChild(sprite, row * 10 + 101);
    if (bomb->mBombType == BOMBS::BOMB_THROWN) BOMBS::addWingsToBomb(sprite, true, 255);
    if (bomb->mBombType != BOMBS::BOMB_STUN) addFuseFlame(sprite, bomb->mBombType);
    VU::throbbingAnim(sprite, 0.95f, 1.15f, 0.3f);
    // The shadow is a child with a negative order, so it is drawn beneath the bomb and throbs with
    // it. Its large scale makes up for the small scale of its parent.
    auto* shadow = engine::Sprite::create("misc/shadow.png");
    shadow->setScale(8.f, 6.f);
    shadow->setPosition(Vec2(sprite->getContentSize().width * 0.5f, sprite->getContentSize().height * 0.2f));
    sprite->addChild(shadow, -2);
    record->bomb = sprite;
}

// A sub-position of 0.5 is the cell centre, and the distance from it is counted in cell sizes:
// mSubX 0.75 moves the picture a quarter cell to the right. The y term is subtracted because model
// rows grow downwards while screen y grows upwards.
void updateKickBombPosInTile(GameLayerImpl* layer, TileSprite* record, ModelTile* cell) {
    if (!layer || !record || !record->bomb || !cell || !cell->mBomb) return;
    const Vec2 pitch = layer->getSingleTileSizeInScreenCoords();
    const Vec2 base = layer->getRaisedFloorPosition(record);
    record->bomb->setPosition(Vec2(base.x + (cell->mBomb->mSubX - 0.5f) * pitch.x,
                                   base.y - (cell->mBomb->mSubY - 0.5f) * pitch.y));
}

// --- set-up ---------------------------------------------------------------------------------------

Vec2 GameLayerImpl::getRaisedFloorPosition(const TileSprite* record) const {
    // The shared anchor point for whatever lies on a cell. Without a floor it answers (0, 0)
    // instead of failing, so the callers need no check of their own.
    if (!record || !record->floor) return Vec2(0.f, 0.f);
    return record->floor->getPosition() + Vec2(0.f, raise());
}

// Takes the board apart in the order cells, batches, loose floors, shared nodes. Pictures are
// detached while the records still point at them; after the grid is reset they could no longer be
// reached from here. Every pointer is tested, so the call also works before a first board exists.
void GameLayerImpl::removeTileSpritesFromBoard() {
    if (v->grid) {
        for (unsigned y = 0; y < v->grid->getHeight(); ++y)
            for (unsigned x = 0; x < v->grid->getWidth(); ++x) {
                TileSprite* r = v->grid->getTileOrNULL(x, y);
                if (!r) continue;
                for (engine::Node* node : {static_cast<engine::Node*>(r->object.get()), static_cast<engine::Node*>(r->bomb.get()),
                                           static_cast<engine::Node*>(r->warning.get()), static_cast<engine::Node*>(r->trail.get()),
                                           static_cast<engine::Node*>(r->item.get()), static_cast<engine::Node*>(r->floor.get())})
                    if (node) node->removeFromParent();
                for (auto& fence : r->fences)
                    if (fence) fence->removeFromParent();
            }
        // With no grid, updateTileSpritesAccordingToModel returns at once, so no pass runs until a
        // new one is built.
        v->grid.reset();
    }
    for (auto* list : {&v->objectBatches, &v->secondBatches, &v->beamBatches}) {
        for (auto& batch : *list)
            if (batch) batch->removeFromParent();
        list->clear();
    }
    for (auto& node : v->looseFloors)
        if (node) node->removeFromParent();
    v->looseFloors.clear();
    for (engine::Node* node : {static_cast<engine::Node*>(v->floorBatch.get()), v->waterNode.get(),
                               static_cast<engine::Node*>(v->waterEdgeBatch.get())})
        if (node) node->removeFromParent();
    v->floorBatch = nullptr;
    v->waterNode = nullptr;
    v->waterEdgeBatch = nullptr;
}

// Builds the whole board from the model's map. Without a map it returns before anything is
// removed, so a board already on screen stays. The steps depend on each other: batches and scales
// come before the cells that use them, and each cell's floor comes before its object and fences,
// which are placed relative to it.
void GameLayerImpl::initTileSprites() {
    if (!v->model) return;
    SapperMap* map = v->model->getMap_DontAssertIfNull();
    if (!map) {
        engine::log("GameLayer::initTileSprites without a map");
        return;
    }
    removeTileSpritesFromBoard();
    // This has to follow the removal, which empties the batch lists, and precede the cell loop,
    // because walls and bricks look up the batch of their row.
    initSpriteBatches();
    const int theme = v->model->getTileType();
    const int battleType = v->model->getBattleType();
    const int width = static_cast<int>(map->getWidth());
    const int height = static_cast<int>(map->getHeight());

    v->floorBatch = engine::SpriteBatchNode::create(ModelTile::getTileTexture(theme, 1, battleType, -1), width * height + 1);
    v->floorBatch->setPosition(Vec2(0.f, 0.f));
    v->floorBatch->setContentSize(getContentSize());
    v->mapRoot->addChild(v->floorBatch);
    v->waterNode = engine::Node::create();
    v->waterNode->setPosition(Vec2(0.f, 0.f));
    v->waterNode->setContentSize(getContentSize());
    v->mapRoot->addChild(v->waterNode);

    // Everything later placed on the board reads these scales, so they are set before the first
    // cell is made. Objects other than floors use objectScale where they should be 15 % larger
    // than a tile.
    v->tileScaleY = RATEY * 0.75f * v->scaleRate;
    v->tileScaleX = v->tileScaleY;
    v->objectScale = v->tileScaleX * 1.15f;
    const Vec2 tileScale(v->tileScaleX, v->tileScaleY);

    v->grid = std::make_unique<SapperMapTileSprite>(map->getWidth(), map->getHeight());
    engine::Texture2D* floorTexture = v->floorBatch->getTexture();
    // The floor texture is treated as a block of 64-pixel squares: 128 by 128 gives 2 by 2. The
    // lower bound of 1 covers a missing or small texture and keeps the remainders below from
    // dividing by zero.
    const int nx = std::max(1, floorTexture ? floorTexture->getPixelsWide() / 64 : 1);
    const int ny = std::max(1, floorTexture ? floorTexture->getPixelsHigh() / 64 : 1);

    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            ModelTile* cell = map->getTileOrNULL(static_cast<unsigned>(j), static_cast<unsigned>(i));
            if (!cell) continue;
            TileSprite* record = createTileSprite(cell);
            v->grid->setTile(static_cast<unsigned>(j), static_cast<unsigned>(i), record);
            const Vec2 p = convertTileCoordinatesToScreenCoordinates(Vec2(static_cast<float>(j), static_cast<float>(i)));
            const int state = cell->getTileState();

            engine::Sprite* floor = nullptr;
            // These floors have pictures of their own and so cannot be children of the floor
            // batch. They hang directly on the map root and are kept in looseFloors as well, so
            // that tearing down the board finds them.
            if (state == TILESTATE_LAVA || (state == TILESTATE_MONSTER_PORTAL && theme == 13)) {
                std::string picture = "tiles/sp/robot_monsterportal_new.png";
                if (state == TILESTATE_LAVA) {
                    const int cx = j % nx, cy = i % ny;
                    // In a 2 by 2 block, squares (1, 0) and (0, 1) take the second lava picture
                    // and the other two the first, which gives a checkerboard. A floor texture of
                    // one square uses the first picture throughout.
                    const bool checker = (nx > 1 || ny > 1) && ((cx == 1 && cy == 0) || (cx == 0 && cy == 1));
                    picture = ModelTile::getLavaEdgesTex(theme, checker ? 1 : 0);
                }
                floor = engine::Sprite::create(picture);
                floor->setScale(tileScale.x, tileScale.y);
                floor->setPosition(p);
                v->mapRoot->addChild(floor, 0);
                v->looseFloors.emplace_back(floor);
            } else if (nx == 1 && ny == 1) {
                floor = addFloorSprite(v->floorBatch.get(), p, tileScale);
            } else {
                // Repeats the block across the board. With 2 by 2 squares, column 3 and row 2 take
                // the square starting at x = 64, y = 0.
                const engine::Rect square(static_cast<float>((j % nx) * 64), static_cast<float>((i % ny) * 64), 64.f, 64.f);
                floor = addFloorSprite(v->floorBatch.get(), square, p, tileScale);
            }
            if (battleType == BATTLETYPE_TERRITORY) floor->setColor(engine::Color3B(149, 117, 77));
            record->floor = floor;

            if (state == TILESTATE_WATER) {
                // Water is made here and kept as the cell's object; addObjectSpriteToTile returns
                // early for water. If no sprite can be created, the record's object stays empty.
                BendSprite* water = BendSprite::create(ModelTile::getTileTexture(theme, TILESTATE_WATER, battleType, -1), false);
                if (water) {
                    water->setScale(tileScale.x, tileScale.y);
                    water->setPosition(p);
                    v->waterNode->addChild(water);
                    record->object = water;
                }
            } else if (cell->hasObjectTexture()) {
                // At set-up a trapdoor gets a plain picture. It becomes a TrapDoorSprite when its
                // state changes later, through updateObjectSprite.
                addObjectSpriteToTile(cell, record, true);
            }
            addFencesToTile(cell, record);
        }
    }
    createWaterEdges();
    // Runs the pass once so that bombs and items already on the map show before the first real
    // frame. It also steps each inner model cell by 0.01 seconds.
    updateTileSpritesAccordingToModel(0.01f);
}

// --- objects ----------------------------------------------------------------------------------------

void GameLayerImpl::addObjectSpriteToTile(ModelTile* cell, TileSprite* record, bool trapdoorsAsPlainSprites) {
    // Chooses how the picture is made: from the row's wall batch, from its brick batch, as a
    // trapdoor, or as a sprite of its own. It is then placed and decorated the same way in each
    // case. The record's object has to be empty on entry, which updateObjectSprite ensures by
    // letting go of the old picture first.
    if (!cell || !record || !v->model) return;
    const int state = cell->getTileState();
    if (state == TILESTATE_WATER) return;
    if (record->object) {
        ENGINE_ASSERT(false, "TRYING TO ADD OBJECTSPRITE BUT ONE ALREADY EXISTING");
        // The old picture would stay on the board with nothing pointing at it.
        record->object->removeFromParent();
        record->object = nullptr;
    }
    const int row = cell->getRow();
    const int theme = v->model->getTileType();
    const int battleType = v->model->getBattleType();
    // A row with no batch falls through to a sprite of its own instead of indexing past the list.
    // The brick branch relies on the same test, so secondBatches must be as long as objectBatches.
    const bool rowBatches = row >= 0 && static_cast<size_t>(row) < v->objectBatches.size();

    engine::Sprite* object = nullptr;
    // Walls with a linked tag above 79999 leave the batch and use the picture named by the cell
    // itself.
    if (state == TILESTATE_WALL && rowBatches && cell->getLinkedTag() <= 79999) {
        engine::SpriteBatchNode* batch = v->objectBatches[static_cast<size_t>(row)].get();
        engine::Texture2D* sheet = batch->getTexture();
        const float w = static_cast<float>(sheet ? sheet->getPixelsWide() : 64);
        const float h = static_cast<float>(sheet ? sheet->getPixelsHigh() : 64);
        // A sheet at least 128 pixels wide shows its second 64-pixel column; a narrower one is
        // used whole.
        object = w < 128.f ? engine::Sprite::createWithTexture(sheet)
                           : engine::Sprite::createWithTexture(sheet, engine::Rect(64.f, 0.f, 64.f, h));
        batch->addChild(object, row * 10 + 100);
    } else if (state == TILESTATE_BRICK && rowBatches) {
        engine::SpriteBatchNode* batch = v->secondBatches[static_cast<size_t>(row)].get();
        engine::Texture2D* texture = batch->getTexture();
        // The number of brick variants side by side in the sheet. A sheet 256 pixels wide gives 4,
        // and variant 2 then starts at x = 128. Below 2 the whole texture is used, which also
        // covers a sheet narrower than 64.
        const int n = texture ? texture->getPixelsWide() / 64 : 1;
        const float h = static_cast<float>(texture ? texture->getPixelsHigh() : 64);
        if (n < 2) {
            object = engine::Sprite::createWithTexture(texture);
        } else {
            const int k = RandomEngine::randomInt(0, n - 1);
            object = engine::Sprite::createWithTexture(texture, engine::Rect(static_cast<float>(k * 64), 0.f, 64.f, h));
        }
        object->setFlippedX(RandomEngine::randomBool());
        batch->addChild(object, row * 10 + 101);
    } else if ((state == TILESTATE_TRAPDOOR_CLOSED || state == TILESTATE_TRAPDOOR_OPEN) && !trapdoorsAsPlainSprites) {
        object = TrapDoorSprite::create(cell, v->model->getGameType(), battleType);
    } else {
        object = engine::Sprite::create(cell->getTileTexture(theme, battleType));
        // An open door is mirrored when its left side is blocked and its right side can be walked
        // through. With both sides open, both blocked or one missing, the picture stays as it is.
        if (state == TILESTATE_DOOR_OPEN) {
            const ModelTile* left = cell->getLeftTileOrNull(v->model);
            const ModelTile* right = cell->getRightTileOrNull(v->model);
            if (left && right && !left->isPassableByWalking(JOYSTICK_NONE) && right->isPassableByWalking(JOYSTICK_NONE))
                object->setFlippedX(true);
        }
    }
    record->object = object;
    // Wall and brick sprites already have their batch as parent, so this call just scales and
    // places them; the others are also added to the map root here.
    setTileObjectSpritePosScale_AndAddToMap(object, record->floor.get(), cell, row, 0, false);

    addObjectDecorations(cell, record, row);
}

// Upright objects and ground objects are placed differently, and the cell's current state decides
// which it is. The standing flag forces the upright way for a picture whose state the model does
// not have yet, as with closing walls. Without a floor, the position is worked out from the cell's
// column and the given row.
void GameLayerImpl::setTileObjectSpritePosScale_AndAddToMap(engine::Sprite* object, engine::Sprite* floor,
                                                             ModelTile* cell, int row, int zExtra, bool standing) {
    if (!object || !cell) return;
    const Vec2 floorPos = floor ? floor->getPosition() : convertTileCoordinatesToScreenCoordinates(
                                                              Vec2(static_cast<float>(cell->getColumn()),
                                                                   static_cast<float>(row)));
    const float floorScaleY = floor ? floor->getScaleY() : v->tileScaleY;
    const float floorHeight = floor ? floor->getContentSize().height : 64.f;
    const float h = object->getContentSize().height;
    object->setScaleX(v->tileScaleX);
    if (standing || !cell->isObjectTileAGroundTile()) {
        // A tall picture stands on the lower edge of its floor and rises behind the cell above. At
        // scale 1 an 89-pixel wall on a 64-pixel floor starts 32 below the centre and ends 57
        // above it, so it reaches 25 into the next cell.
        if (h > 64.f) {
            object->setScaleY(v->tileScaleY);
            object->setAnchorPoint(Vec2(0.5f, 0.f));
            object->setPosition(Vec2(floorPos.x, floorPos.y - floorScaleY * floorHeight / 2.f));
        } else if (cell->getTileState() == TILESTATE_MERCHANT_CHEST) {
            // The lift uses the vertical scale the sprite has before the next line changes it. For
            // a fresh sprite that is 1, so a picture 64 high is raised by 6.4; swapping the two
            // lines would change the height.
            object->setPosition(Vec2(floorPos.x, floorPos.y + h * object->getScaleY() * 0.1f));
            object->setScaleY(v->tileScaleY);
            engine::Sprite* glow = BoardPictures::addPicture(object, "singleplay/chest_highlight.png", Vec2(0.5f, 0.5f),
                                                             Vec2(0.5f, 0.5f), engine::Size(1.f, 1.f), 100, true);
            // The tag lets the glow be found among the chest picture's children.
            glow->setTag(kChestGlowTag);
            VU::throbbingOpacity(glow, 0, 100, 1.2f);
            VU::throbbingAnim(glow, 1.f, 1.02f, 1.2f);
        } else {
            object->setPosition(Vec2(floorPos.x, floorPos.y + h * object->getScaleY() * 0.1f));
            object->setScaleY(v->tileScaleY * 1.3f);
        }
    } else {
        object->setScaleY(v->tileScaleY);
        object->setPosition(floorPos);
        if (cell->getTileState() == TILESTATE_LOOT_CRATE)
            object->setPosition(Vec2(floorPos.x, floorPos.y + h * object->getScaleY() * 0.2f));
    }
    // A node can have just one parent, so sprites that already sit in a batch are left there.
    if (!object->getParent()) {
        // Destroyable objects are drawn one step in front of fixed ones in the same row: in row 3
        // that is 131 against 130.
        const bool raised = cell->isDestroyable() || cell->getTileState() == TILESTATE_UNDESTRUCTIBLE_BOX;
        v->mapRoot->addChild(object, row * 10 + 100 + zExtra + (raised ? 1 : 0));
    }
}

// Replaces the object after a state change. The cached state is updated first, so the next pass
// sees no difference and the change is handled once.
void GameLayerImpl::updateObjectSprite(ModelTile* cell, TileSprite* record, int row) {
    if (!cell || !record) return;
    const int oldState = record->cachedState;
    record->cachedState = cell->getTileState();
    // The old picture is still a child of the scene and removes itself after fading for 0.3
    // seconds. The record lets go of it at once, because addObjectSpriteToTile below expects an
    // empty slot.
    if (record->object) {
        record->object->runAction(engine::Sequence::create(engine::FadeOut::create(0.3f), engine::RemoveSelf::create()));
        record->object = nullptr;
    }
    // The state that was left decides on the collapse, whatever the new state is, so a brick
    // crumbles even if something else takes its place.
    if (isOneOf(oldState, {TILESTATE_BRICK, TILESTATE_SLIME, TILESTATE_MONSTER_BOX})) {
        addBrickCollapseEffect(record, row, raise());
        playCollapseSound();
    }
    if (cell->hasObjectTexture()) addObjectSpriteToTile(cell, record, false);
}

void GameLayerImpl::updateObjectSprite(ModelTile* cell) {
    if (!cell) return;
    TileSprite* record = getTileSprite(cell->getColumn(), cell->getRow());
    if (record) updateObjectSprite(cell, record, cell->getRow());
}

// Hides just the object; the floor, bomb, item and fences of the cell keep their own visibility.
void GameLayerImpl::setTileVisible(TileSprite* record, bool visible) {
    if (record && record->object) record->object->setVisible(visible);
}

// Allows two collapse sounds per model frame, so a blast that breaks ten bricks at once plays two.
// The count starts again as soon as the frame number differs from the stored one.
void GameLayerImpl::playCollapseSound() {
    const long frame = v->model ? v->model->getFrameNumber() : 0;
    if (frame != v->collapseFrame) {
        v->collapseFrame = frame;
        v->collapseSounds = 0;
    }
    if (v->collapseSounds >= 2) return;
    ++v->collapseSounds;
    Audio::playSoundS(SOUND_FIREWORK2);
}

// The burst is placed from the floor, not from the object, since the object may already be fading
// or gone. The lift is left to the caller.
void GameLayerImpl::addBrickCollapseEffect(const TileSprite* record, int row, float lift) {
    if (!record || !record->floor) return;
    engine::ParticleSystem* burst = EffectPool::getInstance()->initBrickCollapseEffect(Vec2(0.f, 0.f), v->scaleRate);
    burst->setPosition(record->floor->getPosition() + Vec2(0.f, lift));
    v->mapRoot->addChild(burst, row * 10 + 101);
}

// --- items ------------------------------------------------------------------------------------------

void GameLayerImpl::addItemSpriteToTile(ModelTile* cell, TileSprite* record, int row) {
    if (!cell || !record || !v->model) return;
    const int item = cell->getTileItem();
    // An empty name means that the item has no picture. The item is then noted in unknownItem, and
    // step 4 of the pass skips it; without that note the two messages would be logged again every
    // frame.
    const std::string picture = getSpriteForTileItem(item);
    if (picture.empty()) {
        engine::log("MAP HAD UNKNOWN TILE ITEM. Make sure you clear any temporary tileitems used in map generation "
                    "before initing map.");
        engine::log("Unknown item %d, theme %d, cell (%d, %d), map layout %d", item, v->model->getTileType(),
                    cell->getColumn(), cell->getRow(), v->model->getMapType_FOR_DEBUG());
        // The cell keeps its item: every device must keep the same map, so
        // the board only leaves it undrawn.
        record->unknownItem = item;
        return;
    }
    auto* sprite = engine::Sprite::create(picture);
    sprite->setPosition(getRaisedFloorPosition(record));
    sprite->setScale(RATEY * 0.4f * v->scaleRate);
    v->mapRoot->addChild(sprite, row * 10 + 101);
    // This relies on the coin items having consecutive codes from ITEM_COINS10 to ITEM_COINS30.
    // Coins get a shadow placed higher and, unlike other items, do not throb.
    const bool coins = item >= ITEM_COINS10 && item <= ITEM_COINS30;
    if (item == ITEM_KEY)
        BoardPictures::addPicture(sprite, "misc/shadow.png", Vec2(0.5f, 0.25f), Vec2(0.5f, 0.5f), engine::Size(1.1f, 1.1f), -1,
                                  false);
    else if (coins)
        BoardPictures::addPicture(sprite, "misc/shadow.png", Vec2(0.5f, 0.45f), Vec2(0.5f, 0.5f), engine::Size(1.f, 1.f), -1,
                                  false);
    else
        BoardPictures::addPicture(sprite, "misc/shadow_square.png", Vec2(0.5f, 0.25f), Vec2(0.5f, 0.5f),
                                  engine::Size(1.2f, 1.2f), -1, false);
    if (!coins) VU::throbbingAnim(sprite, 0.95f, 1.05f, 0.3f);
    record->item = sprite;
    // Remembering which item is drawn lets the pass notice when a different one lies in the cell,
    // which the picture alone would not tell.
    record->itemShown = item;
}

// Drops the picture and both notes about the item, then draws whatever the model holds now. Unlike
// the pass, it does not ask whether fire can pass the cell, so it also shows an item the pass
// would still keep hidden.
void GameLayerImpl::recreateItemSpriteForTile(int column, int row) {
    TileSprite* record = getTileSprite(column, row);
    if (!record || !v->model) return;
    if (record->item) record->item->removeFromParent();
    record->item = nullptr;
    record->itemShown = ITEM_EMPTY;
    record->unknownItem = ITEM_EMPTY;
    ModelTile* cell = v->model->getTileForCoordinatesOrNULL(column, row);
    if (cell && cell->getTileItem() != ITEM_EMPTY) addItemSpriteToTile(cell, record, row);
}

// --- fences -----------------------------------------------------------------------------------------

void GameLayerImpl::addFencesToTile(ModelTile* cell, TileSprite* record) {
    // Slot i of the record's fences belongs to entry i of kSideDirections, and updateFences relies
    // on the same order. A filled slot is skipped, so calling this again adds no second picture.
    if (!cell || !record || !record->floor || !v->model) return;
    const int row = cell->getRow();
    const Vec2 pitch = v->cellPitch;
    // Offsets from the floor centre in cell sizes, for a sprite anchored at its bottom. The upper
    // fence stands on the top edge; the side fences start at the lower corners and run upwards
    // along the cell.
    const Vec2 offsets[4] = {{0.f, 0.5f}, {0.5f, -0.5f}, {0.f, -0.5f}, {-0.5f, -0.5f}};
    for (int i = 0; i < 4; ++i) {
        const FenceModel* fence = cell->getFenceForDirectionOrNull(kSideDirections[i]);
        // Both cells hold a fence; the cell on whose side it was made draws it.
        if (!fence || fence->getFenceDirection() != kSideDirections[i] || record->fences[static_cast<size_t>(i)]) continue;
        const bool side = i == 1 || i == 3;
        auto* sprite = engine::Sprite::create(ModelTile::getFenceSprite(v->model->getTileType(), fence->getFenceType(), side));
        sprite->setAnchorPoint(Vec2(0.5f, 0.f));
        sprite->setPosition(record->floor->getPosition() + Vec2(offsets[i].x * pitch.x, offsets[i].y * pitch.y));
        sprite->setScale(RATEY * 0.4f * v->scaleRate * (side ? 1.5f : 1.f));
        // The upper fence, at 100, lies behind the bombs and items of its row at 101; the other
        // three, at 102, lie in front of them.
        v->mapRoot->addChild(sprite, i == 0 ? row * 10 + 100 : row * 10 + 102);
        record->fences[static_cast<size_t>(i)] = sprite;
    }
}

// Removes pictures but adds none. Its arguments are not tested for null, as
// updateTileModifications has done so already.
void GameLayerImpl::updateFences(ModelTile* cell, TileSprite* record) {
    const auto& f = record->fences;
    if (!f[0] && !f[1] && !f[2] && !f[3]) return;
    for (int i = 0; i < 4; ++i) {
        auto& sprite = record->fences[static_cast<size_t>(i)];
        if (!sprite) continue;
        const FenceModel* fence = cell->getFenceForDirectionOrNull(kSideDirections[i]);
        if (fence && fence->getFenceDirection() == kSideDirections[i]) continue;
        // The fence is gone (a blast burnt it): so is its picture.
        sprite->removeFromParent();
        sprite = nullptr;
    }
}

// --- the per-frame pass -------------------------------------------------------------------------------

namespace {

// True for a cell whose pictures need no change this frame: its object
// matches its state, and it has no bomb, trail, item, blast, effect, closing
// wall or fence, neither in the model nor among its pictures. Every step of
// updateTileModifications leaves such a cell as it is (territory tints
// aside, which the caller checks). Most cells are idle most frames, so the
// fields are combined bitwise rather than tested one branch at a time.
bool nothingToShow(const ModelTile* cell, const TileSprite* record) {
    // A timer of zero or below counts as idle, which includes the -1 a closing wall leaves when it
    // has finished. A new timed feature in updateTileModifications needs its test here too, or its
    // cells would be skipped.
    const int cellIdle = int(cell->getTileState() == record->cachedState) & int(!cell->mBomb) &
                         int(cell->getTileItem() == ITEM_EMPTY) & int(!(cell->mFireTimeLeft > 0.f)) &
                         int(!(cell->mEffectTimeLeft > 0.f)) & int(!(cell->mClosingWallTime > 0.f));
    if (!cellIdle) return false;
    // Joining the pointer bits with OR gives zero when each of the pictures is null. A leftover
    // picture thus keeps the cell in the pass until the step that owns it has let it go.
    auto held = [](const auto& picture) { return reinterpret_cast<std::uintptr_t>(picture.get()); };
    const std::uintptr_t pictures = held(record->bomb) | held(record->trail) | held(record->item) |
                                    held(record->blastPicture) | held(record->effect) | held(record->fences[0]) |
                                    held(record->fences[1]) | held(record->fences[2]) | held(record->fences[3]);
    // A cell whose unknown item has gone must still reach step 4 once, where the note is cleared.
    return pictures == 0 && record->unknownItem == ITEM_EMPTY;
}

}  // namespace

// Visits the inner cells and leaves out the outer ring: a 15 by 13 map gives columns 1 to 13 and
// rows 1 to 11, 143 cells. It both steps the model cells and draws them, so if it is not called
// the cells do not advance through it either.
void GameLayerImpl::updateTileSpritesAccordingToModel(float dt) {
    if (!v->model || !v->grid) return;
    SapperMap* map = v->model->getMap_DontAssertIfNull();
    if (!map) return;
    const int width = static_cast<int>(map->getWidth());
    const int height = static_cast<int>(map->getHeight());
    const bool culling =
        v->model->getGameMode() == GAMEMODE_SINGLEPLAYER && width > 13 && getHudZoomState() == 0;
    const float centreX = getContentSize().width - v->mapRoot->getPositionX();
    // Half the window plus one and a half cells, times the zoom. With cells 60 wide, a window of
    // 900 and zoom 1 this is 540, which is 90 beyond the half window of 450.
    const float halfWidth = (v->cellPitch.x * 3.f + WIN_WIDTH) * v->zoomLevel * 0.5f;

    const bool reversi = v->model->isReversiBattle();
    // The records' grid has the map's size (both are made from the map);
    // rows are taken once per row.
    const bool sameSize = static_cast<int>(v->grid->getWidth()) == width &&
                          static_cast<int>(v->grid->getHeight()) == height;
    for (int r = 1; r < height - 1; ++r) {
        // Taking the row pointer once saves a bounds check per cell. The records are read this way
        // just when both grids have the same size; otherwise the checked lookup returns null for a
        // cell outside.
        ModelTile* const* cells = map->getGameArenaHAX()[r];
        TileSprite* const* records = sameSize ? v->grid->getGameArenaHAX()[r] : nullptr;
        for (int c = 1; c < width - 1; ++c) {
            ModelTile* cell = cells[c];
            TileSprite* record =
                records ? records[c] : v->grid->getTileOrNULL(static_cast<unsigned>(c), static_cast<unsigned>(r));
            if (!cell || !record) {
                // One missing cell must not freeze the rest of the board.
                if (!v->missingCellLogged) {
                    // The flag limits the message to one, since the same gap would otherwise be
                    // reported every frame.
                    v->missingCellLogged = true;
                    engine::log("GameLayer: no cell or record at (%d, %d); skipped", c, r);
                }
                continue;
            }
            // The model cell is stepped before its pictures are compared, so a change made by this
            // step shows in the same frame. The call must stay above the idle test, because idle
            // cells need their step too.
            cell->updateTile(v->model, dt);
            // In a territory battle no cell is skipped here, because a change of owner shows just
            // in the floor's colour, which the idle test does not look at.
            if (!reversi && nothingToShow(cell, record)) continue;
            updateTileModifications(cell, record, r);
            if (culling && record->object)
                setTileVisible(record, std::fabs(record->object->getPositionX() - centreX) <= halfWidth);
        }
    }
}

// Brings one cell's pictures in line with the model, and does nothing where they already match.
// The order counts: the object settles before the rest, and the bomb is moved before its trail
// copies the position.
void GameLayerImpl::updateTileModifications(ModelTile* cell, TileSprite* record, int row) {
    if (!cell || !record || !v->model) return;
    // 1. The object follows the state.
    if (cell->getTileState() != record->cachedState) updateObjectSprite(cell, record, row);

    // 2. The bomb.
    if (cell->mBomb) {
        // A bomb that already has a picture is touched just while it slides. Changing its type or
        // stopping it between cells therefore needs recreateBombSpriteForTile or
        // putBombSpriteOnTileCentre.
        if (!record->bomb) addBombSpriteToTile(this, record, cell, cell->mBomb, row);
        else if (cell->mBomb->mSliding) updateKickBombPosInTile(this, record, cell);
    } else if (record->bomb) {
        // A bomb that has left the model is taken to have gone off, hence the sound. A kicked bomb
        // escapes this because moveBombSpriteFromTileToAnother empties the old record before the
        // pass comes by.
        record->bomb->removeFromParent();
        record->bomb = nullptr;
        Audio::playSoundS(SOUND_DYNAMITE);
    }

    // 3. The kicked bomb's trail.
    if (record->trail) {
        if (record->bomb && cell->mBomb && cell->mBomb->mSliding) {
            record->trail->setPosition(record->bomb->getPosition());
        } else {
            // The trail stays for 0.3 seconds after the slide ends, longer than the 0.2 seconds
            // its points take to fade, so it dies out instead of vanishing.
            record->trail->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::RemoveSelf::create()));
            record->trail = nullptr;
        }
    }

    // 4. The item.
    const int item = cell->getTileItem();
    const int state = cell->getTileState();
    // Asked only where an item picture may come or go.
    auto firePasses = [cell] { return cell->isPassableByFire(JOYSTICK_NONE); };
    if (record->unknownItem != ITEM_EMPTY && item != record->unknownItem) record->unknownItem = ITEM_EMPTY;
    // Clearing the picture lets the next test draw the new item in the same pass.
    if (record->item && item != ITEM_EMPTY && item != record->itemShown) {
        // Another item lies there now (taken and replaced in one frame).
        record->item->removeFromParent();
        record->item = nullptr;
    }
    // An item inside a brick stays hidden as long as fire cannot pass the cell. It appears once
    // the brick is being destroyed or gone; in slime it shows straight away.
    if (!record->item && item != ITEM_EMPTY && item != record->unknownItem &&
        (firePasses() || state == TILESTATE_DESTROYING || state == TILESTATE_SLIME)) {
        addItemSpriteToTile(cell, record, row);
    } else if (record->item && item == ITEM_EMPTY && firePasses()) {
        record->item->runAction(engine::Sequence::create(engine::FadeOut::create(0.1f), engine::RemoveSelf::create()));
        record->item = nullptr;
        record->itemShown = ITEM_EMPTY;
    }

    // 5. The blast.
    if (cell->mFireTimeLeft > 0.f) {
        // Either the model or setShouldRecreateExplosionForTile can ask for a new picture. Both
        // flags are cleared, so a blast is built once and not again on each frame it burns.
        if (cell->mRedrawExplosion || record->redrawBlast) {
            cell->mRedrawExplosion = false;
            record->redrawBlast = false;
            makeBlastPicture(cell, record, row);
        }
    } else if (record->blastPicture) {
        // Just the reference is dropped. Beam and flame pictures end through their own timed
        // actions, which may run longer or shorter than the fire in the model.
        record->blastPicture = nullptr;
    }

    // 6. The special effect.
    if (cell->mEffectTimeLeft > 0.f) {
        // A running effect is not replaced, so a second effect that starts before the first has
        // run out gets no picture of its own.
        if (!record->effect) addSpecialEffect(cell, record, row);
    } else if (record->effect) {
        record->effect = nullptr;
    }

    // 7. Territory colours.
    if (v->model->isReversiBattle()) updateTerritoryTint(cell, record);

    // 8. The closing wall.
    if (cell->mClosingWallTime > 0.f) updateClosingWall(cell, record, row);

    updateFences(cell, record);
}

// Draws one of three kinds of blast: a jointed laser piece, a shine effect, or an animated flame.
// It runs once for each burning cell, so a long blast calls it many times in one frame and each
// call adds nodes of its own.
void GameLayerImpl::makeBlastPicture(ModelTile* cell, TileSprite* record, int row) {
    const int k = cell->mFireBombType;
    // Types 10, 11 and 29 go to 102, level with the front fences; the others stay at 101.
    const int z = row * 10 + 100 + (isOneOf(k, {10, 11, 29}) ? 2 : 1);
    const Vec2 at = getRaisedFloorPosition(record);
    const float fps = getScreenAverageFps();

    if (isLaserBombType(k)) {
        auto neighbour = [&](int dx, int dy) {
            return v->model->getTileForCoordinatesOrNULL(cell->getColumn() + dx, cell->getRow() + dy);
        };
        auto on = [&](int dx, int dy) { return laserOnTile(neighbour(dx, dy), cell); };
        auto pylon = [&](int dy) {
            const ModelTile* n = neighbour(0, dy);
            return n && n->getTileState() == TILESTATE_BEAM_PYLON;
        };
        // Row -1 is up, as model rows grow downwards. The neighbours should hold their fire data
        // already, or the piece is chosen too early; asking for a redraw corrects it.
        const LaserPiece piece = solveLaserExplosionSpriteAndRotation(on(0, -1), on(0, 1), on(-1, 0), on(1, 0), on(-1, -1),
                                                                      on(1, -1), on(-1, 1), on(1, 1), pylon(-1) || pylon(1));
        auto* sprite = engine::Sprite::create(laserFolder(k) + laserPieceFile(piece.piece));
        // The piece takes the scale of the floor, so that the beams of adjacent cells meet at the
        // edges.
        if (record->floor) sprite->setScale(record->floor->getScaleX(), record->floor->getScaleY());
        sprite->setRotation(piece.rotation);
        sprite->setPosition(at);
        std::vector<engine::FiniteTimeAction*> steps;
        if (k == 27) {
            // Blinks of 0.1 seconds fill the time before the final fade of 0.3. With 1.05 seconds
            // left, 0.75 / 0.1 gives 7 blinks, so blinking and fading end after 1.0. Under 0.4
            // seconds there are none, and the repeat is left out.
            const int blinks = std::max(0, static_cast<int>((cell->mFireTimeLeft - 0.3f) / 0.1f));
            if (blinks > 0)
                steps.push_back(engine::Repeat::create(
                    engine::Sequence::create(engine::FadeTo::create(0.05f, 220), engine::FadeTo::create(0.05f, 255)),
                    static_cast<unsigned>(blinks)));
            steps.push_back(engine::FadeOut::create(0.3f));
        } else {
            // Other lasers fade in a fixed 0.45 seconds, however long the fire lasts in the model.
            steps.push_back(engine::DelayTime::create(0.1f));
            steps.push_back(engine::FadeOut::create(0.35f));
        }
        steps.push_back(engine::DelayTime::create(0.5f));
        steps.push_back(engine::RemoveSelf::create());
        sprite->runAction(engine::Sequence::create(steps));
        // The extra particles are added just at a high frame rate, since a long beam needs one
        // system per cell. The scorch marks below have a lower limit of 50.
        if (fps > 58.f) {
            engine::ParticleSystem* glow = EffectPool::getInstance()->initLaserEffect(Vec2(0.f, 0.f), 0.95f, laserParticleScheme(k));
            glow->setPosition(Vec2(32.f, 32.f));
            sprite->addChild(glow, -1);
        }
        v->mapRoot->addChild(sprite, z);
        record->blastPicture = sprite;
    } else if (k == 29) {
        engine::ParticleSystem* shine = EffectPool::getInstance()->initShineExplosionEffect(Vec2(0.f, 0.f), v->scaleRate);
        shine->setPosition(at);
        // The pool may hand out a system that is already on the board, and adding a node that has
        // a parent is an error.
        if (shine->getParent() == v->mapRoot.get()) engine::log("wot, explo already had this as parent, should not happen?");
        else v->mapRoot->addChild(shine, z);
        record->blastPicture = shine;
    } else {
        // The frame name, the sheet and the animation index must stay in step: 33 uses frost and
        // index 1, 34 red and index 2, the rest the ordinary fire and index 0. A frame from
        // another sheet could not be drawn by this batch.
        const char* frame = k == 33 ? "fxp_01.png" : (k == 34 ? "rxp_01.png" : "exp_01.png");
        const char* sheet = k == 33 ? "misc/explosionred4/explosion_frost.png"
                                    : (k == 34 ? "misc/explosionred4/explosion_red.png" : "misc/explosionred4/explosion.png");
        const int animation = k == 33 ? 1 : (k == 34 ? 2 : 0);
        auto* batch = engine::SpriteBatchNode::create(sheet, 29);
        v->mapRoot->addChild(batch, z);
        auto* sprite = engine::Sprite::createWithSpriteFrameName(frame);
        batch->addChild(sprite);
        // Type 28 has no sheet of its own and tints the ordinary fire red.
        if (k == 28) sprite->setColor(engine::Color3B(255, 20, 20));
        sprite->setPosition(at);
        const float blastWidth = sprite->getContentSize().width;
        const float floorScale = record->floor ? record->floor->getScaleX() : v->tileScaleX;
        const float floorWidth = record->floor ? record->floor->getContentSize().width : 64.f;
        // Makes the flame 1.35 times as wide as the floor on screen. A floor 64 wide at scale 0.5
        // covers 32; a frame 128 wide gets 0.3375 and covers 43.2. The test avoids a division by
        // zero.
        if (blastWidth > 0.f) sprite->setScale(floorScale * 1.35f * floorWidth / blastWidth);
        sprite->setRotation(RandomEngine::randomFloat(0.f, 360.f));
        sprite->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                                   engine::EaseIn::create(engine::ScaleBy::create(0.6f, 1.7f), 2.f)));
        if (engine::Animation* base = v->explosionAnimations[animation].get(); base && base->getFrameCount() > 0) {
            // The stored animation is shared by all blasts of its kind, so the random speed is set
            // on a copy. A duration of 0.9 seconds over 18 frames gives 0.05 per frame.
            engine::Animation* timed = base->clone();
            const float duration = RandomEngine::randomFloat(0.6f, 1.f);
            timed->setDelayPerUnit(duration / static_cast<float>(timed->getFrameCount()));
            sprite->runAction(engine::Animate::create(timed));
        }
        sprite->runAction(engine::Sequence::create(engine::DelayTime::create(0.4f), engine::FadeOut::create(0.4f)));
        // The fade and the growth both end at 0.8 seconds, and the batch goes just after that and
        // takes the sprite along. An animation drawn to last longer is cut off while already
        // invisible.
        batch->runAction(engine::Sequence::create(engine::DelayTime::create(0.81f), engine::RemoveSelf::create()));
        record->blastPicture = sprite;
    }
    // Type 27 leaves the screen still; every other blast shakes it, once per burning cell.
    if (k != 27) rumbleEffect(0.3f);
    if (fps > 50.f && cell->getTileState() != TILESTATE_WATER) addScorchMark(record);
}

void GameLayerImpl::addScorchMark(const TileSprite* record) {
    // Picks one of seven marks, 64 pixels each, from the trail sheet. Marks are not kept in the
    // record: each one removes itself after 2.75 to 3.75 seconds, and several may lie on one cell.
    if (!record || !record->floor || !v->trailBatch) return;
    const int column = RandomEngine::randomInt(0, 6);
    auto* mark = engine::Sprite::createWithTexture(v->trailBatch->getTexture(),
                                                   engine::Rect(static_cast<float>(column * 64), 0.f, 64.f, 64.f));
    mark->setScale(v->objectScale);
    mark->setPosition(record->floor->getPosition());
    mark->setOpacity(static_cast<uint8_t>(RandomEngine::randomInt(160, 180)));
    mark->setRotation(static_cast<float>(RandomEngine::randomInt(0, 359)));
    mark->runAction(engine::Sequence::create(engine::DelayTime::create(RandomEngine::randomFloat(0.75f, 1.25f)),
                                             engine::FadeTo::create(RandomEngine::randomFloat(2.f, 2.5f), 0),
                                             engine::RemoveSelf::create()));
    v->trailBatch->addChild(mark);
}

void GameLayerImpl::addSpecialEffect(ModelTile* cell, TileSprite* record, int row) {
    // The kind of effect selects the particles, and unlisted kinds get the explosion with scheme
    // 3. The record keeps the effect so that it is started once and not on each frame of its
    // running time.
    EffectPool* pool = EffectPool::getInstance();
    engine::ParticleSystem* effect = nullptr;
    switch (cell->mEffectKind) {
        case 12: effect = pool->initSmokeEffect(Vec2(0.f, 0.f), v->scaleRate); break;
        case 11: effect = pool->initExplosionEffect(Vec2(0.f, 0.f), v->scaleRate, 4); break;
        case 29: effect = pool->initGrowingStarEffect(Vec2(0.f, 0.f), v->scaleRate); break;
        default: effect = pool->initExplosionEffect(Vec2(0.f, 0.f), v->scaleRate, 3); break;
    }
    // The effect is drawn at row * 10 + 200, far in front of its own row: in row 2 that is 220,
    // still above the 212 of the front fences in row 11.
    effect->setPosition(getRaisedFloorPosition(record));
    if (effect->getParent() == v->mapRoot.get()) engine::log("wot, explo already had this as parent, should not happen?");
    else v->mapRoot->addChild(effect, row * 10 + 200);
    record->effect = effect;
    rumbleEffect(0.2f);
}

// Fades the floor to its owner's colour, or to white without an owner. It starts a fade when the
// owner changes, or when the colour is wrong and nothing is running. Without the second condition
// on running actions, the fade of 0.7 seconds would start afresh every frame and hardly move.
void GameLayerImpl::updateTerritoryTint(ModelTile* cell, TileSprite* record) {
    if (!record->floor) return;
    const ModelCharacter* owner = cell->mOwner;
    const int ownerId = owner ? owner->mPlayerId : 0;
    const engine::Color3B colour = owner ? owner->mTerritoryColor : engine::Color3B::white();
    const bool changed = ownerId != record->lastOwnerId;
    const bool stale = !changed && record->floor->getColor() != colour && record->floor->getNumberOfRunningActions() == 0;
    if (changed || stale) {
        // A fade towards the previous owner's colour is stopped first, or two fades would pull at
        // the same floor. The new one starts from the shade reached so far.
        record->floor->stopAllActions();
        record->floor->runAction(engine::TintTo::create(0.7f, colour));
    }
    record->lastOwnerId = ownerId;
}

// Works in two stages around the closing time. With a closing time of 120, a destroyable cell
// blinks red from 119 on, and at 120 any cell becomes a wall.
void GameLayerImpl::updateClosingWall(ModelTile* cell, TileSprite* record, int row) {
    const float now = v->model->getTimeElapsed();
    const float closeAt = cell->mClosingWallTime;
    const int theme = v->model->getTileType();
    const std::string picture = ModelTile::getTileTexture(theme, TILESTATE_WALL, v->model->getBattleType(), -1);
    const engine::Rect rect(0.f, 0.f, 64.f, ModelTile::USE_NEW_TILES ? 89.f : 64.f);
    if (now >= closeAt) {
        // The item leaves the model as well as the board; otherwise the next pass would see an
        // item that has no picture.
        cell->setTileItem(ITEM_EMPTY);
        for (auto* sprite : {&record->item, &record->object, &record->warning}) {
            if (*sprite) (*sprite)->removeFromParent();
            *sprite = nullptr;
        }
        record->itemShown = ITEM_EMPTY;
        auto* wall = engine::Sprite::create(picture, rect);
        // The model still holds the old state here, so the standing flag is needed to place the
        // wall upright.
        setTileObjectSpritePosScale_AndAddToMap(wall, record->floor.get(), cell, row, 0, true);
        record->object = wall;
        cell->setState(TILESTATE_WALL);
        // Set by hand because the wall is already drawn. If it differed from the model's state,
        // the next pass would fade this wall out and build another.
        record->cachedState = TILESTATE_WALL;
        // A value below zero ends the closing: step 8 skips the cell from now on, and the idle
        // test accepts it.
        cell->mClosingWallTime = -1.f;
        killOwnPlayersAndGhostsFromTile(cell);
        addBrickCollapseEffect(record, row, v->scaleRate * WIN_HEIGHT * 0.015f);
        Audio::playSoundS(SOUND_FIREWORK2);
    } else if (now >= closeAt - 1.f && cell->isDestroyable() && !record->warning) {
        auto* warning = engine::Sprite::create(picture, rect);
        warning->setColor(engine::Color3B(255, 0, 0));
        setTileObjectSpritePosScale_AndAddToMap(warning, record->floor.get(), cell, row, 2, true);
        // Shows the warning for 0.08 seconds and hides it for 0.1, without end; it stops when the
        // node is removed.
        warning->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(0.08f), engine::Hide::create(), engine::DelayTime::create(0.1f), engine::Show::create())));
        record->warning = warning;
    }
}

// --- bombs the model moves or replaces ---------------------------------------------------------------

void GameLayerImpl::recreateBombSpriteForTile(int column, int row) {
    // Needed when a bomb is replaced by one of another kind, because the pass checks whether there
    // is a picture but not which bomb it shows. Removing it here makes no explosion sound.
    TileSprite* record = getTileSprite(column, row);
    if (!record || !v->model) return;
    if (record->bomb) record->bomb->removeFromParent();
    record->bomb = nullptr;
    ModelTile* cell = v->model->getTileForCoordinatesOrNULL(column, row);
    if (cell && cell->mBomb) addBombSpriteToTile(this, record, cell, cell->mBomb, row);
}

// Leaves the work to the next pass. If the cell is not burning, the flag stays set until it does.
void GameLayerImpl::setShouldRecreateExplosionForTile(ModelTile* tile) {
    if (!tile) return;
    if (TileSprite* record = getTileSprite(tile->getColumn(), tile->getRow())) record->redrawBlast = true;
}

// Adds a streak behind a bomb that has just been kicked. The bomb must have its picture already,
// as the streak borrows its texture, width and position; step 3 of the pass then makes it follow.
void GameLayerImpl::createMotionStreakSpriteForBombInTile(ModelTile* tile) {
    if (!tile) return;
    TileSprite* record = getTileSprite(tile->getColumn(), tile->getRow());
    if (!record || !tile->mBomb || !tile->mBomb->mSliding) return;
    if (!record->bomb) {
        engine::log("ERROR, BOMB WAS KICKED IMMEDIATELY AFTER IT WAS CREATED! CREATE A BOMBSPRITE FIRST!");
        return;
    }
    engine::Sprite* bomb = record->bomb.get();
    if (record->trail) record->trail->removeFromParent();
    auto* trail = engine::MotionStreak::create(0.2f, 2.f, bomb->getContentSize().width * bomb->getScaleX() * 0.8f,
                                               engine::Color3B::white(), bomb->getTexture());
    trail->setPosition(bomb->getPosition());
    switch (tile->mBomb->mDirection) {
        case JOYSTICK_RIGHT: trail->setMirror(true, false); break;
        case JOYSTICK_LEFT: trail->setMirror(false, true); break;
        case JOYSTICK_UP: trail->setMirror(true, true); break;
        default: break;
    }
    // One step below the bomb, so that the streak does not cover it. Any earlier streak of the
    // cell was removed above, since the record holds just one.
    v->mapRoot->addChild(trail, bomb->getLocalZOrder() - 1);
    record->trail = trail;
}

// Hands the nodes to the other record instead of making new ones, so crossing a cell border causes
// neither the thud of a new bomb nor the sound of a vanished one. The model's bomb must change
// cells before the next pass as well, or the two will disagree.
void GameLayerImpl::moveBombSpriteFromTileToAnother(ModelTile* from, ModelTile* to) {
    if (!from || !to) return;
    TileSprite* source = getTileSprite(from->getColumn(), from->getRow());
    TileSprite* target = getTileSprite(to->getColumn(), to->getRow());
    if (!source || !target) return;
    // The depth goes along with the row, ten steps each: a bomb moving from row 4 to row 5 goes
    // from 141 to 151.
    const int dz = (to->getRow() - from->getRow()) * 10;
    if (target->bomb || !source->bomb) {
        ENGINE_ASSERT(false, "Wut???");
    } else {
        target->bomb = source->bomb;
        source->bomb = nullptr;
        if (dz != 0) v->mapRoot->reorderChild(target->bomb.get(), target->bomb->getLocalZOrder() + dz);
    }
    // If the target already has a streak, this one stays behind and the next pass lets it run out.
    if (source->trail && !target->trail) {
        target->trail = source->trail;
        source->trail = nullptr;
        if (dz != 0) v->mapRoot->reorderChild(target->trail.get(), target->trail->getLocalZOrder() + dz);
    }
}

// For a bomb that has stopped: the pass moves just sliding bombs, so without this the picture
// would stay where the slide ended.
void GameLayerImpl::putBombSpriteOnTileCentre(ModelTile* tile) {
    if (!tile) return;
    TileSprite* record = getTileSprite(tile->getColumn(), tile->getRow());
    if (record && record->bomb) record->bomb->setPosition(getRaisedFloorPosition(record));
}

// --- thrown bombs and items ----------------------------------------------------------------------------

engine::Sprite* GameLayerImpl::createBombPicture(int bombType) const {
    // Same anchor and size as a bomb lying on a cell, so a thrown bomb does not jump in size when
    // it lands. The caller places it and adds it to the scene.
    auto* sprite = engine::Sprite::create("levels/" + BOMBS::getBombSprite(bombType));
    sprite->setAnchorPoint(Vec2(0.54f, 0.5f));
    sprite->setScale(RATEY * 0.2f * v->scaleRate);
    return sprite;
}

// Builds the flight as a chain of arcs, one per bounce and one to the target, which together take
// the given time. The nodes belong to no cell record; both are returned, and the bomb is hidden at
// the end but not removed, so the caller has to dispose of them.
GameLayer::BombFlightNodes GameLayerImpl::runBombThrowingAction(int bombType, PointInt from, PointInt to, float time,
                                                                bool thrownByMonster) {
    const float WH = WIN_HEIGHT;
    auto position = [&](const PointInt& p) {
        return convertTileCoordinatesToScreenCoordinates(Vec2(static_cast<float>(p.x), static_cast<float>(p.y)));
    };
    const Vec2 origin = position(from) + Vec2(0.f, 0.1f * WH);
    engine::Sprite* sprite = createBombPicture(bombType);
    BOMBS::addWingsToBomb(sprite, true, 255);
    addFuseFlame(sprite, BOMBS::BOMB_DEFAULT);
    sprite->setPosition(origin + Vec2(0.f, 0.015f * WH));
    // High enough to pass in front of every row.
    v->mapRoot->addChild(sprite, 100000);

    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    std::vector<PointInt> bounces;
    if (!thrownByMonster) {
        // A throw over two cells overshoots by one and hops back: from column 4 to 6 it touches 7
        // first. Other throws bounce from the third cell up to the one before the target: from 2
        // to 8 it touches 5, 6 and 7. Over three cells there is no bounce.
        if (dx == 2) {
            bounces.push_back(PointInt(to.x < from.x ? to.x - 1 : to.x + 1, to.y));
        } else if (dy == 2) {
            bounces.push_back(PointInt(to.x, to.y < from.y ? to.y - 1 : to.y + 1));
        } else {
            const int sx = (to.x > from.x) - (to.x < from.x);
            const int sy = (to.y > from.y) - (to.y < from.y);
            if (sx != 0)
                for (int x = from.x + 3 * sx; sx > 0 ? x <= to.x - 1 : x >= to.x + 1; x += sx)
                    bounces.push_back(PointInt(x, from.y));
            if (sy != 0)
                for (int y = from.y + 3 * sy; sy > 0 ? y <= to.y - 1 : y >= to.y + 1; y += sy)
                    bounces.push_back(PointInt(from.x, y));
        }
    }

    // Monsters throw without bounces, and the first arc rises higher with distance: 12 cells give
    // 0.55 of the window height, 5 cells 0.2.
    float firstRise = 0.2f;
    if (thrownByMonster) {
        const int far = std::max(dx, dy);
        firstRise = far > 15 ? 0.7f : (far > 10 ? 0.55f : (far > 6 ? 0.4f : 0.2f));
    }
    const int arcs = static_cast<int>(bounces.size()) + 1;
    // The first arc weighs 0.6 and each further one 0.24, and dividing by the sum makes the shares
    // add up to 1. With four arcs the sum is 1.32, so the first takes about 45 % of the time and
    // the others about 18 % each.
    const float denominator = 0.24f * static_cast<float>(arcs - 1) + 0.6f;
    std::vector<engine::FiniteTimeAction*> steps;
    Vec2 previous = origin;
    for (int a = 0; a < arcs; ++a) {
        const bool last = a == arcs - 1;
        engine::BezierConfig arc;
        arc.controlPoint1 = previous + Vec2(0.f, (a == 0 ? firstRise : 0.1f) * WH);
        if (last) {
            const Vec2 target = position(to);
            arc.controlPoint2 = target + Vec2(0.f, (arcs == 1 ? 0.3f : 0.1f) * WH);
            arc.endPosition = target;
        } else {
            const Vec2 bounce = position(bounces[static_cast<size_t>(a)]);
            arc.controlPoint2 = bounce + Vec2(0.f, 0.12f * WH);
            arc.endPosition = bounce + Vec2(0.f, 0.02f * WH);
            // Keeps the cell's own position, not the slightly raised end of the arc, so that the
            // next arc's height is measured from the ground.
            previous = bounce;
        }
        const float share = (a == 0 ? 0.6f : 0.24f) / denominator;
        steps.push_back(engine::BezierTo::create(time * share, arc));
    }
    steps.push_back(engine::Hide::create());
    sprite->runAction(engine::Sequence::create(steps));

    auto* trail = engine::MotionStreak::create(0.4f, 1.f, sprite->getContentSize().width * sprite->getScaleX() * 0.75f,
                                               engine::Color3B::white(), sprite->getTexture());
    // Sets just the starting point. Nothing in this method moves the streak afterwards, so whoever
    // holds the returned nodes has to make it follow the bomb.
    trail->setPosition(sprite->getPosition());
    v->mapRoot->addChild(trail, 100000 - 1);
    return BombFlightNodes{sprite, trail};
}

// A grey, see-through bomb on the cell where a throw will land, drawn at the depth of that row. It
// is not entered in the cell's record, so the pass neither moves nor removes it; the caller gets
// the node to do so.
engine::Node* GameLayerImpl::createBombLandingMarker(int bombType, PointInt target) {
    engine::Sprite* marker = createBombPicture(bombType);
    marker->setPosition(convertTileCoordinatesToScreenCoordinates(
                            Vec2(static_cast<float>(target.x), static_cast<float>(target.y))) +
                        Vec2(0.f, WIN_HEIGHT * 0.015f));
    marker->setColor(engine::Color3B(150, 150, 150));
    BOMBS::addWingsToBomb(marker, false, 130);
    marker->setOpacity(130);
    v->mapRoot->addChild(marker, target.y * 10 + 101);
    return marker;
}

// Flies an item to its cell with a picture that removes itself on arrival. The record is not
// touched, so the item lying there afterwards is drawn separately from the model. The origin is in
// cell coordinates and may lie between cells.
void GameLayerImpl::runItemThrowingAction(int item, int column, int row, Vec2 origin, float timeLeft) {
    std::string picture = getSpriteForTileItem(item);
    // A name too short to be a picture file, including the empty one for an unknown item, is
    // replaced so that the flight can still be shown.
    if (picture.size() < 5) picture = "levels/items/speedup.png";
    auto* sprite = engine::Sprite::create(picture);
    const float scale = RATEY * 0.4f;
    sprite->setScale(scale);
    const Vec2 from = convertTileCoordinatesToScreenCoordinates(origin);
    const Vec2 to = convertTileCoordinatesToScreenCoordinates(Vec2(static_cast<float>(column), static_cast<float>(row)));
    sprite->setPosition(from);
    v->mapRoot->addChild(sprite, 100000);
    engine::BezierConfig curve;
    curve.controlPoint1 = Vec2(from.x, from.y + 0.3f * WIN_HEIGHT);
    curve.controlPoint2 = Vec2(to.x, to.y + 0.2f * WIN_HEIGHT);
    curve.endPosition = to;
    // An item whose time has already run out gives a flight of length zero instead of a negative
    // one.
    const float time = std::max(0.f, timeLeft);
    // The item swells to one and a half times its size in the first 30 % of the flight and shrinks
    // back in the other 70 %. Both parts add up to the flight time, so the removal comes right at
    // the landing.
    sprite->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::BezierTo::create(time, curve),
                              engine::Sequence::create(engine::ScaleTo::create(0.3f * time, scale * 1.5f),
                                                       engine::ScaleTo::create(0.7f * time, scale))),
        engine::RemoveSelf::create()));
}
