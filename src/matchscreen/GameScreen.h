// The match screen. This version is only what the application's lifecycle
// asks of it: the one live match screen, and the game type of its match.
#pragma once

#include "framework/VortScreenBase.h"

class GameScreen : public VortScreenBase {
public:
    // Game types (see the match definitions).
    static constexpr int GAME_TYPE_TRAINING = 0;
    static constexpr int GAME_TYPE_QUICK_MATCH = 1;
    static constexpr int GAME_TYPE_FRIENDS_ROOM = 2;
    static constexpr int GAME_TYPE_TOURNAMENT = 3;
    static constexpr int GAME_TYPE_CAMPAIGN = 4;
    static constexpr int GAME_TYPE_CHALLENGE = 5;
    static constexpr int GAME_TYPE_QUEST = 6;

    // The new screen is the live match screen until it is destroyed.
    explicit GameScreen(int gameType);
    ~GameScreen() override;

    // The live match screen, or null.
    static GameScreen* getInstance();

    int getGameType() const { return mGameType; }

private:
    int mGameType;
};
