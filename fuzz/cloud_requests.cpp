// The local cloud as its clients reach it: the input is a run of frames, each
// a byte that picks the session (its high bit opens a new one, on the server
// of the next three bits, from the host of the low three), two bytes of
// length (little-endian) and the frame's bytes. Sessions open,
// send, close and time passes; the name server's token table must stay
// within its bounds and nothing may crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "realtime/Cloud.h"

namespace {

class NoSink : public realtime::CloudSink {
public:
    void send(realtime::SessionId, const std::vector<uint8_t>&, bool, uint8_t) override {}
    void close(realtime::SessionId, int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogToStderr(false);
    NoSink sink;
    uint32_t now = 1000;
    realtime::CloudOptions options;
    options.maxTokensPerUser = 2;
    options.maxTokensPerHost = 3;
    options.maxTokens = 5;
    realtime::Cloud cloud(options, sink, [&] { return now; });
    std::vector<realtime::SessionId> sessions;
    size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t pick = data[at];
        const size_t length = std::min<size_t>(size - at - 3, static_cast<size_t>(data[at + 1]) | (data[at + 2] << 8));
        const uint8_t* frame = data + at + 3;
        at += 3 + length;
        now += pick & 0x0F;
        if (pick & 0x80 || sessions.empty()) {
            const int server = ((pick >> 4) & 0x07) % cloud.serverCount();
            const std::string host = "10.0.0." + std::to_string(pick & 0x07) + ":" + std::to_string(1000 + sessions.size());
            if (const realtime::SessionId s = cloud.open(server, host)) sessions.push_back(s);
            if (sessions.empty()) continue;
        }
        const realtime::SessionId session = sessions[pick % sessions.size()];
        if ((pick & 0x70) == 0x70) {
            cloud.closed(session);
            continue;
        }
        cloud.receive(session, frame, length, (pick & 1) != 0, static_cast<uint8_t>(pick >> 5));
        cloud.tick();
        if (cloud.stats().tokens > static_cast<int>(options.maxTokens)) std::abort();
    }
    return 0;
}
