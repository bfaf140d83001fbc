// The players a lobby screen shows, best first: up to 8 records (the active
// ones, then the departed from the newest back), in the lobby's order
// (MpPlayer::operator<), mapped back to the live records by player id. A
// tournament lists the best 4, departed ones included; other lobbies list
// only players still in the room. Empty when the model or the lobby is null.
#pragma once

#include <vector>

class GameModel;
class GameOverDialogBase;
struct MpPlayer;

std::vector<MpPlayer*> getOrderedArrayOfPlayersToBeShownInGameOverScreen(GameModel* model, GameOverDialogBase* lobby);
