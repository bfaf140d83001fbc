// The players a lobby screen shows, best first: up to 8 records (the active
// ones, then the departed from the newest back), in the lobby's order
// (MpPlayer::operator<), mapped back to the live records by player id. A
// tournament lists the best 4, departed ones included; other lobbies list
// only players still in the room. Empty when the model or the lobby is null.
#pragma once

#include <vector>

namespace engine {
class Node;
class Sprite;
}  // namespace engine
class GameModel;
class GameOverDialogBase;
struct MpPlayer;

std::vector<MpPlayer*> getOrderedArrayOfPlayersToBeShownInGameOverScreen(GameModel* model, GameOverDialogBase* lobby);

// The small dialogs over a lobby: the screen below dimmed, and the panel
// (0.7 x 0.6 of the screen, centred) they put their texts and buttons on, or
// null when its picture cannot be made.
engine::Sprite* addDimmedLobbyPanel(engine::Node* layer);
