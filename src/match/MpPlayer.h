// One player's record in the match's player list (MultiPlayerData): what the
// lobby shows and the match core, the message handlers and the HUD read and
// update. The records are owned by the list; a pointer to one stays valid
// until the list drops that record (a lobby keeps player ids, not pointers).
#pragma once

#include <string>

#include "wardrobe/CostumeIDs.h"

struct MpPlayer {
    // An empty record (player id -1).
    MpPlayer() = default;
    // A record for a player number: the name "Player" + a random number 50
    // to 99 until the player's data arrive; `waiting` when the player is not
    // placed on its board (arrived during a running round).
    MpPlayer(bool waiting, int playerId);

    // The lobby's order: a player still in the room before one who left;
    // then more round wins first; then the higher rank score + rank change.
    bool operator<(const MpPlayer& other) const;

    std::string mName;
    int mPlayerId = -1;
    bool mValid = false;
    bool mInvalid = false;
    bool mDeparted = false;  // the player left the room (disconnected)
    bool mObserver = false;
    bool mAlive = true;
    bool mPlayerDataReceived = false;  // its 'n' arrived (our own record sets it itself)
    bool mWaiting = false;             // not placed on the board of the running round
    int mRankScore = 0;
    float mRankChange = 0.f;  // of the current round
    bool mRankReceived = false;  // its 'e' arrived; the lobby clears it when it draws the slot
    int mWinCount = 0;           // rounds won in this match
    bool mWinner = false;        // won (or shares the win of) the last round
    int mFlagId = 0;
    int mTeam = 0;
    int mStartSlot = -1;
    CostumeIDs mCostume;
    bool mSpareFlag = true;  // kept for the lobby, which does not use it
    int mLatestStatus = 1;  // 1 alive, 2 ghost, 3 observer (from the map message)
    int mSpeedUpsReceived = 0;
    int mOwnedCellCount = 0;  // territory battles
    int mValidityCounter = 0;
    bool mValidityFlag = false;
    int mMapChoiceCounter = 0;  // summed by the arena choice
};
