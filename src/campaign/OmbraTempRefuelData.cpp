/*
 * Holds bonuses waiting for the player's character, a count of starts of the same level and the
 * limit on a popup. addPlayerAttribute hands out each pending bonus once and clears it. The
 * necessary flag and the popup counts live in UserDefault; the rest is only in memory.
 */
#include "campaign/OmbraTempRefuelData.h"

#include <string>

#include "engine/UserDefault.h"
#include "match/GameChar.h"
#include "match/GameDefinitions.h"
#include "match/ModelCharacter.h"

namespace {
constexpr const char* kNecessaryKey = "isAddNecessaryBag";
std::string worldPopupKey(int world) { return "necessary_world_" + std::to_string(world); }
OmbraTempRefuelData* gInstance = nullptr;
}  // namespace

OmbraTempRefuelData* OmbraTempRefuelData::getInstance() {
    if (!gInstance) gInstance = new OmbraTempRefuelData();
    return gInstance;
}

// Pointers from getInstance are invalid after this; the next getInstance call builds a new object.
void OmbraTempRefuelData::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

OmbraTempRefuelData::OmbraTempRefuelData()
    : mNecessaryPending(engine::UserDefault::getInstance()->getBoolForKey(kNecessaryKey, false)) {}

void OmbraTempRefuelData::setRestartCountWithCurrentLevel(int level) {
    // Repeated starts of one level count 1, 2, 3, then 1 again. Another level starts at 1, and
    // level 0 clears the count.
    if (level != 0 && level == mCountedLevel) {
        mStartCount = mStartCount < 3 ? mStartCount + 1 : 1;
        return;
    }
    mCountedLevel = level;
    mStartCount = level == 0 ? 0 : 1;
}

void OmbraTempRefuelData::setNessaryState(bool pending) {
    mNecessaryPending = pending;
    engine::UserDefault::getInstance()->setBoolForKey(kNecessaryKey, pending);
    engine::UserDefault::getInstance()->flush();
}

void OmbraTempRefuelData::resetChallengeData() {
    mChallengePending = false;
    mChallengeSpecialBombs = 1;
    mChallengeExtraBombs = 2;
    mChallengeHearts = 2.f;
}

void OmbraTempRefuelData::addPlayerAttribute(ModelCharacter* record) {
    if (!record) return;
    GameChar* hero = record->mCharacter;
    if (mChallengePending) {
        record->addItemCount(ITEM_BOMBAMOUNT, mChallengeExtraBombs);
        // Without a hero the hearts are skipped, yet the bonus is still used up.
        if (hero) hero->modifyHealth(mChallengeHearts, true, true);
        record->addItemCount(ITEM_SPECIAL_TNT, mChallengeSpecialBombs);
        resetChallengeData();
    }
    if (mNecessaryPending) {
        // The world number is the amount: world 3 adds 3 of each.
        record->addItemCount(ITEM_BOMBPOWER, mWorld);
        record->addItemCount(ITEM_SPEEDUP, mWorld);
        record->addItemCount(ITEM_ATTACKPOWER, mWorld);
        if (hero) hero->modifyHealth(static_cast<float>(mWorld), true, true);
        setNessaryState(false);
    }
}

// Passes at 9, 14, 19 and so on completed levels. Each passing call raises the world's stored
// count, even when the answer is false, so only the first two return true.
bool OmbraTempRefuelData::isInitiativePopupNecessaryView() {
    if (mLevelsCompleted < 9 || (mLevelsCompleted + 1) % 5 != 0) return false;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const int shown = store->getIntegerForKey(worldPopupKey(mWorld).c_str(), 0);
    store->setIntegerForKey(worldPopupKey(mWorld).c_str(), shown + 1);
    return shown < 2;
}

void OmbraTempRefuelData::resetWorldInitiativePopupCount() {
    engine::UserDefault::getInstance()->setIntegerForKey(worldPopupKey(mWorld).c_str(), 0);
}
