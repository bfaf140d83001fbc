// One player's record in the match's player list (lobby, HUD, map message):
// the fields the match core reads and writes.
#pragma once

#include <string>

#include "wardrobe/CostumeIDs.h"

struct MpPlayer {
    std::string mName;
    int mPlayerId = 0;
    bool mValid = false;
    bool mInvalid = false;
    bool mDeparted = false;
    bool mObserver = false;
    bool mAlive = true;
    bool mPlayerDataReceived = false;
    int mRankScore = 0;
    float mRankChange = 0.f;  // of the current match
    int mWinCount = 0;
    bool mWinner = false;
    int mFlagId = 0;
    int mTeam = 0;
    int mStartSlot = -1;
    CostumeIDs mCostume;
    int mLatestStatus = 1;  // 1 alive, 2 ghost, 3 observer (from the map message)
    int mSpeedUpsReceived = 0;
    int mOwnedCellCount = 0;  // territory battles
    int mValidityCounter = 0;
    bool mValidityFlag = false;
    int mMapChoiceCounter = 0;  // summed by the arena choice
};
