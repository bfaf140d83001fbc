// The one place that creates match screens: each menu that starts a match
// asks for the screen of its game type and puts it on the scene.
//
// Offline training (with or without hot seat), the tutorial, campaign levels
// and quest levels are built here; online matches with their match
// controller (src/online/FactoryOnline.cpp).
#pragma once

#include <array>

class GameScreen;
class VortPhoton;

class Factory {
public:
    // Game mode 0, training, classic battle, level 1, no controller.
    static GameScreen* createGameScreenTraining();
    // As training, with hot seat on: one input-device assignment per player
    // slot (-2 or less makes the slot a bot).
    static GameScreen* createGameScreenHotSeatDEBUG(const std::array<int, 8>& controllers);
    // Game mode 0, game type 1 (offline: the tutorial), classic, level -1;
    // the end of this tutorial leads to online play.
    static GameScreen* createGameScreenTutorialGotoMPAfterThis();
    // Game mode 0, game type 6 (quest), classic, the quest's level (from 1)
    // of quest 1 (robot) or 2 (medieval).
    static GameScreen* createGameScreenQuest(int questType, int level);
    // Game mode 0, game type 4 (campaign), classic, the level: 1 to 300, or
    // 10001 to 10006 for the bonus maps of worlds 1 to 6.
    static GameScreen* createGameScreenCampaign(int level);
    // An online match screen (game mode 1) that owns a new online match
    // controller for the joined room of the connection; null without a
    // connection.
    static GameScreen* createGameScreenWithMultiplayController(VortPhoton* connection, int gameType, int battleType,
                                                               int roomSize);
};
