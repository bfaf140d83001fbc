// The votes for the next battle that other devices send (message 's'): the
// latest vote of each of the player ids 1 to 4, -1 when none. A process-wide
// store, created on first use and never deleted; the message handler fills
// it whether or not a vote panel is open, the panel takes the votes out, the
// main menu clears them.
#pragma once

class VoteDialogStatic {
public:
    static constexpr int PLAYERS = 4;
    static constexpr int NO_VOTE = -1;

    static VoteDialogStatic* mThis;

    // The store, created with no votes on first use.
    static VoteDialogStatic* getInstance();
    // All votes -1 when the store exists; creates nothing.
    static void resetVotes();
    // Keeps the vote of player ids 1 to 4; other ids are ignored.
    static void voteReceived(int playerId, int vote);
    // The player's vote or -1 (also when there is no store); with consume a
    // vote found is taken out.
    static int getVoteForPlayerId(int playerId, bool consume);
    // Test support: drops the store.
    static void destroyInstanceForTests();

private:
    VoteDialogStatic();
    int mVotes[PLAYERS];
};
