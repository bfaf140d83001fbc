/*
 * Keeps two lazily created records of gift state and refreshes them from the game server. A get
 * call posts with the record as receiver, and the reply returns to that record's own callback,
 * which changes the state only on an accepted reply that carries its member. A failed transfer
 * shows the network error instead.
 */
#include "publisher/OmbraFreeSuitData.h"

#include "engine/Log.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/OmbraRewardReplies.h"

namespace {
OmbraFreeSuitData* gFreeSuit = nullptr;
OmbraRegressionData* gRegression = nullptr;

// Gives up the slot's reference and clears it, so the next getInstance builds a record with
// default values.
template <class T>
void drop(T*& slot) {
    if (slot) slot->release();
    slot = nullptr;
}
}  // namespace

OmbraFreeSuitData* OmbraFreeSuitData::getInstance() {
    if (!gFreeSuit) {
        gFreeSuit = new OmbraFreeSuitData();
    }
    return gFreeSuit;
}
void OmbraFreeSuitData::destroyInstance() { drop(gFreeSuit); }

void OmbraFreeSuitData::getFreeSuitData() {
    // Cleared before asking, so a failed or unusable reply leaves the suit unavailable; mTaken
    // keeps its last value.
    mAvailable = false;
    rewardreplies::postCommon(STATE_PATH, "sendbindingmsg", this, [](engine::Ref* self, const engine::HttpResponse& r) {
        static_cast<OmbraFreeSuitData*>(self)->freeSuitDataCallBack(&r);
    });
}

void OmbraFreeSuitData::freeSuitDataCallBack(const engine::HttpResponse* reply) {
    const RewardReply r = rewardreplies::read(reply, "freeSuitDataCallBack");
    if (r.transportFailed) {
        OmbraReportingInterface::ShowNetError(16, true, nullptr);
        return;
    }
    if (!r.ok() || !r.isGetFreeSuit) return;
    // 0 makes the suit available and not taken; another value, such as 1, gives the reverse.
    mAvailable = *r.isGetFreeSuit == 0;
    mTaken = !mAvailable;
}

OmbraRegressionData* OmbraRegressionData::getInstance() {
    if (!gRegression) {
        gRegression = new OmbraRegressionData();
    }
    return gRegression;
}
void OmbraRegressionData::destroyInstance() { drop(gRegression); }

// Unlike the free suit's flag, mDue is not cleared first, so a failed or unusable reply leaves the
// last known answer.
void OmbraRegressionData::getRegressionData() {
    rewardreplies::postCommon(STATE_PATH, "getIsHuiGuiGift", this, [](engine::Ref* self, const engine::HttpResponse& r) {
        static_cast<OmbraRegressionData*>(self)->regressionDataCallBack(&r);
    });
}

void OmbraRegressionData::regressionDataCallBack(const engine::HttpResponse* reply) {
    const RewardReply r = rewardreplies::read(reply, "regressionDataCallBack");
    if (r.transportFailed) {
        OmbraReportingInterface::ShowNetError(16, true, nullptr);
        return;
    }
    if (!r.ok() || !r.isHuiGuiGift) return;
    mDue = *r.isHuiGuiGift == 1;
}
