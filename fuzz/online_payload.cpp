// The connection's delivery of raise-events: any payload value the realtime
// decoder reads from the bytes reaches customEventAction; only byte arrays
// (the first row of a bigger one) become in-match messages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/Log.h"
#include "online/VortPhotonImpl.h"
#include "realtime/Codec.h"

namespace {

class Listener : public MultiplayerListener {
public:
    void receiveData(const MpMessage& message) override {
        // Every delivered message is a non-empty array the bytes of which can be read.
        if (message.mSize <= 0 || !message.mData) std::abort();
        for (int i = 0; i < message.mSize; ++i) checksum += message.mData[i];
    }
    void stateUpdate(int) override {}
    unsigned checksum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static VortPhotonImpl* connection = [] {
        engine::setLogToStderr(false);
        return new VortPhotonImpl();
    }();
    static Listener listener;
    if (size < 1) return 0;
    ExitGames::Common::Object payload;
    if (!realtime::codec::readObject(data + 1, size - 1, payload)) return 0;
    connection->setMPlistener(data[0] & 1 ? &listener : nullptr);
    connection->customEventAction(data[0] >> 1, 0, payload);
    return 0;
}
