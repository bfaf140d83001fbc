// The flying-bomb message 'x' from another device of the room.
#include "fuzz/FuzzSupport.h"
#include "match/BombHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::Controller controller;
    auto model = fuzz::onlineRound(controller);
    if (model->getBombHelpers()->parseAndExecuteReceivedBombDataStringFromOthers(model.get(), data,
                                                                                  static_cast<int>(size))) {
        // The bomb flies, lands and goes off.
        for (int i = 0; i < 60; ++i) model->update(0.1f);
    }
    model.reset();
    fuzz::drainPool();
    return 0;
}
