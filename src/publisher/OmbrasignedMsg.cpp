#include "publisher/OmbrasignedMsg.h"

#include "engine/Log.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/OmbraRewardReplies.h"

namespace {
OmbrasignedMsg* gInstance = nullptr;
}

OmbrasignedMsg* OmbrasignedMsg::GetInstance() {
    if (!gInstance) {
        gInstance = new OmbrasignedMsg();
    }
    return gInstance;
}

bool OmbrasignedMsg::hasInstance() { return gInstance != nullptr; }

void OmbrasignedMsg::destroyInstance() {
    if (gInstance) gInstance->release();
    gInstance = nullptr;
}

void OmbrasignedMsg::sendSignData(int generation) {
    if (mInFlight) {
        engine::log("OmbrasignedMsg: the sign-in state is on its way already");
        // The sync still waits for one reply of its own: the one on its way
        // answers for it.
        if (generation != 0) mGeneration = generation;
        return;
    }
    mInFlight = true;
    mGeneration = generation;
    rewardreplies::postCommon(PATH, "sendbindingmsg", this, [](engine::Ref* self, const engine::HttpResponse& reply) {
        static_cast<OmbrasignedMsg*>(self)->ResSignDataCallBack(&reply);
    });
}

void OmbrasignedMsg::ResSignDataCallBack(const engine::HttpResponse* reply) {
    // Every reply, failed or not, ends the wait of the sync that asked (only
    // its own sync: a sign-in outside a sync lowers no count).
    mInFlight = false;
    const int generation = mGeneration;
    mGeneration = 0;
    if (generation != 0 && OmbraReportingInterface::hasInstance())
        OmbraReportingInterface::GetInstance()->syncReplyArrived(generation);
    const RewardReply r = rewardreplies::read(reply, "ResSignDataCallBack");
    if (r.transportFailed) {
        OmbraReportingInterface::ShowNetError(16, true, nullptr);
        return;
    }
    if (!r.ok()) return;
    mSignedMsg = reply->body;
    mReceived = true;
    if (!r.dataIsObject) return;
    if (r.signFlag.value_or(0) == 1) {
        mCanSignToday = true;
    } else {
        mCanSignToday = false;
        mShowAtStart = false;
    }
    // The day pictures of days 3, 7 and 28 follow the server.
    if (r.date3) sDate3 = *r.date3;
    if (r.date7) sDate7 = *r.date7;
    if (r.date28) sDate28 = *r.date28;
}

int OmbrasignedMsg::sDate3 = 0;
int OmbrasignedMsg::sDate7 = 0;
int OmbrasignedMsg::sDate28 = 0;
