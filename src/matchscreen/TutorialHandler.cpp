#include "matchscreen/TutorialHandler.h"

#include "match/GameDefinitions.h"
#include "matchscreen/GameScreen.h"
#include "wardrobe/PlayerData.h"

namespace {
bool sTutorialDisabled = false;
}

TutorialHandler* TutorialHandler::createTutorialIfNeeded(GameScreen* screen, bool force) {
    if (force) return new TutorialHandler(screen);
    if (!screen || screen->getGameMode() != GAMEMODE_SINGLEPLAYER) return nullptr;
    const int type = screen->getGameType();
    if (type == GAMETYPE_CHALLENGE || type == GAMETYPE_QUEST || screen->isWarmUp()) return nullptr;
    if (!shouldWeShowTutorialNext()) return nullptr;
    return new TutorialHandler(screen);
}

bool TutorialHandler::shouldWeShowTutorialNext() {
    if (sTutorialDisabled) return false;
    const PlayerData* profile = PlayerData::getInstance();
    if (profile->getProperty(PD::ONLINE_ROUNDS_PLAYED) != 0) return false;
    return profile->getProperty(PD::KILLS) == 0;
}

void TutorialHandler::disableTutorial() { sTutorialDisabled = true; }
bool TutorialHandler::isTutorialDisabled() { return sTutorialDisabled; }
void TutorialHandler::resetForTests() { sTutorialDisabled = false; }
