// The match controller's interface lives beside the match model that calls
// it; the online implementation is MultiplayControllerPhoton.
#pragma once

#include "match/MultiplayController.h"
