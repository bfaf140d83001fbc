#include "publisher/OmbraReportingInterface.h"

#include "engine/Log.h"

namespace {
OmbraReportingInterface* gInstance = nullptr;
}

OmbraReportingInterface* OmbraReportingInterface::GetInstance() {
    if (!gInstance) gInstance = new OmbraReportingInterface();
    return gInstance;
}

bool OmbraReportingInterface::hasInstance() { return gInstance != nullptr; }

void OmbraReportingInterface::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

void OmbraReportingInterface::senduploadPlayerCurrencyInfo(const std::string& uploadData) {
    mCurrencyUploads.push_back(uploadData);
}

void OmbraReportingInterface::sendgameevent_level(int level) { mLevelEvents.push_back(level); }

void OmbraReportingInterface::sendActiveCostume() { ++mActiveCostumeUploads; }

void OmbraReportingInterface::sendupLoadRewardLog(const std::string& rewardType, int rewardCount, int rewardCode,
                                                  const std::string& reqType) {
    engine::log("sendupLoadRewardLog buffer: %s %d %d %s", rewardType.c_str(), rewardCount, rewardCode,
                reqType.c_str());
    mRewardLogs.push_back({rewardType, rewardCount, rewardCode, reqType});
}

void OmbraReportingInterface::sendgameevent_item(int logType, int itemId, int count, const std::string& reason) {
    mItemEvents.push_back({logType, itemId, count, reason});
}

void OmbraReportingInterface::sendupLoadBattleLog(const std::string& battleType, int type, int win, int gateId) {
    engine::log("sendupLoadBattleLog: %s ", battleType.c_str());
    mBattleLogs.push_back({battleType, type, win, gateId});
}

void OmbraReportingInterface::sendSwitchRedeemcode(const std::string& channelId) {
    engine::log("sendSwitchRedeemcode channel: %s", channelId.c_str());
    mRedeemSwitchRequests.push_back(channelId);
}

void OmbraReportingInterface::sendupLoadCostLog(const std::string& rewardType, int rewardCount, int rewardCode,
                                                const std::string& reqType) {
    engine::log("sendupLoadCostLog buffer: %s %d %d %s", rewardType.c_str(), rewardCount, rewardCode, reqType.c_str());
    mCostLogs.push_back({rewardType, rewardCount, rewardCode, reqType});
}

void OmbraReportingInterface::sendupLoadFormationInfo(int slot, int status, int colour, int level) {
    mFormationReports.push_back({slot, status, colour, level == -1 ? 1000 : level});
}

void OmbraReportingInterface::sendupLoadDiamondInfo(const srtupLoadDiamondInfo* records, int count) {
    std::vector<srtupLoadDiamondInfo> report;
    for (int i = 0; records && i < count; ++i) report.push_back(records[i]);
    mDiamondReports.push_back(report);
}
