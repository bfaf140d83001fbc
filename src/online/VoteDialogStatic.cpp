/*
 * One process-wide map holds the votes, so they outlive any single dialog and stay until
 * clearVotes empties it.
 */
#include "online/VoteDialogStatic.h"

namespace {
std::map<int, int> gVotes;
}

namespace VoteDialogStatic {
void voteReceived(int playerId, int vote) { gVotes[playerId] = vote; }
int getVote(int playerId) {
    auto it = gVotes.find(playerId);
    return it == gVotes.end() ? -1 : it->second;
}
const std::map<int, int>& getVotes() { return gVotes; }
void clearVotes() { gVotes.clear(); }
}  // namespace VoteDialogStatic
