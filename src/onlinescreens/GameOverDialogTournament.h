// The lobby of a tournament: a series of online rounds among up to four
// players that ends when a player has won 3. Before the first round (the
// initial lobby: 12 s, it cannot be left, it sends our data to the others)
// and between the rounds it shows the players with their round wins, the
// countdown, greetings and three items each player can buy for the next
// round (21 to 23, 50 coins; the others see each purchase). When the
// tournament is over it becomes the award ceremony: the players on a podium,
// the prizes (500, 200, 100 and 25 coins by place) paid once for the match,
// a claim button (4) that opens ClaimPrizeDialog and a share button (6) that
// saves a picture of the podium through the host's share path. The back key
// does nothing in any tournament lobby; button 1 leaves.
#pragma once

#include "onlinescreens/GameOverDialogBase.h"

class GameOverDialogTournament : public GameOverDialogBase {
public:
    static constexpr int BUTTON_CLOSE = 1;
    static constexpr int BUTTON_CLAIM = 4;
    static constexpr int BUTTON_SHARE = 6;
    static constexpr int BUTTON_ITEM_FIRST = 21;
    static constexpr int BUTTON_ITEM_LAST = 23;
    static constexpr int BUTTON_GREETINGS = 400;
    static constexpr int BUTTON_GREETING_FIRST = 401;
    // A tournament ends when a player has won this many rounds.
    static constexpr int WINS_TO_END = 3;

    enum Outcome { RUNNING = 0, FINISHED = 1, ABORTED = 2 };

    // The prize of a place (0 first); 0 for any other place.
    static int prizeForStanding(int standing);

    GameOverDialogTournament(MultiplayController* controller, GameModel* model, bool initialLobby);

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override {}
    void vortButtonPressed_OverrideThis(int id) override;
    void receivePlayerAction(int playerId, int action, int value) override;
    bool isTournament() override { return true; }
    void showTauntForNode(engine::Node* node, int greeting, float scale, const engine::Vec2& offset) override;
    // Only while the tournament runs.
    void handleItemBought(int playerId, int item) override;

    int isTournamentOver();
    // Our place among the listed players (0 first); 4 when we are not listed.
    int getMyStanding();

    bool isOver() const { return mOver; }
    bool isPrizePaid() const { return mPrizePaid; }
    VortButton* getClaimButton() const { return mClaimButton; }
    VortButton* getShareButton() const { return mShareButton; }
    VortButton* getCloseButton() const { return mCloseButton; }
    VortButton* getItemButton(int item) const { return item >= 0 && item < 3 ? mItemButtons[item] : nullptr; }
    // Where the last podium picture was written for the host (empty before
    // or when it failed); the file is removed once the host has it.
    const std::string& getLastSharedPicturePath() const { return mLastSharePath; }

private:
    void initAwardCeremonyScreen(bool finished);
    void fillMpDataWithInitialValues();
    void shareResults();

    VortButton* mCloseButton = nullptr;
    VortButton* mItemButtons[3] = {};
    bool mOver = false;
    bool mPrizePaid = false;
    VortButton* mClaimButton = nullptr;
    VortButton* mShareButton = nullptr;
    int mHighestWins = -1;
    std::string mLastSharePath;
};
