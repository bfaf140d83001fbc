// Board view: the decorations of device cells, and the animations the model
// and the level devices ask for (red warnings, highlights, shaking cells,
// pushed walls, slime, puffs), and the cell that kills what stands on it.
#include <algorithm>
#include <cmath>

#include "campaign/SingleplayController.h"
#include "commonscreens/EffectPool.h"
#include "engine/Actions.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "framework/RandomEngine.h"
#include "framework/VU.h"
#include "framework/VortLayout.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/MultiplayController.h"
#include "matchscreen/BoardPictures.h"
#include "matchscreen/GameLayerImpl.h"
#include "matchscreen/GameLayerVariables.h"
#include "monsters/MonsterType.h"

using engine::Vec2;

namespace {

// Marks the glow that highlightTile() hangs on a sprite. It keeps a second glow from being added
// and lets moveWallFromTileIfPossible() see that a wall was highlighted.
constexpr int kHighlightTag = 878787;

// Bubbles turning slowly over a lava-like picture; the picture itself goes
// under the floors so that the floor's rim frames it.
void addBubbles(engine::Sprite* object, const char* picture) {
    // The bubbles sit on a holder of their own, so that they can turn and swell while the object's
    // picture stays still.
    auto* holder = engine::Node::create();
    holder->setContentSize(engine::Size(256.f, 256.f));
    BoardPictures::addPicture(holder, picture, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), engine::Size(1.f, 1.f), 0, true);
    BoardPictures::placeChild(object, holder, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), engine::Size(1.f, 1.f), 1, false);
    if (engine::Node* parent = object->getParent()) parent->reorderChild(object, -10000);
    // A random first angle keeps neighbouring cells from showing the same pattern.
    holder->setRotation(RandomEngine::randomFloat(0.f, 360.f));
    holder->runAction(engine::RepeatForever::create(engine::RotateBy::create(20.f, 360.f)));
    // ScaleTo takes absolute scales, so the pulse is worked out from the holder's own scale after
    // placing. With s = 0.5 it grows to 0.55 in 5 seconds and shrinks to 0.425 in 3.
    const float s = holder->getScaleX();
    holder->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(5.f, s * 1.1f), engine::ScaleTo::create(3.f, s * 0.85f))));
}

}  // namespace

// --- decorations of device cells ---------------------------------------------------------------------

engine::ParticleSystem* createSlimeSourceEffect(GameLayerImpl* layer, const TileSprite* record) {
    // Builds the smoke but doesn't add it to the map or store it; addObjectDecorations() does
    // both. Without a record or floor the smoke keeps its default position.
    engine::ParticleSystem* smoke = engine::ParticleSystem::createSmoke();
    smoke->setTexture("misc/fire.png");
    smoke->setTotalParticles(25);
    smoke->setSpeed(45.f);
    smoke->setSpeedVar(15.f);
    smoke->setGravity(Vec2(0.f, 0.f));
    // Total divided by life keeps about 25 particles in the air: a life of 5 seconds gives 5 new
    // ones per second. A life of 0 would divide by zero, so the rate is then left as it was.
    if (smoke->getLife() > 0.f) smoke->setEmissionRate(25.f / smoke->getLife());
    smoke->setBlend(engine::ParticleBlend::Normal);
    smoke->setScale(RATEY * 0.75f * layer->getScaleRateCausedByGameAreaSize() * 0.35f);
    if (record && record->floor) smoke->setPosition(record->floor->getPosition() + Vec2(0.f, WIN_HEIGHT * 0.07f));
    return smoke;
}

// Sets the object's scale, anchor and position itself, so it overrides whatever placing was done
// before. Without a floor the position is left alone.
void createPowerSourceEffect(engine::Sprite* object, const engine::Sprite* floor, float tileScaleY, int linkTag) {
    if (!object) return;
    object->setScale(tileScaleY * 1.15f);
    object->setAnchorPoint(Vec2(0.53f, 0.1f));
    if (floor) object->setPosition(floor->getPosition());
    BoardPictures::addPicture(object, "misc/shadow.png", Vec2(0.5f, 0.15f), Vec2(0.5f, 0.5f), engine::Size(1.15f, 0.65f), -1,
                              true);
    // A link tag of 100 or more picks the yellow glow, a lower one (also -1, no link) the plain
    // one.
    engine::Sprite* glow = BoardPictures::addPicture(
        object, linkTag >= 100 ? "tiles/sp/beam_powersource_glow_yellow.png" : "tiles/sp/beam_powersource_glow.png",
        Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), engine::Size(1.35f, 1.45f), 1, true);
    // Dims to 150 and returns to 255 in one second each way, so a full pulse takes two seconds.
    glow->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseInOut::create(engine::FadeTo::create(1.f, 150), 2.f),
        engine::EaseInOut::create(engine::FadeTo::create(1.f, 255), 2.f))));
}

void createMonsterPortalEffect(engine::Sprite* object, int theme) {
    if (!object) return;
    if (theme == 13) {
        addBubbles(object, "tiles/sp/laavakuplat.png");
        return;
    }
    BoardPictures::addPicture(object, "tiles/sp/monsterportal_back.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                              engine::Size(1.f, 1.f), 0, true)
        ->setRotation(90.f);
    engine::Sprite* front = BoardPictures::addPicture(object, "tiles/sp/monsterportal_front.png", Vec2(0.5f, 0.5f),
                                                      Vec2(0.5f, 0.5f), engine::Size(1.f, 1.f), 100, true);
    engine::Sprite* front2 = BoardPictures::addPicture(object, "tiles/sp/monsterportal_front2.png", Vec2(0.5f, 0.5f),
                                                       Vec2(0.5f, 0.5f), engine::Size(1.f, 1.f), 200, true);
    front2->setRotation(45.f);
    object->runAction(engine::RepeatForever::create(engine::RotateBy::create(5.f, 360.f)));
    front->runAction(engine::RepeatForever::create(engine::EaseSineInOut::create(engine::RotateBy::create(3.f, 360.f))));
    front2->runAction(engine::RepeatForever::create(engine::EaseSineInOut::create(engine::RotateBy::create(3.5f, 360.f))));
    VU::throbbingOpacity(front, 160, 255, 1.5f);
    VU::throbbingOpacity(front2, 120, 255, 1.75f);
    VU::throbbingAnim(front, 0.95f, 1.05f, 1.5f);
    VU::throbbingAnim(front2, 0.9f, 1.05f, 1.75f);
}

// In theme 13 the plain bubble picture already stands for the monster portal, so lava takes
// another one there and the two cells can be told apart.
void createLavaEffect(engine::Sprite* object, int theme) {
    if (object) addBubbles(object, theme == 13 ? "tiles/sp/laavakuplat_sininen.png" : "tiles/sp/laavakuplat.png");
}

// Expects the object's picture to be in the record already, since the decorations are hung on it
// or start from its place. Cell states without a case get nothing extra.
void GameLayerImpl::addObjectDecorations(ModelTile* cell, TileSprite* record, int row) {
    engine::Sprite* object = record->object.get();
    if (!object || !v->model) return;
    const int theme = v->model->getTileType();
    switch (cell->getTileState()) {
        case TILESTATE_BRICK:
            // The random values make each brick jiggle a little differently from its neighbours.
            if (theme == 12)
                VU::jiggleAnim(object, 13.f, RandomEngine::randomFloat(-5.f, 5.f),
                               2.5f + RandomEngine::randomFloat(-0.3f, 0.3f));
            break;
        case TILESTATE_MONSTER_PORTAL: createMonsterPortalEffect(object, theme); break;
        case TILESTATE_SLIME_SOURCE: {
            engine::ParticleSystem* smoke = createSlimeSourceEffect(this, record);
            // The smoke hangs on the map root, not on the object, so it needs a depth of its own:
            // row 3 gives 230, over that row's object batch at 130. The record keeps the pointer
            // so that the effect can be reached through the cell.
            v->mapRoot->addChild(smoke, row * 10 + 200);
            record->effect = smoke;
            break;
        }
        case TILESTATE_SLIME:
            // A negative origin means that this slime did not grow out of another cell, so there
            // is no slide to show. The record is handed over directly, which spares the lookup of
            // the target in the grid.
            if (cell->mSlimeOrigin.x >= 0 && cell->mSlimeOrigin.y >= 0)
                showSlimeTriedToMoveToAdjacentTileAnimation(
                    true, v->model->getTileForCoordinatesOrNULL(cell->mSlimeOrigin.x, cell->mSlimeOrigin.y), cell, record);
            VU::throbbingOpacity(object, 200, 255, 1.f);
            VU::throbbingAnim(object, 1.f, 1.07f, 1.f);
            break;
        case TILESTATE_LAVA: createLavaEffect(object, theme); break;
        case TILESTATE_POWER_SOURCE:
            createPowerSourceEffect(object, record->floor.get(), v->tileScaleY, cell->getLinkedTag());
            break;
        case TILESTATE_MERCHANT_CHEST:
            BoardPictures::addPicture(object, "misc/shadow_square.png", Vec2(0.49f, 0.43f), Vec2(0.5f, 0.5f),
                                      engine::Size(1.05f, 0.95f), -1, true)
                ->setRotation(-14.f);
            break;
        default: break;
    }
}

// --- red warnings -------------------------------------------------------------------------------------

void GameLayerImpl::runTurnRedAndExplodeTileObjectAction(ModelTile* cell, float t) {
    if (!cell) return;
    TileSprite* record = getTileSprite(cell->getColumn(), cell->getRow());
    if (!record || !record->object) return;
    engine::Sprite* object = record->object.get();
    // Read before the actions start, because the tremble below changes the scale while the swell
    // is still waiting.
    const float sx = object->getScaleX(), sy = object->getScaleY();
    object->runAction(engine::Sequence::create(engine::DelayTime::create(t / 2.f),
                                               engine::ScaleTo::create(t / 2.f, sx * 1.3f, sy * 1.3f)));
    object->runAction(engine::TintTo::create(0.9f * t, engine::Color3B(255, 0, 0)));
    // A tremble takes 0.1 seconds, so the six last 0.6 seconds whatever t is. Each one goes down
    // to 0.95 and ends at 0.95 * 1.05 / 0.95 = 1.05 of the size it began with.
    object->runAction(engine::Repeat::create(
        engine::Sequence::create(engine::ScaleBy::create(0.05f, 0.95f), engine::ScaleBy::create(0.05f, 1.05f / 0.95f)), 6));
}

void GameLayerImpl::runBombTurningRedAction(ModelTile* cell, float t) {
    if (!cell) return;
    TileSprite* record = getTileSprite(cell->getColumn(), cell->getRow());
    if (!record || !record->bomb) return;
    // Actions already running on the bomb could go on changing its scale or colour against the two
    // started below.
    record->bomb->stopAllActions();
    // Worked out from the board's scale and not read from the sprite, which may have been stopped
    // in the middle of a pulse. The bomb ends at twice this size.
    const float base = RATEY * 0.2f * v->scaleRate;
    record->bomb->runAction(engine::Spawn::create(engine::ScaleTo::create(t, base * 2.f),
                                                  engine::TintTo::create(t, engine::Color3B(255, 0, 0))));
}

// --- highlights and shaking -------------------------------------------------------------------------------

void GameLayerImpl::highlightTile(int column, int row, int times) {
    TileSprite* record = getTileSprite(column, row);
    if (!record) return;
    const ModelTile* cell = v->model ? v->model->getTileForCoordinatesOrNULL(column, row) : nullptr;
    if (record->object) {
        engine::Sprite* object = record->object.get();
        VU::throbbingAnimTimes(object, 1.f, 1.2f, 0.5f, times);
        // Among the objects only a merchant's chest gets a glow; the others just throb.
        if (cell && cell->getTileState() == TILESTATE_MERCHANT_CHEST && !object->getChildByTag(kHighlightTag)) {
            engine::Sprite* glow = BoardPictures::addPicture(object, "singleplay/chest_highlight.png", Vec2(0.5f, 0.5f),
                                                             Vec2(0.5f, 0.5f), engine::Size(1.f, 1.f), 100, true);
            glow->setTag(kHighlightTag);
            glow->setBlendMode(engine::BlendMode::Additive);
            VU::throbbingOpacity(glow, 100, 150, 0.5f);
            VU::throbbingAnimTimes(glow, 1.f, 1.05f, 0.5f, times);
        }
        return;
    }
    if (!record->item) return;
    engine::Sprite* item = record->item.get();
    VU::throbbingAnimTimes(item, 1.f, 1.2f, 0.5f, times);
    if (item->getChildByTag(kHighlightTag)) return;
    // The picture shown decides here, not the model's item: itemShown belongs to the sprite
    // record.
    if (record->itemShown == ITEM_KEY) {
        engine::Sprite* glow = BoardPictures::addPicture(item, "tiles/highlight_key.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                                         engine::Size(1.f, 1.f), 100, false);
        glow->setTag(kHighlightTag);
        glow->setBlendMode(engine::BlendMode::Additive);
        VU::throbbingOpacity(glow, 100, 180, 0.5f);
        VU::throbbingAnimTimes(glow, 1.f, 1.08f, 0.5f, times);
    } else {
        // Other items get a white plate over them. Its opacity stays between 30 and 130 of 255, so
        // the item can still be seen through it.
        engine::Sprite* glow = BoardPictures::addPicture(
            item, ModelTile::USE_NEW_TILES ? "common/white_rounded.png" : "common/white.png", Vec2(0.5f, 0.5f),
            Vec2(0.5f, 0.5f), engine::Size(1.f, 1.f), 100, true);
        glow->setTag(kHighlightTag);
        VU::throbbingOpacity(glow, 30, 130, 0.5f);
    }
}

// Each call picks a new angle of at most 7 degrees either way, so shaking comes from calling it
// repeatedly. A last call with reset set puts the object upright again. Beams are left out, and
// their rotation isn't touched.
void GameLayerImpl::showRumbleEffectOnTile(ModelTile* cell, bool reset) {
    if (!cell || cell->isBeam()) return;
    TileSprite* record = getTileSprite(cell->getColumn(), cell->getRow());
    if (!record || !record->object) return;
    record->object->setRotation(reset ? 0.f : RandomEngine::randomFloat(-7.f, 7.f));
}

// --- pushed walls ---------------------------------------------------------------------------------------

ModelTile* GameLayerImpl::moveWallFromTileIfPossible(SingleplayController* rules, ModelTile* from, ModelTile* to) {
    // Moves a block in the model and on the screen, and returns the cell it went to, or null when
    // it stays. Without a given destination the model picks a random empty cell nearby. The model
    // changes at once; only the picture takes half a second to arrive. The rules object may be
    // null, and then no beams are updated.
    if (!from || !v->model) return nullptr;
    TileSprite* source = getTileSprite(from->getColumn(), from->getRow());
    if (!source || !source->object) return nullptr;
    // Has to be read now: the glow is a child of the old picture and goes away with it. The new
    // picture gets its own highlight further down.
    const bool highlighted = source->object->getChildByTag(kHighlightTag) ||
                             (source->item && source->item->getChildByTag(kHighlightTag));
    // Done before a destination is known, so a block that can't move is still left upright and
    // without running actions.
    source->object->stopAllActions();
    source->object->setRotation(0.f);
    if (!to) to = v->model->findRandomNearEmptyTileOrNull(from);
    if (!to) return nullptr;
    TileSprite* target = getTileSprite(to->getColumn(), to->getRow());
    // A destination with an object on it is refused, unless that object is a beam.
    if (!target || (target->object && !to->isBeam())) return nullptr;

    // Everything the block carries is copied before the old cell is emptied, since the lines below
    // overwrite it.
    const Vec2 oldPosition = source->object->getPosition();
    const int tag = from->getLinkedTag();
    const int item = from->getTileItem();
    const int state = from->getTileState();
    const int monster = from->getMonsterTypeIfAny();
    from->setState(TILESTATE_FLOOR);
    from->setLinkedTag(-1);
    from->setTileItem(ITEM_EMPTY);
    from->setMonsterType(MONSTERTYPE_NONE);
    source->object->removeFromParent();
    source->object = nullptr;
    // Record and cell must agree that this is plain floor now, just as the target's record is
    // matched to its cell below.
    source->cachedState = TILESTATE_FLOOR;

    if (target->object) {
        // The beam's picture on the destination gives way to the wall.
        target->object->runAction(engine::Sequence::create(engine::FadeOut::create(0.3f), engine::DelayTime::create(0.3f),
                                                           engine::RemoveSelf::create()));
        // The record lets go of the beam at once, which frees its slot for the wall. The beam's
        // sprite stays in the scene until its own actions have faded and removed it, 0.6 seconds
        // later.
        target->object = nullptr;
    }
    to->setLinkedTag(tag);
    to->setTileItem(item);
    to->setState(state);
    to->setMonsterType(monster);
    target->cachedState = to->getTileState();
    addObjectSpriteToTile(to, target, false);
    if (highlighted) highlightTile(to->getColumn(), to->getRow(), -1);
    // A beam the block blocked or now blocks fires again.
    if (rules) {
        rules->updateLaserBeamsThatPointToTile(from);
        rules->updateLaserBeamsThatPointToTile(to);
    }
    // The new picture already stands at its final place. That place is noted as the end of the
    // move, the picture is put back where the block came from, and then it slides over.
    if (target->object) {
        const Vec2 place = target->object->getPosition();
        target->object->setPosition(oldPosition);
        target->object->runAction(engine::MoveTo::create(0.5f, place));
    }
    return to;
}

// --- slime --------------------------------------------------------------------------------------------------

void GameLayerImpl::showSlimeTriedToMoveToAdjacentTileAnimation(ModelTile* from, ModelTile* to) {
    showSlimeTriedToMoveToAdjacentTileAnimation(false, from, to, nullptr);
}

// Shows slime going from one cell to another, in two ways. When it grew, the target's own picture
// springs over from the source cell and stays. Otherwise a separate blob does the move and
// vanishes. A growth whose target has no picture yet falls through to the blob. The caller may
// pass the target's record; null means that it is looked up.
void GameLayerImpl::showSlimeTriedToMoveToAdjacentTileAnimation(bool grew, ModelTile* from, ModelTile* to,
                                                               TileSprite* recordOrNull) {
    if (!from || !to || !v->model) return;
    TileSprite* source = getTileSprite(from->getColumn(), from->getRow());
    TileSprite* target = recordOrNull ? recordOrNull : getTileSprite(to->getColumn(), to->getRow());
    if (!source || !source->floor || !target) return;
    const Vec2 start = source->floor->getPosition();
    if (grew && target->object) {
        engine::Sprite* slime = target->object.get();
        // The picture's present position is where it belongs, so it must be read before the
        // picture is moved to the start.
        const Vec2 place = slime->getPosition();
        slime->setPosition(start);
        slime->runAction(engine::EaseElasticOut::create(engine::MoveTo::create(0.7f, place), 0.25f));
        return;
    }
    // A push that failed: a blob of slime pokes towards the cell and falls
    // back. It is a picture of its own, so the cell's own object stays.
    auto* blob = engine::Sprite::create(
        ModelTile::getTileTexture(1, TILESTATE_SLIME, v->model->getBattleType(), from->getLinkedTag()));
    // With a floor, the blob is placed and scaled like a real object of the target cell; its
    // position is then read as the point to poke at. Without one it is only added at the depth of
    // that row's objects.
    if (target->floor) {
        blob->setPosition(target->floor->getPosition());
        setTileObjectSpritePosScale_AndAddToMap(blob, target->floor.get(), to, to->getRow(), 0, false);
    } else {
        v->mapRoot->addChild(blob, getDefaultZOrderForObjectSprite(to->getRow()));
    }
    const Vec2 place = blob->getPosition();
    blob->setPosition(start);
    // The blob turns back at the middle: from x = 100 towards a cell at x = 160 it gets to 130.
    const Vec2 halfWay = start + (place - start) * 0.5f;
    // Out and back take 0.35 seconds each, then come a rest of 0.4 and a fade of 0.3. After 1.4
    // seconds the blob removes itself, so nobody has to keep track of it.
    blob->runAction(engine::Sequence::create(
        {engine::EaseElasticOut::create(engine::MoveTo::create(0.35f, halfWay)),
         engine::EaseElasticIn::create(engine::MoveTo::create(0.35f, start)), engine::DelayTime::create(0.4f),
         engine::FadeOut::create(0.3f), engine::RemoveSelf::create()}));
}

// --- puffs ---------------------------------------------------------------------------------------------------

void GameLayerImpl::createPuffEffect(ModelTile* cell, bool longPuff) {
    // Both kinds come from the same pool call with different numbers. The long one starts slightly
    // below the floor's position and drifts upwards, the short one starts at the raised floor
    // position.
    if (!cell) return;
    TileSprite* record = getTileSprite(cell->getColumn(), cell->getRow());
    if (!record || !record->floor) return;
    EffectPool* pool = EffectPool::getInstance();
    engine::ParticleSystem* puff = nullptr;
    if (longPuff) {
        puff = pool->initSmokeEffectShort(Vec2(0.f, 0.f), v->scaleRate, 0.6f, 8.f, 2.5f);
        puff->setPosition(record->floor->getPosition() - Vec2(0.f, WIN_HEIGHT * 0.022f));
        puff->setGravity(Vec2(0.f, 10.f));
        // Runs the particles 0.1 seconds ahead, so that the puff has begun when it is first drawn.
        puff->update(0.1f);
    } else {
        puff = pool->initSmokeEffectShort(Vec2(0.f, 0.f), v->scaleRate, 1.f, 1.f, 1.f);
        puff->setPosition(getRaisedFloorPosition(record));
    }
    // The 200 lifts the puff over its own row and several rows below it: a puff in row 0 is at
    // 200, the objects of row 9 at 190.
    v->mapRoot->addChild(puff, cell->getRow() * 10 + 200);
}

// --- a cell that kills -----------------------------------------------------------------------------------------

void GameLayerImpl::killOwnPlayersAndGhostsFromTile(ModelTile* cell) {
    // Goes through the characters that this device controls and kills those whose whole-cell
    // position is this cell. Remote players are skipped: their deaths are not decided here. A
    // record without a figure on the board is passed over as well, and no death is sent for it.
    if (!cell || !v->model) return;
    for (ModelCharacter* record : v->model->getModelCharacters()) {
        if (record->mPlayerType == PLAYERTYPE_REMOTE || record->getPosInt() != cell->getTileCoords()) continue;
        if (!record->mCharacter) continue;
        record->mCharacter->die(record->mPlayerId, true);
        // Online the others learn of it as of any death on this device.
        if (MultiplayController* controller = v->model->getMultiplayController())
            controller->sendDeathToOthers(record, record->mPlayerId, v->model->getTimeElapsed());
    }
}
