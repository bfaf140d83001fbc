// The room properties a device reads: "gameOptions" (the layouts the room
// plays) and the roster "pl" of a friends room, which the device compares
// with its own before it writes it. The input is the gameOptions text, a
// zero byte, then the pl bytes.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::Input in(data, size);
    fuzz::Controller controller;
    controller.room.strings["gameOptions"] = in.text();
    const std::string roster = in.rest();
    controller.room.bytes["pl"] = std::vector<uint8_t>(roster.begin(), roster.end());
    GameModel model(GAMEMODE_MULTIPLAYER, GAMETYPE_FRIENDS_ROOM, BATTLETYPE_CLASSIC, 0, -1);
    model.setPlayerNo(1);
    model.setMultiplayController(&controller);
    model.getValidRandomMapForThisPhotonRoom();
    // The roster written from an empty round, then from a full one.
    model.updatePlayerStringToRoomPropertiesIfPhoton();
    controller.master = true;
    model.recheckNumberOfPlayers();
    model.initGameArena();
    model.initPlayers();
    model.updatePlayerStringToRoomPropertiesIfPhoton();
    fuzz::drainPool();
    return 0;
}
