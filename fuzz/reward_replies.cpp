// The game server's replies of the daily sign-in, the gift states and claims
// and the friend list as the edition's reward screens read them, and the
// sign-in holder and gift records taking them: the input is a reply body
// (the first byte picks its HTTP status, whether the transfer failed and
// which reader takes it).
#include "engine/HttpClient.h"
#include "fuzz/FuzzSupport.h"
#include "publisher/OmbraFreeSuitData.h"
#include "publisher/OmbraRewardReplies.h"
#include "publisher/OmbrasignedMsg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::Input in(data, size);
    uint8_t head = 0;
    engine::HttpResponse reply = fuzz::serverReply(in, "sendbindingmsg", &head);
    switch ((head >> 3) % 5) {
        case 0: {
            const RewardReply r = rewardreplies::read(&reply, "fuzz");
            size_t seen = static_cast<size_t>(r.code) + r.count.value_or(0) + r.total.value_or(0);
            (void)seen;
            (void)rewardreplies::isUsableSignText(reply.body);
            break;
        }
        case 1: {
            const FriendListReply list = rewardreplies::readFriendList(&reply, "fuzz");
            size_t seen = static_cast<size_t>(list.entries);
            for (const FriendHead& f : list.top) seen += f.headIcon.size() + static_cast<size_t>(f.sex);
            (void)seen;
            break;
        }
        case 2: OmbrasignedMsg::GetInstance()->ResSignDataCallBack(&reply); break;
        case 3: OmbraFreeSuitData::getInstance()->freeSuitDataCallBack(&reply); break;
        default: OmbraRegressionData::getInstance()->regressionDataCallBack(&reply); break;
    }
    fuzz::drainPool();
    return 0;
}
