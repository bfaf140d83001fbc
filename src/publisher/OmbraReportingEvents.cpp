// The data platform's events, the feature switcher and the redeem service's
// open check.

#include <rapidjson/document.h>

#include "progress/SinglePlayerData.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Md5.h"
#include "publisher/OmbraHTTPHelp.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/PublisherJson.h"
#include "publisher/PublisherSettings.h"
#include "wardrobe/OmbraActivityData.h"
#include "wardrobe/PlayerData.h"

namespace {

using publisherjson::intOf;

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string text(long value) { return std::to_string(value); }

// The bare values of `fields` (names in `pairs`), each followed by 0x01.
std::string separatedValues(const Pairs& pairs, const std::vector<std::string>& fields) {
    // The order of fields, not of pairs, sets the order of the output. A name without a pair adds
    // nothing, not even a separator, and of two pairs with one name only the first counts. For
    // fields a, b with a=1 and b=2 the result is 1, 0x01, 2, 0x01.
    std::string out;
    for (const std::string& f : fields)
        for (const auto& p : pairs)
            if (p.first == f) {
                out += p.second;
                out += '\x01';
                break;
            }
    return out;
}


}  // namespace

Pairs OmbraReportingInterface::eventAccountFields() const {
    // The order of this list matters: most events sign their whole body in order, so moving a line
    // changes both the form and the signed text. A guest login goes as account type "1", any other
    // as "0".
    PlayerData* profile = PlayerData::getInstance();
    return {
        {"gameId", OmbraJniCall::getGameID()},
        {"accountId", profile->getOnlineAccountUserid()},
        {"accountType", profile->getOnlineAccountType() == OmbraJniCall::LOGIN_TYPE_GUEST ? "1" : "0"},
        {"serverId", "server_1"},
        {"channel", "qx007"},
        {"platform", OmbraJniCall::getsysytemtype()},
        {"version", OmbraJniCall::GetInstance()->getappversion()},
        {"country", OmbraJniCall::iscurrentDeviceAreaIsSetForChina() ? "CN" : "US"},
        {"bundleId", "com.ombra.sapper"},
        {"imei", OmbraJniCall::Getidfa_ime()},
        {"androidId", OmbraJniCall::Getidfv_android()},
    };
}

void OmbraReportingInterface::postEvent(const std::string& event, const Pairs& body, const std::string& signText,
                                        const char* label) {
    // Raised here and lowered in ResgameeventCallBack, so the two must stay paired.
    ++m_MsgSending;
    PublisherSettings& settings = PublisherSettings::get();
    const std::string host = settings.value(OmbraJniCall::iscurrentDeviceAreaIsSetForChina()
                                                ? PublisherSettings::DATA_PLATFORM_CHINA
                                                : PublisherSettings::DATA_PLATFORM_GLOBAL);
    std::string form;
    // Names and values are joined as they are. A caller whose value may hold reserved characters
    // escapes it first, as sendgameevent_item does with its reason.
    for (const auto& p : body) form += (form.empty() ? "" : "&") + p.first + "=" + p.second;
    // The signed text is chosen by the caller, because the item event covers fewer fields than its
    // body has. The sign is the MD5 of that text with the salt directly behind it.
    form += "&sign=" + engine::md5Hex(signText + settings.value(PublisherSettings::DATA_PLATFORM_SALT));
    if (host.empty()) engine::log("%s: no data-platform address is set", event.c_str());
    // Without an address the call still goes through with an empty URL; returning early would
    // leave m_MsgSending raised. The level event has its own tag, and the other events share
    // "gameevent_newuser".
    OmbraHTTPHelp::post(host.empty() ? std::string() : host + event,
                        event == "gameevent_level" ? "gameevent_level" : "gameevent_newuser", form, this,
                        [label](engine::Ref* self, const engine::HttpResponse& reply) {
                            // The label is captured as a bare pointer and read when the reply
                            // comes, so it must outlive the request; the callers pass string
                            // literals.
                            static_cast<OmbraReportingInterface*>(self)->ResgameeventCallBack(&reply, label);
                        });
}

void OmbraReportingInterface::ResgameeventCallBack(const engine::HttpResponse* reply, const char* label) {
    // Lowered before the reply is looked at, so a failed request is counted off as well.
    --m_MsgSending;
    if (!transportSucceeded(reply)) {
        ShowNetError(16, true, nullptr);
        return;
    }
    // The label is the format string and must hold exactly one %s, which takes the masked body.
    engine::log(label, publisherform::masked(reply->body).c_str());
}

namespace {
// The account fields with the event's time field first.
Pairs withTime(const char* name, long time, const Pairs& account) {
    Pairs out = {{name, text(time)}};
    out.insert(out.end(), account.begin(), account.end());
    return out;
}
std::vector<std::string> namesOf(const Pairs& pairs) {
    // Keeps the order of the pairs, so separatedValues(body, namesOf(body)) signs the body's
    // values in the very order they are sent.
    std::vector<std::string> names;
    for (const auto& p : pairs) names.push_back(p.first);
    return names;
}
}  // namespace

void OmbraReportingInterface::sendgameevent_newuser() {
    // The body is built once and used for both form and sign. Reading the clock a second time for
    // the sign could give another second and a sign that does not match.
    const Pairs body = withTime("regTime", getnowtime(), eventAccountFields());
    postEvent("gameevent_newuser", body, separatedValues(body, namesOf(body)), "数据平台 注册帐号日志 %s");
}

void OmbraReportingInterface::sendgameevent_init() {
    const Pairs body = withTime("initTime", getnowtime(), eventAccountFields());
    postEvent("gameevent_init", body, separatedValues(body, namesOf(body)), "数据平台 应用初始化日志%s");
}

void OmbraReportingInterface::sendgameevent_login(int loginType, int logTime, int is_back, int lastLoginTime) {
    // Type 0 stores its arguments in static members; for another type the passed times and is_back
    // are ignored and the stored ones are sent again. After (0, 1000, 1, 900) a call with type 1
    // sends logTime 1000, is_back 1 and lastLoginTime 900, and only loginTypeTime is the present
    // time. A type 0 call must therefore come first.
    if (loginType == 0) {
        mis_back = is_back;
        m_logTime = logTime;
        m_loginTypeTime = logTime;
        m_lastLoginTime = lastLoginTime;
    } else {
        m_loginTypeTime = static_cast<int32_t>(getnowtime());
    }
    Pairs account = eventAccountFields();
    Pairs body = {{"loginType", text(loginType)}, {"logTime", text(m_logTime)}};
    // Works on a local copy of the account fields, and renames before the field is added, so the
    // form and the list of signed names agree.
    for (auto& p : account) {
        // The device ids go as idfa and idfv; their values sign as they are.
        if (p.first == "imei") p.first = "idfa";
        if (p.first == "androidId") p.first = "idfv";
        body.push_back(p);
    }
    body.push_back({"loginTypeTime", text(m_loginTypeTime)});
    body.push_back({"is_back", text(mis_back)});
    body.push_back({"lastLoginTime", text(m_lastLoginTime)});
    postEvent("gameevent_login", body, separatedValues(body, namesOf(body)), "数据平台 登陆日志%s");
}

void OmbraReportingInterface::sendgameevent_link(int validTime) {
    keep(mOnlineTimeEvents, validTime);
    // Set by the first call and reused afterwards, so the online-time events carry one common
    // start until destroyInstance sets it back to 0. validTime is what differs between them.
    if (m_linkTime == 0) m_linkTime = static_cast<int32_t>(getnowtime());
    Pairs body = withTime("linkTime", m_linkTime, eventAccountFields());
    body.push_back({"is_long", "1"});
    body.push_back({"valid_time", text(validTime)});
    body.push_back({"sessionid", ""});
    postEvent("gameevent_link", body, separatedValues(body, namesOf(body)), "数据平台 用户时长日志%s");
}

void OmbraReportingInterface::sendgameevent_level(int level) {
    keep(mLevelEvents, level);
    const Pairs account = eventAccountFields();
    // Looks a value up by name, so this event can send a few account fields without depending on
    // their place in the list. An unknown name gives an empty text.
    auto value = [&account](const char* name) {
        for (const auto& p : account)
            if (p.first == name) return p.second;
        return std::string();
    };
    // Only these five fields are sent, and all five are signed, in this order.
    const Pairs body = {{"upTime", text(getnowtime())},
                        {"gameId", value("gameId")},
                        {"serverId", value("serverId")},
                        {"accountId", value("accountId")},
                        {"level", text(level)}};
    postEvent("gameevent_level", body, separatedValues(body, namesOf(body)), "数据平台 帐号等级日志%s");
}

void OmbraReportingInterface::sendgameevent_item(int logType, int itemId, int count, const std::string& reason) {
    keep(mItemEvents, ItemEvent{logType, itemId, count, reason});
    const Pairs account = eventAccountFields();
    auto value = [&account](const char* name) {
        for (const auto& p : account)
            if (p.first == name) return p.second;
        return std::string();
    };
    // Kept in a variable because the same text goes into the body and into the sign below.
    const std::string time = text(getnowtime());
    Pairs body = {{"eventTime", time},
                  {"gameId", value("gameId")},
                  {"serverId", value("serverId")},
                  {"accountId", value("accountId")},
                  {"accountType", value("accountType")},
                  {"userLevel", text(PlayerData::getInstance()->getCurrentRank())},
                  {"gameLevel", text(SinglePlayerData::getInstance()->getAmountOfLevelsCompleted())},
                  {"gameArea", "0"}};
    // Added in a loop after the level fields to hold the body's order; the sign does not depend on
    // it, as it covers only time, game id and account id.
    for (const char* name : {"channel", "platform", "version", "country", "bundleId", "imei", "androidId"})
        body.push_back({name, value(name)});
    body.push_back({"logType", text(logType)});
    // Escaped here because postEvent joins values unchanged, and the reasons passed in may hold
    // text outside ASCII.
    body.push_back({"getOrUsedType", escapeURL(reason)});
    body.push_back({"itemId", text(itemId)});
    body.push_back({"itemCount", text(count)});
    // The item event signs three fields with no separators.
    postEvent("gameevent_item", body, time + value("gameId") + value("accountId"), "数据平台 游戏内道具消耗日志%s");
}

// --- feature switcher ------------------------------------------------------------------

void OmbraReportingInterface::sendSwitchServerData() {
    ++m_MsgSending;
    // Cleared before the request, so an activity counts as present only once a complete record has
    // arrived; a failed or incomplete reply leaves it absent.
    if (OmbraActivityData* activity = PlayerData::getInstance()->getActivityData()) activity->mActivityPresent = false;
    const std::string base = PublisherSettings::get().value(PublisherSettings::GAME_SERVER_DEFAULT);
    OmbraJniCall* bridge = OmbraJniCall::GetInstance();
    const std::string url = base.empty() ? std::string()
                                         : base + "api/switcher.php?version=" + bridge->getappversion() +
                                               "&channelid=" + bridge->getChannelID();
    // Read at the time of sending and captured by value, so the arrival is reported with the
    // generation the request belongs to, even if the current one has moved on by then.
    const int generation = countedGeneration();
    OmbraHTTPHelp::post(url, "sendbindingmsg", "", this,
                        [generation](engine::Ref* self, const engine::HttpResponse& reply) {
                            auto* reports = static_cast<OmbraReportingInterface*>(self);
                            // Reported before the reply is examined, so a failed reply counts as
                            // arrived too.
                            reports->syncReplyArrived(generation);
                            reports->ResSwitchServerDataCallBack(&reply);
                        },
                        engine::HttpMethod::GET);
}

void OmbraReportingInterface::ResSwitchServerDataCallBack(const engine::HttpResponse* reply) {
    --m_MsgSending;
    rapidjson::Document doc;
    if (!parseReply(reply, "ResSwitchServerDataCallBack", doc)) return;
    PlayerData* profile = PlayerData::getInstance();
    // The name must be present, as rapidjson does not allow indexing an absent member; the callers
    // test HasMember first. A value that is not a boolean counts as false.
    auto isTrue = [&doc](const char* name) { return doc[name].IsBool() && doc[name].GetBool(); };
    // Unlike the other switches, this one is turned off when its member is absent; the others then
    // keep their state. ResSwitchRedeemcodeCallBack sets the same switch, so the later reply of
    // the two decides.
    profile->setRedeemcodeSwitch(doc.HasMember("Redeemcode") && isTrue("Redeemcode"));
    if (doc.HasMember("Interstitial")) profile->setInterstitialSwitch(isTrue("Interstitial"));
    if (doc.HasMember("LPVideo")) profile->setLPVideoSwitch(isTrue("LPVideo"));
    if (doc.HasMember("collect") && doc["collect"].IsObject()) {
        const rapidjson::Value& collect = doc["collect"];
        static const char* kTexts[] = {"Activitiesid", "shardiconname", "shardicon",     "seticonname",
                                       "seticon",      "gameiconname",  "gameicon",      "Activitiestext",
                                       "ActivitiesIntroduction"};
        // The whole record is checked before the activity is touched, so a faulty one cannot leave
        // it half filled. A "costume" that is not an array still passes and merely brings no sets;
        // if it is an array, an element needs both members, whatever their types.
        bool complete = collect.HasMember("costume") && collect.HasMember("coin") && collect["coin"].IsNumber() &&
                        collect.HasMember("gold") && collect["gold"].IsNumber();
        for (const char* name : kTexts) complete = complete && collect.HasMember(name) && collect[name].IsString();
        if (complete && collect["costume"].IsArray())
            for (const auto& set : collect["costume"].GetArray())
                complete = complete && set.IsObject() && set.HasMember("settype") && set.HasMember("setid");
        // A record lacking a member ends the reply here.
        if (!complete) return;
        OmbraActivityData* activity = profile->getActivityData();
        if (activity) {
            auto str = [&collect](const char* name) { return std::string(collect[name].GetString()); };
            activity->mActivityId = str("Activitiesid");
            engine::log("ResSwitchServerDataCallBack Activitiesid=%s", activity->mActivityId.c_str());
            // The count is not part of the check above: without a usable one the target is 0.
            activity->mTargetCount = intOf(collect, "count").value_or(0);
            engine::log("ResSwitchServerDataCallBack count=%d", activity->mTargetCount);
            activity->mShardIconName = str("shardiconname");
            // The activity id goes in front of the name, so equal picture names of two activities
            // do not collide: id "12" and "shard.png" give "12shard.png".
            activity->mShardIconFile = activity->mActivityId + activity->mShardIconName;
            activity->mSetIconName = str("seticonname");
            activity->mSetIconFile = activity->mActivityId + activity->mSetIconName;
            activity->mGameIconName = str("gameiconname");
            activity->mGameIconFile = activity->mActivityId + activity->mGameIconName;
            engine::log("ResSwitchServerDataCallBack shardiconname=%s", activity->mShardIconFile.c_str());
            engine::log("ResSwitchServerDataCallBack seticonname=%s", activity->mSetIconFile.c_str());
            engine::log("ResSwitchServerDataCallBack gameiconname=%s", activity->mGameIconFile.c_str());
            for (const char* address : {"shardicon", "seticon", "gameicon"})
                engine::log("ResSwitchServerDataCallBack %s=%s", address, collect[address].GetString());
            // Here the types matter: a pair whose two members are not both integers is passed over
            // without ending the reply.
            if (collect["costume"].IsArray())
                for (const auto& set : collect["costume"].GetArray())
                    if (set["settype"].IsInt() && set["setid"].IsInt())
                        activity->setcostumemap(set["settype"].GetInt(), set["setid"].GetInt());
            // Numbers serve as flags: 0 means no reward, and any other number means there is one.
            activity->mCoinReward = collect["coin"].GetDouble() != 0;
            activity->mGoldReward = collect["gold"].GetDouble() != 0;
            activity->mActivityText = str("Activitiestext");
            activity->mActivityIntroduction = str("ActivitiesIntroduction");
            engine::log("ResSwitchServerDataCallBack Activitiestext=%s", activity->mActivityText.c_str());
            engine::log("ResSwitchServerDataCallBack ActivitiesIntroduction=%s",
                        activity->mActivityIntroduction.c_str());
            // Set last, so whoever sees the flag finds the fields above already filled.
            activity->mActivityPresent = true;
        }
    }
    // Comes after the activity, so an incomplete record returns before this and leaves the switch
    // unchanged, while the switches read at the top have already been applied.
    if (doc.HasMember("smhy")) profile->setSmhySwitch(isTrue("smhy"));
}

// --- redeem open check ------------------------------------------------------------------

void OmbraReportingInterface::sendSwitchRedeemcode(const std::string& channelId) {
    // This request takes no part in m_MsgSending: neither the send nor ResSwitchRedeemcodeCallBack
    // touches the count. Adding it in one place only would unbalance it.
    keep(mRedeemSwitchRequests, channelId);
    PublisherSettings& settings = PublisherSettings::get();
    const std::string base = settings.value(OmbraJniCall::iscurrentDeviceAreaIsSetForChina()
                                                ? PublisherSettings::REDEEM_CHINA
                                                : PublisherSettings::REDEEM_GLOBAL);
    const std::string url = base.empty() ? std::string()
                                         : base + "newCdkey/is_open_cdkey.php?ombra_key=" +
                                               settings.value(PublisherSettings::REDEEM_QUERY_KEY) +
                                               "&channelid=" + channelId +
                                               "&ver=" + OmbraJniCall::GetInstance()->getappversion();
    // Masked because the query holds the service's key.
    engine::log("url = %s", publisherform::masked(url).c_str());
    OmbraHTTPHelp::post(url, "sendSwitchRedeemcode", "", this,
                        [](engine::Ref* self, const engine::HttpResponse& reply) {
                            static_cast<OmbraReportingInterface*>(self)->ResSwitchRedeemcodeCallBack(&reply);
                        },
                        engine::HttpMethod::GET);
}

void OmbraReportingInterface::ResSwitchRedeemcodeCallBack(const engine::HttpResponse* reply) {
    rapidjson::Document doc;
    if (!parseReply(reply, "ResSwitchRedeemcodeCallBack兑换", doc)) return;
    if (auto error = intOf(doc, "errno")) engine::log("response errno====%d", *error);
    if (doc.HasMember("errmsg") && doc["errmsg"].IsString()) engine::log("response errno====%s", doc["errmsg"].GetString());
    // Only "isOpen" decides; the error number and message above are just logged. Without a usable
    // "isOpen" the switch keeps its state.
    if (auto open = intOf(doc, "isOpen")) PlayerData::getInstance()->setRedeemcodeSwitch(*open != 0);
}

// --- activity pictures -------------------------------------------------------------------

bool OmbraReportingInterface::isPlainFileName(const std::string& name) {
    // The two dot names are refused by themselves because they consist of allowed characters yet
    // name folders. A name such as "a..b" passes: with slash and backslash excluded below, it
    // cannot lead out of the folder.
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    // Read as unsigned char and compared with explicit ranges, so the result does not depend on
    // the locale, and bytes above 127 are refused.
    for (unsigned char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-'))
            return false;
    return true;
}

void OmbraReportingInterface::OperationdownloadPicture(const std::string& fileName, const std::string& address) {
    if (!isPlainFileName(fileName)) {
        engine::log("OperationdownloadPicture: the picture name from the server is refused (not a plain file name)");
        return;
    }
    OmbraActivityData* activity = PlayerData::getInstance()->getActivityData();
    // A picture already on disk is not fetched again, so new content under the same name would not
    // be picked up; the activity is marked ready at once.
    if (engine::FileUtils::getInstance()->isFileExist(m_OperationfileName + fileName)) {
        engine::log("OperationdownloadPicture= FileExist==%s", fileName.c_str());
        if (activity) activity->mPictureReady = true;
        return;
    }
    engine::log("OperationdownloadPicture===%s", fileName.c_str());
    // The file name travels as the request's tag, and onOperationDownloadComplete takes the name
    // to write from there. No target or callback is passed.
    OmbraHTTPHelp::post(address, fileName, "", nullptr, nullptr, engine::HttpMethod::GET);
}

void OmbraReportingInterface::onOperationDownloadComplete(const engine::HttpResponse* reply) {
    if (!reply) return;
    // Stricter than transportSucceeded: success and status 200 are both needed, as the body is
    // written to disk unparsed.
    if (!reply->succeed || reply->responseCode != 200) {
        engine::log("response _code failed");
        engine::log("error _code: %d", static_cast<int>(reply->responseCode));
        engine::log("error %s", reply->errorBuffer.c_str());
        return;
    }
    // The tag is a name the server chose: only a plain file name in the
    // writable folder is written.
    if (!isPlainFileName(reply->tag)) {
        engine::log("onOperationDownloadComplete: the picture name from the server is refused");
        return;
    }
    // Joined without a separator, so the folder text must end in one. The constructor fills it
    // from getWritablePath.
    const std::string path = m_OperationfileName + reply->tag;
    // Replaced whole: a run that ends in the middle leaves the old picture
    // or the new one, never a torn file that the event screens would show.
    if (!engine::FileUtils::writeFileAtomically(path, reply->body)) {
        engine::log("onOperationDownloadComplete: %s could not be written", reply->tag.c_str());
        return;
    }
    engine::log("onOperationDownloadComplete===%s", reply->tag.c_str());
    // Reached only after the write succeeded, so the flag is not set for a picture that is missing
    // on disk.
    if (OmbraActivityData* activity = PlayerData::getInstance()->getActivityData()) activity->mPictureReady = true;
}
