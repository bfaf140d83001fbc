/*
 * Turns elapsed match time into spawned monsters and keeps the score in static members, so the
 * values outlive each controller object. init runs first, because it derives the stage from the
 * level number, and spawn intervals, crowd limits, monster health and score steps depend on that
 * stage. A due update books the next spawn time before it looks for a cell, so an attempt that
 * fails or is held back waits a full interval instead of being retried on the next frame.
 */
#include "monsters/SeasonalController.h"

#include <algorithm>

#include "framework/Audio.h"
#include "framework/RandomEngine.h"
#include "match/GameLayer.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "monsters/MonsterChar.h"
#include "monsters/SingleplayRules.h"

int SeasonalController::sCurrentLevel = 0;
float SeasonalController::sTotalTimeElapsed = 0.f;
int SeasonalController::sMonstersCreated = 0;
int SeasonalController::sLastScoreAchieved = 0;
float SeasonalController::sLastHealth = 1.0f;
int SeasonalController::sNearHeroCounter = -3;

namespace {

constexpr int FIRST_STAGE_LEVEL = 20001;

// Cells two steps from the hero: the four straight ones first.
constexpr PointInt NEAR_HERO_OFFSETS[8] = {{2, 0}, {-2, 0}, {0, -2}, {0, 2}, {-2, -2}, {2, 2}, {-2, 2}, {2, -2}};

}  // namespace

SeasonalController::SeasonalController(int monsterKind)
    : mNextSpawnTime(RandomEngine::randomFloat(8.f, 15.f)), mMonsterKind(monsterKind) {}

void SeasonalController::init(GameModel* model) {
    ItemController::init(model, nullptr);
    if (!model) return;
    MonsterChar::preloadMonsterGraphics(model, mMonsterKind);
    const int level = model->getSinglePlayerLevel();
    if (level == FIRST_STAGE_LEVEL) {
        sLastScoreAchieved = 0;
        sMonstersCreated = 0;
        sTotalTimeElapsed = 0.f;
    } else {
        // The constant takes the 20000 offset back out: level 20002 gives 1000100 - 999950 = 150
        // points.
        sLastScoreAchieved += level * 50 - 999950;
    }
    sCurrentLevel = level - 20000;
    const float stage = static_cast<float>(sCurrentLevel);
    // Replaces the constructor's time. Stage 4 after 200 s takes off 1 + 5 s, which leaves 2 to 9
    // s.
    mNextSpawnTime = std::max(1.f, RandomEngine::randomFloat(8.f, 15.f) - 0.25f * stage - sTotalTimeElapsed / 40.f);
}

void SeasonalController::update_OverrideThis(float dt) {
    sTotalTimeElapsed += dt;
    if (!mModel) return;
    const float t = now();
    if (t < mNextSpawnTime) return;
    SingleplayRules* rules = getRules();
    const int stage = sCurrentLevel;
    const float s = static_cast<float>(stage);
    const int alive = rules ? rules->getAmountOfMonstersAlive() : 0;

    float interval = stage <= 5 ? RandomEngine::randomFloat(18.f, 22.f) - 0.3f * s
                                : RandomEngine::randomFloat(13.f, 18.f) - 0.3f * s;
    interval -= sTotalTimeElapsed / 25.f;
    // The floor comes before the empty-board factors, so the real minimum is lower: 5.5 s with
    // nobody alive becomes 2.2 s.
    interval = std::max(interval, stage <= 4 ? 6.f : 5.5f);
    if (alive == 0) interval *= 0.4f;
    else if (alive == 1) interval *= 0.55f;
    else if (alive == 2) interval *= 0.7f;
    mNextSpawnTime = t + interval;

    bool nearHero = false;
    // Counts due attempts, not finished spawns: -2, -1, then 0 makes this the near-hero turn, even
    // if a limit below cancels it.
    if (++sNearHeroCounter >= 0) {
        sNearHeroCounter = -3;
        nearHero = true;
    }

    if ((stage == 1 && alive >= 6) || (stage == 2 && alive >= 7) || (stage == 3 && alive >= 8) ||
        (stage == 4 && alive >= 9))
        return;
    // A near-hero turn passes this limit, but not the limits of stages 1 to 4 above.
    if (alive > 15 && !nearHero) return;
    if (!rules) return;

    ModelTile* cell = findSpawnCell(nearHero);
    if (!cell) return;
    GameLayer* board = mModel->getGameLayer();
    MonsterChar* monster = rules->createMonsterToTileImpl(board, cell, mMonsterKind, 0);
    if (!monster) return;
    riseUpWithPuff(monster, board, cell);
    Audio::playSoundS(SOUND_PORTALACTIVATED);
    ++sMonstersCreated;
}

ModelTile* SeasonalController::findSpawnCell(bool nearHero) const {
    const ModelCharacter* hero = mModel->getOurPlayer();
    if (nearHero && hero) {
        const PointInt centre(static_cast<int>(hero->mX + 0.5f), static_cast<int>(hero->mY + 0.5f));
        const int offsets = sCurrentLevel <= 3 ? 8 : 4;
        const int first = RandomEngine::randomInt(0, offsets - 1);
        // Four tries from a random start, wrapping round: with 8 offsets and first = 6 it tests 6,
        // 7, 0 and 1.
        for (int i = 0; i < 4; ++i) {
            const PointInt d = NEAR_HERO_OFFSETS[(first + i) % offsets];
            const int x = centre.x + d.x;
            const int y = centre.y + d.y;
            if (x < 0 || y < 0 || x >= mModel->getMapWidth() || y >= mModel->getMapHeight()) continue;
            if (ModelTile* free = mModel->findRandomNearEmptyTileOrNull(mModel->getTileForCoordinatesOrNULL(x, y)))
                return free;
        }
        // There is no fallback to the random search: a blocked near-hero turn spawns nothing.
        return nullptr;
    }
    const int width = mModel->getMapWidth();
    const int height = mModel->getMapHeight();
    // Below 3 cells the inner range 1 to width - 2 would be empty.
    if (width < 3 || height < 3) return nullptr;
    for (int i = 0; i < 8; ++i) {
        const int x = RandomEngine::randomInt(1, width - 2);
        const int y = RandomEngine::randomInt(1, height - 2);
        if (ModelTile* free = mModel->findRandomNearEmptyTileOrNull(mModel->getTileForCoordinatesOrNULL(x, y)))
            return free;
    }
    return nullptr;
}

int SeasonalController::getZombieHealth() {
    // Stage 3 after 150 s: 4.1 x 0.7 + 2 = 4.87, so 4.
    return static_cast<int>((static_cast<float>(sCurrentLevel) + 1.1f) * 0.7f + sTotalTimeElapsed / 75.f);
}

void SeasonalController::wallDestroyed() { sLastScoreAchieved += sCurrentLevel; }

void SeasonalController::monsterDied(MonsterChar*) {
    const int stage = sCurrentLevel;
    sLastScoreAchieved += 30 * stage;
    // Stage 4 gives 120 + 48 = 168 points a kill.
    if (stage >= 3) sLastScoreAchieved += 3 * stage * stage;
}

void SeasonalController::resetSharedStateForTests() {
    sCurrentLevel = 0;
    sTotalTimeElapsed = 0.f;
    sMonstersCreated = 0;
    sLastScoreAchieved = 0;
    sLastHealth = 1.0f;
    sNearHeroCounter = -3;
}
