// The local game server's requests: the input is one request (the first
// byte picks GET or POST and whether the body gets a valid signature; then
// the path up to a zero byte, the query up to a zero byte, the body), handed
// to the service with its memory database. Signing the body lets the input
// reach the requests' own readers behind the signature check. With the
// first byte's bit 4 the path is a request target, split as the HTTP server
// and the desktop's in-process route split it (serviceRequestFor).
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameService.h"
#include "SignedForm.h"

namespace {

gameserver::GameService& service() {
    static gameserver::GameService* s = [] {
        gameserver::ServerConfig config;
        config.signingKey = "fuzz-signing-key1";
        config.dataPlatformSalt = "fuzzsalt9";
        config.redeemQueryKey = "1234567890";
        config.redeemSalt = "fuzz-redeem-salt";
        config.switches = {{"Redeemcode", true}};
        config.redeemCodes["CODE"] = {{"Gold", 1}};
        return new gameserver::GameService(config, ":memory:");
    }();
    return *s;
}

std::string text(const uint8_t* data, size_t size, size_t& pos) {
    std::string out;
    while (pos < size && data[pos] != 0) out += static_cast<char>(data[pos++]);
    if (pos < size) ++pos;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t pos = 1;
    gameserver::ServiceRequest request;
    request.method = data[0] & 1 ? "GET" : "POST";
    request.path = text(data, size, pos);
    request.query = text(data, size, pos);
    request.body.assign(reinterpret_cast<const char*>(data + pos), size - pos);
    if (data[0] & 4) request = gameserver::serviceRequestFor(request.method, request.path, request.body);
    if (data[0] & 2) {
        const gameserver::Form form = gameserver::Form::parse(request.body);
        request.body += "&secretkey=" + gameserver::md5Hex(gameserver::gameSignText(
                                            form, gameserver::GameService::unsignedParameters(request.path),
                                            "fuzz-signing-key1"));
    }
    service().handle(request);
    return 0;
}
