// The one place that creates match screens: each menu that starts a match
// asks for the screen of its game type and puts it on the scene.
//
// Offline training (with or without hot seat) and the tutorial are built
// here. Campaign and quest levels and online matches need the campaign rules
// and the online match controller, which are not part of the game: those
// forms log one line and answer null, and the caller stays where it is.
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
    static GameScreen* createGameScreenQuest(int questType, int level);
    static GameScreen* createGameScreenCampaign(int level);
    static GameScreen* createGameScreenWithMultiplayController(VortPhoton* connection, int gameType, int battleType,
                                                               int roomSize);
};
