/*
 * Drives two attackers that strike along rows and columns: one throws a bomb at or past a hero,
 * the other lays a bomb on its own cell and kicks it down the line. An update goes through the
 * pause after an attack, the cool-down, the idle gate of about one second and last the aim test by
 * heroOnLine. Once the pause is over, a frame without an attack is handed to SimpleFollowerAI for
 * walking. The attack methods set the timers that later updates count down, so the order of these
 * tests is what spaces the attacks. Each class keeps its speech index static, so its monsters step
 * through their lines together.
 */
#include "monsters/MerchantBossAI.h"

#include <algorithm>
#include <cmath>

#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "match/BombHelper.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "monsters/AIHelper.h"
#include "monsters/MonsterChar.h"
#include "wardrobe/Catalogue.h"

namespace {

// The queen's bombs.
constexpr int QUEEN_BOMB_TYPE = 31;

const char* const DEFAULT_OFFER_LINES[3] = {"Free bombs available!", "Check out my bombs!", "Come closer traveller!"};
const char* const DEFAULT_HOSTILE_LINES[3] = {"You'll pay for that!", "Catch!", "Stop running away!"};

// Rounds to the nearest cell by adding 0.5 and cutting the fraction: 3.4 gives 3 and 3.6 gives 4.
// The cut goes toward zero, so this holds for coordinates that are not negative.
PointInt cellOf(const ModelCharacter* record) {
    return PointInt(static_cast<int>(record->mX + 0.5f), static_cast<int>(record->mY + 0.5f));
}

// A hero on the monster's row or column: its cell and the distance
// max(|dx|, |dy|) from the monster's exact position, and whether the
// monster stands within 0.5 of that row or column line.
struct LineHero {
    const ModelCharacter* record = nullptr;
    PointInt cell;
    float distance = 0.f;
    bool onLine = false;
};

// With no hero in line the record stays null and the other fields keep their defaults, so callers
// test the record first.
LineHero heroOnLine(MonsterChar* monster) {
    LineHero out;
    out.record = AIHelper::checkIfAnyHeroIsInSameRowOrColumn(monster);
    if (!out.record) return out;
    out.cell = cellOf(out.record);
    const engine::Vec2 own = monster->getTilePosExact();
    // The distance uses exact positions, not cells, so it changes smoothly while either of them
    // walks between two cells.
    out.distance = std::max(std::fabs(out.record->mX - own.x), std::fabs(out.record->mY - own.y));
    const PointInt ownCell = monster->getTilePosInt();
    // A hero in another column is taken to share the row, since the search returned it for one or
    // the other.
    out.onLine = out.cell.x == ownCell.x ? std::fabs(own.x - static_cast<float>(out.cell.x)) <= 0.5f
                                         : std::fabs(own.y - static_cast<float>(out.cell.y)) <= 0.5f;
    return out;
}

// The variant of a challenge merchant boss by its costume's head.
int variantOfHead(int head) {
    // An unlisted head gives 0. Updates treat 0, 4 and 5 alike when picking a taunt, as just 1, 2
    // and 3 have a taunt of their own.
    switch (head) {
        case 90: return 1;
        case 91: return 3;
        case 92: return 2;
        case 93: return 4;
        case 94: return 5;
        default: return 0;
    }
}

// Throw range (cells) and bomb range by challenge stage.
void challengeRanges(int stage, float& throwRange, int& bombRange) {
    static const struct {
        float throwRange;
        int bombRange;
    } TABLE[8] = {{4.f, 2}, {5.f, 2}, {6.f, 3}, {7.f, 3}, {10.f, 3}, {12.f, 4}, {20.f, 5}, {999.f, 6}};
    // Stages outside the table use its nearest end: stage 0 reads the first entry and stage 12 the
    // eighth.
    const int index = std::clamp(stage, 1, 8) - 1;
    throwRange = TABLE[index].throwRange;
    bombRange = TABLE[index].bombRange;
}

}  // namespace

// --- MerchantBossAI ------------------------------------------------------------------

std::string MerchantBossAI::sOfferLines[3] = {DEFAULT_OFFER_LINES[0], DEFAULT_OFFER_LINES[1], DEFAULT_OFFER_LINES[2]};
std::string MerchantBossAI::sHostileLines[3] = {DEFAULT_HOSTILE_LINES[0], DEFAULT_HOSTILE_LINES[1],
                                                DEFAULT_HOSTILE_LINES[2]};
int MerchantBossAI::sSpeechIndex = 0;

void MerchantBossAI::resetSharedStateForTests() {
    for (int i = 0; i < 3; ++i) {
        sOfferLines[i] = DEFAULT_OFFER_LINES[i];
        sHostileLines[i] = DEFAULT_HOSTILE_LINES[i];
    }
    sSpeechIndex = 0;
}

MerchantBossAI::MerchantBossAI(MonsterChar* monster)
    : SimpleFollowerAI(monster, true, false, false), mSpeechTimer(RandomEngine::randomFloat(2.f, 4.f)) {
    mHostile = false;
    sSpeechIndex = 0;
    // In a challenge the hostile switch comes first, because it sets the speech timer to -1; the
    // random 2 to 10 seconds drawn next replace that, so the boss doesn't speak on its first
    // frame.
    if (mModel && mModel->isChallenge()) {
        setHostileTowardsPlayer(true);
        mSpeechTimer = RandomEngine::randomFloat(2.f, 10.f);
        if (monster) mVariant = variantOfHead(monster->getLook().costume.head);
        challengeRanges(mModel->getChallengeStageNo(), mThrowRange, mBombRange);
    }
    // The lines are static, so this refill also changes what bosses already on the board say next.
    for (int i = 0; i < 3; ++i) {
        sOfferLines[i] = Localization::getStr("merchantBoss" + std::to_string(i + 1));
        sHostileLines[i] = Localization::getStr("merchantBossHostile" + std::to_string(i + 1));
    }
}

bool MerchantBossAI::updateSpeeches(float dt) {
    // The timer keeps falling below zero until a line is shown, and each branch below then draws a
    // new delay.
    mSpeechTimer -= dt;
    if (mSpeechTimer >= 0.f || !mMonster) return false;
    if (mModel && mModel->isChallenge()) {
        int taunt;
        // A quarter of the taunts are number 30. The rest follow the variant, or are drawn from 25
        // to 29 when the variant has none of its own.
        if (RandomEngine::randomBool(0.25f)) taunt = 30;
        else if (mVariant == 1) taunt = 25;
        else if (mVariant == 3) taunt = 26;
        else if (mVariant == 2) taunt = 27;
        else taunt = RandomEngine::randomInt(25, 29);
        mMonster->showTextTaunt(taunt);
        mSpeechTimer = RandomEngine::randomFloat(8.f, 15.f);
    } else if (mHostile) {
        // Offers and hostile lines advance the same index. After two offers it stands at 2, so the
        // next hostile line is the third.
        mMonster->showSpeechTextOnChar(sHostileLines[sSpeechIndex % 3], 2.0f, 0.f, 1.f);
        ++sSpeechIndex;
        mSpeechTimer = RandomEngine::randomFloat(4.f, 8.f);
    } else {
        mMonster->showSpeechTextOnChar(sOfferLines[sSpeechIndex % 3], 3.0f, 0.f, 1.f);
        ++sSpeechIndex;
        mSpeechTimer = RandomEngine::randomFloat(5.f, 7.f);
    }
    return true;
}

void MerchantBossAI::updateMonsterAI(float dt) {
    if (!mMonster || !mModel) return;
    updateSpeeches(dt);
    // The cool-down doesn't run during the pause, because this branch returns first. A standing
    // throw over 12 cells thus costs 1 second of pause, 3 of cool-down and about 1 at the idle
    // gate.
    if (mThrowPause >= -10.f) {
        mThrowPause -= dt;
        if (mThrowPause <= 0.f) mThrowPause = -100.f;
        stand();
        return;
    }
    // Parking at -100 ends this branch and also tells findMoveAction that it may prefer steps
    // toward the hero.
    if (mThrowCooldown > -10.f) {
        mThrowCooldown -= dt;
        if (mThrowCooldown <= 0.f) mThrowCooldown = -100.f;
        SimpleFollowerAI::updateMonsterAI(dt);
        return;
    }
    // The gate holds back the throw for about a second after the cool-down is parked, and also
    // after construction, since the timer starts at -100. Until it opens, the boss just walks.
    if (passIdleCooldownGate(mThrowCooldown, dt)) {
        const LineHero hero = heroOnLine(mMonster);
        if (hero.record && hero.distance > 1.5f && hero.distance < mThrowRange && hero.onLine) {
            PointInt target = hero.cell;
            if (mChasing) {
                // Beyond the hero along the throw, up to the last cell a
                // bomb can land on.
                const PointInt own = mMonster->getTilePosInt();
                // Clamping the offset to one cell gives the throw's direction: from (2, 5) to a
                // hero at (6, 5) the step is (1, 0).
                const PointInt step(std::clamp(hero.cell.x - own.x, -1, 1), std::clamp(hero.cell.y - own.y, -1, 1));
                const float r = RandomEngine::randomFloat();
                // The cap turns the 5 into 4, so the overshoot is 1 cell in 10% of throws, 2 in
                // 20% and 4 in 70%.
                const int extra = std::min(4, r < 0.1f ? 1 : r < 0.3f ? 2 : r < 0.5f ? 4 : 5);
                for (int i = 1; i <= extra; ++i) {
                    const PointInt next(hero.cell.x + step.x * i, hero.cell.y + step.y * i);
                    // Stops at the first cell that refuses a bomb and keeps the one before it.
                    // With the hero at (6, 5), an overshoot of 4 and (9, 5) refusing, the target
                    // is (8, 5).
                    if (!BombHelper::canThrowBombToTile(mModel, tileAt(next))) break;
                    target = next;
                }
            }
            // Needed although the loop has tested its cells: when not chasing, or when the first
            // cell beyond refused, the target is still the hero's own cell, which is untested.
            if (BombHelper::canThrowBombToTile(mModel, tileAt(target))) {
                throwBomb(target);
                return;
            }
        }
    }
    SimpleFollowerAI::updateMonsterAI(dt);
}

void MerchantBossAI::throwBomb(PointInt target) {
    if (!mMonster || !mModel) return;
    const PointInt own = mMonster->getTilePosInt();
    if (BombHelper* flights = mModel->getBombHelpers())
        flights->throwBombImpl(target, own, -1, mModel, BOMBS::BOMB_THROWN, mBombRange);
    const float dx = static_cast<float>(target.x - own.x);
    const float dy = static_cast<float>(target.y - own.y);
    const float s = std::sqrt(dx * dx + dy * dy);
    // The bounds are exclusive, so exactly 10 cells still gives 2 seconds, while 12 gives 3.
    mThrowCooldown = s > 40.f ? 10.f : s > 30.f ? 8.5f : s > 20.f ? 6.5f : s > 15.f ? 5.f : s > 10.f ? 3.f : 2.f;
    // A chasing boss stops for 0.3 seconds and keeps its route. Otherwise it stops for a full
    // second and drops route and wait, so that it plans a new step as soon as it walks again.
    if (mChasing) {
        mThrowPause = 0.3f;
        mMonster->startTauntManually(1, true);
    } else {
        stand();
        mMonster->startTauntManually(1, true);
        mThrowPause = 1.0f;
        mWaitTimer = -1.f;
        mRoute.clear();
    }
    Audio::playSoundS(SOUND_BOSSLAUGHTER);
}

// True from the moment the cool-down is parked, so the boss already drifts toward the hero during
// the second in which the idle gate is closed.
void MerchantBossAI::findMoveAction(float) { findMoveActionTowardHero(mThrowCooldown <= -100.f); }

void MerchantBossAI::setHostileTowardsPlayer(bool hostile) {
    // Must run before the base call, which sets mHostile. Testing the old value keeps a repeated
    // call on a hostile boss from adding speed again.
    if (!mHostile && mMonster) {
        mMonster->setSpeedAndOriginalSpeed(mMonster->getNormalSpeed() + 1.0f);
        mSpeechTimer = -1.f;
    }
    SimpleFollowerAI::setHostileTowardsPlayer(hostile);
}

// --- BombKickerToHero --------------------------------------------------------------------

int BombKickerToHero::sSpeechIndex = 0;

BombKickerToHero::BombKickerToHero(MonsterChar* monster)
    : SimpleFollowerAI(monster, true, false, false), mSpeechTimer(RandomEngine::randomFloat(2.f, 4.f)) {
    mHostile = false;
    sSpeechIndex = 0;
    // Here the cool-downs shrink to 30%, and the chance of a kick past a hero beside the line is
    // halved.
    if (mModel && mModel->getQuest() == 2 && mModel->getSinglePlayerLevel() == 29) {
        mCooldownFactor = 0.3f;
        mSideKickChance = 0.005f;
    }
    for (const char* key : {"queenspeech1", "queenspeech2", "queenspeech3"}) mOfferLines.push_back(Localization::getStr(key));
    mHostileLines.assign(3, Localization::getStr("queenspeech3"));
}

void BombKickerToHero::updateSpeeches(float dt) {
    mSpeechTimer -= dt;
    if (mSpeechTimer >= 0.f || !mMonster) return;
    // The constructor fills both lists with three lines, so the remainder below never divides by
    // zero.
    const std::vector<std::string>& lines = mHostile ? mHostileLines : mOfferLines;
    const std::string& line = lines[static_cast<size_t>(sSpeechIndex) % lines.size()];
    ++sSpeechIndex;
    if (mHostile) {
        mMonster->showSpeechTextOnChar(line, 2.0f, 0.f, 1.f);
        mSpeechTimer = RandomEngine::randomFloat(4.f, 8.f);
    } else {
        mMonster->showSpeechTextOnChar(line, 3.0f, 0.f, 1.f);
        mSpeechTimer = RandomEngine::randomFloat(5.f, 7.f);
    }
}

void BombKickerToHero::updateMonsterAI(float dt) {
    if (!mMonster || !mModel) return;
    // A prepared kick comes before all else, even speech. The pause set together with it starts to
    // count only after the kick, so she stands for about 0.05 plus 0.25 seconds.
    if (mKickTile) {
        mKickDelay -= dt;
        if (mKickDelay <= 0.f) {
            // The bomb may have gone during the delay; then the kick is dropped, but the pause and
            // the cool-down still apply.
            if (mKickTile->mBomb)
                if (ModelTile* own = mMonster->getTile()) own->kickBombToDirection(mKickDirection);
            mKickTile = nullptr;
        }
        return;
    }
    updateSpeeches(dt);
    if (mKickPause >= -10.f) {
        mKickPause -= dt;
        if (mKickPause <= 0.f) mKickPause = -100.f;
        return;
    }
    if (mKickCooldown > -10.f) {
        mKickCooldown -= dt;
        if (mKickCooldown <= 0.f) mKickCooldown = -100.f;
        SimpleFollowerAI::updateMonsterAI(dt);
        return;
    }
    // The kicks below are tried only after this gate has opened, about a second after the
    // cool-down is parked.
    if (passIdleCooldownGate(mKickCooldown, dt)) {
        const LineHero hero = heroOnLine(mMonster);
        // A hero on the line rules out the two other kicks, even when it is too near, too far or
        // blocked.
        if (hero.record) {
            if (hero.distance > 1.5f && hero.distance < mKickRange && hero.onLine &&
                checkIfCanCreateAndKickBomb(hero.cell, hero.distance))
                return;
        } else if (doLevelSpecificThrow()) {
            return;
        } else if (const ModelCharacter* record = mModel->getOurPlayer();
                   record && RandomEngine::randomBool(mSideKickChance)) {
            // A hero just beside her line: the kick goes along her row or
            // column past the hero.
            const engine::Vec2 own = mMonster->getTilePosExact();
            const float dx = std::fabs(record->mX - own.x);
            const float dy = std::fabs(record->mY - own.y);
            // It is enough for the smaller offset to be under 3 cells. The larger one becomes the
            // distance that sets the cool-down.
            if (dx < 3.f || dy < 3.f) {
                const PointInt ownCell = mMonster->getTilePosInt();
                const PointInt heroCell = cellOf(record);
                // The smaller offset picks the line. With her at (5, 5) and the hero at (7, 10),
                // dx is 2 and dy is 5, so she aims down her own column at (5, 10).
                const PointInt target = dx < dy ? PointInt(ownCell.x, heroCell.y) : PointInt(heroCell.x, ownCell.y);
                if (checkIfCanCreateAndKickBomb(target, std::max(dx, dy))) return;
            }
        }
    }
    SimpleFollowerAI::updateMonsterAI(dt);
}

bool BombKickerToHero::checkIfCanCreateAndKickBomb(PointInt cell, float distance) {
    ModelTile* target = tileAt(cell);
    if (!target || !mMonster) return false;
    std::vector<PointInt> line;
    if (!AIHelper::checkIfMonsuCanReachPosition_StraightLineOnly(mMonster, cell, line, false, true, nullptr, false))
        return false;
    // The cool-down and the laugh come only after a kick was prepared, so a failed try costs
    // nothing and she walks on that frame.
    if (!createAndKickBomb(target)) return false;
    const float d = distance;
    // With a factor of 0.3, a kick over 12 cells gives 5 * 0.3 = 1.5 seconds.
    mKickCooldown = (d > 40.f ? 10.f : d > 30.f ? 8.5f : d > 20.f ? 6.5f : d > 15.f ? 6.f : 5.f) * mCooldownFactor;
    Audio::playSoundS(SOUND_QUEENLAUGH);
    return true;
}

bool BombKickerToHero::tryToDropBomb() {
    ModelTile* cell = mMonster ? mMonster->getTile() : nullptr;
    if (!cell || !mModel || cell->mBomb || !cell->isEmptyOrCurrentlyDestroying() || cell->getTileItem() != ITEM_EMPTY)
        return false;
    // The explosion is given as a point on the match clock, so the bomb's duration is added to the
    // elapsed time.
    return mModel->addBombToTile(nullptr, cell->getColumn(), cell->getRow(), QUEEN_BOMB_TYPE, mBombRange,
                                 mModel->getTimeElapsed() + BOMBS::getBombDuration(QUEEN_BOMB_TYPE), false);
}

bool BombKickerToHero::createAndKickBomb(ModelTile* target) {
    if (!target || !mMonster) return false;
    // The result is ignored on purpose of the next test: a bomb that already lies on her cell
    // makes the drop fail but can be kicked just as well.
    tryToDropBomb();
    ModelTile* own = mMonster->getTile();
    if (!own || !own->mBomb) return false;
    const PointInt from = own->getTileCoords();
    const PointInt to = target->getTileCoords();
    // The target lies in a straight line, so one offset is zero and the other decides the
    // direction.
    mKickDirection = getMoveDirectionTowards(static_cast<float>(to.x - from.x), static_cast<float>(to.y - from.y));
    mKickDelay = 0.05f;
    mKickPause = 0.25f;
    mKickTile = own;
    // Ending the chase restores the normal animation, so it has to come before the kick animation,
    // which it would otherwise replace.
    stopChasing();
    stand();
    mMonster->showKickAnimation(mKickDirection);
    return true;
}

bool BombKickerToHero::doLevelSpecificThrow() {
    if (!mModel || !mMonster || mModel->getQuest() != 2 || mModel->getSinglePlayerLevel() != 29) return false;
    if (mMonster->getTilePosInt() != PointInt(3, 8)) return false;
    if (!checkIfCanCreateAndKickBomb(PointInt(5, 8), 3.f)) return false;
    // Replaces the cool-down just set by the kick, which for 3 cells at this level would be 5 *
    // 0.3 = 1.5 seconds.
    mKickCooldown = 3.f;
    if (mMonster->getLastTimeSpeeched() > 2.0f) {
        mMonster->clearSpeechNodeIfExists();
        mMonster->showSpeechTextOnChar(Localization::getStr("queenspeech_lvl29"), 4.f, 0.f, 1.f);
        // Restarts the delay so that an ordinary line doesn't push this one away at once.
        mSpeechTimer = RandomEngine::randomFloat(5.f, 7.f);
    }
    return true;
}

void BombKickerToHero::findMoveAction(float) { findMoveActionTowardHero(mKickCooldown <= -100.f); }

void BombKickerToHero::setHostileTowardsPlayer(bool hostile) {
    // As with the throwing boss, the old state is tested before the base call changes it, so the
    // extra speed isn't added again once she is hostile.
    if (!mHostile && mMonster) {
        mMonster->setSpeedAndOriginalSpeed(mMonster->getNormalSpeed() + 1.0f);
        mSpeechTimer = -1.f;
    }
    SimpleFollowerAI::setHostileTowardsPlayer(hostile);
}
