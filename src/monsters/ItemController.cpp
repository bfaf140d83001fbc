#include "monsters/ItemController.h"

int SeasonalController::sWallsDestroyed = 0;
