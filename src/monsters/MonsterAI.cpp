/*
 * Moves a monster along a route of cells by setting its joystick direction each frame, and picks a
 * random neighbour cell when the route is empty. An update first waits out mWaitTimer, then
 * keepMovingToNextTile drops reached cells, checks the next one for obstacles, beams and fire, and
 * steers. findMoveAction and findMoveActionTowardHero refill the route through setNextTargetTile,
 * which also records where the monster came from. The factory at the top picks the subclass for
 * each kind, and the later helpers handle chasing, taunting and summoning for those subclasses.
 * The list of candidate cells is shared by all monsters, so its content is good only within one
 * search.
 */
#include "monsters/MonsterAI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/Actions.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "framework/RandomEngine.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/GameLayer.h"
#include "monsters/AIHelper.h"
#include "monsters/MonsterAIKinds.h"
#include "monsters/MonsterChar.h"
#include "monsters/SingleplayRules.h"
#include "wardrobe/PlayerCostume.h"

namespace {

// Growing and shrinking carry the same tag, so that starting one can stop the other before both
// change the scale.
constexpr int CHASE_SCALE_ACTION_TAG = 73301;
constexpr float CHASE_SOUND_SPACING = 3.0f;
// Negative, so that the overshoot test, which needs a value of at least 0, is off until a distance
// has been stored.
constexpr float NO_PROGRESS = -999.f;

}  // namespace

std::vector<ModelTile*> MonsterAI::tmpValidTiles;

// A value exactly at the threshold counts as a direction. With a threshold of 0.2, 0.1 gives 0 and
// -0.3 gives -1.
int getDirectionOrZero(float value, float threshold) {
    if (std::fabs(value) < threshold) return 0;
    return value > 0.f ? 1 : -1;
}

// Adds about a second after a cool-down by letting the parked timer sink from -100 to below -101.
// A timer above -100 is first put at -100, so a call during a running cool-down would end it;
// callers deal with that case before. Once open, the gate stays open until the timer is set again.
bool passIdleCooldownGate(float& timer, float dt) {
    if (timer > -100.f) timer = -100.f;
    if (timer < -101.f) return true;
    timer -= dt;
    return timer < -101.f;
}

// The longer offset wins and a tie goes to the vertical. Rows grow downward, so (2, -3) gives up;
// (0, 0) gives down, not standing still.
int getMoveDirectionTowards(float dx, float dy) {
    if (std::fabs(dx) > std::fabs(dy)) return dx > 0.f ? JOYSTICK_RIGHT : JOYSTICK_LEFT;
    return dy < 0.f ? JOYSTICK_UP : JOYSTICK_DOWN;
}

// --- creation ----------------------------------------------------------------------

MonsterAI* MonsterAI::create(MonsterChar* monster) {
    // Without a monster the kind is 0, which ends in the default case. The result comes from new,
    // and this function keeps no pointer to it.
    const int kind = monster ? monster->getMonsterType() : 0;
    GameModel* model = monster ? monster->getGameModel() : nullptr;
    switch (kind) {
        case MONSTERTYPE_SPIDER: return new SpiderAI(monster);
        case MONSTERTYPE_AMPPARI: {
            const int level = model ? model->getSinglePlayerLevel() : 0;
            const int quest = model ? model->getQuest() : 0;
            // Up to level 60 in quests 0 and 1 this kind only wanders; elsewhere it follows.
            // Without a model both numbers are 0, so it wanders.
            if (level <= 60 && (quest == 0 || quest == 1)) return new MonsterAI(monster);
            return new SpiderFollowerAI(monster);
        }
        case MONSTERTYPE_ORC: return new SimpleFollowerAI(monster, true, true, false);
        case MONSTERTYPE_SKELETON: return new SimpleFollowerAI(monster, true, false, false);
        case MONSTERTYPE_SKELETONBOSS: return new SkeletonBossAI(monster);
        case MONSTERTYPE_TUMBLEWEEDBIG:
        case MONSTERTYPE_TUMBLEWEEDMEDIUM:
        case MONSTERTYPE_TUMBLEWEEDSMALL:
        case MONSTERTYPE_ROBOTSPIDER: return new SpiderFollowerAI(monster);
        case MONSTERTYPE_LOHARI: return new LohariAI(monster);
        case MONSTERTYPE_ZOMBIE: return new ZombieAI(monster, true, false);
        case MONSTERTYPE_MERCHANT: return new MerchantAI(monster);
        case MONSTERTYPE_MERCHANTBOSS:
        case MONSTERTYPE_PRESIDENT: return new MerchantBossAI(monster);
        case MONSTERTYPE_ROBOTRED: return new RobotRed(monster);
        case MONSTERTYPE_ROBOTTV:
        case MONSTERTYPE_KING: return new RobotTV(monster);
        case MONSTERTYPE_ROBOTMINI: return new RobotMini(monster);
        case MONSTERTYPE_CYBORG:
        case MONSTERTYPE_CYBORGBOSS: return new Cyborg(monster);
        case MONSTERTYPE_GHOSTMONSTERBOSS: return new GhostMonsterBoss(monster);
        case MONSTERTYPE_EXECUTIONER: return new Executioner(monster);
        case MONSTERTYPE_JESTER: return new BombKicker(monster);
        case MONSTERTYPE_KNIGHT:
        case MONSTERTYPE_MEDIEVALKINGSECRETBOSS: return new Knight(monster);
        case MONSTERTYPE_QUEEN: return new BombKickerToHero(monster);
        default: return new MonsterAI(monster);  // 0, 1, 11
    }
}

// The random first wait keeps monsters created together from setting off in the same frame. The
// level is read once here and not updated later.
MonsterAI::MonsterAI(MonsterChar* monster)
    : mMonster(monster),
      mModel(monster ? monster->getGameModel() : nullptr),
      mWaitTimer(RandomEngine::randomFloat(0.2f, 1.0f)),
      mLevel(mModel ? mModel->getSinglePlayerLevel() : 0) {}

MonsterAI::~MonsterAI() {
    mScratchRoute.clear();
    mRoute.clear();
}

// Gives null for a missing model as well as for coordinates without a cell, so callers have to
// test the result.
ModelTile* MonsterAI::tileAt(const PointInt& p) const {
    return mModel ? mModel->getTileForCoordinatesOrNULL(p.x, p.y) : nullptr;
}

void MonsterAI::resetSharedStateForTests() { tmpValidTiles.clear(); }

float MonsterAI::matchTime() const { return mModel ? mModel->getTimeElapsed() : 0.f; }

// Only the direction is cleared. The route stays, so the monster walks on as soon as a later step
// steers again.
void MonsterAI::stand() {
    if (mMonster) mMonster->setJoystickDirection(JOYSTICK_NONE);
}

// --- default answers ----------------------------------------------------------------------

bool MonsterAI::checkIfMonsterCanBeHitWithBomb(ModelTile*) { return true; }
bool MonsterAI::checkIfMonsterCanBeHitWithLavaOrSlime(ModelTile*) { return true; }
bool MonsterAI::checkIfMonsterCanBeHitWithBeam(ModelTile*) { return !(mMonster && mMonster->isBeamImmune()); }

bool MonsterAI::checkIfMonsterDiesFromSpikesOrTrapdoor(ModelTile*) {
    const int kind = mMonster ? mMonster->getMonsterType() : 0;
    // On level 300 these two bosses survive spikes and trapdoors; at any other level they die from
    // them like the rest.
    return !(mLevel == 300 && (kind == MONSTERTYPE_CYBORGBOSS || kind == MONSTERTYPE_GHOSTMONSTERBOSS));
}

bool MonsterAI::isFriendlyMerchantWithItems() const { return false; }
bool MonsterAI::isCurrentlyHostileTowardsPlayer() const { return mHostile; }
void MonsterAI::setHostileTowardsPlayer(bool hostile) { mHostile = hostile; }
bool MonsterAI::checkIsAttackOk_BeforeMonsterAttacksPlayer() { return true; }
void MonsterAI::startChasingPlayer() { startChasing(1.2f, 1.2f); }
void MonsterAI::monsterWasBlockedByTileWhenGoingToTarget(ModelTile*, int) {}

// --- the per-frame step -------------------------------------------------------------------

void MonsterAI::updateMonsterAI(float dt) {
    // The frame in which the timer runs out still stands; walking starts with the next one.
    if (mWaitTimer > 0.f) {
        mWaitTimer -= dt;
        if (mMonster) mMonster->setJoystickDirection(JOYSTICK_NONE);
        return;
    }
    keepMovingToNextTile(dt);
}

void MonsterAI::keepMovingToNextTile(float dt) {
    if (!mMonster) return;
    // Planning takes up this frame: a new route is first followed on the next update.
    if (mRoute.empty()) {
        if (mWander) findMoveAction(dt);
        mProgressCheck = NO_PROGRESS;
        return;
    }
    const PointInt front = mRoute.front();
    const engine::Vec2 exact = mMonster->getTilePosExact();
    const float dx = static_cast<float>(front.x) - exact.x;
    const float dy = static_cast<float>(front.y) - exact.y;
    const float adx = std::fabs(dx);
    const float ady = std::fabs(dy);
    const size_t length = mRoute.size();
    // Cells on the way count as reached within 0.2, but the last one needs 0.05, so that the
    // monster ends close to its centre.
    const float threshold = length == 1 ? 0.05f : 0.2f;
    const float largest = std::max(adx, ady);

    // A fast monster can step across the 0.05 window. If the distance to the last cell goes from
    // 0.06 to 0.08 between two frames, it has passed the centre and counts as arrived.
    const bool overshot = length == 1 && mProgressCheck >= 0.f && largest > mProgressCheck;
    if ((adx < threshold && ady < threshold) || overshot) {
        mProgressCheck = NO_PROGRESS;
        mRoute.erase(mRoute.begin());
        // Arrival sets the reached cell and leaves mNextTile null at the end of a route.
        // setNextTargetTile relies on both when it shifts its history.
        mLastTileReached = tileAt(front);
        mNextTile = mRoute.empty() ? nullptr : tileAt(mRoute.front());
        mTileBeingEntered = nullptr;
        return;
    }
    mProgressCheck = length == 1 ? largest : NO_PROGRESS;
    const int direction = getMoveDirectionTowards(dx, dy);

    ModelTile* cell = tileAt(front);
    // Checked anew each frame, because a bomb can be laid or a cell closed after the route was
    // planned. Bombs don't stop ghosts, and permanent beams stop only monsters that avoid hazards.
    const bool blocked = !cell || (cell->mBomb && !MonsterChar::isGhostMonster(mMonster->getMonsterType())) ||
                         !cell->isPassableByPlayer(mMonster->getMoveType(), direction) ||
                         (cell->isPermanentBeam() && mMonster->isAvoidingHazards());
    if (blocked) {
        // The length is saved before the clear, and the clear comes before the call, so that an
        // override starts with an empty route and can plan a new one.
        const int routeLength = static_cast<int>(length);
        mRoute.clear();
        monsterWasBlockedByTileWhenGoingToTarget(cell, routeLength);
        // On levels up to 3 the monster stops and taunts for a second. Later it turns back to the
        // last reached cell, unless it stands there already or that is the cell that blocked it.
        if (mLevel <= 3) {
            waitAndTaunt(1.0f);
        } else if (mLastTileReached && mLastTileReached != mMonster->getTile() && mLastTileReached != cell) {
            mRoute.push_back(mLastTileReached->getTileCoords());
        }
        return;
    }

    // The beam is judged only before entering. Once the cell is noted in mTileBeingEntered, the
    // monster goes through with it and doesn't stop halfway into the beam.
    if (cell->isTemporaryBeam() && cell != mTileBeingEntered) {
        const float sinceChange = cell->getTimeSinceBeamShutoff();
        const ModelTile* own = mMonster->getTile();
        const bool standsOnSwitchingBeam = own && own->isTemporaryBeam();
        bool stop;
        // A lit beam is entered only from another switching beam and within 0.5 seconds of the
        // change. With the beam off, a monster coming from elsewhere waits while the time is
        // between 0.5 and 5: at 3 it stands, at 0.3 or 5 it goes.
        if (cell->isBeamOn()) stop = sinceChange > 0.5f || !standsOnSwitchingBeam;
        else stop = sinceChange > 0.5f && sinceChange < 5.f && !standsOnSwitchingBeam;
        if (stop) {
            mMonster->setJoystickDirection(JOYSTICK_NONE);
            return;
        }
    } else if (mWaitForFire && (cell->mFireTimeLeft > 0.f || cell->mBarrelFuseTime > 0.f)) {
        // The route is kept, so the monster goes on by itself when the fire or the fuse has run
        // out.
        mMonster->setJoystickDirection(JOYSTICK_NONE);
        return;
    }
    mTileBeingEntered = cell;
    mMonster->setJoystickDirection(direction);
}

void MonsterAI::findMoveAction(float dt) {
    (void)dt;
    if (mWaitTimer > 0.f || !mMonster || !mModel) return;
    tmpValidTiles.clear();
    const PointInt own = mMonster->getTilePosInt();
    const int moveType = mMonster->getMoveType();
    const bool avoidsHazards = mMonster->isAvoidingHazards();
    const bool earlyLevel = mModel->getGameType() == GAMETYPE_CAMPAIGN && mLevel <= 3;
    const ModelTile* current = mMonster->getTile();
    // On the first three campaign levels the flag goes into the search, so the try after a taunt
    // can be answered differently from the first one.
    if (earlyLevel)
        AIHelper::getValidToMoveAdjacentTiles(mModel, own, tmpValidTiles, moveType, false, mTauntedAtDanger);
    else if (mAvoidDanger && current && !current->isPotentiallyDangerousTile(moveType))
        AIHelper::getValidToMoveAdjacentTiles(mModel, own, tmpValidTiles, moveType, avoidsHazards, true, avoidsHazards,
                                              true);
    else
        AIHelper::getValidToMoveAdjacentTiles(mModel, own, tmpValidTiles, moveType, avoidsHazards, true);

    // Of two cells the one it came from is dropped, so it walks on along a corridor; with three or
    // more that happens 60% of the time. A single cell is kept, so it can turn round in a dead
    // end.
    if (tmpValidTiles.size() == 2) removeTileFromVec(mTileBeforeLast, tmpValidTiles);
    else if (tmpValidTiles.size() >= 3 && RandomEngine::randomBool(0.6f)) removeTileFromVec(mTileBeforeLast, tmpValidTiles);

    if (tmpValidTiles.empty()) {
        // A shut-in monster looks again after half a second instead of searching every frame.
        mWaitTimer = 0.5f;
        return;
    }
    ModelTile* chosen = tmpValidTiles.size() == 1
                            ? tmpValidTiles.front()
                            : tmpValidTiles[static_cast<size_t>(RandomEngine::randomInt(0, static_cast<int>(tmpValidTiles.size()) - 1))];
    // The first time a bomb cell is drawn, the monster taunts for 1.4 seconds and picks no route.
    // The flag stops a second taunt in a row and is cleared once a cell is chosen.
    if (earlyLevel && chosen->mBomb && !mTauntedAtDanger) {
        mTauntedAtDanger = true;
        waitAndTaunt(1.4f);
        return;
    }
    mTauntedAtDanger = false;
    setNextTargetTile(chosen);
}

void MonsterAI::findMoveActionTowardHero(bool towardHero) {
    if (mWaitTimer > 0.f || !mMonster || !mModel) return;
    tmpValidTiles.clear();
    const PointInt own = mMonster->getTilePosInt();
    AIHelper::getValidToMoveAdjacentTiles(mModel, own, tmpValidTiles, mMonster->getMoveType(),
                                          mMonster->isAvoidingHazards(), !mMonster->getPassesBombs());
    if (tmpValidTiles.size() == 2) removeTileFromVec(mTileBeforeLast, tmpValidTiles);
    else if (tmpValidTiles.size() >= 3 && RandomEngine::randomBool(0.6f)) removeTileFromVec(mTileBeforeLast, tmpValidTiles);
    if (tmpValidTiles.empty()) {
        mWaitTimer = 0.5f;
        return;
    }
    // With a single candidate the hero plays no part; that cell is taken.
    ModelTile* chosen = tmpValidTiles.front();
    if (tmpValidTiles.size() > 1) {
        chosen = tmpValidTiles[static_cast<size_t>(RandomEngine::randomInt(0, static_cast<int>(tmpValidTiles.size()) - 1))];
        const ModelCharacter* hero = towardHero ? mModel->getOurPlayer() : nullptr;
        if (hero) {
            const int dx = static_cast<int>(hero->mX + 0.5f) - own.x;
            const int dy = static_cast<int>(hero->mY + 0.5f) - own.y;
            PointInt step(0, 0);
            // The column offset is tried first and the row only if that is 0 or above 3. An offset
            // of (2, 1) gives the step (1, 0), while (5, -2) gives (0, -1).
            if (std::abs(dx) >= 1 && std::abs(dx) <= 3) step.x = dx > 0 ? 1 : -1;
            else if (std::abs(dy) >= 1 && std::abs(dy) <= 3) step.y = dy > 0 ? 1 : -1;
            if (step != PointInt(0, 0)) {
                ModelTile* toward = tileAt(PointInt(own.x + step.x, own.y + step.y));
                // The step must still be among the candidates. If it is blocked, or was dropped
                // above as the cell the monster came from, the random choice stands.
                if (std::find(tmpValidTiles.begin(), tmpValidTiles.end(), toward) != tmpValidTiles.end()) chosen = toward;
            }
        }
    }
    setNextTargetTile(chosen);
    mTauntedAtDanger = false;
}

// Replaces the route with one cell and shifts the history. On arrival at B, mLastTileReached is B,
// so choosing C there makes B the cell before last, and the search at C can drop B. A null cell
// leaves the route empty, which leads to a new search.
void MonsterAI::setNextTargetTile(ModelTile* cell) {
    mRoute.clear();
    mProgressCheck = NO_PROGRESS;
    mTileBeingEntered = nullptr;
    mTileBeforeLast = mLastTileReached;
    mLastTileReached = mNextTile;
    mNextTile = cell;
    if (cell) mRoute.push_back(cell->getTileCoords());
}

// --- chasing, waiting, summoning ----------------------------------------------------------------

void MonsterAI::startChasing(float speedFactor, float scaleFactor) {
    // A call during a chase does nothing, so the factors of the first call stay until stopChasing.
    if (mChasing || !mMonster) return;
    mChasing = true;
    // The factor applies to the normal speed, not the current one, so repeated chases don't add
    // up.
    mMonster->setSpeed(mMonster->getNormalSpeed() * speedFactor);
    if (mMonster->getCostumeOrNull()) {
        // A shrink from a chase that has just ended may still be running and would fight the
        // growth.
        mMonster->stopActionByTag(CHASE_SCALE_ACTION_TAG);
        engine::Action* grow =
            engine::EaseInOut::create(engine::ScaleTo::create(0.15f, mMonster->getNormalScale() * scaleFactor), 2.f);
        grow->setTag(CHASE_SCALE_ACTION_TAG);
        mMonster->runAction(grow);
    }
    if (mShowExclamationMark) mMonster->addExclamationMark();
    const float now = mModel ? mModel->getTimeElapsed() : 0.f;
    // Only the sound is held back. A chase that starts within 3 seconds of the last sound still
    // has its speed, size and mark, and doesn't restart the spacing.
    if (now - mLastChaseSoundTime <= CHASE_SOUND_SPACING) return;
    mLastChaseSoundTime = now;
    const int kind = mMonster->getMonsterType();
    const int world = mModel ? mModel->getWorldNo() : 0;
    switch (kind) {
        case MONSTERTYPE_ORC: Audio::playSoundS(SOUND_ORCFOUNDPLAYER); break;
        case MONSTERTYPE_ROBOTRED:
        case MONSTERTYPE_ROBOTTV:
        case MONSTERTYPE_ROBOTMINI:
        case MONSTERTYPE_ROBOTSPIDER: Audio::playSoundS(SOUND_PIIP); break;
        case MONSTERTYPE_CYBORG:
        case MONSTERTYPE_CYBORGBOSS:
        case MONSTERTYPE_GHOSTMONSTERBOSS: Audio::playSoundS(SOUND_CYBORG_TARGET, 0.5f); break;
        case MONSTERTYPE_SKELETON:
        case MONSTERTYPE_SKELETONBOSS: Audio::playSoundS(SOUND_SKELETONFOUNDPLAYER); break;
        case MONSTERTYPE_JESTER:
        case MONSTERTYPE_KNIGHT: Audio::playSoundS(SOUND_KNIGHT_TARGET); break;
        default:
            if (kind == MONSTERTYPE_MERCHANT && world == 6) Audio::playSoundS(SOUND_PIIP);
            else Audio::playSoundS(SOUND_ANIMALFOUNDPLAYER, 0.5f);
            break;
    }
}

void MonsterAI::stopChasing() {
    // Subclasses can call this at any time; without a chase it changes neither the speed nor the
    // animation.
    if (!mChasing || !mMonster) return;
    mMonster->stopActionByTag(CHASE_SCALE_ACTION_TAG);
    engine::Action* shrink = engine::EaseInOut::create(engine::ScaleTo::create(0.1f, mMonster->getNormalScale()), 2.f);
    shrink->setTag(CHASE_SCALE_ACTION_TAG);
    mMonster->runAction(shrink);
    mMonster->setSpeed(mMonster->getNormalSpeed());
    mMonster->removeExclamationMark();
    mMonster->setNormalAnimation();
    mChasing = false;
}

void MonsterAI::waitAndTaunt(float seconds) {
    // Both timers get the same time, so the search timer doesn't run out before the wait does.
    // They are set even without a monster.
    mWaitTimer = seconds;
    mSearchTimer = seconds;
    if (!mMonster) return;
    mMonster->setJoystickDirection(JOYSTICK_NONE);
    mMonster->startTauntManually(4, true);
}

MonsterChar* MonsterAI::summonChildMonster(ModelTile* cell, int kind, int linkTag) {
    if (!cell || !mMonster) return nullptr;
    // Without rules nothing can be created and the result is null. The board is optional; without
    // it only the puff is left out.
    SingleplayRules* rules = mMonster->getRules();
    GameLayer* board = mMonster->getMaster();
    if (!rules) return nullptr;
    MonsterChar* child = rules->createMonsterToTileImpl(board, cell, kind, 0);
    if (!child) return nullptr;
    child->riseUpAndFadeIn();
    child->setLinkTag(linkTag);
    if (board) board->createPuffEffect(cell, true);
    Audio::playSoundS(kind == MONSTERTYPE_KNIGHT ? SOUND_HEITTOPOMMI_STUNNAA : SOUND_PORTALACTIVATED);
    return child;
}

MonsterChar* MonsterAI::summonChildMonster(int kind, int linkTag) {
    return summonChildMonster(mMonster ? mMonster->getTile() : nullptr, kind, linkTag);
}

int MonsterAI::calculateChildrenAmount(int linkTag) const {
    SingleplayRules* rules = mMonster ? mMonster->getRules() : nullptr;
    if (!rules) return 0;
    int count = 0;
    // Counts by tag alone, so a summoner that carries the same tag is counted too.
    for (const MonsterChar* monster : rules->getMonsters())
        if (monster && monster->getLinkTag() == linkTag) ++count;
    return count;
}

void MonsterAI::removeTileFromVec(ModelTile* cell, std::vector<ModelTile*>& cells) {
    // A null or absent cell leaves the list as it is, so the searches can pass the cell before
    // last even when there is none yet.
    auto it = std::find(cells.begin(), cells.end(), cell);
    if (it != cells.end()) cells.erase(it);
}

void MonsterAI::printRoute(const std::vector<PointInt>& route) {
    std::string text = "\t";
    // The cells (3, 4) and (5, 4) print as "3, 4 # 5, 4 # ", and an empty route prints just the
    // tab.
    for (const PointInt& p : route) text += std::to_string(p.x) + ", " + std::to_string(p.y) + " # ";
    engine::log("###route: %s", text.c_str());
}
