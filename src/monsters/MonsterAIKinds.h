// The behaviour classes of the monster kinds, as MonsterAI::create builds
// them:
//
//   MonsterAI
//   |- SimpleFollowerAI (route-planning follower)
//   |  |- BombDestroyerFollower
//   |  |  |- Cyborg, Knight
//   |  |- Executioner, RobotRed, RobotTV, RobotMini, GhostMonsterBoss,
//   |     MerchantAI, MerchantBossAI, BombKickerToHero
//   |- LohariAI, SkeletonBossAI (fire breathers), SpiderAI, SpiderFollowerAI,
//      ZombieAI, BombKicker
//
// Each family has a header of its own; this one gathers them.
#pragma once

#include "monsters/Executioner.h"
#include "monsters/FireBreatherAI.h"
#include "monsters/LineWalkerAI.h"
#include "monsters/MerchantAI.h"
#include "monsters/MerchantBossAI.h"
#include "monsters/MonsterAI.h"
#include "monsters/RobotAI.h"
#include "monsters/SimpleFollowerAI.h"
