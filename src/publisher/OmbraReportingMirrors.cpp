// Mirrors and logs: every change of the player's progress goes up as it
// happens, every grant, spend and battle is logged; and the single requests
// (friend search, activity pieces, login bookkeeping).
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <rapidjson/document.h>

#include "progress/SinglePlayerData.h"
#include "engine/Log.h"
#include "framework/VortScene.h"
#include "publisher/OmbraHTTPHelp.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/PublisherJson.h"
#include "publisher/OmbraToolsText.h"
#include "publisher/PublisherHooks.h"
#include "publisher/PublisherSettings.h"
#include "wardrobe/OmbraActivityData.h"
#include "wardrobe/PlayerData.h"

namespace {

using publisherjson::intOf;

std::string text(int value) { return std::to_string(value); }

int property(int index) { return PlayerData::getInstance()->getProperty(index); }


// The analytics name of one gem count: "玩家拥有<level+1>级<colour>宝石%d个",
// the count in place of %d; empty for a gem outside the table.
std::string gemCountEvent(int level, int colour, int count) {
    static const char* kColours[] = {"红", "绿", "蓝"};
    // The table covers levels 0 to 4 and colours 0 to 2. The check must stay in front of
    // kColours[colour], which would otherwise read past the three entries.
    if (level < 0 || level > 4 || colour < 0 || colour > 2) return std::string();
    // Levels count from 0 in the code and from 1 in the name: level 0, colour 1 and count 7 give
    // "玩家拥有1级绿宝石7个".
    std::string name = "玩家拥有" + std::to_string(level + 1) + "级" + kColours[colour] + "宝石%d个";
    // The name of the last gem in the table ends in a closing quotation mark. It is part of the
    // event's name, so dropping it would report that gem under another event.
    if (level == 4 && colour == 2) name += "\u201D";
    const size_t at = name.find("%d");
    return name.replace(at, 2, std::to_string(count));
}

}  // namespace

// --- mirrors ------------------------------------------------------------------------

void OmbraReportingInterface::sendupdatePlayerBattleInfo(int unused) {
    keep(mBattleInfoUploads, unused);
    SinglePlayerData* campaign = SinglePlayerData::getInstance();
    // The common fields are placed by index below, so commonFields() must return at least six
    // entries in an unchanging order; a field added in front there would shift each c[n] here.
    const std::vector<FormField> c = commonFields();
    // The named fields stand in alphabetical order with the common ones slotted between them by
    // hand. The property numbers are the ones ResPlayerBattleInfoCallBack() writes back, for
    // example 22 for kills and 16 for won battles, so a changed number has to change in both
    // places. The score is the exception: it is read from getCurrentRank() here and stored in
    // property 5 there.
    const std::vector<FormField> fields = {
        {"aitask", text(campaign->getAmountOfQuestLevelsCompleted(1)), false, false},
        {"battlecount", text(property(3))},
        c[0],
        {"collectedcurses", text(property(14))},
        {"collecteditems", text(property(13))},
        c[1],
        {"infectedplayers", text(property(15))},
        {"killcount", text(property(22))},
        {"killself", text(property(20))},
        {"losebattlecount", text(property(21))},
        {"middleages", text(campaign->getAmountOfQuestLevelsCompleted(2)), false, false},
        {"score", text(PlayerData::getInstance()->getCurrentRank())},
        {"singlecompletionlevel", text(campaign->getAmountOfLevelsCompleted())},
        c[2],
        c[3],
        c[4],
        {"winbattlecount", text(property(16))},
        c[5],
    };
    // "battle" is the key ResPlayerBattleInfoCallBack() asks isUploadPending() about before it
    // takes the server's statistics. Renaming it on one side only would let an older reply
    // overwrite newer numbers.
    postMirror("battle", "api/updatePlayerBattleInfo.php", "sendbindingmsg", fields, nullptr, "zhanji======%s");
}

// Sends the caller's JSON text unchanged as "uploaddata"; it is parsed here only to work out the
// key of the upload. [{"gold":120}] gives "currency:gold", one of the keys currencyKeys() lists
// for the download to respect.
void OmbraReportingInterface::senduploadPlayerCurrencyInfo(const std::string& uploadData) {
    keep(mCurrencyUploads, uploadData);
    // The value it mirrors: the one member of its one object.
    std::string key = "currency";
    rapidjson::Document doc;
    doc.Parse(uploadData.c_str(), uploadData.size());
    // The tests run from the outside in, because rapidjson's doc[0] needs a non-empty array and
    // MemberBegin() needs an object with a member. Text that fails one of them is still sent,
    // under the plain key "currency", which matches none of the keys the download checks.
    if (!doc.HasParseError() && doc.IsArray() && !doc.Empty() && doc[0].IsObject() && doc[0].MemberCount() > 0)
        key += std::string(":") + doc[0].MemberBegin()->name.GetString();
    postMirror(key, "api/uploadPlayerCurrencyInfo.php", "sendbindingmsg",
               publisherform::merge(commonFields(), {{"uploaddata", uploadData}}));
}

// Builds three things in one pass over the records: the copy that is kept, the JSON array that is
// sent and the key of the upload. A null pointer or a count of zero or less skips the loop, which
// leaves "[]" as the data and "gem" as the key.
void OmbraReportingInterface::sendupLoadDiamondInfo(const srtupLoadDiamondInfo* records, int count) {
    std::vector<srtupLoadDiamondInfo> report;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    std::string key;
    writer.StartArray();
    for (int i = 0; records && i < count; ++i) {
        report.push_back(records[i]);
        writer.StartObject();
        // On the wire the level is "x" and the colour is "y"; ResgupLoadDiamondInfoCallBack()
        // reads them back under the same names.
        writer.Key("x");
        writer.Int(records[i].level);
        writer.Key("y");
        writer.Int(records[i].colour);
        writer.Key("count");
        writer.Int(records[i].count);
        writer.EndObject();
        // One upload can carry several gems, so their names are joined with spaces: level 0 colour
        // 1 and level 2 colour 0 give "gem:0:1 gem:2:0". Each part has the level:colour form that
        // ResgetDiamondBagInfoCallBack() builds for its own check.
        if (!key.empty()) key += ' ';
        key += "gem:" + text(records[i].level) + ":" + text(records[i].colour);
    }
    writer.EndArray();
    // The report is moved away here, so nothing below may read it; the request uses the JSON
    // buffer, which is separate.
    keep(mDiamondReports, std::move(report));
    engine::log("=====================DiamondBag buffer: %s =====================", buffer.GetString());
    postMirror(key.empty() ? "gem" : key, "api/upLoadDiamondInfo.php", "sendbindingmsg",
               publisherform::merge(commonFields(), {{"uploaddata", buffer.GetString()}}),
               &OmbraReportingInterface::ResgupLoadDiamondInfoCallBack);
}

// Turns the counts the server returns after a gem upload into analytics events, one for each array
// element. The events therefore carry the server's numbers and not those that were sent.
void OmbraReportingInterface::ResgupLoadDiamondInfoCallBack(const engine::HttpResponse* reply) {
    rapidjson::Document doc;
    const rapidjson::Value* data = checkReply(reply, "ResgupLoadDiamondInfoCallBack", doc, DataKind::Array);
    if (!data) return;
    for (const auto& e : data->GetArray()) {
        // A missing number counts as 0, so {"x":2,"count":5} is reported as level 2, colour 0,
        // with the name "玩家拥有3级红宝石5个".
        const int level = intOf(e, "x").value_or(0);
        const int colour = intOf(e, "y").value_or(0);
        OmbraJniCall::GetInstance()->TD_OnEvent(gemCountEvent(level, colour, intOf(e, "count").value_or(0)));
    }
}

void OmbraReportingInterface::sendupLoadFormationInfo(int slot, int status, int colour, int level) {
    // Level -1 travels as 1000, and ResgetFormationInfoCallBack() turns 1000 back into -1. Both
    // ends have to keep the same number, or a slot would come back from a sync with 1000 as its
    // level.
    const int sentLevel = level == -1 ? 1000 : level;
    keep(mFormationReports, FormationInfo{slot, status, colour, sentLevel});
    // The JSON can be joined by hand because its values are all integers; a text value added here
    // would need escaping first.
    const std::string data = "[{\"index\":" + text(slot) + ",\"status\":" + text(status) +
                             ",\"equipType\":" + text(colour) + ",\"level\":" + text(sentLevel) + "}]";
    // The key holds the slot number, so a pending change of slot 2 holds back only the server's
    // copy of slot 2 in ResgetFormationInfoCallBack().
    postMirror("slot:" + text(slot), "api/upLoadFormationInfo.php", "sendbindingmsg",
               publisherform::merge(commonFields(), {{"uploaddata", data}}));
}

std::string OmbraReportingInterface::campaignRewardsJson() {
    // The pairs of world and reward index that are reported. A reward outside this list is not
    // sent, even when the campaign store has it as acquired, so a new reward needs an entry here.
    static const std::pair<int, int> kRewards[] = {{1, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
    std::string json = "[";
    for (const auto& [world, index] : kRewards) {
        if (!SinglePlayerData::getInstance()->campaignRewardAcquired(world, index)) continue;
        // The opening bracket already makes the length 1, so a longer text means an entry came
        // before and a comma is due. With only (1, 0) and (3, 0) acquired the result is
        // [{"campaignkey":1,"campaignvalue":0},{"campaignkey":3,"campaignvalue":0}]; with none it
        // is "[]".
        if (json.size() > 1) json += ',';
        json += "{\"campaignkey\":" + text(world) + ",\"campaignvalue\":" + text(index) + "}";
    }
    return json + "]";
}

void OmbraReportingInterface::sendupdatePlayerOtherInfo() {
    // Each call sends the complete list of acquired rewards and not just the newest one, so a
    // later upload under the key "other" covers what an earlier one carried.
    postMirror("other", "api/updatePlayerOtherInfo.php", "sendupdatePlayerOtherInfo",
               publisherform::merge(commonFields(), {{"info", campaignRewardsJson()}}), nullptr,
               "sendupdatePlayerOtherInfo======= buffer: %s");
}

void OmbraReportingInterface::sendupdateAdStatus(const std::string& adtype) {
    // For adtype "1" the key becomes "ad:1", the one ResgetAdStatusCallBack() checks before it
    // takes the server's value.
    postMirror("ad:" + adtype, "updateAdStatus", "sendupdateAdStatus",
               publisherform::merge(commonFields(), {{"adtype", adtype}}), nullptr, "gemShop======%s");
}

// --- logs ------------------------------------------------------------------------------

namespace {
// Gives the reward and the cost log the same four fields on top of the common ones. The two texts
// are marked for escaping in the body; the numbers need none.
std::vector<FormField> logFields(const std::vector<FormField>& common, const std::string& rewardType, int rewardCount,
                                 int rewardCode, const std::string& reqType) {
    return publisherform::merge(common, {{"reqType", reqType, true},
                                         {"rewardCode", text(rewardCode)},
                                         {"rewardCount", text(rewardCount)},
                                         {"rewardType", rewardType, true}});
}
}  // namespace

void OmbraReportingInterface::sendupLoadRewardLog(const std::string& rewardType, int rewardCount, int rewardCode,
                                                  const std::string& reqType) {
    keep(mRewardLogs, RewardLog{rewardType, rewardCount, rewardCode, reqType});
    const std::vector<FormField> fields = logFields(commonFields(), rewardType, rewardCount, rewardCode, reqType);
    engine::log("sendupLoadRewardLog buffer: %s ", rewardType.c_str());
    // Logs go out through postSigned(), which takes no mirror key: a mirror states the present
    // value, while a log line stands for one event of its own.
    postSigned("api/upLoadRewardLog.php", "sendupLoadRewardLog", fields, nullptr);
}

void OmbraReportingInterface::sendupLoadCostLog(const std::string& rewardType, int rewardCount, int rewardCode,
                                                const std::string& reqType) {
    keep(mCostLogs, RewardLog{rewardType, rewardCount, rewardCode, reqType});
    engine::log("sendupLoadCostLog buffer: %s ", rewardType.c_str());
    postSigned("api/upLoadCostLog.php", "sendbindingmsg",
               logFields(commonFields(), rewardType, rewardCount, rewardCode, reqType),
               &OmbraReportingInterface::ResNothingCallBack);
}

void OmbraReportingInterface::sendupLoadBattleLog(const std::string& battleType, int type, int win, int gateId) {
    keep(mBattleLogs, BattleLog{battleType, type, win, gateId});
    // The start of a battle names it; its end line carries the same id.
    if (type == 0) m_battletime = static_cast<int32_t>(getnowtime());
    std::vector<FormField> fields = {{"battleId", text(m_battletime), false, false},
                                     {"battleType", battleType, true, false}};
    // The merged fields are appended after the two battle fields, which keeps battleId and
    // battleType at the front whatever order merge() returns.
    for (const FormField& f : publisherform::merge(commonFields(), {{"gateId", text(gateId)},
                                                                    {"type", text(type)},
                                                                    {"win", text(win)}}))
        fields.push_back(f);
    engine::log("sendupLoadBattleLog: %s ", battleType.c_str());
    postSigned("api/upLoadBattleLog.php", "sendbindingmsg", fields, &OmbraReportingInterface::ResBattleLogCallBack);
}

// The body is only written to the log, passed through masked() first; no state of the player
// depends on this reply.
void OmbraReportingInterface::ResBattleLogCallBack(const engine::HttpResponse* reply) {
    // Transport failures are only logged here.
    if (transportSucceeded(reply))
        engine::log("ResupLoadBattleLogCallBack===%s", publisherform::masked(reply->body).c_str());
}

// --- single requests ---------------------------------------------------------------------

void OmbraReportingInterface::sendsearchFriends(const std::string& id) {
    // The reply handler hands this id to the friend view together with the answer, so it has to be
    // stored before the request goes out. A later search replaces it.
    m_sSearchFriendUID = id;
    if (publisherHooks().showBusyOverlay) publisherHooks().showBusyOverlay();
    // The id is typed by the player or read from a friend's code: escaped in
    // the body so it cannot add parameters of its own.
    const SignedForm form =
        publisherform::sign(publisherform::merge(commonFields(), {{"searchid", id, true}}),
                            PublisherSettings::get().value(PublisherSettings::SIGNING_KEY));
    engine::log("sendsearchFriends===%s", publisherform::masked(form.body).c_str());
    // The request is sent directly and not through postSigned(), since its handler takes the
    // target and the reply by reference. That is why the signing is done by hand above.
    OmbraHTTPHelp::GetInstance()->sendHttpClientForParameter(
        getServerBaseUrl("api/searchFriends.php"), form.body, this,
        [](engine::Ref* self, const engine::HttpResponse& reply) {
            static_cast<OmbraReportingInterface*>(self)->RessearchFriendsCallBack(self, reply);
        });
}

void OmbraReportingInterface::RessearchFriendsCallBack(engine::Ref* /*target*/, const engine::HttpResponse& reply) {
    // The overlay shown by sendsearchFriends() is taken down before any of the early returns, or a
    // failed search would leave it on the screen.
    if (publisherHooks().hideBusyOverlay) publisherHooks().hideBusyOverlay();
    rapidjson::Document doc;
    if (!checkReply(&reply, "RessearchFriendsCallBack", doc, DataKind::Object)) return;
    if (!VortScene::isInitialized()) return;
    // The view receives the raw body and not the parsed document; the parse above only decides
    // whether the reply is good enough to show.
    if (publisherHooks().openFriendCustomize) publisherHooks().openFriendCustomize(reply.body, m_sSearchFriendUID);
    else engine::log("RessearchFriendsCallBack: no friend view to open");
}

void OmbraReportingInterface::sendgetupdateOperation() {
    const OmbraActivityData* activity = PlayerData::getInstance()->getActivityData();
    if (!activity) return;
    // The activity's id is part of the key, so the counts of two activities are not taken for the
    // same value.
    postMirror("activity:" + activity->mActivityId, "updatePlayerActivitiesInfo", "sendgetupdateOperation",
               publisherform::merge(commonFields(), {{"activeid", activity->mActivityId, true},
                                                     {"count", text(activity->mCollectedCount)}}));
}

void OmbraReportingInterface::sendgetOperation() {
    const OmbraActivityData* activity = PlayerData::getInstance()->getActivityData();
    if (!activity) return;
    postSigned("api/getPlayerActivitiesInfo.php", "sendgetOperation",
               publisherform::merge(commonFields(), {{"activeid", activity->mActivityId, true}}),
               &OmbraReportingInterface::ResgetOperationCallBack);
}

void OmbraReportingInterface::ResgetOperationCallBack(const engine::HttpResponse* reply) {
    rapidjson::Document doc;
    const rapidjson::Value* data = checkReply(reply, "ResgetOperationCallBack", doc, DataKind::Object);
    // The activity is fetched again when the reply comes, because the one present at sending may
    // be gone by then. A member missing from the reply leaves its local value as it was.
    OmbraActivityData* activity = PlayerData::getInstance()->getActivityData();
    if (!data || !activity) return;
    if (auto count = intOf(*data, "count")) activity->mCollectedCount = *count;
    if (auto exchanged = intOf(*data, "isExchange")) activity->mExchanged = *exchanged != 0;
}

void OmbraReportingInterface::sendexchangeActive() {
    const OmbraActivityData* activity = PlayerData::getInstance()->getActivityData();
    if (!activity) return;
    postSigned("api/exchangeActive.php", "exchangeActive",
               publisherform::merge(commonFields(), {{"activeid", activity->mActivityId, true},
                                                     {"exchangeneed", text(activity->mTargetCount)}}),
               &OmbraReportingInterface::ResexchangeActiveCallBack);
}

void OmbraReportingInterface::ResexchangeActiveCallBack(const engine::HttpResponse* reply) {
    rapidjson::Document doc;
    OmbraActivityData* activity = PlayerData::getInstance()->getActivityData();
    // A reply without a code fails the comparison with 1000 too, since an empty optional is
    // unequal to any number. The two flags are thus set only after the server has confirmed the
    // exchange.
    if (!parseReply(reply, "ResexchangeActiveCallBack", doc) || intOf(doc, "code") != 1000 || !activity) return;
    activity->mExchanged = true;
    activity->mRewardTaken = true;
}

void OmbraReportingInterface::sendcheckLastLoginDate() {
    postSigned("api/checkLastLoginDate.php", "sendcheckLastLoginDate",
               publisherform::merge(commonFields(), {{"clientDate", std::to_string(getnowtime())}}),
               &OmbraReportingInterface::getcheckLastLoginDateCallBack);
}

void OmbraReportingInterface::getcheckLastLoginDateCallBack(const engine::HttpResponse* reply) {
    rapidjson::Document doc;
    const rapidjson::Value* data = checkReply(reply, "getcheckLastLoginDateCallBack", doc, DataKind::Object);
    // Without lastLoginTime no login event is reported at all; the other two members may be
    // missing and then count as 0.
    if (!data || !data->HasMember("lastLoginTime")) return;
    sendgameevent_login(0, intOf(*data, "clientDate").value_or(0), intOf(*data, "is_back").value_or(0),
                        intOf(*data, "lastLoginTime").value_or(0));
}

void OmbraReportingInterface::sendupdatePlayerLastLoginInfo(bool loggedIn) {
    const std::vector<FormField> fields =
        publisherform::merge(commonFields(), {{"imei", loggedIn ? OmbraJniCall::Getidfa_ime() : "logout"}});
    engine::log("sendupdatePlayerLastLoginInfo======= buffer: %s", loggedIn ? "login" : "logout");
    postSigned("api/updatePlayerLastLoginInfo.php", "sendupdatePlayerOtherInfo", fields,
               &OmbraReportingInterface::ResNothingCallBack);
}

void OmbraReportingInterface::senduploadPlayerInfo() {
    PlayerData* profile = PlayerData::getInstance();
    // Only a guest account is uploaded, and only until the server has accepted it;
    // mPlayerInfoUploaded is set by the reply and not here.
    if (mPlayerInfoUploaded || profile->getOnlineAccountType() != OmbraJniCall::LOGIN_TYPE_GUEST) return;
    // The picture follows from the sex, with any value other than 0 giving the boy's. It is
    // written to the profile first because "headicon" below reads it from there.
    profile->setOnlineAccountUserUrl(profile->getOnlineAccountUserSex() != 0 ? "onlineaccount/acconutboy.png"
                                                                             : "onlineaccount/accountgirl.png");
    const std::vector<FormField> c = commonFields();
    const std::vector<FormField> fields = {
        c[0],
        c[1],
        {"headicon", profile->getOnlineAccountUserUrl(), true, false},
        {"isChangeNickname", OmbraTools::m_bisChangeName ? "0" : "1"},
        {"nickname", profile->getOnlineAccountUserName(), true},
        {"playersource", text(profile->getOnlineAccountType())},
        {"sex", text(profile->getOnlineAccountUserSex())},
        c[2],
        c[3],
        c[4],
        c[5],
    };
    postSigned("uploadPlayerInfo", "sendbindingmsg", fields, &OmbraReportingInterface::ResuploadPlayerInfoCallBack);
}

void OmbraReportingInterface::ResuploadPlayerInfoCallBack(const engine::HttpResponse* reply) {
    rapidjson::Document doc;
    // Transport failures are only logged here.
    if (!parseReply(reply, "ResuploadPlayerInfoCallBack4", doc, false)) {
        // A reply that arrived but could not be parsed clears the flag, so the next call uploads
        // again. A failed transport leaves it untouched.
        if (transportSucceeded(reply)) mPlayerInfoUploaded = false;
        return;
    }
    const std::optional<int> code = intOf(doc, "code");
    // Codes 1000 and 1009 both end the uploading. Any other code, or none, gives false, and the
    // next senduploadPlayerInfo() tries again.
    mPlayerInfoUploaded = code == 1000 || code == 1009;
}
