// The match screen, as the rules and the other screens call it: the online
// match controller rebuilds the board for the next round and gives up a lost
// connection through it, the hero's speeches give the bomb button back, and
// the dialogs over a match (level start, merchant shop, controller settings,
// the between-rounds lobby, the loading overlay) read its match and pause or
// resume it. The match screen (GameScreen) implements it; whoever knows a
// screen only by this interface reaches the live one through getInstance.
#pragma once

#include <vector>

#include "framework/VortScreenBase.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine
class GameLayer;
class GameModel;
class GameUIInterface;

// Why an online match is given up.
enum DisconnectReason : int {
    DISCONNECT_FAILED_IN_BACKGROUND = 1,
    DISCONNECT_REMOVED_BY_MASTER = 2,
    DISCONNECT_DROPPED = 3,
};

class GameScreenInterface : public VortScreenBase {
public:
    // The live match screen, or null (GameScreen::getInstance gives the same
    // screen as a GameScreen).
    static GameScreenInterface* getInstance() { return sLive; }

    virtual int getGameMode() const = 0;
    virtual int getGameType() const = 0;
    virtual GameModel* getGameModel() const = 0;
    // The match's HUD, null while no match is built.
    virtual GameUIInterface* getGameUI() const = 0;
    virtual int getCampaignGameLevelNo() const = 0;
    virtual bool isThisInviteOnlyGame() const = 0;

    // The board view of the match, null while none is built.
    virtual GameLayer* getBoardView() const { return nullptr; }
    // The in-match tutorial stays off for the rest of the run.
    virtual void disableTutorialForThisRun() {}

    // The screen paused the match itself (back key or return from the
    // background, offline); the dialogs over the match clear it when they
    // resume it.
    virtual bool isGamePausedByScreen() const = 0;
    virtual void setGamePausedByScreen(bool paused) = 0;
    virtual void setBombEnabled(bool enabled) = 0;

    // The next round on the same model (online rematch), and giving up an
    // online match (DisconnectReason).
    virtual void resetToNewMatch(GameModel* model, int nextBattleType) = 0;
    virtual void disconnectFromGame(int reason) = 0;

    // Touches that an overlay over the match passes through to it.
    virtual void ccTouchesBegan_impl(const std::vector<engine::Touch*>& touches, engine::Event* event) = 0;
    virtual void ccTouchesMoved_impl(const std::vector<engine::Touch*>& touches, engine::Event* event) = 0;
    virtual void ccTouchesEnded_impl(const std::vector<engine::Touch*>& touches, engine::Event* event) = 0;

protected:
    // Kept by the match screen: the one built last, null once it is gone.
    static inline GameScreenInterface* sLive = nullptr;
};
