// The votes for the next battle type that other players sent (message 's'),
// kept for the vote dialog of the lobby: one vote per player, the last one
// counts.
#pragma once

#include <map>

namespace VoteDialogStatic {
void voteReceived(int playerId, int vote);
// The player's vote, or -1 when none arrived.
int getVote(int playerId);
const std::map<int, int>& getVotes();
void clearVotes();
}  // namespace VoteDialogStatic
