/*
 * Builds the field lists of the account requests, posts them as signed forms and turns the replies
 * into an AccountReply. A field list starts from the common fields and goes to post, which signs
 * and sends it and later passes the raw reply to the callback, where read can take it. read fills
 * its result from the outside in, so a caller tests transportFailed, isObject and dataIsObject
 * before using the members.
 */
#include "publisher/OmbraAccountRequests.h"

#include <rapidjson/document.h>

#include "engine/Log.h"
#include "publisher/OmbraHTTPHelp.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/PublisherJson.h"
#include "publisher/PublisherSettings.h"
#include "wardrobe/PlayerData.h"

namespace accountrequests {

namespace {

// Asked for again on each call, so a list carries the values current when it is built.
std::vector<FormField> common() { return OmbraReportingInterface::GetInstance()->commonFields(); }

std::string loginType() { return std::to_string(PlayerData::getInstance()->getOnlineAccountType()); }

}  // namespace

std::vector<FormField> loginInfoFields() { return publisherform::merge(common(), {{"imei", OmbraJniCall::Getidfa_ime()}}); }

std::vector<FormField> accountFields() { return publisherform::merge(common(), {{"playersource", loginType()}}); }

std::vector<FormField> uploadFields(const PlayerInfo& info) {
    // In the avatar entry the first flag percent-encodes the value in the body and the second,
    // false, keeps it out of the sign text; the nickname is encoded but stays signed.
    return publisherform::merge(common(), {
                                              {"headicon", info.headicon, true, false},
                                              {"isChangeNickname", std::to_string(info.isChangeNickname)},
                                              {"nickname", info.nickname, true},
                                              {"playersource", std::to_string(info.playersource)},
                                              {"sex", std::to_string(info.sex)},
                                          });
}

std::vector<FormField> nicknameFields(const std::string& nickname) {
    return publisherform::merge(common(), {{"nickname", nickname, true}});
}

const char* loginEventText(int loginType) {
    switch (loginType) {
        case OmbraJniCall::LOGIN_TYPE_FACEBOOK: return "选择Facebook登陆";
        case OmbraJniCall::LOGIN_TYPE_WECHAT: return "选择微信登陆";
        case OmbraJniCall::LOGIN_TYPE_QQ: return "选择QQ登陆";
        case OmbraJniCall::LOGIN_TYPE_GUEST: return "选择游客登陆";
        default: return "";
    }
}

void post(const std::string& path, const std::string& tag, const std::vector<FormField>& fields,
          engine::Ref* receiver, ReplyCallback callback) {
    const SignedForm form =
        publisherform::sign(fields, PublisherSettings::get().value(PublisherSettings::SIGNING_KEY));
    engine::HttpRequest request;
    // Building the address also calls the same-phone check, with 1 for the login-info path and 0
    // for others.
    request.url = getServerBaseUrl(path);
    request.method = engine::HttpMethod::POST;
    request.tag = tag;
    request.body = form.body;
    engine::log("%s===%s", tag.c_str(), publisherform::masked(form.body).c_str());
    engine::RefPtr<engine::Ref> held(receiver);
    request.callback = [held, callback = std::move(callback)](const engine::HttpResponse& reply) {
        // The reference count is not tested here, unlike in OmbraHTTPHelp::post, so the callback
        // may run on a receiver that only this request keeps alive. A null receiver drops the
        // reply.
        if (held && callback) callback(held.get(), reply);
    };
    engine::HttpClient::getInstance()->send(std::move(request));
}

AccountReply read(const engine::HttpResponse& reply, const char* handler) {
    AccountReply out;
    if (!OmbraReportingInterface::transportSucceeded(&reply)) {
        out.transportFailed = true;
        return out;
    }
    engine::log("%s===%s", handler, publisherform::masked(reply.body).c_str());
    rapidjson::Document doc;
    doc.Parse(reply.body.c_str(), reply.body.size());
    if (doc.HasParseError()) {
        ENGINE_ASSERT(false, "Parsing to document failed");
        return out;
    }
    if (!doc.IsObject()) return out;
    out.isObject = true;
    out.code = publisherjson::intOf(doc, "code").value_or(0);
    out.hasData = doc.HasMember("data");
    // A reply {"code":1000} ends here with code 1000 and hasData false; a "data" that is an array
    // sets hasData but not dataIsObject.
    if (!out.hasData || !doc["data"].IsObject()) return out;
    out.dataIsObject = true;
    const rapidjson::Value& data = doc["data"];
    out.lastLoginImei = publisherjson::textOf(data, "lastLoginImei");
    // A member of another kind still counts as present: "isBind":1 gives false, and only a missing
    // member leaves it unset.
    if (data.HasMember("isBind")) out.isBind = data["isBind"].IsBool() && data["isBind"].GetBool();
    out.nickname = publisherjson::textOf(data, "nickname");
    out.sex = publisherjson::intOf(data, "sex");
    out.headIcon = publisherjson::textOf(data, "headIcon");
    return out;
}

}  // namespace accountrequests
