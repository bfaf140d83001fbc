// The binary encoding of values and frames between peers and the local
// cloud. The format is described in realtime/Encoding.md.
//
// Decoding is strict: every length, type tag, count and nesting depth is
// checked against the bytes that are there, the input must be consumed
// exactly, and on any mismatch the whole input is rejected with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "realtime/Operations.h"

namespace realtime {
namespace codec {

// Deepest nesting of tables, dictionaries and arrays inside one value.
constexpr int kMaxDepth = 16;
// Most dimensions of one array.
constexpr int kMaxDimensions = 8;
// Largest frame a transport accepts.
constexpr size_t kMaxFrameBytes = 1024 * 1024;

enum class FrameKind : uint8_t {
    Request = 1,
    Response = 2,
    Event = 3,
    TimeRequest = 4,
    TimeResponse = 5,
    EncryptionRequest = 6,
    EncryptionResponse = 7,
};

void writeObject(std::vector<uint8_t>& out, const ExitGames::Common::Object& value);
// Decodes one value that fills `size` bytes exactly.
bool readObject(const uint8_t* data, size_t size, ExitGames::Common::Object& value, std::string* error = nullptr);

std::vector<uint8_t> encodeRequest(const ExitGames::Photon::OperationRequest& request);
std::vector<uint8_t> encodeResponse(const ExitGames::Photon::OperationResponse& response);
std::vector<uint8_t> encodeEvent(const ExitGames::Photon::EventData& event);
std::vector<uint8_t> encodeTimeRequest(uint32_t clientTime);
std::vector<uint8_t> encodeTimeResponse(uint32_t clientTime, uint32_t serverTime);
std::vector<uint8_t> encodeEncryptionRequest();
std::vector<uint8_t> encodeEncryptionResponse(bool established);

struct Frame {
    FrameKind kind = FrameKind::Request;
    nByte code = 0;  // operation or event code
    int returnCode = 0;
    ExitGames::Common::JString debugMessage;
    ExitGames::Photon::Parameters parameters;
    uint32_t clientTime = 0;
    uint32_t serverTime = 0;
    bool established = false;

    ExitGames::Photon::OperationRequest toRequest() const { return ExitGames::Photon::OperationRequest(code, parameters); }
    ExitGames::Photon::OperationResponse toResponse() const {
        return ExitGames::Photon::OperationResponse(code, returnCode, debugMessage, parameters);
    }
    ExitGames::Photon::EventData toEvent() const { return ExitGames::Photon::EventData(code, parameters); }
};

bool decodeFrame(const uint8_t* data, size_t size, Frame& frame, std::string* error = nullptr);

}  // namespace codec
}  // namespace realtime
