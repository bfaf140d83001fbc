#include "monsters/MonsterAIKinds.h"

#include "match/GameModel.h"
#include "monsters/MonsterChar.h"

namespace {

int sightRangeFor(int kind) {
    if (kind == MONSTERTYPE_MERCHANTBOSS) return 100;
    if (kind == MONSTERTYPE_CYBORG || kind == MONSTERTYPE_CYBORGBOSS) return 100000;
    return 64;
}

}  // namespace

SimpleFollowerAI::SimpleFollowerAI(MonsterChar* monster, bool searchEvenWithRoute, bool alternativeRoutes,
                                   bool keepChasingWhenLost)
    : MonsterAI(monster),
      mSearchEvenWithRoute(searchEvenWithRoute && !(mLevel <= 3 && !(mModel && mModel->isQuest()))),
      mAlternativeRoutes(alternativeRoutes),
      mKeepChasingWhenLost(keepChasingWhenLost),
      mSightRange(sightRangeFor(monster ? monster->getMonsterType() : 0)) {}

BombDestroyerFollower::BombDestroyerFollower(MonsterChar* monster) : SimpleFollowerAI(monster, true, false, true) {}

Cyborg::Cyborg(MonsterChar* monster) : BombDestroyerFollower(monster) {}

Knight::Knight(MonsterChar* monster)
    : BombDestroyerFollower(monster),
      mSecretBoss(monster && monster->getMonsterType() == MONSTERTYPE_MEDIEVALKINGSECRETBOSS) {}

Executioner::Executioner(MonsterChar* monster) : SimpleFollowerAI(monster, true, false, true) { mHostile = false; }
RobotRed::RobotRed(MonsterChar* monster) : SimpleFollowerAI(monster, true, false, true) {}
RobotTV::RobotTV(MonsterChar* monster) : SimpleFollowerAI(monster, true, false, false) {}
RobotMini::RobotMini(MonsterChar* monster) : SimpleFollowerAI(monster, true, false, true) {}
GhostMonsterBoss::GhostMonsterBoss(MonsterChar* monster) : SimpleFollowerAI(monster, true, false, false) {}

MerchantAI::MerchantAI(MonsterChar* monster) : SimpleFollowerAI(monster, true, false, false) {
    mHostile = false;
    mWaitForFire = true;
}

bool MerchantAI::isFriendlyMerchantWithItems() const { return !mNoGoods && !mHostile; }

int MerchantAI::getBought(int good) const { return good >= 1 && good <= 3 ? mBought[good - 1] : 0; }

void MerchantAI::raiseBought(int good) {
    if (good >= 1 && good <= 3) ++mBought[good - 1];
}

MerchantBossAI::MerchantBossAI(MonsterChar* monster) : SimpleFollowerAI(monster, true, false, false) {
    mHostile = false;
}

BombKickerToHero::BombKickerToHero(MonsterChar* monster) : SimpleFollowerAI(monster, true, false, false) {
    mHostile = false;
}

LohariAI::LohariAI(MonsterChar* monster) : MonsterAI(monster) {}
SkeletonBossAI::SkeletonBossAI(MonsterChar* monster) : MonsterAI(monster) {}
SpiderAI::SpiderAI(MonsterChar* monster) : MonsterAI(monster) {}
SpiderFollowerAI::SpiderFollowerAI(MonsterChar* monster) : MonsterAI(monster) {}

ZombieAI::ZombieAI(MonsterChar* monster, bool first, bool second)
    : MonsterAI(monster), mFirst(first), mSecond(second) {}

BombKicker::BombKicker(MonsterChar* monster) : MonsterAI(monster) {}
