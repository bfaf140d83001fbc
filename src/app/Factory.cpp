#include "match/Factory.h"

#include "engine/Log.h"
#include "match/GameDefinitions.h"
#include "matchscreen/GameScreen.h"

GameScreen* Factory::createGameScreenTraining() {
    return new GameScreen(GAMEMODE_SINGLEPLAYER, GAMETYPE_TRAINING, BATTLETYPE_CLASSIC, nullptr, false, 1, false, 0,
                          false, false);
}

GameScreen* Factory::createGameScreenHotSeatDEBUG(const std::array<int, 8>& controllers) {
    GameScreen* screen = createGameScreenTraining();
    screen->enableHotSeat(controllers.data());
    return screen;
}

GameScreen* Factory::createGameScreenTutorialGotoMPAfterThis() {
    auto* screen = new GameScreen(GAMEMODE_SINGLEPLAYER, GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, nullptr, false, -1,
                                  false, 0, false, false);
    GameScreen::GOTO_MULTIPLAYER_AFTER_THIS_TUTORIAL = true;
    return screen;
}

GameScreen* Factory::createGameScreenQuest(int questType, int level) {
    return new GameScreen(GAMEMODE_SINGLEPLAYER, GAMETYPE_QUEST, BATTLETYPE_CLASSIC, nullptr, false, level, false,
                          questType, false, false);
}

GameScreen* Factory::createGameScreenCampaign(int level) {
    return new GameScreen(GAMEMODE_SINGLEPLAYER, GAMETYPE_CAMPAIGN, BATTLETYPE_CLASSIC, nullptr, false, level, false, 0,
                          false, false);
}

GameScreen* Factory::createGameScreenChallenge(int stage) {
    if (stage < 1) {
        engine::log("Factory: challenge stage %d does not exist; stage 1 is built", stage);
        stage = 1;
    }
    return new GameScreen(GAMEMODE_SINGLEPLAYER, GAMETYPE_CHALLENGE, BATTLETYPE_CLASSIC, nullptr, false,
                          20000 + stage, false, 0, false, false);
}

// createGameScreenWithMultiplayController is built with the online match
// controller (src/online/FactoryOnline.cpp).
