// The per-player record lives beside the match model that holds it.
#pragma once

#include "match/MpPlayer.h"
