/*
 * Runs the beam of a pylon pair as a small state machine on match time. The frame step looks for a
 * partner first; the pylon that finds one points right or down and does the work for both, while
 * the other keeps little more than a glow and a pointer back. Firing switches on the cells between
 * them, acts on what lies there and draws sprites on the lit cells. A cut or a power-off goes over
 * the same cells again to switch them off. Switching pylons tie themselves to their cells once,
 * before the first shot, and keep that tie through the pauses.
 */
#include "monsters/BeamPylon.h"

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/SpriteBatchNode.h"
#include "match/GameChar.h"
#include "match/GameLayer.h"
#include "match/GameModel.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/TileSprite.h"
#include "monsters/SingleplayRules.h"

bool BeamPylon::sWarnUnpaired = true;

namespace {

// Written as the beam time of a permanent beam's cells; a switching beam writes the current match
// time instead.
constexpr float PERMANENT_BEAM_TIME = -100.f;
constexpr float BOUND_NEVER_FIRED = -1.f;
constexpr float POWERED_OFF_TIME = -999.f;
constexpr float BOMB_FUSE_UNDER_BEAM = 0.5f;
constexpr float BARREL_FUSE_UNDER_BEAM = 1.2f;
constexpr float REFIRE_AFTER_CUT = 0.4f;
constexpr float FADE_SECONDS = 0.3f;
// The two strips of the board's beam texture: the beam and its shimmer.
const engine::Rect BEAM_RECT(4.f, 0.f, 8.f, 64.f);
const engine::Rect SHIMMER_RECT(20.f, 0.f, 8.f, 64.f);

// Accepts null. Running actions are stopped first, so no earlier action on the node works against
// the fade.
void fadeAndRemove(engine::Node* node) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(engine::Sequence::create(engine::FadeOut::create(FADE_SECONDS), engine::RemoveSelf::create()));
}

}  // namespace

BeamPylon::BeamPylon(int beamType) : mBeamType(beamType) { sWarnUnpaired = true; }

BeamPylon::~BeamPylon() = default;

void BeamPylon::resetSharedStateForTests() { sWarnUnpaired = true; }

// --- set-up ---------------------------------------------------------------------------

void BeamPylon::init(GameModel* model, ModelTile* cell) {
    ItemController::init(model, cell);
    const int level = model ? model->getSinglePlayerLevel() : 0;
    const int column = cell ? cell->getColumn() : 0;
    // Pylons of later levels fire one after another along the row.
    const float staggered = 0.8f + 0.7f * static_cast<float>((column - 4) % 4);
    mNextShot = 0.8f;
    mBeamEnd = -999.f;
    switch (mBeamType) {
        // Both times lie far in the past. The negative end keeps the frame step out of its
        // end-of-beam branch, so a permanent beam goes off only when it is cut or loses its power.
        case BEAMTYPE_PERMANENT:
            mDuration = 99999.f;
            mPause = 2.f;
            mNextShot = -99999.f;
            mBeamEnd = -99999.f;
            break;
        case BEAMTYPE_SWITCHING:
            mDuration = mPause = level == 30 ? 2.5f : 4.f;
            // Columns 4, 5, 6 and 7 start at 0.8, 1.5, 2.2 and 2.9 s, and column 8 starts at 0.8 s
            // again.
            if (level > 220) mNextShot = staggered;
            break;
        case BEAMTYPE_SWITCHING_FAST:
            if (model && model->isQuest(1) && level == 30) {
                mDuration = mPause = 1.5f;
            } else if (level <= 220) {
                mDuration = mPause = 2.5f;
            } else {
                mDuration = mPause = 1.5f;
                mNextShot = staggered;
            }
            break;
        // With the first shot at 0.8 s the beam goes off at 1.8, comes back at 5.8 and goes off at
        // 6.8.
        default:
            mDuration = 1.f;
            mPause = 4.f;
            break;
    }
}

// Cells are compared by address, so the cell must belong to this model. Another kind of device on
// the same cell is passed over and the search goes on.
BeamPylon* BeamPylon::findPylonFromTile(GameModel* model, const ModelTile* cell) {
    if (!model || !cell) return nullptr;
    if (model->isArcade()) {
        for (BeamPylon* pylon : model->getAllPylonsForMP_HAX())
            if (pylon && pylon->getModelTile() == cell) return pylon;
        return nullptr;
    }
    SingleplayRules* rules = model->getSingleplayRules();
    if (!rules) return nullptr;
    for (ItemController* device : rules->getItemControllers())
        if (device && device->getModelTile() == cell)
            if (auto* pylon = dynamic_cast<BeamPylon*>(device)) return pylon;
    return nullptr;
}

// Destroyable cells count even where fire itself may not pass, so that showBeamOnTile gets to act
// on them.
bool BeamPylon::shouldBeamGoThroughTile(const ModelTile* cell) {
    return cell && (cell->isPassableByFire(JOYSTICK_NONE) || cell->isDestroyable());
}

// --- pairing and power -----------------------------------------------------------------

bool BeamPylon::scanForPartner(int dx, int dy, int ownDirection, int partnerDirection) {
    const int tag = mTile->getLinkedTag();
    int x = mTile->getColumn() + dx;
    int y = mTile->getRow() + dy;
    // Both scans run towards higher columns or rows, so only the far edges need a test. Boxes and
    // floor are stepped over; a wall or a pylon with another tag ends the scan. From column 3 to a
    // partner in column 7 the beam gets columns 4 to 6.
    for (bool first = true; x < mModel->getMapWidth() && y < mModel->getMapHeight(); first = false, x += dx, y += dy) {
        ModelTile* cell = mModel->getTileForCoordinatesOrNULL(x, y);
        if (!cell) return false;
        const int state = cell->getTileState();
        if (state == TILESTATE_WALL) return false;
        if (state != TILESTATE_BEAM_PYLON) continue;
        // A pylon right next to this one never pairs.
        if (first || cell->getLinkedTag() != tag) return false;
        BeamPylon* other = findPylonFromTile(mModel, cell);
        if (!other || other == this) continue;
        mPartner = other;
        mDirection = ownDirection;
        // Both ends are filled in together. The partner then has no need to search, and its
        // direction (up or left) keeps it from shooting.
        other->mPartner = this;
        other->mDirection = partnerDirection;
        return true;
    }
    return false;
}

void BeamPylon::findPairedPylon() {
    if (mPartner || !mModel || !mTile) return;
    // Down goes first, so a pylon with a match both below and to the right takes the lower one.
    // The lower or right pylon of a pair can't find the other by itself; it depends on the other's
    // scan.
    if (scanForPartner(0, 1, JOYSTICK_DOWN, JOYSTICK_UP)) return;
    if (scanForPartner(1, 0, JOYSTICK_RIGHT, JOYSTICK_LEFT)) return;
    // An unpaired pylon gets here every frame, so the flag is needed to keep the assertion from
    // repeating.
    if (sWarnUnpaired) {
        ENGINE_ASSERT(false, "NO PAIRED PYLON FOUND, ERROR?");
        sWarnUnpaired = false;
    }
}

// Runs along with the pairing attempts. The result is what hasPowerSource reports; the frame step
// itself goes by mPoweredOff. A missing rules object or source means no power.
void BeamPylon::doPowerSourceCheck() {
    if (!mModel) return;
    if (mModel->isArcade()) {
        mHasPower = true;
        return;
    }
    SingleplayRules* rules = getRules();
    const int tag = mTile ? mTile->getLinkedTag() : -1;
    const ModelTile* source = rules ? rules->getTileWithStateOrNull(TILESTATE_POWER_SOURCE, tag) : nullptr;
    mHasPower = source && source->getLinkedTag() == tag;
}

// --- the cycle -------------------------------------------------------------------------------

void BeamPylon::doShootBeamCheck(bool arming) {
    // The times are built on the planned shot, not on the current time, so a late frame doesn't
    // shift the cycle: a shot planned for 5.8 s with 1 s on and 4 s off ends at 6.8, and the next
    // is due at 10.8. Arming leaves both times alone.
    if (isSwitching() && !arming) {
        mBeamEnd = mNextShot + mDuration;
        mNextShot = mBeamEnd + mPause;
    }
    if (!mPartner) {
        findPairedPylon();
        doPowerSourceCheck();
    }
    if (!mPartner || !isShootingPylon()) return;
    // Arming ties the cells to this pylon without lighting them. A later shot of a switching pylon
    // doesn't set that tie, so it has to happen here.
    if (arming) {
        shootBeamToMyDirection(true);
        return;
    }
    showLaunchEffectOnBeamPylon(this);
    showLaunchEffectOnBeamPylon(mPartner);
    // The cells must be switched on before the sprites are added, because only cells with their
    // beam on get one.
    shootBeamToMyDirection(false);
    addBeamSpritesToTileSprites();
}

void BeamPylon::update_OverrideThis(float) {
    if (mPoweredOff || !mModel || !mTile) return;
    // On the frame it pairs, a switching pylon only arms and leaves the shot to the timers below;
    // a permanent one fires right here.
    if (!mPartner) doShootBeamCheck(isSwitching());
    if (!mPartner || !isShootingPylon()) return;
    // A permanent beam that burns undisturbed needs no further steps; mInterrupted is what lets it
    // through to be fired again.
    if (!isSwitching() && !mInterrupted) return;
    const float t = now();
    // The end is tested before the next shot. After a cut at 10.0 s the refire is due at 10.4, but
    // if the beam was to end at 10.2 anyway, this branch comes first and moves the next shot to
    // 10.2 plus the pause. A negative end means that no beam has been timed yet.
    if (mBeamEnd >= 0.f && t >= mBeamEnd) {
        mNextShot = mBeamEnd + mPause;
        mBeamEnd = mNextShot + mDuration;
        clearAllCurrentBeams();
        mInterrupted = false;
    } else if (t >= mNextShot) {
        doShootBeamCheck(false);
        mInterrupted = false;
    } else if (isSwitching()) {
        mInterrupted = false;
    }
}

// Only the shooting pylon reacts. The two pylon cells don't count as part of the line, since
// cellsBetween leaves out both ends.
void BeamPylon::updateIfPointsToTile(ModelTile* cell) {
    if (!cell || !mPartner || !isShootingPylon()) return;
    bool onLine = false;
    for (const ModelTile* between : cellsBetween()) onLine = onLine || between == cell;
    if (!onLine) return;
    mNextShot = now() + REFIRE_AFTER_CUT;
    clearAllCurrentBeams();
    mInterrupted = true;
}

void BeamPylon::powerOff(ModelTile*) {
    // Must be set before the beams are cleared: stopBeamFromTile reads it to drop the tie to each
    // cell. It also makes the frame step return at once from now on.
    mPoweredOff = true;
    mHasPower = false;
    if (mTile) mTile->setLinkedTag(-1);
    if (GameLayer* board = mModel ? mModel->getGameLayer() : nullptr)
        if (mTile) board->updateObjectSprite(mTile);
    clearAllCurrentBeams();
}

// --- beams on cells ------------------------------------------------------------------------------

std::vector<ModelTile*> BeamPylon::cellsBetween() const {
    std::vector<ModelTile*> cells;
    if (!mPartner || !mModel || !mTile || !mPartner->mTile) return cells;
    const PointInt step = getDeltaIntFromDir(mDirection);
    // A zero step would stay on one cell, and the loop below would never end.
    if (step.x == 0 && step.y == 0) return cells;
    const ModelTile* end = mPartner->mTile;
    for (int x = mTile->getColumn() + step.x, y = mTile->getRow() + step.y;; x += step.x, y += step.y) {
        ModelTile* cell = mModel->getTileForCoordinatesOrNULL(x, y);
        if (!cell || cell == end) break;
        cells.push_back(cell);
    }
    return cells;
}

void BeamPylon::shootBeamToMyDirection(bool arming) {
    const std::vector<ModelTile*> cells = cellsBetween();
    // Counts the cells lit from this end. With five cells and a block at index 2, this loop lights
    // 0 and 1, and the one below lights 4 and 3 and stops at the block.
    size_t reached = 0;
    while (reached < cells.size() && shouldBeamGoThroughTile(cells[reached])) showBeamOnTile(cells[reached++], arming);
    if (reached == cells.size()) return;
    // Blocked: the partner burns its side up to the obstacle.
    for (size_t i = cells.size(); i-- > reached && shouldBeamGoThroughTile(cells[i]);) showBeamOnTile(cells[i], arming);
}

void BeamPylon::showBeamOnTile(ModelTile* cell, bool arming) {
    if (arming || !isSwitching()) cell->setBeamPylon_Hax(this);
    if (isSwitching() && arming) {
        cell->setBeamTimeManually(BOUND_NEVER_FIRED);
        return;
    }
    const float t = now();
    cell->setBeamTimeManually(isSwitching() ? t : PERMANENT_BEAM_TIME);
    cell->setBeamStatus(true);
    GameLayer* board = mModel->getGameLayer();
    if (ModelBomb* bomb = cell->mBomb) {
        // The fuse is only ever shortened: a bomb due in 2 s now goes off in 0.5 s, while one due
        // in 0.3 s keeps its time.
        if (bomb->mExplodeTime > t + BOMB_FUSE_UNDER_BEAM) bomb->mExplodeTime = t + BOMB_FUSE_UNDER_BEAM;
        if (board) board->runBombTurningRedAction(cell, bomb->mExplodeTime - t);
    } else if (cell->getTileState() == TILESTATE_BARREL) {
        // Reached only when no bomb lies on the cell. Each shot starts the 1.2 s afresh.
        cell->mBarrelFuseTime = t + BARREL_FUSE_UNDER_BEAM;
        if (board) board->runTurnRedAndExplodeTileObjectAction(cell, BARREL_FUSE_UNDER_BEAM);
    }
    if (cell->isTileStateAnyOf(TILESTATE_SLIME, TILESTATE_BRICK)) cell->setState(TILESTATE_FLOOR);
    // A hero already standing here is dealt with at once. The beam status is set by now, so the
    // cell's touch rules find the beam on.
    if (mModel->isCampaignOrChallengeOrQuest()) {
        const ModelCharacter* hero = mModel->getOurPlayer();
        if (hero && hero->mCharacter && hero->getPosInt() == cell->getTileCoords())
            cell->tileTouchedByPlayer(hero->mCharacter, cell);
    }
}

void BeamPylon::stopBeamFromTile(ModelTile* cell) {
    cell->setBeamStatus(false);
    // The tie survives a normal pause, because a switching pylon makes it only once, when arming.
    if (mPoweredOff) cell->clearBeamPylon_Hax(this);
    if (isSwitching()) cell->setBeamTimeManually(mPoweredOff ? POWERED_OFF_TIME : now());
}

void BeamPylon::clearAllCurrentBeams() {
    if (!mPartner) return;
    // Only the shooting pylon clears cells; its partner, when powered off, just fades the two
    // glows.
    if (isShootingPylon())
        for (ModelTile* cell : cellsBetween()) stopBeamFromTile(cell);
    for (engine::RefPtr<engine::Sprite>& sprite : mBeamSprites) fadeAndRemove(sprite.get());
    mBeamSprites.clear();
    fadeOutGlow();
    mPartner->fadeOutGlow();
}

// --- pictures ---------------------------------------------------------------------------------------

void BeamPylon::showLaunchEffectOnBeamPylon(BeamPylon* pylon) {
    GameLayer* board = mModel ? mModel->getGameLayer() : nullptr;
    if (!board || !pylon || !pylon->mTile) return;
    TileSprite* record = board->getTileSprite(pylon->mTile->getColumn(), pylon->mTile->getRow());
    if (!record || !record->object) return;
    // Fading out forgets the glow, so a quick refire makes a new one while the old one is still
    // vanishing.
    if (!pylon->mGlow) {
        engine::Sprite* object = record->object.get();
        engine::Sprite* glow = engine::Sprite::create(GLOW_PICTURE);
        const engine::Size own = object->getContentSize();
        const engine::Size size = glow->getContentSize();
        glow->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        glow->setPosition(engine::Vec2(own.width / 2.f, own.height / 2.f));
        // The glow is stretched to 1.25 times the pylon's picture: 64 wide against a glow of 128
        // gives 0.625. The test avoids dividing by zero.
        if (size.width > 0.f && size.height > 0.f) {
            glow->setScaleX(1.25f * own.width / size.width);
            glow->setScaleY(1.25f * own.height / size.height);
        }
        glow->setOpacity(0);
        object->addChild(glow, 100, GLOW_TAG);
        pylon->mGlow = glow;
    }
    pylon->mGlow->stopAllActions();
    pylon->mGlow->setOpacity(200);
}

void BeamPylon::fadeOutGlow() {
    if (!mGlow) return;
    fadeAndRemove(mGlow.get());
    mGlow = nullptr;
}

// The caller has already checked that the model and its board exist.
void BeamPylon::showBeamSpriteOnTile(ModelTile* cell) {
    GameLayer* board = mModel->getGameLayer();
    const int row = cell->getRow();
    engine::SpriteBatchNode* batch = board->getBeamBatchForRow(row);
    TileSprite* record = board->getTileSprite(cell->getColumn(), row);
    if (!batch || !record || !record->floor) return;
    // Cut from the batch's own texture, since a batch node draws its children with a single
    // texture.
    engine::Sprite* segment = engine::Sprite::createWithTexture(batch->getTexture(), BEAM_RECT);
    engine::Sprite* shimmer = engine::Sprite::createWithTexture(batch->getTexture(), SHIMMER_RECT);
    shimmer->setAnchorPoint(engine::Vec2(0.f, 0.f));
    shimmer->setPosition(engine::Vec2(0.f, 0.f));
    shimmer->setOpacity(0);
    shimmer->runAction(engine::RepeatForever::create(engine::Sequence::create(engine::FadeTo::create(0.25f, 255),
                                                                              engine::FadeTo::create(0.25f, 0))));
    segment->addChild(shimmer);
    if (mDirection == JOYSTICK_DOWN) segment->setRotation(90.f);
    const engine::Vec2 scale = board->getTileScale();
    // Stretches the 8 pixel wide strip to 64, equal to its height, before the tile scale applies.
    segment->setScaleX(scale.x * 8.f);
    segment->setScaleY(scale.y);
    const float raise = BEAM_RECT.size.height * scale.y / 4.f;
    segment->setPosition(record->floor->getPosition() + engine::Vec2(0.f, raise));
    // Lower rows are drawn over higher ones: row 3 gets depth 131, row 4 gets 141.
    batch->addChild(segment, row * 10 + 101, -1);
    mBeamSprites.emplace_back(segment);
}

void BeamPylon::addBeamSpritesToTileSprites() {
    if (!mModel || !mModel->getGameLayer()) return;
    for (ModelTile* cell : cellsBetween())
        if (cell->isBeamOn()) showBeamSpriteOnTile(cell);
}

// --- arcade maps ------------------------------------------------------------------------------------

void BeamPylon::initBeamPylonsInMultiplayer(GameModel* model) {
    engine::log("#################################################");
    engine::log("initBeamPylonsInMultiplayer");
    engine::log("#################################################");
    if (!model) return;
    std::vector<BeamPylon*>& pylons = model->getAllPylonsForMP_HAX();
    // The list owns its pylons, so they are deleted before the pointers are dropped.
    for (BeamPylon* pylon : pylons) delete pylon;
    pylons.clear();
    // This order lets the upper or left pylon step first, so its scan has paired both before the
    // partner would search in vain.
    for (int y = 0; y < model->getMapHeight(); ++y)
        for (int x = 0; x < model->getMapWidth(); ++x) {
            ModelTile* cell = model->getTileForCoordinatesOrNULL(x, y);
            if (!cell || cell->getTileState() != TILESTATE_BEAM_PYLON) continue;
            auto* pylon = new BeamPylon(BEAMTYPE_ARCADE);
            pylon->init(model, cell);
            // With one tag for all, the tag test in scanForPartner can't keep two arcade pylons
            // apart.
            cell->setLinkedTag(1);
            pylons.push_back(pylon);
        }
    model->setPylonsInited_in_MP_HAX(true);
}

void BeamPylon::updateAllBeamPylonsInMultiplayer(GameModel* model, float dt) {
    if (!model) return;
    if (!model->isPylonsInited_in_MP_HAX()) {
        ENGINE_ASSERT(false, "Pylons not inited");
        sendAnalyticsEvent("error", "updateAllBeamPylons", "NOT_INITED");
        initBeamPylonsInMultiplayer(model);
    }
    // A pylon's step never adds or removes pylons, but the list is copied so
    // that it may.
    const std::vector<BeamPylon*> pylons = model->getAllPylonsForMP_HAX();
    for (BeamPylon* pylon : pylons)
        if (pylon) pylon->update_OverrideThis(dt);
}
