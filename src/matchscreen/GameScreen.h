// The match screen: the screen that hosts one match.
//
// It builds the board view (GameLayerImpl) with the HUD (GameUI) on it, the
// offline bots and the tutorial, and steps them every frame in a fixed
// order: the online controller, the tutorial, the board view (which steps
// the model, the inner cells and the characters, then checks the end), the
// bots (offline, while the match runs and the screen has not paused it) and
// the particle pool. It handles the back key, the return from the
// background, the rematch on the same screen (resetToNewMatch keeps the
// model and rebuilds the board) and the loss of an online connection.
//
// Exactly one match screen is live at a time (getInstance). Ownership: the
// screen owns its match record, the online controller, the bots and the
// tutorial; offline it also owns the model, which it deletes through the
// board view when it goes. Board view and HUD are engine nodes released with
// the node tree; removing the board never deletes the model.
#pragma once

#include <deque>
#include <memory>

#include "framework/VortScreenBase.h"
#include "match/GameDefinitions.h"
#include "match/GameScreenInterface.h"
#include "matchscreen/GameUI.h"

class Bot;
class ChatUINode;
class GameLayerImpl;
class GameModel;
class MultiplayController;
class TutorialHandler;

enum BotDifficulty : int {
    BOTDIFFICULTY_EASY = 0,
    BOTDIFFICULTY_MEDIUM = 1,
    BOTDIFFICULTY_HARD = 2,
};

class GameScreen : public GameScreenInterface {
public:
    // Game types (see the match definitions).
    static constexpr int GAME_TYPE_TRAINING = GAMETYPE_TRAINING;
    static constexpr int GAME_TYPE_QUICK_MATCH = GAMETYPE_QUICKMATCH;
    static constexpr int GAME_TYPE_FRIENDS_ROOM = GAMETYPE_FRIENDS_ROOM;
    static constexpr int GAME_TYPE_TOURNAMENT = GAMETYPE_TOURNAMENT;
    static constexpr int GAME_TYPE_CAMPAIGN = GAMETYPE_CAMPAIGN;
    static constexpr int GAME_TYPE_CHALLENGE = GAMETYPE_CHALLENGE;
    static constexpr int GAME_TYPE_QUEST = GAMETYPE_QUEST;
    // getGameType without a match record.
    static constexpr int NO_GAME_TYPE = 1000;
    static constexpr int BACKGROUND_TAG = 83638253;
    static constexpr int BOARD_Z_ORDER = 10;
    static constexpr int HUD_Z_ORDER = 1000;
    // Hot-seat assignments at or below this make the slot a bot.
    static constexpr int HOT_SEAT_BOT = -2;

    // Set by the factory's tutorial-then-online screen; read and cleared
    // when that match ends.
    static bool GOTO_MULTIPLAYER_AFTER_THIS_TUTORIAL;

    GameScreen(int gameMode, int gameType, int battleType, MultiplayController* controller, bool inviteOnly,
               int level, bool restarted, int questType, bool warmUp, bool tutorial);
    // A screen of that game type with the other settings at their usual
    // values: online for the online types, level 1, nothing else set.
    explicit GameScreen(int gameType);
    ~GameScreen() override;

    // The live match screen, or null.
    static GameScreen* getInstance();
    // A fresh screen for a restart of old's match (offline), or null; the
    // caller puts it in place of the old one.
    // The tile set goes to the next arena the model generates.
    static GameScreen* copyGameScreen(GameScreen* old, int specificTileType);

    // --- screen hooks -----------------------------------------------------------
    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override {}
    void ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesBegan_impl(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesMoved_impl(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesEnded_impl(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // Cancelled touches end like lifted ones on the HUD.
    void ccTouchesCancelled_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void childScreenClosed_OverrideThis(VortScreenBase* child) override;
    // The HUD lets go of a touch in progress.
    void applicationDidEnterBackground() override;
    // Only notes the return; the next frame handles it.
    void applicationWillEnterForeground() override;
    void resetBackgroundSprite();

    // --- one match on the screen ------------------------------------------------
    // Builds a match: on `model` (a rematch, which resets it) or on a new model.
    void init_game(GameModel* model);
    // Takes the board view and the HUD off the screen and deletes the bots;
    // the model stays.
    void delete_game();
    void resetToNewMatch(GameModel* model, int nextBattleType) override;
    void disconnectFromGame(int reason) override;

    // --- queries ------------------------------------------------------------------
    int getGameMode() const override;
    int getGameType() const override;
    int getQuestType() const;
    GameModel* getGameModel() const override;
    GameLayerImpl* getGameLayer() const { return mBoard; }
    GameLayer* getBoardView() const override;
    void disableTutorialForThisRun() override;
    GameUI* getGameUI() const override { return mHud; }
    MultiplayController* getMultiplayOrNull() const;
    TutorialHandler* getTutorial() const { return mTutorial.get(); }
    bool isWarmUp() const { return mWarmUp; }
    bool isThisInviteOnlyGame() const override;
    int getCampaignGameLevelNo() const override;
    int getBattleTypeBeforeRestart() const;
    void initBattleTypeAfterRestart(int battleType);
    void setSinglePlayerLevel_HaxForTutorial(int level);
    bool isTutorialRestarted() const;
    bool isHotSeat() const { return mHotSeat; }

    // The screen paused the match itself (back key or return from the
    // background, offline): the board only animates costumes, bots stand.
    bool isGamePausedByScreen() const override { return mPaused; }
    // The pause dialogs call this when they resume the match.
    void setGamePausedByScreen(bool paused) override { mPaused = paused; }

    // --- bots -------------------------------------------------------------------------
    // The bot of a player number (1 to 8), or null.
    Bot* getBot(int playerNo) const;
    std::string getBotName(int playerNo) const;  // "errorbot" without a bot
    int getBotFlag(int playerNo) const;          // 0 without a bot
    void setNewGameCharForBot(int playerNo);
    void initBotsGameChars();
    static int getBotDifficulty();
    static void setBotDifficulty(int difficulty);
    // Test support: the difficulty follows the rank score again.
    static void clearBotDifficultyOverrideForTests();
    // a, b or c at random (one draw in [0, 3]); the two-choice form draws in
    // [0, 2].
    static int getRandomPerson(int a, int b, int c);
    static int getRandomPerson(int a, int b);

    // --- small services -------------------------------------------------------------
    // Eight input-device assignments, one per player slot.
    void enableHotSeat(const int* assignments);
    void setBombEnabled(bool enabled) override;
    // The in-match chat's next list position (online matches).
    void setChatNodeToNextMode();
    // The in-match chat bar; null offline.
    ChatUINode* getChatUINode() const { return mChat; }
    bool canHandlePauseGamePressed_haxForGameUI() const;
    // The HUD's pause button.
    void pauseGame();
    // Frames per second over the last ten frames (60 at construction).
    float getAverageFps() const { return mAverageFps; }
    static void clearTexturesEtc();

private:
    struct MatchRecord;

    void initBots();
    // The HUD on the board view (z 1000, the board's size), initialised.
    void addHud();
    void openPauseDialog();
    // A campaign or quest level's music.
    void playLevelMusic() const;
    void runFrameRateMeter(float dt);
    bool isOnline() const;

    std::unique_ptr<TutorialHandler> mTutorial;
    bool mHotSeat = false;
    int mHotSeatAssignments[8] = {};
    GameUI* mHud = nullptr;          // a node of the board view
    GameLayerImpl* mBoard = nullptr;  // a node of the content layer
    bool mPaused = false;
    bool mResumed = false;
    std::unique_ptr<MatchRecord> mRecord;
    ChatUINode* mChat = nullptr;  // a node of the screen
    bool mFresh = true;
    float mAverageFps = 60.f;
    bool mWarmUp = false;
    std::deque<float> mFrameTimes;
    float mFrameTimeSum = 0.f;
};
