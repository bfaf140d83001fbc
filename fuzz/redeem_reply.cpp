// The support-key redeem service's reply as the cloud page checks it: the
// input is the reply text, read once with the key it came for and once with
// the salt that the test corpus signed it with.
#include "fuzz/FuzzSupport.h"
#include "menus/RedeemReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::Input in(data, size);
    const std::string reply = in.rest();
    long long seen = 0;
    for (const char* salt : {"", "1234567890123456"}) {
        const RedeemReply::Result result = RedeemReply::read(reply, "KEY12345", "player", salt);
        const RedeemReply::Grant& g = result.grant;
        seen += static_cast<long long>(g.coins) + g.goldBars + g.levelCompleted + g.rankPoints + g.challenge1 +
                g.challenge2 + g.roboQuest + g.medievalQuest + static_cast<long long>(result.hash.size()) +
                static_cast<int>(result.verdict);
    }
    volatile long long sink = seen;
    (void)sink;
    fuzz::drainPool();
    return 0;
}
