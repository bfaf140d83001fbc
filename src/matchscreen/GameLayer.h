// The board view's interface lives beside the match model that calls it.
#pragma once

#include "match/GameLayer.h"
