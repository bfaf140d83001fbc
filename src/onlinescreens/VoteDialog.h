// The panel of a training lobby on which the player chooses the next match's
// battle: classic (button 100) or team (101). It slides in from the left edge
// after a delay and moves the lobby aside; a choice turns its label green,
// tells the lobby (GameOverDialogNew::playerVotedCallback) and removes the
// option buttons. The "4p" and "8p" toggles (103, 104) are hidden and cannot
// be pressed, so training always has four players.
//
// The panel also shows the votes other devices sent (message 's', kept by
// VoteDialogStatic): each arriving vote 0 to 3 puts a rising "+1" on its
// option. Votes are counted by getVoteWinner.
//
// Option order of the panel (and of the "+1"): classic, team, territory
// (never built), player count. The tally reads a vote 0 as classic, 1 as
// territory, 2 as team and 3 as classic with eight players.
#pragma once

#include "engine/Label.h"
#include "engine/Node.h"
#include "framework/IVortButtonListener.h"

class GameOverDialogNew;
class VortButton;

class VoteDialog : public engine::Node, public IVortButtonListener {
public:
    static constexpr int BUTTON_CLASSIC = 100;
    static constexpr int BUTTON_TEAM = 101;
    static constexpr int BUTTON_4P = 103;
    static constexpr int BUTTON_8P = 104;
    static constexpr int LABEL_TAG = 9999;
    static constexpr int OPTIONS = 4;

    // The player count chosen last time was eight (nothing sets it here: the
    // toggles that would are hidden).
    static bool mWasPreviously8pGame;
    // The player count of the last tally (4 at start).
    static int sPlayerCountOfTally;

    // Autoreleased; the owner adds it to its content layer.
    static VoteDialog* create(GameOverDialogNew* owner, float delay);
    VoteDialog(GameOverDialogNew* owner, float delay);

    void init_OverrideThis();
    // The owner calls this once a frame: the received votes.
    void update(float dt) override;
    void vortButtonPressed(int id) override;
    bool vortButtonPressable(int id) override;
    // The slide-in is over: gamepad navigation, the lobby moves aside.
    void delayOverCallback();

    int getTotalAmountOfVotesReceived() const;
    int getTotalVotesForOption(int option) const;
    bool isThisDeviceMaster() const;
    bool isEnoughPlayersForTeamBattle() const { return true; }
    void disableVoteButtons();
    void resetVotes();
    // Our vote, to the others (message 's') and into the store.
    void sendVoteToOthers(int vote);
    // The battle type the votes chose; ties are drawn at random.
    int getVoteWinner();

    bool isVoteDialogShown() const { return mShown; }
    int getVote(int playerId) const { return playerId >= 1 && playerId <= 4 ? mVotes[playerId - 1] : -1; }
    engine::Node* getOptionNode(int option) const { return option >= 0 && option < OPTIONS ? mOptionNodes[option] : nullptr; }
    VortButton* getOptionButton(int option) const { return option >= 0 && option < 3 ? mOptionButtons[option] : nullptr; }
    VortButton* getPlayerCountToggle(bool eight) const { return eight ? m8pToggle : m4pToggle; }

private:
    engine::Node* addOption(engine::Node* column, int row, int id, const char* picture, const std::string& label);

    GameOverDialogNew* mOwner;
    float mDelay;
    int mVotes[4] = {-1, -1, -1, -1};
    engine::Node* mOptionNodes[OPTIONS] = {};
    VortButton* mOptionButtons[3] = {};
    VortButton* m4pToggle = nullptr;
    VortButton* m8pToggle = nullptr;
    bool mShown = false;
};
