// The between-rounds lobby: the dialog the match screen shows over the
// finished board after every online round and every offline training match
// (and once before a tournament's first round). This is its common core; the
// screens are GameOverDialogNew (quick matches, rooms, training) and
// GameOverDialogTournament.
//
// What the core does:
//  - when created it registers with the model and pays the round's coins
//    (none offline; doubled in an invite-only game), reports them, and uses
//    the model's round coins up, so that no second lobby of the round can pay
//    them again;
//  - when it opens after a round it records the round in the profile (rounds
//    played, wins and the win streak) and advances the round achievements;
//  - it keeps 4 or 8 player slots, each drawing one player: costume figure,
//    round wins, name and flag or win badge, rank score with its change, the
//    items bought for the next tournament round, the connection state;
//  - it counts down to the next round and then closes, asking the match
//    screen for the next match (once); offline it waits until a vote sets one
//    second; a failed connection stops the countdown (except for a tournament
//    player with two round wins) and the lobby waits for the player to leave;
//  - greetings: the player's own (sent once per lobby), other players' (the
//    lobby message 'g') and, offline, invented ones for the bots.
//
// Two looks: the scoreboard (an online quick match of classic or two-a-side
// battle) and the stage (every other lobby).
//
// What other players send is checked before it is shown: a greeting id
// outside the catalogue, an item outside 0 to 2, a player who is not in the
// match, our own player number or a record below id 1 changes nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/VortScreenBase.h"
#include "match/GameOverDialogInterface.h"
#include "wardrobe/CostumeIDs.h"

class GameModel;
class GameScreenInterface;
class MultiplayController;
class PlayerCostume;
class VortPhoton;
struct MpPlayer;

// The nodes drawn for one player in a slot.
struct VisibleDataForPlayer {
    VisibleDataForPlayer();
    ~VisibleDataForPlayer();
    VisibleDataForPlayer(const VisibleDataForPlayer&) = delete;
    VisibleDataForPlayer& operator=(const VisibleDataForPlayer&) = delete;

    engine::Sprite* connectionIcon = nullptr;
    engine::Sprite* statusBadge = nullptr;  // the win or lose badge, or the flag on the stage
    engine::Sprite* rankIcon = nullptr;
    engine::Sprite* rankArrow = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Sprite* trophies[5] = {};
    engine::Label* winsLabel = nullptr;
    engine::Sprite* levelUpMark = nullptr;
    engine::Sprite* teamBadge = nullptr;
    engine::Sprite* itemMarks[3] = {};  // bomb amount, bomb power, speed
    std::unique_ptr<PlayerCostume> costume;
    int playerId = -1;
    // Also drawn: the rank score with its change, and the rank's name.
    engine::Label* rankLabel = nullptr;
    engine::Label* rankNameLabel = nullptr;
};

// One place for a player; `data` is null while the slot is empty.
struct PlayerSlotInDialog {
    engine::Node* node = nullptr;
    std::unique_ptr<VisibleDataForPlayer> data;
};

class GameOverDialogBase : public GameOverDialogInterface {
public:
    // Seconds of the countdown when the lobby opens; offline it waits.
    static constexpr float ONLINE_COUNTDOWN_SECONDS = 10.f;
    static constexpr float OFFLINE_COUNTDOWN_SECONDS = 999999.f;
    // What getTimeLeftBeforeMatchStartSeconds answers without a rematch.
    static constexpr float NO_REMATCH_SECONDS = 100000.f;
    // The initial tournament lobby closes this long after it opened.
    static constexpr int INITIAL_LOBBY_MS = 12000;
    // Greetings shown on a figure carry this tag.
    static constexpr int GREETING_TAG = 23456;
    // The three items for the next round (bomb amount, bomb power, speed):
    // their pictures and their price in coins.
    static constexpr const char* ITEM_PICTURES[3] = {"levels/items/bombamount.png", "levels/items/bombpower.png",
                                                     "levels/items/speedup.png"};
    static constexpr int ITEM_PRICE = 50;
    // The greetings players own are filled up to the panel's capacity with
    // buyable ones when fewer than this are owned.
    static constexpr int GREETINGS_FILL_BELOW = 16;
    // The greetings bots show (23 of them).
    static const std::vector<int>& botGreetings();

    GameOverDialogBase(MultiplayController* controller, GameModel* model);
    ~GameOverDialogBase() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void closeScreen_OverrideThis_ONLY_IF_NEEDED() override;
    // The screens decide what the back key and the buttons do.
    void keyBackClicked_OverrideThis() override {}
    void vortButtonPressed_OverrideThis(int id) override {}

    // --- what the controller, the vote and the screens call -------------------------
    void receivePlayerAction(int playerId, int action, int value) override;
    // Stops the countdown: the lobby stays until the player leaves.
    void disableRematch() override;
    // disableRematch when the model counts one player or none.
    void disableRematchIfNotEnoughPlayers() override;
    // The coins the count-up shows now.
    virtual int getRunningMoney();
    // An invented greeting for the next bot.
    virtual void showTauntForBotCallback();
    // Offline, for battle types 0 to 2: the next match's battle type and
    // player count; the lobby closes about a second later.
    virtual void playerVotedCallback(int battleType, int players);
    virtual GameModel* getGameModel() { return mModel; }
    virtual bool is8PlayerGame();
    virtual void createPlayerNodes();
    virtual void quitRoomAndServerIfExists();
    void peerConnectedCallback(int actor) override;
    void peerDisconnectedCallback(int actor) override;
    // The next round's map arrived: the countdown is set to this.
    void setTimeLeftForRematch(float seconds) override;
    void playerDataReceived(int playerId) override;
    virtual bool isTournament() { return false; }
    // Seconds left while a rematch is pending, else NO_REMATCH_SECONDS.
    float getTimeLeftBeforeMatchStartSeconds() override;
    virtual void initPlayersToNodes();
    // Two-a-side: slots 0 and 1 hold the first listed player's team.
    virtual void initPlayersToNodesNew();
    virtual void initPlayerToNode(engine::Node* slotNode, VisibleDataForPlayer* data, MpPlayer* player, int slotIndex);
    virtual void showTauntForPlayer(PlayerSlotInDialog& slot, int greeting);
    // The greeting's picture on the node, faded in and throbbing.
    virtual void showTauntForNode(engine::Node* node, int greeting, float scale, const engine::Vec2& offset);

    // The first slot (or its index) that shows the player; null (-1) when none.
    PlayerSlotInDialog* getPlayerSlotForIdOrNULL(int playerId);
    int getPlayerIndexUsingPlayerId(int playerId) const;
    // Takes the player's figure and nodes off its slot; the slot stays.
    void clearPlayerFromNodeIfExists(int playerId);

    // --- state --------------------------------------------------------------------------
    // The training screen's first lobby, before any match: nothing is recorded.
    void setOpeningLobby(bool opening) override { mOpeningLobby = opening; }
    bool isOpeningLobby() const { return mOpeningLobby; }
    bool isInitialLobby() const override { return mInitialLobby; }
    float getSecondsLeft() const { return mSecondsLeft; }
    bool isRematchPending() const { return mRematchPending; }
    // No countdown will start the next match: disableRematch took it away,
    // or the lobby was built without one (a failed match, the ceremony).
    bool isRematchDisabled() const;
    int getRoundCoins() const { return mRoundCoins; }
    bool isGreetingSent() const { return mGreetingSent; }
    bool isEightPlayerLobby() const { return mEightPlayers; }
    // The scoreboard look: an online quick match of classic or two-a-side battle.
    bool isScoreboardLayout() const;
    std::vector<PlayerSlotInDialog>& getSlots() { return mSlots; }
    engine::Label* getCountdownLabel() const { return mCountdownLabel; }
    engine::Label* getTitleLabel() const { return mTitleLabel; }
    engine::Node* getGreetingsPanel() const { return mGreetingsPanel; }
    VortButton* getGreetingsButton() const { return mGreetingsButton; }
    engine::Node* getCoinBox() const { return mCoinBox; }
    // The greeting of each panel button, in panel order.
    const std::vector<int>& getGreetingsOfPanel() const { return mPanelGreetings; }
    int getGreetingPanelColumns() const { return mPanelColumns; }

    // The label of this match in the publisher's reports: the mode ("其他模式/"
    // when none), then the battle type.
    static std::string reportLabel(const GameModel* model);
    // The mode part only; offline level matches say "挑战模式/".
    static std::string reportModePrefix(const GameModel* model);

    // A label placed by the lobby's layout that would reach past the window
    // (a long text at a place near the edge) is made smaller about its
    // anchor point, so that it stays where it is put and is read whole.
    static void keepInsideWindow(engine::Node* label);

protected:
    // The match screen this lobby is open on (its parent), else the live one.
    GameScreenInterface* matchScreen();
    // The countdown's next value and its label.
    void updateMatchStartCounters(float dt);
    // Closes the lobby and asks the match screen for the next match, once.
    void closeAndStartNextMatch();
    // The greetings panel, hidden (transparent) until opened.
    void addGreetings();
    void randomizeGreetingsForBots();
    // Builds the greetings button's panel toggle (button 400) and the
    // greeting buttons (401 and up), shared by the screens.
    void toggleGreetingsPanel();
    void greetingButtonPressed(int greeting, bool reportPurchase);
    // The coin total, the round's count-up and the "2x" of invite-only games.
    void addCoinDisplays(engine::Node* parent);
    // Coin count-up of the screens' update: sound 6 on each change.
    void updateRunningCoins();
    // The coin box throbs once (a refused purchase).
    void throbCoinBox();
    // A bought item: the mark on the player's slot throbs, the model keeps it.
    void showItemMarkForPlayer(int playerId, int item);
    // What a purchase of this device's or another player's does here.
    virtual void handleItemBought(int playerId, int item) { showItemMarkForPlayer(playerId, item); }
    // The item buttons 21 to 23 of the screens.
    VortButton* createItemButton(engine::Node* parent, int id, const std::string& picture, int price);
    // Buys item `item` for the next round for 50 coins (the button greys,
    // handleItemBought, 'g', the reports; `sound` plays when bought); false,
    // sound 7 and a throb of the coin box without enough coins.
    bool buyItem(VortButton* button, int item, int sound);
    // Leaves the match for the main menu (button 1 and the back key).
    void leaveMatch();
    // Animation step of every figure.
    void updateFigures(float dt);
    // The costume of the player as the model knows it (our body: the
    // wardrobe's active body).
    CostumeIDs costumeForPlayer(int playerId);
    void sendGameOverAction(bool flag, int value, int extra);

    VortPhoton* mSender = nullptr;
    engine::Label* mSpareLabel = nullptr;
    MultiplayController* mController;  // not owned; null offline
    GameModel* mModel;                 // not owned
    bool mInitialLobby = false;
    int mGameType = 0;
    int mOurPlayer = -1;
    int mOpenedAt = 0;
    float mSecondsLeft = ONLINE_COUNTDOWN_SECONDS;
    float mInitialSeconds = ONLINE_COUNTDOWN_SECONDS;
    engine::Label* mCountdownLabel = nullptr;
    bool mRematchPending = false;
    bool mResetRequested = false;
    float mSecondsOpen = 0.f;
    std::vector<PlayerSlotInDialog> mSlots;
    engine::Node* mGreetingsPanel = nullptr;
    VortButton* mGreetingsButton = nullptr;
    int mRoundCoins = 0;
    int mRunningCoins = 0;
    engine::Node* mCoinBox = nullptr;
    engine::Label* mCoinLabel = nullptr;
    engine::Sprite* mCoinIcon = nullptr;
    bool mGreetingSent = false;
    bool mOwnSlotPending = false;
    int mBotTauntCounter = 0;
    engine::Label* mTitleLabel = nullptr;
    float mFigureScale = 1.f;
    bool mEightPlayers = false;

    bool mOpeningLobby = false;
    bool mRoundSettledHere = false;  // this lobby paid, reported and counts the round
    bool mRematchDisabled = false;
    int mShownRunningCoins = 0;
    std::vector<int> mPanelGreetings;
    int mPanelColumns = 0;
};
