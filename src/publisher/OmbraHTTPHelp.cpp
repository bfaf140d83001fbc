/*
 * Chooses the game-server address, signs the common form and routes replies back to whoever asked.
 * sendHttpClient stores target and callback under a fresh tag and names the helper itself as
 * receiver; responseCallback then finds them by the reply's tag. The other senders pass the raw
 * reply, failed or not, straight to the receiver's callback. Both ways go through post, which
 * holds the receiver until the reply and drops the reply if nobody else still holds it.
 */
#include "publisher/OmbraHTTPHelp.h"

#include "engine/Log.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/PublisherForm.h"
#include "publisher/PublisherHooks.h"
#include "publisher/PublisherSettings.h"
#include "wardrobe/PlayerData.h"

namespace {

OmbraHTTPHelp* gInstance = nullptr;

// One reference is the router's own, so a count of 1 means everyone else has let go. A null object
// gives false; the callers test for it separately.
bool onlyRouterHolds(engine::Ref* object) { return object && object->getReferenceCount() <= 1; }

}  // namespace

PublisherHooks& publisherHooks() {
    static PublisherHooks hooks;
    return hooks;
}

OmbraHTTPHelp* OmbraHTTPHelp::GetInstance() {
    if (!gInstance) gInstance = new OmbraHTTPHelp();
    return gInstance;
}

void OmbraHTTPHelp::destroyInstance() {
    if (!gInstance) return;
    OmbraHTTPHelp* helper = gInstance;
    // Cleared first, so that a GetInstance call made while the maps empty cannot return the helper
    // being dropped. Requests in flight may still hold it; with the maps empty, their replies find
    // no target.
    gInstance = nullptr;
    helper->mTargets.clear();
    helper->mCallbacks.clear();
    helper->release();
}

std::string serverBaseUrlWithoutCheck(const std::string& path) {
    PublisherSettings& settings = PublisherSettings::get();
    std::string base = settings.value(PublisherSettings::GAME_SERVER_DEFAULT);
    if (PlayerData::isTest) base = settings.value(PublisherSettings::GAME_SERVER_TEST);
    // Tested last, so outside the China area the global address wins even when isTest is set.
    if (!OmbraJniCall::iscurrentDeviceAreaIsSetForChina()) base = settings.value(PublisherSettings::GAME_SERVER_GLOBAL);
    if (base.empty()) {
        engine::log("getServerBaseUrl: no game-server address is set; %s is not reached", path.c_str());
        return std::string();
    }
    // No slash is added: for a path such as "api/isBind.php" the address must end in one.
    return base + path;
}

std::string getServerBaseUrl(const std::string& path) {
    const std::string url = serverBaseUrlWithoutCheck(path);
    // The path is compared as written, so only this exact spelling sends 1. Callers that must not
    // start the check use serverBaseUrlWithoutCheck.
    OmbraReportingInterface::GetInstance()->sendCheckIsSamePhone(path == "api/getPlayerLoginInfo.php" ? 1 : 0);
    return url;
}

void OmbraHTTPHelp::post(const std::string& url, const std::string& tag, const std::string& body,
                         engine::Ref* receiver, ReplyCallback callback, engine::HttpMethod method) {
    engine::HttpRequest request;
    request.url = url;
    request.method = method;
    request.tag = tag;
    request.body = body;
    engine::RefPtr<engine::Ref> held(receiver);
    request.callback = [held, callback = std::move(callback), tag](const engine::HttpResponse& reply) {
        if (!held || !callback) {
            engine::log("%s: a reply without a receiver is dropped", tag.c_str());
            return;
        }
        if (onlyRouterHolds(held.get())) {
            engine::log("%s: the receiver is gone; its reply is dropped", tag.c_str());
            return;
        }
        callback(held.get(), reply);
    };
    engine::HttpClient::getInstance()->send(std::move(request));
}

std::string OmbraHTTPHelp::signedCommonBody(const std::string* uploaddata) const {
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    std::vector<FormField> fields = reports->commonFields();
    // Null leaves "uploaddata" out, while empty text still adds the field with no value.
    if (uploaddata) fields = publisherform::merge(fields, {{"uploaddata", *uploaddata}});
    return publisherform::sign(fields, PublisherSettings::get().value(PublisherSettings::SIGNING_KEY)).body;
}

void OmbraHTTPHelp::sendHttpClient(const std::string& url, const std::string* uploaddata, engine::Ref* target,
                                   TaggedCallback callback, std::function<void(const engine::HttpResponse&)> observer) {
    // Paired with the decrement at the start of responseCallback.
    ++OmbraReportingInterface::m_MsgSending;
    const std::string empty;
    const std::string tag = "tag_" + std::to_string(mTagCounter);
    // Stored before post, so the entries are there however soon the reply comes. With mTagCounter
    // at 7 the tag is "tag_7" and the next one "tag_8".
    mCallbacks[tag] = std::move(callback);
    mTargets[tag] = target;
    ++mTagCounter;
    const std::string body = signedCommonBody(uploaddata ? uploaddata : &empty);
    engine::log("sendHttpClient===%s", publisherform::masked(body).c_str());
    post(url, tag, body, this, [observer = std::move(observer)](engine::Ref* self, const engine::HttpResponse& reply) {
        // Runs ahead of the routing, so it sees failed replies too.
        if (observer) observer(reply);
        static_cast<OmbraHTTPHelp*>(self)->responseCallback(reply);
    });
}

void OmbraHTTPHelp::sendHttpClient(const std::string& url, engine::Ref* target, TaggedCallback callback) {
    const std::string tag = "tag_" + std::to_string(mTagCounter);
    mCallbacks[tag] = std::move(callback);
    mTargets[tag] = target;
    ++mTagCounter;
    const std::string body = signedCommonBody(nullptr);
    engine::log("sendHttpClient===%s", publisherform::masked(body).c_str());
    // Not counted as a message in flight, so its reply does not lower the count either.
    post(url, tag, body, this, [](engine::Ref* self, const engine::HttpResponse& reply) {
        // responseCallback lowers the count whatever the outcome; raising it just before takes 2
        // to 3 and back to 2.
        ++OmbraReportingInterface::m_MsgSending;
        static_cast<OmbraHTTPHelp*>(self)->responseCallback(reply);
    });
}

void OmbraHTTPHelp::responseCallback(const engine::HttpResponse& reply) {
    --OmbraReportingInterface::m_MsgSending;
    auto target = mTargets.find(reply.tag);
    auto callback = mCallbacks.find(reply.tag);
    // Taken before the erase so that the target outlives its entry; the erase comes before the
    // transport test so that a failed request leaves no entry behind.
    engine::RefPtr<engine::Ref> held = target == mTargets.end() ? nullptr : target->second;
    TaggedCallback call = callback == mCallbacks.end() ? nullptr : callback->second;
    if (target != mTargets.end()) mTargets.erase(target);
    if (callback != mCallbacks.end()) mCallbacks.erase(callback);
    if (!OmbraReportingInterface::transportSucceeded(&reply)) {
        // The target's callback is not run for a failed transfer; only the error is shown.
        OmbraReportingInterface::ShowNetError(16, true, nullptr);
        return;
    }
    engine::log("responseCallback===%s", publisherform::masked(reply.body).c_str());
    if (!held || !call) return;
    if (onlyRouterHolds(held.get())) {
        engine::log("responseCallback: the target of %s is gone; its reply is dropped", reply.tag.c_str());
        return;
    }
    call(held.get(), reply.body);
}

// Not counted in m_MsgSending. The tag is the same for each request, so it cannot tell two replies
// apart, and the receiver has to check the transport itself.
void OmbraHTTPHelp::sendHttpClientResponse(const std::string& url, engine::Ref* receiver, ReplyCallback callback) {
    const std::string body = signedCommonBody(nullptr);
    engine::log("sendHttpClientResponse===%s", publisherform::masked(body).c_str());
    post(url, "httpPost", body, receiver, std::move(callback));
}

void OmbraHTTPHelp::sendHttpClientResponse(const std::string& url, const std::string* uploaddata,
                                           engine::Ref* receiver, ReplyCallback callback) {
    const std::string empty;
    const std::string body = signedCommonBody(uploaddata ? uploaddata : &empty);
    engine::log("sendHttpClientResponse===%s", publisherform::masked(body).c_str());
    post(url, "httpPost", body, receiver, std::move(callback));
}

// Sends the body as given; signing it is up to the caller.
void OmbraHTTPHelp::sendHttpClientForParameter(const std::string& url, const std::string& body,
                                               engine::Ref* receiver, ReplyCallback callback) {
    post(url, "tag", body, receiver, std::move(callback));
}
