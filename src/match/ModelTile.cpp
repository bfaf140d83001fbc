/*
 * Holds the behaviour of one map cell: what may pass it, its fences and beam, what touching it
 * does, its timed devices and the bomb lying on it. setState is the hub: it copies the passability
 * flags of the new state out of a table, and the queries, touch handlers and device step go by
 * them. Touches and blasts act at once, while updateTileDevices runs fuses, plates, slime and
 * sliding bombs once per frame. A switch reaches other cells through the linked list, and a
 * sliding bomb is handed from cell to cell. The cell owns its bomb, but shares a fence with the
 * cell across.
 */
#include "match/ModelTile.h"

#include <algorithm>

#include "campaign/CampaignMapGenerator.h"
#include "campaign/SingleplayController.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "framework/RandomEngine.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ReverseBattleHelpers.h"
#include "match/GameLayer.h"
#include "monsters/BeamPylon.h"
#include "monsters/FenceModel.h"
#include "monsters/ItemController.h"
#include "monsters/MonsterAI.h"
#include "monsters/MonsterChar.h"
#include "monsters/SlimeSource.h"

namespace {

// One cell takes 0.15 s, so a frame of 1/60 s moves the bomb about 0.11 cells.
constexpr float KICKED_BOMB_SPEED = 6.6666665f;  // cells per second

// setState copies walk, ghost and fire into the cell; destroyable and wall are read from the table
// on demand. Both of the latter are false for open cells such as floor, so "not destroyable" does
// not mean "wall".
struct StateFlags {
    bool walk, ghost, fire, destroyable, wall;
};

// Passability by state 1 to 26 (index 0 unused).
const StateFlags STATE_FLAGS[27] = {
    {false, false, false, false, false},  // 0
    {true, true, true, false, false},     // 1 floor
    {false, false, false, true, false},   // 2 brick
    {false, false, false, false, true},   // 3 wall
    {false, false, false, false, false},  // 4 burning away
    {false, false, false, false, true},   // 5 slime source
    {false, false, false, true, false},   // 6 slime
    {false, false, false, true, false},   // 7 barrel
    {false, false, false, false, true},   // 8 undestructible box
    {false, false, false, true, false},   // 9 monster box
    {false, true, false, true, false},    // 10 merchant chest
    {false, false, false, false, true},   // 11 beam pylon
    {false, false, false, true, false},   // 12 power source
    {true, true, true, false, false},     // 13 lava
    {true, true, true, false, false},     // 14 spikes down
    {false, false, true, false, false},   // 15 spikes up
    {true, true, true, false, false},     // 16 door closed
    {true, true, true, false, false},     // 17 door open
    {true, true, true, false, false},     // 18 monster portal
    {true, true, true, false, false},     // 19 lever off
    {true, true, true, false, false},     // 20 lever on
    {true, true, true, false, false},     // 21 trapdoor closed
    {false, true, true, false, false},    // 22 trapdoor open
    {false, true, true, false, false},    // 23 water
    {true, true, true, false, false},     // 24 plate pressed
    {true, true, true, false, false},     // 25 plate released
    {false, false, false, true, false},   // 26 loot crate
};

// Guards the index into STATE_FLAGS, which has no bounds check of its own.
bool validState(int state) { return state >= TILESTATE_FIRST && state <= TILESTATE_LAST; }

// n mod m in 0 .. m - 1 for any sign of n.
int positiveMod(int n, int m) { return ((n % m) + m) % m; }

// Fixes the slot order of mFences and of the bits in mFenceSides. JOYSTICK_NONE and unknown
// directions give -1, which callers must test before indexing.
int sideOf(int direction) {
    switch (direction) {
        case JOYSTICK_UP: return 0;
        case JOYSTICK_RIGHT: return 1;
        case JOYSTICK_DOWN: return 2;
        case JOYSTICK_LEFT: return 3;
        default: return -1;
    }
}

// Linear search by the view's character pointer. Null means that no player record is bound to this
// character, and the beam death then uses -1 as the killer.
ModelCharacter* recordOfCharacter(GameModel* model, const GameChar* character) {
    if (!model || !character) return nullptr;
    for (ModelCharacter* record : model->getModelCharacters())
        if (record->mCharacter == character) return record;
    return nullptr;
}

}  // namespace

// The cell starts without a match model, which is why many methods here also accept one as a
// parameter. A monster type is set only for a monster box and only when a generator is given.
ModelTile* ModelTile::createModelTile(int state, int column, int row, CampaignMapGenerator* generator) {
    auto* cell = new ModelTile(state, nullptr);
    cell->mColumn = column;
    cell->mRow = row;
    cell->mPositionX = static_cast<float>(column);
    cell->mPositionY = static_cast<float>(row);
    if (state == TILESTATE_MONSTER_BOX && generator)
        cell->mMonsterType = generator->getMonsterTypeForTileOrRandom(column, row);
    return cell;
}

// An invalid state falls back to floor. Previous and current state start equal, so
// tryGetPreviousTileState has nothing to report for a new cell.
ModelTile::ModelTile(int state, GameModel* model) : mModel(model) {
    setState(validState(state) ? state : TILESTATE_FLOOR);
    mPreviousState = mState;
}

ModelTile::~ModelTile() {
    delete mBomb;
    mBomb = nullptr;
    // Two cells can point at the same fence. The slot is emptied first, and the fence is deleted
    // only if detachTile returns true, so the cell across is not left with a dangling pointer.
    for (FenceModel*& fence : mFences) {
        if (!fence) continue;
        FenceModel* held = fence;
        fence = nullptr;
        if (held->detachTile(this)) delete held;
    }
}

// --- state ---------------------------------------------------------------------

void ModelTile::setState(int state) {
    // A refused state changes nothing: the old state and all its flags stay consistent with each
    // other.
    if (!validState(state)) {
        engine::log("ModelTile::setState: state %d at (%d, %d) refused", state, mColumn, mRow);
        return;
    }
    mState = state;
    // These are the three states with work of their own in updateTileDevices. A sliding bomb also
    // needs that step but does not show in this flag.
    mHasDevice = state == TILESTATE_BARREL || state == TILESTATE_PLATE_PRESSED || state == TILESTATE_SLIME;
    // Floor drops the link tag; any other change keeps it. A lever therefore keeps its tag through
    // on and off, but code that needs the tag of a destroyed cell must read it before the cell
    // becomes floor.
    if (state == TILESTATE_FLOOR) mLinkTag = -1;
    // States 1 to 5 (floor, brick, wall, burning, slime source) do nothing when touched. Beams are
    // tested before this flag and so still kill on them.
    mTouchActive = state > 5;
    mPassableByWalking = STATE_FLAGS[state].walk;
    mPassableByGhost = STATE_FLAGS[state].ghost;
    mPassableByFire = STATE_FLAGS[state].fire;
}

bool ModelTile::isDestroyable() const { return STATE_FLAGS[mState].destroyable; }
bool ModelTile::isUndestroyable() const { return STATE_FLAGS[mState].wall; }

bool ModelTile::isLever() const {
    return mState == TILESTATE_LEVER_OFF || mState == TILESTATE_LEVER_ON || mState == TILESTATE_PLATE_PRESSED ||
           mState == TILESTATE_PLATE_RELEASED;
}

bool ModelTile::isLeverTarget() const {
    return mState == TILESTATE_SPIKES_DOWN || mState == TILESTATE_SPIKES_UP || mState == TILESTATE_TRAPDOOR_CLOSED ||
           mState == TILESTATE_TRAPDOOR_OPEN;
}

// Marks cells that can be entered now but may turn deadly when switched. Spikes count for flyers
// too, while a closed trapdoor does not, matching how tileTouchedByMonster treats flying monsters.
bool ModelTile::isPotentiallyDangerousTile(int moveType) const {
    if (mState == TILESTATE_SPIKES_DOWN) return true;
    return moveType != MOVETYPE_FLYING && mState == TILESTATE_TRAPDOOR_CLOSED;
}

// Wider than isPassableByGhost: a brick has no ghost flag but passes here because it is
// destroyable. Walls still fail.
bool ModelTile::canGhostPassThisTile() const {
    return isDestroyable() || mPassableByWalking || isCurrentlyDestroying() || mPassableByGhost;
}

// Needs a world above 3 or a quest. The range covers barrel, undestructible box, monster box and
// merchant chest, so a box that fire cannot destroy can still be pushed; brick joins them in world
// 4 alone.
bool ModelTile::isTilePushable(GameModel* model) const {
    if (!model) return false;
    const int world = model->getWorldNo();
    if (!(world > 3 || model->isQuest())) return false;
    return (mState >= TILESTATE_BARREL && mState <= TILESTATE_MERCHANT_CHEST) || (world == 4 && mState == TILESTATE_BRICK);
}

// The time argument works both ways: a negative value on entry gives false, and on success it is
// overwritten with the stored time. On false both arguments keep their values.
bool ModelTile::tryGetPreviousTileState(int& state, float& time) const {
    if (time < 0.f || mPreviousState == mState) return false;
    state = mPreviousState;
    time = mPreviousStateTime;
    return true;
}

// --- passability ------------------------------------------------------------------

int ModelTile::sideIndex(int direction) const { return sideOf(direction); }

// The direction is that of travel, so the fence in the way stands on the opposite side: moving
// right enters through the left edge and tests the left slot. JOYSTICK_NONE crosses no edge and
// passes.
bool ModelTile::isPassableByFence(int direction) const {
    if (direction == JOYSTICK_NONE) return true;
    return getFenceForDirectionInvertedOrNull(direction) == nullptr;
}

bool ModelTile::isPassableByWalking(int direction) const { return mPassableByWalking && isPassableByFence(direction); }
bool ModelTile::isPassableByFire(int direction) const { return mPassableByFire && isPassableByFence(direction); }
// Flying shares the ghost flag, so it crosses water and open trapdoors, but unlike a ghost it is
// stopped by fences.
bool ModelTile::isPassableByFlying(int direction) const { return mPassableByGhost && isPassableByFence(direction); }
bool ModelTile::isPassableByGhost(int) const { return mPassableByGhost; }

bool ModelTile::isPassableByPlayer(int moveType, int direction) const {
    if (moveType == MOVETYPE_GHOST) return isPassableByGhost(direction);
    if (moveType == MOVETYPE_FLYING) return isPassableByFlying(direction);
    return isPassableByWalking(direction);
}

// With planning set, raised spikes and open trapdoors count as passable if mHasSourceLinkedTiles
// is set, so a route can lead through them. An active beam rules that out unless its pylon has a
// power source. Without planning the result is the plain walking test.
bool ModelTile::isPassableByWalkingSPIKES_AND_TRAPDOORS_HAX(bool planning, int direction) const {
    if (!planning || isPassableByWalking(direction)) return isPassableByWalking(direction);
    if (!(mState == TILESTATE_SPIKES_UP || mState == TILESTATE_TRAPDOOR_OPEN) || !mHasSourceLinkedTiles) return false;
    if (mBeamOn && !(mBeamPylon && mBeamPylon->hasPowerSource())) return false;
    return isPassableByFence(direction);
}

// Null means either no fence on that side or a direction that has no side.
FenceModel* ModelTile::getFenceForDirectionOrNull(int direction) const {
    const int side = sideIndex(direction);
    return side < 0 ? nullptr : mFences[side];
}

FenceModel* ModelTile::getFenceForDirectionInvertedOrNull(int direction) const {
    return getFenceForDirectionOrNull(getOppositeDirection(direction));
}

ModelTile* ModelTile::getNeighbourOrNull(int direction, GameModel* model) const {
    // The cell's own model wins and the parameter is a fallback; toggleModelState and the device
    // step prefer the parameter instead.
    GameModel* m = mModel ? mModel : model;
    if (!m) return nullptr;
    const PointInt d = getDeltaIntFromDir(direction);
    if (d.x == 0 && d.y == 0) return nullptr;
    return m->getTileForCoordinatesOrNULL(mColumn + d.x, mRow + d.y);
}

ModelTile* ModelTile::getLeftTileOrNull(GameModel* model) const { return getNeighbourOrNull(JOYSTICK_LEFT, model); }
ModelTile* ModelTile::getRightTileOrNull(GameModel* model) const { return getNeighbourOrNull(JOYSTICK_RIGHT, model); }
ModelTile* ModelTile::getTopTileOrNull(GameModel* model) const { return getNeighbourOrNull(JOYSTICK_UP, model); }
ModelTile* ModelTile::getBottomTileOrNull(GameModel* model) const { return getNeighbourOrNull(JOYSTICK_DOWN, model); }

// --- items and links -------------------------------------------------------------

void ModelTile::setTileItem(int item, GameLayer*) {
    // A refused item leaves the one already on the cell in place.
    if (item < 0 || item > ITEM_LAST) {
        engine::log("ModelTile::setTileItem: item %d at (%d, %d) refused", item, mColumn, mRow);
        return;
    }
    mItem = item;
}

// Replaces the whole list and filters only null and the cell itself. The lever and target checks
// of addLinkedModelTile are not made here, so the caller answers for what it links.
void ModelTile::setLinkedModelTiles(const std::vector<ModelTile*>& tiles) {
    mLinkedTiles.clear();
    for (ModelTile* tile : tiles)
        if (tile && tile != this) mLinkedTiles.push_back(tile);
}

void ModelTile::addLinkedModelTile(ModelTile* tile) {
    if (!tile) return;
    if (tile == this) {
        engine::log("trying to add a toggle target to itself! skipping!");
        return;
    }
    // Both states are judged at the moment of the call, so the lever and its target must already
    // have their states when they are linked.
    if (!isLever() || !tile->isLeverTarget()) return;
    // A target listed twice would be switched twice by one pull, for example spikes going up and
    // straight down again.
    if (std::find(mLinkedTiles.begin(), mLinkedTiles.end(), tile) != mLinkedTiles.end()) return;
    mLinkedTiles.push_back(tile);
}

// --- fences ------------------------------------------------------------------------

void ModelTile::createFence(int direction, int fenceType, GameModel* model) {
    const int side = sideIndex(direction);
    if (side < 0) {
        ENGINE_ASSERT(false, "Ei voi luoda fenceä tuommooseen suuntaan!");
        return;
    }
    // An occupied slot is refused, because overwriting the pointer would lose the fence already
    // there.
    if (mFences[side]) {
        ENGINE_ASSERT(false, "aita on jo olemassa!");
        return;
    }
    auto* fence = new FenceModel(this, direction, fenceType);
    mFences[side] = fence;
    noteFenceSides();
    // The fence reaches the cell across through the match model.
    if (GameModel* m = mModel ? mModel : model) fence->setGameModel(m);
}

void ModelTile::removeFenceFromTile(int direction) {
    const int side = sideIndex(direction);
    if (side < 0) {
        ENGINE_ASSERT(false, "Ei voi posta fenceä tuommoosesta suunnasta!");
        return;
    }
    FenceModel* fence = mFences[side];
    if (!fence) {
        ENGINE_ASSERT(false, "aita on jo olemassa!");
        return;
    }
    // The fence is also held by the cell across, so its slots must be cleared before the delete or
    // they would dangle. All four are searched, which avoids working out which side it is on.
    if (ModelTile* other = fence->getOtherTileForThisFence(this)) {
        for (FenceModel*& f : other->mFences)
            if (f == fence) f = nullptr;
        other->noteFenceSides();
    }
    mFences[side] = nullptr;
    noteFenceSides();
    delete fence;
}

// Stores the raw pointer without freeing what was there; null empties the slot. An invalid
// direction changes nothing.
void ModelTile::setFenceSide_Hax(int direction, FenceModel* fence) {
    const int side = sideIndex(direction);
    if (side >= 0) mFences[side] = fence;
    noteFenceSides();
}

// Must follow every change to mFences, or the mask goes stale. Up is 1, right 2, down 4 and left
// 8, so fences above and to the left give 9.
void ModelTile::noteFenceSides() {
    mFenceSides = static_cast<unsigned char>((mFences[0] ? 1u : 0u) | (mFences[1] ? 2u : 0u) | (mFences[2] ? 4u : 0u) |
                                             (mFences[3] ? 8u : 0u));
}

// --- beams ---------------------------------------------------------------------------

void ModelTile::setBeamStatus(bool on) { mBeamOn = on; }

// Without a model the clock counts as 0. The result means something only once the beam has
// changed; a change time below -10 is the mark for a cell that never had a switching beam.
float ModelTile::getTimeSinceBeamShutoff() const {
    const float now = mModel ? mModel->getTimeElapsed() : 0.f;
    return now - mBeamChangeTime;
}

// True once the beam has switched during the match, or while the cell has a pylon whose beam is
// off.
bool ModelTile::isTemporaryBeam() const { return mBeamChangeTime > -10.f || (mBeamPylon && !mBeamOn); }

bool ModelTile::isPermanentBeam() const { return mBeamOn && mBeamPylon && mBeamPylon->getBeamType() == 0; }

// True inside the window after the shutoff: with a change at 20 and a window of 0.5 s, 20.3 passes
// and 21 does not. A cell that never had a beam passes at any time.
bool ModelTile::isBeamJustShutOffOrNotBeamEver(float seconds) const {
    if (mBeamOn) return false;
    if (mBeamChangeTime < -10.f) return true;
    return getTimeSinceBeamShutoff() < seconds;
}

// Same window as above, but a beam that is on gives true and a cell that never had one gives
// false.
bool ModelTile::isBeamOrIsBeamOffTemporarily(float seconds) const {
    if (mBeamOn) return true;
    return mBeamChangeTime > -10.f && getTimeSinceBeamShutoff() < seconds;
}

// Looks ahead rather than back: with the next shot at 31, time 30.6 and 0.5 s of warning, 0.4 is
// below 0.5 and the cell counts as beam. A shot time already past also gives true.
bool ModelTile::isBeamOrIsBeamJustShootingAgain(GameModel* model, float seconds) const {
    if (mBeamOn) return true;
    if (!mBeamPylon) return false;
    GameModel* m = model ? model : mModel;
    const float now = m ? m->getTimeElapsed() : 0.f;
    return mBeamPylon->getTimeForNextShoot() - now < seconds;
}

void ModelTile::setBeamPylon_Hax(BeamPylon* pylon) {
    // A pylon of type 0, the permanent kind, keeps the cell. Later pylons, and null too, are
    // ignored until clearBeamPylon_Hax is called with that very pylon.
    if (mBeamPylon && mBeamPylon->getBeamType() == 0) return;
    mBeamPylon = pylon;
}

void ModelTile::clearBeamPylon_Hax(BeamPylon* pylon) {
    if (!pylon) {
        ENGINE_ASSERT(false, "TRYING TO CLEAR WITH A NULL PYLON. NOTHING WILL HAPPEN.");
        return;
    }
    // Another pylon may have taken the cell in the meantime, so a pylon can remove only its own
    // entry.
    if (mBeamPylon == pylon) mBeamPylon = nullptr;
}

// --- switching -------------------------------------------------------------------------

void ModelTile::toggleModelState(GameModel* model) {
    // Switches this cell alone; linked cells are left to toggleLinkedTiles. Without any model the
    // time is 0 and no rules are told.
    GameModel* m = model ? model : mModel;
    SingleplayController* rules = m ? m->getSPController_DontAssertIfNull() : nullptr;
    const float now = m ? m->getTimeElapsed() : 0.f;
    switch (mState) {
        case TILESTATE_SPIKES_DOWN:
        case TILESTATE_TRAPDOOR_CLOSED:
            setState(mState == TILESTATE_SPIKES_DOWN ? TILESTATE_SPIKES_UP : TILESTATE_TRAPDOOR_OPEN);
            if (mBomb) mBomb->mExplodeTime = now;  // goes off in this frame's bomb step
            if (rules) rules->setSpikesEtcToggledThisFrame();
            break;
        case TILESTATE_SPIKES_UP:
            setState(TILESTATE_SPIKES_DOWN);
            if (rules) rules->setSpikesEtcToggledThisFrame();
            break;
        case TILESTATE_TRAPDOOR_OPEN:
            setState(TILESTATE_TRAPDOOR_CLOSED);
            if (rules) rules->setSpikesEtcToggledThisFrame();
            break;
        case TILESTATE_DOOR_CLOSED: setState(TILESTATE_DOOR_OPEN); break;
        case TILESTATE_DOOR_OPEN: setState(TILESTATE_DOOR_CLOSED); break;
        case TILESTATE_LEVER_OFF:
            if (mLinkTag == 4 || mLinkTag == 5) {
                // The state stays off, and since toggleModelStateAndLinkedTiles switches the links
                // afterwards, the emptied list means that nothing else moves.
                mLinkedTiles.clear();  // a breaking lever acts once
            } else {
                setState(TILESTATE_LEVER_ON);
                Audio::playSoundS(SOUND_LEVER, 0.7f);
            }
            break;
        case TILESTATE_LEVER_ON:
            setState(TILESTATE_LEVER_OFF);
            if (mLinkTag == 4 || mLinkTag == 5) Audio::playSoundS(SOUND_LEVERCRACK, 0.9f);
            else Audio::playSoundS(SOUND_LEVER, 0.7f);
            break;
        case TILESTATE_PLATE_RELEASED:
            setState(TILESTATE_PLATE_PRESSED);
            Audio::playSoundS(SOUND_LEVER, 0.7f);
            // The plate holds for about 0.05 s after the last touch. Touching it while pressed
            // refills this time without switching the links again.
            mDeviceTimer = 0.05f;
            break;
        case TILESTATE_PLATE_PRESSED: mDeviceTimer = 0.05f; break;
        // Leaves before mToggled is set, since nothing was switched.
        default: return;
    }
    // Someone standing still is normally skipped by the touch handlers; this flag lets them act
    // anyway. Without it, spikes rising under a resting player would not hurt, and a plate would
    // not notice a walker who stays on it.
    if (mState == TILESTATE_SPIKES_UP || mState == TILESTATE_TRAPDOOR_OPEN || mState == TILESTATE_PLATE_PRESSED ||
        mState == TILESTATE_PLATE_RELEASED)
        mToggled = true;
}

void ModelTile::toggleLinkedTiles(GameModel* model) {
    const std::vector<ModelTile*> targets = mLinkedTiles;  // a switch may change the list
    for (ModelTile* tile : targets) tile->toggleModelState(model);
}

void ModelTile::toggleModelStateAndLinkedTiles(GameModel* model) {
    // The own state goes first, because a breaking lever empties its link list in this step.
    toggleModelState(model);
    toggleLinkedTiles(model);
}

// --- touching -----------------------------------------------------------------------------

void ModelTile::tileTouchedByPlayer(GameChar* character, ModelTile* previous) {
    if (!character) return;
    GameModel* m = mModel;
    // Tested before the touch flag and the standing-still check, so a beam kills on plain floor
    // and without movement. The victim's own id is passed as killer, or -1 without a record.
    if (mBeamOn) {
        const ModelCharacter* record = recordOfCharacter(m, character);
        character->die(record ? record->mPlayerId : -1, true);
        return;
    }
    // The effects below run on entering the cell, or while it is marked as toggled for someone who
    // stays.
    if (!mTouchActive || (this == previous && !mToggled)) return;
    switch (mState) {
        case TILESTATE_SLIME: character->takeDamage(-1.f, -1, 3, false, false, false); break;
        case TILESTATE_LAVA:
            character->takeDamage(-static_cast<float>(m ? m->getDefaultDamageAmountForThisWorld() : 1), -1, 1, false, false,
                                  false);
            break;
        case TILESTATE_SPIKES_UP:
        case TILESTATE_TRAPDOOR_OPEN: character->die(-1, false); break;
        case TILESTATE_DOOR_CLOSED:
        case TILESTATE_DOOR_OPEN:
            if (m && m->isCampaignOrChallengeOrQuest() && m->getSPController_DontAssertIfNull())
                m->getSPController_DontAssertIfNull()->doorTouched(this);
            break;
        case TILESTATE_LEVER_OFF:
        case TILESTATE_LEVER_ON:
        case TILESTATE_PLATE_RELEASED: toggleModelStateAndLinkedTiles(m); break;
        // Only the plate's timer is refilled here; switching the links too would flip them on each
        // repeated touch.
        case TILESTATE_PLATE_PRESSED: toggleModelState(m); break;
        default: break;
    }
}

void ModelTile::tileTouchedByMonster(MonsterChar* monster, ModelTile* previous) {
    if (!monster) return;
    GameModel* m = mModel;
    MonsterAI* ai = monster->getMonsterAI_HAX();
    if (mBeamOn) {
        // A monster without an AI has nothing to object with and is hit; otherwise the AI decides,
        // here and in the hazards below.
        if (!ai || ai->checkIfMonsterCanBeHitWithBeam(this)) monster->setAsDied(this, -1);
        return;
    }
    if (!mTouchActive || (this == previous && !mToggled)) return;
    // Comes after the beam, so monsters that do not touch cells can still die in one.
    if (!monster->isTouchingMonster()) return;
    const bool flying = monster->isFlyingMonster();
    switch (mState) {
        case TILESTATE_SLIME:
            if (!ai || ai->checkIfMonsterCanBeHitWithLavaOrSlime(this)) monster->takeDamage(-1.f, -1, 3, false, false, false);
            break;
        case TILESTATE_LAVA:
            // Lava spares flyers and monsters of type 1, while slime above makes no such
            // exception.
            if (flying || monster->getMonsterType() == 1) break;
            if (!ai || ai->checkIfMonsterCanBeHitWithLavaOrSlime(this))
                monster->takeDamage(-static_cast<float>(m ? m->getDefaultDamageAmountForThisWorld() : 1), -1, 1, false,
                                    false, false);
            break;
        case TILESTATE_SPIKES_UP:
            if (!ai || ai->checkIfMonsterDiesFromSpikesOrTrapdoor(this)) monster->setAsDied(this, -1);
            break;
        case TILESTATE_TRAPDOOR_OPEN:
            // Flyers pass over an open trapdoor, although raised spikes can kill them.
            if (!flying && (!ai || ai->checkIfMonsterDiesFromSpikesOrTrapdoor(this))) monster->setAsDied(this, -1);
            break;
        case TILESTATE_PLATE_PRESSED:
            if (!flying) toggleModelState(m);
            break;
        case TILESTATE_LEVER_OFF:
        // Flying monsters work levers as well; the plates require one that walks.
        case TILESTATE_LEVER_ON: toggleModelStateAndLinkedTiles(m); break;
        case TILESTATE_PLATE_RELEASED:
            if (!flying) toggleModelStateAndLinkedTiles(m);
            break;
        default: break;
    }
}

// --- per-frame device logic -------------------------------------------------------------------

namespace {

// Ranges in seconds until the next growth: "new" for the cell just grown, "own" for the cell it
// grew from.
struct GrowthTimes {
    float newLow, newHigh, ownLow, ownHigh;
};

// The first matching row wins and challenges ignore world and level. Challenge stage 4 gives the
// new cell 9 to 13 s and its parent 10.5 to 14 s; world 1, level 23 gives 12 to 14 s and 18 to 20
// s.
GrowthTimes slimeGrowthTimes(GameModel* model) {
    if (model->isChallenge()) {
        const int stage = model->getChallengeStageNo();
        if (stage <= 3) return {12, 14, 18, 20};
        if (stage <= 5) return {9, 13, 10.5f, 14};
        if (stage <= 7) return {7, 11, 9.5f, 13};
        return {6, 10, 8, 12};
    }
    const int level = model->getSinglePlayerLevel();
    const int world = model->getWorldNo();
    if (world == 1) return (level >= 22 && level <= 24) ? GrowthTimes{12, 14, 18, 20} : GrowthTimes{8, 12, 10, 14};
    if (world == 2) return level == 48 ? GrowthTimes{9, 13, 10.5f, 14} : GrowthTimes{7, 11, 9, 13};
    if (world == 6) return {6, 20, 10, 25};
    return {6, 10, 8, 12};
}

}  // namespace

void ModelTile::updateTileDevices(GameModel* model, float dt) {
    GameModel* m = model ? model : mModel;
    if (!m) return;
    const float now = m->getTimeElapsed();

    // A negative fuse time means unlit. It is reset before the blast starts, so the barrel goes
    // off once and not again in the next frame.
    if (mState == TILESTATE_BARREL && mBarrelFuseTime >= 0.f && now >= mBarrelFuseTime) {
        mBarrelFuseTime = -1.f;
        m->explosionStartingFromTile(mColumn, mRow, 2, nullptr, now, 10);
    }

    if (mState == TILESTATE_PLATE_PRESSED) {
        if (mBomb) {
            mDeviceTimer = 0.05f;  // a bomb lying on the plate keeps pressing it, like a walker
        } else if (mDeviceTimer <= 0.f) {
            // Monsters are looked up only after the timer has run out, which saves the search in
            // most frames. One found on the plate buys another 0.1 s.
            SingleplayRules* rules = m->getSingleplayRules();
            if (rules && rules->isAnyMonsterInTile(this)) {
                mDeviceTimer = 0.1f;
            } else {
                Audio::playSoundS(SOUND_LEVER, 0.7f);
                // Set directly, because toggleModelState has no step from pressed to released.
                // Switching the links a second time takes the targets back, for example raised
                // spikes down again.
                setState(TILESTATE_PLATE_RELEASED);
                toggleLinkedTiles(m);
            }
        }
        mDeviceTimer -= dt;
    }

    if (mState == TILESTATE_SLIME) {
        bool grow = false;
        bool forced = false;
        // For slime mDeviceTimer is the match time of the next growth, not a countdown as for
        // plates. Tags from 10000 ignore it: while their source asks for growth, each cell has a
        // 5% chance per call, so the place of growth varies.
        if (mLinkTag >= 10000) {
            if (!SlimeSource::shouldSlimeGrow(mLinkTag)) return;
            grow = RandomEngine::randomBool(0.05f);
            forced = grow;
        } else {
            grow = now > mDeviceTimer;
        }
        if (grow) {
            ModelTile* target = SlimeSource::tryToGrowSlimeFromTile(m, this);
            // Three outcomes follow: no target (retry in 8 to 12 s), a target that became slime,
            // or one that did not (retry in 6 to 9 s, with an animation).
            if (!target) {
                mDeviceTimer = now + RandomEngine::randomFloat(8.f, 12.f);
            } else if (target->getTileState() == TILESTATE_SLIME) {
                // Tag 1000 is handed on to the new cell, and from there to whatever grows out of
                // it.
                if (mLinkTag == 1000) target->setLinkedTag(1000);
                target->mSlimeOrigin = getTileCoords();
                // Both cells first get 15 to 20 s, then a coin flip shortens one of them to 10 to
                // 14 s, so exactly one of the pair is due early.
                if (m->getSinglePlayerLevel() == 76 && !m->isChallenge()) {
                    target->mDeviceTimer = now + RandomEngine::randomFloat(15.f, 20.f);
                    mDeviceTimer = now + RandomEngine::randomFloat(15.f, 20.f);
                    if (RandomEngine::randomBool()) target->mDeviceTimer = now + RandomEngine::randomFloat(10.f, 14.f);
                    else mDeviceTimer = now + RandomEngine::randomFloat(10.f, 14.f);
                } else {
                    const GrowthTimes times = slimeGrowthTimes(m);
                    target->mDeviceTimer = now + RandomEngine::randomFloat(times.newLow, times.newHigh);
                    mDeviceTimer = now + RandomEngine::randomFloat(times.ownLow, times.ownHigh);
                }
            } else {
                mDeviceTimer = now + RandomEngine::randomFloat(6.f, 9.f);
                if (GameLayer* layer = m->getGameLayer()) layer->showSlimeTriedToMoveToAdjacentTileAnimation(this, target);
            }
            // A source's request is answered only by slime that really grew.
            if (forced && target && target->isSlime()) SlimeSource::resetSlimeGrowValue(mLinkTag);
        }
    }

    // Runs last because the move may hand the bomb to a neighbour and leave mBomb null.
    if (mBomb && mBomb->mSliding) updateKickBomb(m, dt);
}

// --- kicked bombs ----------------------------------------------------------------------------------

void ModelTile::kickBombToDirection(int direction) {
    // No obstacle is checked here. The slide starts from the centre, so the first step already
    // passes it and moveKickBomb stops the bomb if the next cell is blocked.
    if (!mBomb) return;
    mBomb->mSliding = true;
    mBomb->mDirection = direction;
    mBomb->mSubX = 0.5f;
    mBomb->mSubY = 0.5f;
    if (mModel && mModel->getGameLayer()) mModel->getGameLayer()->createMotionStreakSpriteForBombInTile(this);
}

bool ModelTile::shouldKickBombCollideWithThisTile(int direction) const {
    // The fence on the side of entry is tested first, then the listed states. Doors and portals
    // can be walked on but are not listed, so they stop a bomb, as do raised spikes and open
    // trapdoors.
    if (!isPassableByFence(direction)) return true;
    switch (mState) {
        case TILESTATE_FLOOR: case TILESTATE_LAVA: case TILESTATE_SPIKES_DOWN: case TILESTATE_LEVER_OFF:
        case TILESTATE_LEVER_ON: case TILESTATE_TRAPDOOR_CLOSED: case TILESTATE_WATER: case TILESTATE_PLATE_PRESSED:
        case TILESTATE_PLATE_RELEASED:
            break;
        default: return true;
    }
    // Another bomb must block, because a cell has room for one. An item stops the slide as well,
    // so bombs do not roll over items.
    if (mBomb || mItem != ITEM_EMPTY) return true;
    if (mModel) {
        SingleplayRules* rules = mModel->getSingleplayRules();
        if (rules && rules->isAnyMonsterInTile(this)) return true;
        if (mModel->isAnyPlayerAliveInTile(this)) return true;
    }
    return false;
}

void ModelTile::updateKickBomb(GameModel* model, float dt) {
    GameModel* m = model ? model : mModel;
    if (!mBomb || !m) return;
    if (mBomb->mLastSlideFrame == m->getFrameNumber()) return;  // already moved in this frame
    mBomb->mLastSlideFrame = m->getFrameNumber();
    const float now = m->getTimeElapsed();
    // A bomb that is due stays where it is, so the blast starts from the cell that holds it now.
    if (mBomb->mExplodeTime <= now) return;
    float step = dt * KICKED_BOMB_SPEED;
    // Shortens the last step to the time left before the blast: with dt 0.02 and 0.005 s left, a
    // step of 0.133 becomes 0.033.
    if (dt > 0.f && mBomb->mExplodeTime < now + dt) step *= (mBomb->mExplodeTime - now) / dt;
    moveKickBomb(m, dt, step);
}

void ModelTile::moveKickBomb(GameModel* model, float dt, float step) {
    ModelBomb* bomb = mBomb;
    if (!bomb) return;
    const int direction = bomb->mDirection;
    float* axis = nullptr;
    float sign = 1.f;
    switch (direction) {
        case JOYSTICK_RIGHT: axis = &bomb->mSubX; sign = 1.f; break;
        case JOYSTICK_LEFT: axis = &bomb->mSubX; sign = -1.f; break;
        case JOYSTICK_DOWN: axis = &bomb->mSubY; sign = 1.f; break;
        case JOYSTICK_UP: axis = &bomb->mSubY; sign = -1.f; break;
        default: bomb->mSliding = false; return;
    }
    *axis += sign * step;
    GameLayer* layer = model ? model->getGameLayer() : nullptr;
    ModelTile* next = getNeighbourOrNull(direction, model);
    // In the first half of the cell a bomb still rolls on to the centre even if the next cell is
    // blocked; past the centre it has to stop.
    const bool passedCentre = sign > 0 ? *axis > 0.5f : *axis < 0.5f;
    if (!next || (next->shouldKickBombCollideWithThisTile(direction) && passedCentre)) {
        bomb->mSliding = false;
        // Any overshoot is dropped, so a stopped bomb rests exactly in the centre.
        bomb->mSubX = 0.5f;
        bomb->mSubY = 0.5f;
        if (layer) layer->putBombSpriteOnTileCentre(this);
        return;
    }
    const bool passedEdge = sign > 0 ? *axis > 1.f : *axis < 0.f;
    if (!passedEdge) return;
    // The distance beyond the edge is carried over to keep the speed even: 0.95 plus a step of 0.1
    // gives 1.05, so the bomb enters the next cell at 0 and moves 0.05 there. Going left it enters
    // at 1.
    const float overflow = sign > 0 ? *axis - 1.f : -*axis;
    *axis = sign > 0 ? 0.f : 1.f;
    if (axis == &bomb->mSubX) bomb->mSubY = 0.5f;
    else bomb->mSubX = 0.5f;
    // Ownership moves with the pointer, and clearing the old one keeps two cells from deleting the
    // same bomb. The next cell has no bomb to lose here: past the edge is also past the centre,
    // where a blocked cell has already stopped the slide.
    next->mBomb = bomb;
    mBomb = nullptr;
    if (layer) layer->moveBombSpriteFromTileToAnother(this, next);
    // A rolling bomb presses plates and flips levers like a walker. A plate already pressed needs
    // nothing, as updateTileDevices keeps it down while the bomb lies there.
    if (next->getTileState() == TILESTATE_PLATE_RELEASED) {
        next->toggleModelStateAndLinkedTiles(model);
        next->mDeviceTimer = 0.05f;
    } else if (next->getTileState() == TILESTATE_LEVER_OFF || next->getTileState() == TILESTATE_LEVER_ON) {
        next->toggleModelStateAndLinkedTiles(model);
    }
    // The rest of the step is moved by the cell that now holds the bomb, with its own obstacle
    // check. A long step can thus cross several cells, losing one cell's length each time.
    next->moveKickBomb(model, dt, overflow);
}

// --- destroying and the loot crate ---------------------------------------------------------------------

void ModelTile::destroyingTile(GameModel* model, float blastTime) {
    // Reads the state and link tag of the cell being destroyed, so it has to run before setState
    // replaces them.
    GameModel* m = model ? model : mModel;
    if (!m) return;
    if (m->isCampaignOrChallengeOrQuest()) {
        SingleplayController* rules = m->getSPController_DontAssertIfNull();
        if (rules && mState == TILESTATE_MERCHANT_CHEST) rules->tileSpecialObjectDestroyed(TILESTATE_MERCHANT_CHEST);
        if (rules && mState == TILESTATE_POWER_SOURCE && mLinkTag >= 0) {
            // Devices are matched by link tag, so one power source can switch off several. Tags
            // above 99 are also reported to the rules as a destroyed controller.
            for (ItemController* device : rules->getItemControllers()) {
                ModelTile* cell = device ? device->getModelTile() : nullptr;
                if (cell && cell->getLinkedTag() == mLinkTag) device->powerOff(this);
            }
            if (mLinkTag > 99) rules->itemControllerDestroyed(TILESTATE_MONSTER_PORTAL);
        }
    }
    if (mState == TILESTATE_LOOT_CRATE) {
        const float now = m->getTimeElapsed();
        // Lands 0.8 s after the later of blast and present: a blast at 10 handled at 10.5 gives
        // 11.3, so items never land in the past.
        const float landing = blastTime + 0.8f > now ? blastTime + 0.8f : now + 0.8f;
        throwRandomItemsNearThisTile(m, landing);
    }
}

// Not a draw but a fixed formula over cell, theme and layout, so repeated calls agree and the
// generator is untouched. Method 1 with layout 2, theme 1 and cell (3, 4) gives 2000 + 3 + 40 +
// 100 = 2143.
int ModelTile::getMyRand(int method, GameModel* model) const {
    const int x = mColumn;
    const int y = mRow;
    const int t = model ? model->getTileType() : 1;
    const int m = model ? model->getMapType_FOR_DEBUG() : 1;
    int result;
    switch (method) {
        case 1: result = m * 1000 + x + y * 10 + t * 100; break;
        case 2: result = y * 100 + x * 1000 + t * 10 + m; break;
        case 3: result = m * 3000 + 3 * y + x * 300 + t * 30; break;
        case 4: result = m * 5000 + y * 5 + x * 500 + t * 50; break;
        case 5: result = m * 7000 + y * 7 + x * 700 + t * 70; break;
        default: result = x * 123 + y * 456; break;
    }
    engine::log("getMyRand method %d, x %d, y %d, theme %d, layout %d: %d", method, x, y, t, m, result);
    return result;
}

// Distinct for cells whose rows stay within 0 to 12, as one column step is worth 13.
int ModelTile::getRandomSeedFromThisTile() const {
    const int seed = mColumn * 13 + mRow;
    engine::log("getRandomSeedFromThisTile (%d, %d): %d", mColumn, mRow, seed);
    return seed;
}

void ModelTile::throwRandomItemsNearThisTile(GameModel* model, float time) {
    if (!model) return;
    ReverseBattleHelpers* helpers = model->getReverseBattleHelpers();
    // Gives 2 to 4 items; the value 2143 leaves 1 when divided by 3, so 3 items.
    const int count = positiveMod(getMyRand(1, model), 3) + 2;
    ItemsToBeThrownToMap batch;
    batch.player = -1;
    batch.landingTime = time;
    batch.origin = engine::Vec2(static_cast<float>(mColumn), static_cast<float>(mRow));
    std::vector<PointInt> chosen;
    const bool coinsAllowed = model->getGameType() != GAMETYPE_TRAINING && !model->isPrematchWarmupRound();
    for (int i = 0; i < count; ++i) {
        // Rebuilt for each item in the same row-by-row order, since the index chosen below depends
        // on that order.
        std::vector<ModelTile*> candidates;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                ModelTile* cell = model->getTileForCoordinatesOrNULL(mColumn + dx, mRow + dy);
                if (!cell) continue;
                // The crate's own cell is allowed although it need not be floor yet; the others
                // must be empty floor.
                const bool usable = cell == this ||
                                    (cell->getTileState() == TILESTATE_FLOOR && cell->getTileItem() == ITEM_EMPTY);
                if (!usable) continue;
                const PointInt p = cell->getTileCoords();
                if (std::find(chosen.begin(), chosen.end(), p) != chosen.end()) continue;
                if (helpers->isItemAlreadyFlyingToTile(p.x, p.y)) continue;
                candidates.push_back(cell);
            }
        }
        // A crowded surrounding yields fewer items than planned.
        if (candidates.empty()) break;
        // The number is the same in each round; the choice shifts because cells already taken
        // leave the list.
        ModelTile* target = candidates[static_cast<size_t>(positiveMod(getMyRand(2, model), static_cast<int>(candidates.size())))];
        static const int ITEMS[3] = {ITEM_BOMBAMOUNT, ITEM_BOMBPOWER, ITEM_SPEEDUP};
        int item = ITEMS[positiveMod(getMyRand(1, model) + i, 3)];
        // The loop index serves as the method, so item 0 uses the default formula: cell (3, 4)
        // gives 369 + 1824 = 2193, whose remainder 93 is above 79, and the item becomes coins.
        if (coinsAllowed && positiveMod(getMyRand(i, model), 100) > 79) item = ITEM_COINS10 + (i % 3);
        chosen.push_back(target->getTileCoords());
        batch.items.push_back({target->mColumn, target->mRow, item});
    }
    if (!batch.items.empty()) helpers->throwItemsToTilesArcadeAndDontSendToOthers(batch);
}
