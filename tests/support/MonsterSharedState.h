// The monsters' and level devices' process-wide state, put back as a fresh
// process has it, so a board played after others plays as the first one.
// The challenge's carried score and health (SeasonalController) stay: a
// stage goes on from the one before.
#pragma once

#include "campaign/CampaignMapGenerator.h"
#include "monsters/BeamPylon.h"
#include "monsters/MerchantAI.h"
#include "monsters/MerchantBossAI.h"
#include "monsters/MonsterAI.h"
#include "monsters/MonsterPortal.h"
#include "monsters/MonsterTypes.h"
#include "monsters/RobotAI.h"
#include "monsters/SimpleFollowerAI.h"
#include "monsters/SlimeSource.h"

namespace testsupport {

inline void resetMonsterSharedState() {
    resetMonsterLookRotationsForTests();
    MonsterAI::resetSharedStateForTests();
    SimpleFollowerAI::resetSharedStateForTests();
    Knight::resetSharedStateForTests();
    MerchantAI::resetSharedStateForTests();
    MerchantBossAI::resetSharedStateForTests();
    BombKickerToHero::resetSharedStateForTests();
    RobotTV::resetSharedStateForTests();
    SlimeSource::resetSharedStateForTests();
    BeamPylon::resetSharedStateForTests();
    CampaignMapGenerator::resetSharedStateForTests();
    MonsterPortal::sPreviousFirstSpawnTime = -999.f;
}

}  // namespace testsupport
