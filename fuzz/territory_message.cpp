// The territory battle's item message 'k': the items a dying player's
// device scatters, with the cells they land on. Byte 0 of the input picks
// the sender's id, the rest is the message.
#include "fuzz/FuzzSupport.h"
#include "match/ReverseBattleHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    if (size < 1) return 0;
    fuzz::Controller controller;
    auto model = fuzz::onlineRound(controller, BATTLETYPE_TERRITORY);
    const int sender = data[0] % 6;
    if (model->getReverseBattleHelpers()->parseAndExecuteReceivedItemStringFromOthers(sender, data + 1,
                                                                                      static_cast<int>(size - 1),
                                                                                      model.get())) {
        for (int i = 0; i < 20; ++i) model->update(0.1f);
    }
    model.reset();
    fuzz::drainPool();
    return 0;
}
