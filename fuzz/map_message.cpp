// The map message 'M' (and 'O' for observers) a device receives from the
// room's master: cells, items, start cells and the roster of the round.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::Controller controller;
    GameModel model(GAMEMODE_MULTIPLAYER, GAMETYPE_QUICKMATCH, BATTLETYPE_CLASSIC, 0, -1);
    model.setPlayerNo(2);
    model.setMultiplayController(&controller);
    if (model.setMapFromCharString(data, static_cast<int>(size))) {
        // An accepted map is played for a moment and written back.
        model.initPlayers();
        model.startMatchImmediatelyForObserver(controller.now);
        for (int i = 0; i < 5; ++i) model.update(0.1f);
        model.getMapAsCharString(controller.now, false);
        model.createPlayerStringFromCurrentPlayers();
    }
    fuzz::drainPool();
    return 0;
}
