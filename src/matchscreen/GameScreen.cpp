#include "matchscreen/GameScreen.h"

namespace {
GameScreen* gInstance = nullptr;
}

GameScreen::GameScreen(int gameType) : mGameType(gameType) { gInstance = this; }

GameScreen::~GameScreen() {
    if (gInstance == this) gInstance = nullptr;
}

GameScreen* GameScreen::getInstance() { return gInstance; }
