// The match factory's online form: a match screen in online mode that owns a
// new match controller for the connection's joined room.
#include "engine/Log.h"
#include "match/Factory.h"
#include "match/GameDefinitions.h"
#include "matchscreen/GameScreen.h"
#include "online/MultiplayControllerPhoton.h"

GameScreen* Factory::createGameScreenWithMultiplayController(VortPhoton* connection, int gameType, int battleType,
                                                             int roomSize) {
    if (!connection) {
        engine::log("Factory: online game type %d (battle type %d, %d players) needs a connection; no screen", gameType,
                    battleType, roomSize);
        return nullptr;
    }
    auto* controller = new MultiplayControllerPhoton(connection, gameType, battleType, roomSize);
    return new GameScreen(GAMEMODE_MULTIPLAYER, gameType, battleType, controller, false, -1, false, 0,
                          battleType == BATTLETYPE_WARMUP, false);
}
