/*
 * Drives a monster that stands by a lever and springs the linked trap when the hero comes close to
 * one of its cells. While peaceful, each frame checks the lever first and, if none has been found
 * beside the monster, walks left towards one in its row. The pull goes through two phases, arming
 * and pulling, which share mPullDeadline and mArmedOffset. If the hero outlives the trap, the
 * lever is toggled back and the game starts over. Once hostile, the monster leaves the lever alone
 * and follows the base class's chase.
 */
#include "monsters/Executioner.h"

#include <cmath>

#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "monsters/MonsterChar.h"
#include "wardrobe/Catalogue.h"

namespace {

constexpr float NO_HERO_DISTANCE = 9999999.f;

int signOf(float value) { return value > 0.f ? 1 : (value < 0.f ? -1 : 0); }

}  // namespace

Executioner::Executioner(MonsterChar* monster) : SimpleFollowerAI(monster, true, false, true) {
    mChaseScaleFactor = 1.05f;
    mChaseSpeedFactor = 1.2f;
    mHostile = false;
    mSearchTimer = 0.05f;
    mWaitTimer = 0.1f;
}

void Executioner::updateMonsterAI(float dt) {
    if (!mMonster || !mModel) return;
    // The flag keeps the search from running every frame; the walk to a lever clears it to ask for
    // another look.
    if (!mLever && !mLeverSearched) tryToFindLevelTileToPull();
    const float t = mModel->getTimeElapsed();
    if (mTrapSprung) {
        const ModelCharacter* hero = mModel->getOurPlayer();
        // The trap gets half a second to work: pulled at 12.0 s, it is set again after 12.5 if the
        // hero still lives. With a dead hero it stays sprung.
        if (t > mPullTime + 0.5f && hero && hero->mAlive) {
            // The hero got away: the trap is set again.
            if (mLever) mLever->toggleModelStateAndLinkedTiles(mModel);
            mTrapSprung = false;
            mPullDeadline = -100.f;
            mMonster->clearSpeechNodeIfExists();
            mMonster->showSpeechTextOnCharImpl(true, Localization::getC("executionerfail1"), 3.f, 0.f, 1.f, 1.2f);
            mMonster->startTauntManually(3, false);
            const std::string taunt = TAUNTS::getTauntAnimName(3);
            // The taunt plays three times in a row, then the idle animation loops.
            mMonster->setAnimation(0, taunt, false);
            mMonster->addAnimation(0, taunt, false);
            mMonster->addAnimation(0, taunt, false);
            mMonster->addAnimation(0, "idlefront", true);
            mArmedOffset = engine::Vec2(0.f, 0.f);
        }
    } else if (mMonster->isTaunting() && mPullTime > 0.f && t - mPullTime >= 4.0f) {
        // Ends a taunt that still runs 4 s after the pull. The negative pull time keeps this from
        // happening again before the next pull.
        mMonster->setNormalAnimation();
        mPullTime = -100.f;
    }
    // Clears the direction of the previous frame, so the monster stands still unless the code
    // below moves it.
    mMonster->setJoystickDirection(JOYSTICK_NONE);
    if (mHostile) {
        SimpleFollowerAI::updateMonsterAI(dt);
        return;
    }
    if (!checkIfWeCanTurnLever() && !mLever) checkIfWeNeedToMoveToLever(dt);
}

void Executioner::setHostileTowardsPlayer(bool hostile) {
    // Reads the old mHostile before the base class gets the new value, so the cry comes only at
    // the change from peaceful to hostile.
    if (!mHostile && hostile && mMonster) {
        mMonster->clearSpeechNodeIfExists();
        mMonster->showSpeechTextOnCharImpl(false, Localization::getC("ouch"), 3.f, 0.f, 1.f, 1.2f);
    }
    SimpleFollowerAI::setHostileTowardsPlayer(hostile);
}

void Executioner::tryToFindLevelTileToPull() {
    mLeverSearched = true;
    const ModelTile* own = mMonster ? mMonster->getTile() : nullptr;
    if (!own || !mModel) return;
    ModelTile* around[4] = {own->getLeftTileOrNull(mModel), own->getRightTileOrNull(mModel),
                            own->getTopTileOrNull(mModel), own->getBottomTileOrNull(mModel)};
    // There is no early exit, so with several levers around the last one counts: bottom before
    // top, then right, then left.
    for (ModelTile* cell : around) {
        if (!cell || !cell->isLever()) continue;
        mLever = cell;
        // A lever found within the first second of the match gets no taunt.
        if (mModel->getTimeElapsed() > 1.0f) mMonster->startTauntManually(2, false);
    }
}

bool Executioner::checkIfWeNeedToMoveToLever(float dt) {
    if (!mMonster || !mModel) return false;
    if (mLeverToWalkTo) {
        // The walk ends one column to the right of the lever: for a lever in column 3, once the
        // exact x is 4 or less. The next search then finds it as the left neighbour.
        if (mMonster->getTilePosExact().x > static_cast<float>(mLeverToWalkTo->getColumn()) + 1.f) {
            if (!mRoute.empty()) {
                MonsterAI::keepMovingToNextTile(dt);
            } else {
                const PointInt own = mMonster->getTilePosInt();
                // The route grows by one cell at a time, and the neighbours are searched again
                // after each addition.
                mRoute.push_back(PointInt(own.x - 1, own.y));
                mLeverSearched = false;
            }
        } else {
            mLeverToWalkTo = nullptr;
            mLeverSearched = false;
        }
        return mLeverToWalkTo != nullptr;
    }
    const PointInt own = mMonster->getTilePosInt();
    // Starts two cells away, because a lever right beside the monster is found by
    // tryToFindLevelTileToPull. The lever test comes before the walking test, so a lever that
    // can't be walked on still counts.
    for (int x = own.x - 2; x >= 0; --x) {
        ModelTile* cell = mModel->getTileForCoordinatesOrNULL(x, own.y);
        if (!cell) break;
        if (cell->isLever()) {
            mLeverToWalkTo = cell;
            break;
        }
        if (!cell->isPassableByWalking(JOYSTICK_NONE)) break;
    }
    return mLeverToWalkTo != nullptr;
}

// Measured in cells, in a straight line: a hero at (5.3, 2.4) is 0.5 from a trap at (5, 2).
// Without a lever or a living hero the result is huge, so the caller neither arms nor pulls.
float Executioner::getHeroDistToNearestTrapTile(ModelTile** nearest) const {
    if (nearest) *nearest = nullptr;
    const ModelCharacter* hero = mModel ? mModel->getOurPlayer() : nullptr;
    if (!hero || !hero->mAlive || !mLever) return NO_HERO_DISTANCE;
    float best = NO_HERO_DISTANCE;
    for (ModelTile* trap : mLever->getLinkedModelTiles()) {
        if (!trap) continue;
        const float dx = hero->mX - static_cast<float>(trap->getColumn());
        const float dy = hero->mY - static_cast<float>(trap->getRow());
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance < best) {
            best = distance;
            if (nearest) *nearest = trap;
        }
    }
    return best;
}

// True means that the lever has taken up this frame. A deadline of zero or less means not armed; a
// positive one leads to the second phase below.
bool Executioner::checkIfWeCanTurnLever() {
    if (!mMonster || !mModel) return false;
    const float t = mModel->getTimeElapsed();
    const ModelCharacter* hero = mModel->getOurPlayer();
    ModelTile* trap = nullptr;
    if (mPullDeadline <= 0.f) {
        if (!mLever) return false;
        const float distance = getHeroDistToNearestTrapTile(&trap);
        if (distance >= 0.5f) return false;
        // Pulled or armed: the lever animation, then back to what it did.
        const std::string playing = mMonster->getCurrentAnimationName(0);
        // Closer than 0.3 there is no time left to arm, so the lever is pulled at once. From 0.3
        // up to 0.5 the trap is armed for 0.18 s, and the hero's offset is kept for the crossing
        // test.
        if (distance < 0.3f) {
            engine::log("CHARACTER GOES TOO FAST, ITS ALREADY ALMOST INSIDE TILE! PULL LEVER! %f", distance);
            pullLever();
        } else {
            mPullDeadline = t + 0.18f;
            if (hero && trap)
                mArmedOffset = engine::Vec2(hero->mX - static_cast<float>(trap->getColumn()),
                                            hero->mY - static_cast<float>(trap->getRow()));
        }
        mMonster->setAnimation(0, "leverpull", false);
        if (!playing.empty()) mMonster->addAnimation(0, playing, true);
        return true;
    }
    const float distance = getHeroDistToNearestTrapTile(&trap);
    // Armed at 8.0 s, the lever is pulled after 8.18 if the hero is still within 0.5, or earlier
    // if he gets within 0.1.
    const bool nowOrNever = distance < 0.1f || (t > mPullDeadline && distance < 0.5f);
    if (trap && hero) {
        const engine::Vec2 c(hero->mX - static_cast<float>(trap->getColumn()),
                             hero->mY - static_cast<float>(trap->getRow()));
        bool crossed = false;
        // A changed sign shows that the hero passed the trap's centre between two frames: from
        // -0.4 to 0.15 he was never seen within 0.1, yet the lever is pulled. The y axis is used
        // only when the x offset was almost zero.
        if (std::fabs(mArmedOffset.x) > 0.01f) crossed = signOf(mArmedOffset.x) != signOf(c.x);
        else if (std::fabs(mArmedOffset.y) > 0.01f) crossed = signOf(mArmedOffset.y) != signOf(c.y);
        if (crossed) {
            engine::log("CHARACTER GOES TOO FAST, ITS ALREADY ALMOST THROUGH TILE! PULL LEVER! %f,%f", c.x, c.y);
            pullLever();
            return true;
        }
    }
    // Between 0.5 and 1 cell the trap stays armed; beyond that, or once the hero is dead, it is
    // disarmed.
    if (nowOrNever) pullLever();
    else if (distance > 1.0f) mPullDeadline = -100.f;
    return true;
}

void Executioner::pullLever() {
    if (!mLever || !mModel || !mMonster) return;
    mLever->toggleModelStateAndLinkedTiles(mModel);
    mTrapSprung = true;
    mPullDeadline = -100.f;
    const float t = mModel->getTimeElapsed();
    mPullTime = t;
    // Speaks only if the last speech is more than a second old; the three laughs are about equally
    // likely.
    if (t - mMonster->getLastTimeSpeeched() > 1.0f) {
        const float r = RandomEngine::randomFloat(0.f, 1.f);
        const char* key = r < 0.34f ? "executionerlaugh1" : (r < 0.67f ? "executionerlaugh2" : "executionerlaugh3");
        mMonster->showSpeechTextOnCharImpl(true, Localization::getC(key), 3.f, 0.f, 1.f, 1.2f);
    }
    mArmedOffset = engine::Vec2(0.f, 0.f);
}
