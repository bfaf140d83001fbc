#include "monsters/ItemController.h"

int SeasonalController::sWallsDestroyed = 0;
int SeasonalController::sLastScoreAchieved = 0;
int SeasonalController::sCurrentLevel = 0;
float SeasonalController::sTotalTimeElapsed = 0.f;

int SeasonalController::getZombieHealth() {
    return static_cast<int>((static_cast<float>(sCurrentLevel) + 1.1f) * 0.7f + sTotalTimeElapsed / 75.f);
}
