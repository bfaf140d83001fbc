/*
 * Sets up the behaviour of several monster kinds, mostly by handing three route-planning flags to
 * SimpleFollowerAI and setting a few starting states such as peaceful or hostile. Only the update
 * order of two classes and the merchant's bookkeeping of goods need code of their own.
 */
#include "monsters/MonsterAIKinds.h"

#include "monsters/MonsterChar.h"

Cyborg::Cyborg(MonsterChar* monster) : BombDestroyerFollower(monster) {}

void Cyborg::updateMonsterAI(float dt) {
    // Bomb destroying comes first; when it reports the frame as used, the follower does not also
    // steer the monster in that frame.
    if (handleBombDestroyIfNeeded(dt)) return;
    SimpleFollowerAI::updateMonsterAI(dt);
}

WanderingFollowerAI::WanderingFollowerAI(MonsterChar* monster, bool searchEvenWithRoute, bool alternativeRoutes,
                                         bool keepChasingWhenLost)
    : SimpleFollowerAI(monster, searchEvenWithRoute, alternativeRoutes, keepChasingWhenLost) {}

// Goes straight to the base update, past SimpleFollowerAI's own version; overridden operations
// that the base calls are still the derived ones.
void WanderingFollowerAI::updateMonsterAI(float dt) { MonsterAI::updateMonsterAI(dt); }

RobotRed::RobotRed(MonsterChar* monster) : WanderingFollowerAI(monster, true, false, true) {}
RobotTV::RobotTV(MonsterChar* monster) : WanderingFollowerAI(monster, true, false, false) {}
RobotMini::RobotMini(MonsterChar* monster) : WanderingFollowerAI(monster, true, false, true) {}
GhostMonsterBoss::GhostMonsterBoss(MonsterChar* monster) : WanderingFollowerAI(monster, true, false, false) {}

MerchantAI::MerchantAI(MonsterChar* monster) : WanderingFollowerAI(monster, true, false, false) {
    mHostile = false;
    mWaitForFire = true;
}

bool MerchantAI::isFriendlyMerchantWithItems() const { return !mNoGoods && !mHostile; }

// Goods are numbered 1 to 3 but stored from 0, so good 3 reads mBought[2]. Other numbers give 0
// here and are ignored by raiseBought, which keeps the index in range.
int MerchantAI::getBought(int good) const { return good >= 1 && good <= 3 ? mBought[good - 1] : 0; }

void MerchantAI::raiseBought(int good) {
    if (good >= 1 && good <= 3) ++mBought[good - 1];
}

MerchantBossAI::MerchantBossAI(MonsterChar* monster) : WanderingFollowerAI(monster, true, false, false) {
    mHostile = false;
}

BombKickerToHero::BombKickerToHero(MonsterChar* monster) : WanderingFollowerAI(monster, true, false, false) {
    mHostile = false;
}

LohariAI::LohariAI(MonsterChar* monster) : MonsterAI(monster) {}
SkeletonBossAI::SkeletonBossAI(MonsterChar* monster) : MonsterAI(monster) {}
