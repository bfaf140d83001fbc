// The between-rounds lobby of every match that is not a tournament: online
// quick matches, friends' rooms and offline training (its first lobby before
// any match too). Over the core (GameOverDialogBase) it builds the screen:
// background and header, title, the countdown or the vote hint, the close
// button, greetings, the coin displays, the three items for the next round,
// the winner podium of an eight-player lobby and, in training, the
// next-battle vote panel.
//
// Buttons: 1 leave (also the back key), 21 to 23 buy an item (bomb amount,
// bomb power, speed; 50 coins), 60 the transparent catch-all behind the
// screen, 400 the greetings panel, 401 + greeting a greeting.
#pragma once

#include <memory>

#include "onlinescreens/GameOverDialogBase.h"

class VoteDialog;

class GameOverDialogNew : public GameOverDialogBase {
public:
    static constexpr int BUTTON_CLOSE = 1;
    static constexpr int BUTTON_ITEM_FIRST = 21;
    static constexpr int BUTTON_ITEM_LAST = 23;
    static constexpr int BUTTON_CATCH_ALL = 60;
    static constexpr int BUTTON_GREETINGS = 400;
    static constexpr int BUTTON_GREETING_FIRST = 401;

    GameOverDialogNew(MultiplayController* controller, GameModel* model);
    ~GameOverDialogNew() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    void showTauntForPlayer(PlayerSlotInDialog& slot, int greeting) override;

    // The vote panel slides in: the lobby moves aside.
    virtual void voteDialogShowingCallback();
    virtual void refreshAllPositions() {}

    VoteDialog* getVoteDialog() const { return mVoteDialog; }
    VortButton* getCloseButton() const { return mCloseButton; }
    VortButton* getItemButton(int item) const { return item >= 0 && item < 3 ? mItemButtons[item] : nullptr; }
    // The winner podium of an eight-player lobby: the player shown (-1 none),
    // and whether it is a winner (or the current leader).
    int getShownWinnerId() const { return mShownWinnerId; }
    bool isWinnerFound() const { return mWinnerFound; }
    engine::Label* getWinnerHeading() const { return mWinnerHeading; }
    VisibleDataForPlayer* getWinnerRecord() const { return mWinnerRecord.get(); }

private:
    void createWinnerNode();
    void addItemButtons();

    VortButton* mCloseButton = nullptr;
    VortButton* mCatchAllButton = nullptr;
    std::unique_ptr<VisibleDataForPlayer> mWinnerRecord;
    VortButton* mItemButtons[3] = {};
    bool mWinnerFound = false;
    int mShownWinnerId = -1;
    engine::Node* mMainNode = nullptr;
    VoteDialog* mVoteDialog = nullptr;
    engine::Label* mWinnerHeading = nullptr;
    float mSparkleSeconds = 0.1f;
};
