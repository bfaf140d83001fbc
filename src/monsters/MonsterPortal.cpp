/*
 * Runs a cell that spawns monsters of one kind on a timer. init picks the first spawn time from
 * the world, level and column and stores a multiplier that can stretch later intervals.
 * update_OverrideThis compares match time with the stored spawn time, draws the next one and then
 * tries to create a monster. powerOff sets the flag that makes later updates return at once. A
 * static remembers the last portal's first spawn time, so the result also depends on the order in
 * which portals are initialised.
 */
#include "monsters/MonsterPortal.h"

#include <cmath>

#include "framework/Audio.h"
#include "framework/RandomEngine.h"
#include "match/GameLayer.h"
#include "match/GameModel.h"
#include "match/ModelTile.h"
#include "match/TileSprite.h"
#include "monsters/MonsterChar.h"
#include "monsters/SingleplayRules.h"

// Far below any first time that init can draw, so the first portal of the process does not get the
// one-second shift.
float MonsterPortal::sPreviousFirstSpawnTime = -999.f;

namespace {

// The tile theme on which spawned monsters rise from the ground.
constexpr int RISING_THEME = 13;

float randomRange(float low, float high) { return RandomEngine::randomFloat(low, high); }

}  // namespace

// This draw holds until init replaces it; init returns early without a model, and then this value
// stays.
MonsterPortal::MonsterPortal(int monsterKind)
    : mNextSpawnTime(RandomEngine::randomFloat(8.f, 15.f)), mMonsterKind(monsterKind) {}

void MonsterPortal::init(GameModel* model, ModelTile* cell) {
    ItemController::init(model, cell);
    if (!model) return;
    MonsterChar::preloadMonsterGraphics(model, mMonsterKind);
    const int level = model->getSinglePlayerLevel();
    const int world = model->getWorldNo();
    // Without a cell the column counts as 0, the low side of the column splits in world 6.
    const int column = cell ? cell->getColumn() : 0;

    mSpawnMultiplier = 1.f;
    if (level == 27 || level == 102 || level == 300) mSpawnMultiplier = 1.5f;
    else if (level == 92) mSpawnMultiplier = 1.3f;
    else if (level == 270) mSpawnMultiplier = 1.1f;
    // Factor for the first spawn only. Some world 6 cases store another value in mSpawnMultiplier
    // for later intervals: at level 280, column 30, the first spawn comes after 15 to 20 seconds
    // and 3.5 is kept for afterwards.
    const float m = mSpawnMultiplier;

    float first;
    if (world == 1) {
        first = randomRange(8.f, 15.f) * m;
    } else if (world == 2) {
        first = randomRange(7.f, 12.f) * m;
    } else if (world == 3) {
        first = level == 102 ? 15.f : randomRange(6.f, 12.f) * m;
    } else if (world == 4 || world == 5) {
        first = level == 102 ? 15.f : randomRange(5.f, 8.f) * m;
    } else if (world == 6) {
        const bool lateWorld6 = level >= 281 && level <= 289 && level != 286 && level != 288;
        if (level == 270 && column < 46) {
            first = randomRange(5.f, 12.f) * 1.1f;
            mSpawnMultiplier = 1.1f;
        } else if (level == 270) {
            first = randomRange(1.f, 20.f);
            mSpawnMultiplier = 2.f;
        } else if (level == 280 && column > 24) {
            first = randomRange(15.f, 20.f);
            mSpawnMultiplier = 3.5f;
        } else if (level == 280) {
            first = randomRange(10.f, 15.f);
            mSpawnMultiplier = 3.f;
        } else if (lateWorld6 && column < 26) {
            first = randomRange(30.f, 40.f);
            mSpawnMultiplier = 3.5f;
        } else if (lateWorld6) {
            first = randomRange(15.f, 20.f);
            mSpawnMultiplier = 3.5f;
        } else if (level == 286) {
            first = randomRange(10.f, 15.f);
            mSpawnMultiplier = 1.f;
        } else if (level == 288) {
            first = randomRange(10.f, 20.f);
            mSpawnMultiplier = 1.5f;
        } else if (level == 290) {
            first = randomRange(7.5f, 12.f);
            mSpawnMultiplier = 2.f;
        } else {
            first = randomRange(5.f, 8.f) * m;
        }
    } else {
        first = randomRange(5.f, 8.f) * m;
    }

    // Portals started one after another do not open together.
    if (std::fabs(first - sPreviousFirstSpawnTime) <= 0.5f) first += 1.f;
    // Stored after the shift, so the next portal is compared with the time this one really uses.
    // With 10.0 stored, a draw of 10.3 becomes 11.3. Only the portal initialised just before is
    // compared.
    sPreviousFirstSpawnTime = first;
    mNextSpawnTime = first;
}

// The next time is drawn before the monster limits are checked, so a portal held back by a full
// level waits a whole new interval instead of trying again on the next update.
void MonsterPortal::update_OverrideThis(float) {
    if (mPoweredOff || !mModel) return;
    const float t = now();
    if (t < mNextSpawnTime) return;
    SingleplayRules* rules = getRules();
    const int level = mModel->getSinglePlayerLevel();

    const float r = RandomEngine::randomFloat(0.f, 1.f);
    if (mMonsterKind == MONSTERTYPE_SKELETONBOSS || mMonsterKind == MONSTERTYPE_TUMBLEWEEDBIG) {
        mNextSpawnTime = t + (r < 0.2f ? randomRange(15.f, 20.f) : r < 0.7f ? randomRange(20.f, 25.f) : randomRange(25.f, 35.f));
    } else if (level == 290) {
        // Here the portal slows down by the count of its own kind, not by the total.
        const int ofKind = rules ? rules->getAmountOfMonstersAlive(mMonsterKind) : 0;
        mNextSpawnTime =
            t + (ofKind >= 5 ? randomRange(30.f, 40.f) : ofKind >= 3 ? randomRange(20.f, 30.f) : randomRange(15.f, 20.f));
    } else {
        if (level == 92) {
            const int alive = rules ? rules->getAmountOfMonstersAlive() : 0;
            // Chosen anew at each spawn time from all living monsters, so it replaces the 1.3 from
            // init: with 10 alive the factor is 1.6 and the middle band becomes 16 to 24 seconds.
            mSpawnMultiplier = alive >= 10 ? 1.6f : alive >= 6 ? 1.5f : 1.3f;
        }
        const float m = mSpawnMultiplier;
        mNextSpawnTime = t + (r < 0.2f ? randomRange(8.f, 10.f) * m
                              : r < 0.7f ? randomRange(10.f, 15.f) * m
                                         : randomRange(15.f, 20.f));
    }

    if (!rules) return;
    const int alive = rules->getAmountOfMonstersAlive();
    // The limits are exclusive: level 98 still spawns with 4 monsters alive and holds back from 5
    // on.
    if ((level == 10001 && alive > 15) || (level == 98 && alive > 4) || ((level == 260 || level == 270) && alive > 25) ||
        (level == 280 && alive > 16))
        return;

    GameLayer* board = mModel->getGameLayer();
    MonsterChar* monster = rules->createMonsterToTileImpl(board, mTile, mMonsterKind, 0);
    if (monster) {
        if (mModel->getTileType() == RISING_THEME) riseUpWithPuff(monster, board, mTile);
        else monster->setStunAnimation();
    }
    if (mMonsterKind == MONSTERTYPE_SKELETONBOSS) Audio::playSoundS(SOUND_BOSSPORTALACTIVE, 0.95f);
    else Audio::playSoundS(SOUND_PORTALACTIVATED);
}

// The flag is set before the sprites are looked up, so the portal stops even when there is no
// board or no sprite record to grey out.
void MonsterPortal::powerOff(ModelTile*) {
    if (mPoweredOff) return;
    mPoweredOff = true;
    GameLayer* board = mModel ? mModel->getGameLayer() : nullptr;
    TileSprite* record = board && mTile ? board->getTileSprite(mTile->getColumn(), mTile->getRow()) : nullptr;
    if (!record) return;
    if (record->floor) record->floor->setColor(engine::Color3B(120, 120, 120));
    if (record->object) {
        record->object->setColor(engine::Color3B(110, 110, 110));
        record->object->removeAllChildren();
    }
}
