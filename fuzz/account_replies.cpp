// The game server's replies to the account requests as the account screens
// read them: the input is a reply body (the first byte picks its HTTP status
// and whether the transfer failed).
#include "engine/HttpClient.h"
#include "fuzz/FuzzSupport.h"
#include "publisher/OmbraAccountRequests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::Input in(data, size);
    engine::HttpResponse reply = fuzz::serverReply(in, "sendbindingmsg");
    const AccountReply read = accountrequests::read(reply, "account");
    // What the screens look at, to be sure every member is readable.
    size_t seen = read.lastLoginImei ? read.lastLoginImei->size() : 0;
    seen += read.nickname ? read.nickname->size() : 0;
    seen += read.headIcon ? read.headIcon->size() : 0;
    seen += static_cast<size_t>(read.code) + (read.sex ? 1u : 0u) + (read.isBind && *read.isBind ? 1u : 0u);
    (void)seen;
    fuzz::drainPool();
    return 0;
}
