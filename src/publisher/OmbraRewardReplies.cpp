/*
 * Turns reply bodies of the game server into plain structs and sends the signed requests that
 * fetch them. The overloads taking an HttpResponse check the transport first and then hand the
 * body to the overload taking a string, which parses it with rapidjson. Parsing stops at the first
 * level that does not fit and returns what was gathered so far, so callers look at the flags
 * before the values. No state is kept between calls.
 */
#include "publisher/OmbraRewardReplies.h"

#include <rapidjson/document.h>

#include "engine/Log.h"
#include "publisher/OmbraHTTPHelp.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/PublisherForm.h"
#include "publisher/PublisherJson.h"
#include "publisher/PublisherSettings.h"

using publisherjson::intOf;
using publisherjson::textOf;

namespace rewardreplies {

namespace {
// Shared gate of both HttpResponse overloads: reply->body is read after this returned true, so a
// failed transfer never reaches the parser.
bool transportOk(const engine::HttpResponse* reply, const char* handler) {
    if (OmbraReportingInterface::transportSucceeded(reply)) return true;
    engine::log("%s: the request failed", handler);
    return false;
}
}  // namespace

// The flags are set from the outside in: isObject, hasData, dataIsObject. A body such as
// {"code":1000,"data":[]} ends with the first two set and the optional members empty, while ok()
// is already true.
RewardReply read(const std::string& body) {
    RewardReply out;
    rapidjson::Document doc;
    doc.Parse(body.c_str(), body.size());
    if (doc.HasParseError()) {
        engine::log("rewardreplies: Parsing to document failed");
        return out;
    }
    if (!doc.IsObject()) return out;
    out.isObject = true;
    // The fallback 0 differs from the 1000 that ok() asks for, so a reply without a usable code
    // does not count as a success.
    out.code = intOf(doc, "code").value_or(0);
    // Asked before doc["data"], because rapidjson's operator[] must not be used for a member that
    // is absent.
    if (!doc.HasMember("data")) return out;
    out.hasData = true;
    const rapidjson::Value& data = doc["data"];
    if (!data.IsObject()) return out;
    out.dataIsObject = true;
    out.signFlag = intOf(data, "signFlag");
    out.count = intOf(data, "count");
    out.total = intOf(data, "total");
    out.isLookedVideo = intOf(data, "isLookedVideo");
    out.date3 = intOf(data, "date3");
    out.date7 = intOf(data, "date7");
    out.date28 = intOf(data, "date28");
    out.isGetFreeSuit = intOf(data, "isGetFreeSuit");
    out.updateInfo = intOf(data, "updateInfo");
    out.isHuiGuiGift = intOf(data, "isHuiGuiGift");
    return out;
}

RewardReply read(const engine::HttpResponse* reply, const char* handler) {
    if (!transportOk(reply, handler)) {
        RewardReply failed;
        failed.transportFailed = true;
        return failed;
    }
    return read(reply->body);
}

FriendListReply readFriendList(const std::string& body) {
    FriendListReply out;
    rapidjson::Document doc;
    doc.Parse(body.c_str(), body.size());
    if (doc.HasParseError()) {
        engine::log("readFriendList: Parsing to document failed");
        return out;
    }
    if (!doc.IsObject() || !doc.HasMember("data") || !doc["data"].IsArray()) return out;
    const rapidjson::Value& list = doc["data"];
    out.hasList = true;
    out.entries = static_cast<int>(list.Size());
    // entries holds the full length, top at most three heads: a list of 5 gives entries 5 and
    // three heads, a list of 2 gives two.
    for (rapidjson::SizeType i = 0; i < list.Size() && i < 3; ++i) {
        FriendHead head;
        const auto icon = textOf(list[i], "headIcon");
        const auto sex = intOf(list[i], "sex");
        if (icon && sex) {
            head.complete = true;
            head.headIcon = *icon;
            head.sex = *sex;
        }
        // An incomplete head is pushed too, so top[i] keeps matching entry i of the list.
        out.top.push_back(head);
    }
    return out;
}

FriendListReply readFriendList(const engine::HttpResponse* reply, const char* handler) {
    if (!transportOk(reply, handler)) {
        FriendListReply failed;
        failed.transportFailed = true;
        return failed;
    }
    return readFriendList(reply->body);
}

bool isUsableSignText(const std::string& body) {
    // An empty text is a parse error to rapidjson; leaving here spares the log line that read()
    // would write for it.
    if (body.empty()) return false;
    const RewardReply r = read(body);
    // Neither the code nor the kind of "data" is looked at, so a "data" that is null or an array
    // passes as well.
    return r.isObject && r.hasData;
}

void postCommon(const std::string& path, const std::string& tag, engine::Ref* receiver,
                std::function<void(engine::Ref*, const engine::HttpResponse&)> callback) {
    const std::string url = getServerBaseUrl(path);
    // No sign order is passed, so the fields marked for signing are signed in the order in which
    // commonFields() lists them.
    const SignedForm form = publisherform::sign(OmbraReportingInterface::GetInstance()->commonFields(),
                                                PublisherSettings::get().value(PublisherSettings::SIGNING_KEY));
    OmbraHTTPHelp::post(url, tag, form.body, receiver, std::move(callback));
}

}  // namespace rewardreplies
