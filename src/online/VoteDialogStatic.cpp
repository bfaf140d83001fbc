#include "online/VoteDialogStatic.h"

#include "engine/Log.h"

VoteDialogStatic* VoteDialogStatic::mThis = nullptr;

VoteDialogStatic::VoteDialogStatic() {
    for (int& vote : mVotes) vote = NO_VOTE;
}

VoteDialogStatic* VoteDialogStatic::getInstance() {
    if (!mThis) mThis = new VoteDialogStatic();
    return mThis;
}

void VoteDialogStatic::resetVotes() {
    if (!mThis) return;
    for (int& vote : mThis->mVotes) vote = NO_VOTE;
}

void VoteDialogStatic::voteReceived(int playerId, int vote) {
    if (playerId < 1 || playerId > PLAYERS) {
        engine::log("VoteDialogStatic::voteReceived - player id %d has no place for a vote", playerId);
        return;
    }
    getInstance()->mVotes[playerId - 1] = vote;
}

int VoteDialogStatic::getVoteForPlayerId(int playerId, bool consume) {
    if (!mThis || playerId < 1 || playerId > PLAYERS) return NO_VOTE;
    int& stored = mThis->mVotes[playerId - 1];
    const int vote = stored;
    if (consume && vote != NO_VOTE) {
        engine::log("----- VoteDialogStatic::getVoteForPlayerId - resetting vote for playerId %d, was %d", playerId, vote);
        stored = NO_VOTE;
    }
    return vote;
}

void VoteDialogStatic::destroyInstanceForTests() {
    delete mThis;
    mThis = nullptr;
}
