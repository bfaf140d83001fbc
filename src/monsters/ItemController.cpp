#include "monsters/ItemController.h"

int SeasonalController::sWallsDestroyed = 0;
int SeasonalController::sLastScoreAchieved = 0;
