// The realtime decoder: values and frames from peers and servers. Whatever
// decodes must encode again to bytes that decode to the same thing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "realtime/Codec.h"

// Tries the same bytes first as a whole frame, then as a single value, whether or not the frame
// decoded; a failed or unequal round trip aborts, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using realtime::codec::Frame;
    Frame frame;
    if (realtime::codec::decodeFrame(data, size, frame)) {
        // The text is dropped; the call exercises printing on whatever was decoded.
        frame.parameters.toString(true);
        std::vector<uint8_t> again;
        switch (frame.kind) {
            case realtime::codec::FrameKind::Request: again = realtime::codec::encodeRequest(frame.toRequest()); break;
            case realtime::codec::FrameKind::Response: again = realtime::codec::encodeResponse(frame.toResponse()); break;
            case realtime::codec::FrameKind::Event: again = realtime::codec::encodeEvent(frame.toEvent()); break;
            default: break;
        }
        Frame back;
        // A kind that falls to the default case leaves again empty, which skips both checks.
        if (!again.empty() && !realtime::codec::decodeFrame(again.data(), again.size(), back)) std::abort();
        if (!again.empty() && !(back.parameters == frame.parameters)) std::abort();
    }
    ExitGames::Common::Object value;
    if (realtime::codec::readObject(data, size, value)) {
        value.toString(true);
        std::vector<uint8_t> again;
        realtime::codec::writeObject(again, value);
        ExitGames::Common::Object back;
        // The order of the || matters: back is compared only after the second read has succeeded.
        if (!realtime::codec::readObject(again.data(), again.size(), back) || !(back == value)) std::abort();
    }
    return 0;
}
