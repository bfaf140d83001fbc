// Sends signed game-server requests through the engine's HTTP client and
// hands each reply to the object that asked for it.
//
// Tagged sends (sendHttpClient) carry the tag "tag_" and a counter; while a
// reply is outstanding, two maps hold its tag's target and callback, so
// replies are matched by tag, never by order. The other sends give the reply
// straight to their receiver.
//
// Targets and receivers are engine objects. The router holds a reference on
// each from the send until its reply; when the reply comes and nobody but
// the router holds the object any more (its owner let it go: a closed
// screen, a dropped dialog), the reply is logged and dropped, and the object
// is released without being called. A transport failure removes the tag's
// entries as well, so nothing is held for a reply that will never come.
//
// Every reply arrives on the main thread in a later frame, never inside a
// send.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/HttpClient.h"
#include "engine/Ref.h"

class OmbraHTTPHelp : public engine::Ref {
public:
    // The tagged reply: the target and the reply body (alive during the call).
    using TaggedCallback = std::function<void(engine::Ref* target, const std::string& body)>;
    // A direct reply (the HTTP client's reply; never null here).
    using ReplyCallback = std::function<void(engine::Ref* receiver, const engine::HttpResponse& reply)>;

    static OmbraHTTPHelp* GetInstance();
    // Test support: forgets the tags (the engine's client keeps its requests).
    static void destroyInstance();

    // Common parameters plus "uploaddata" (null: the empty text), signed,
    // tag "tag_N". A null target or callback: the reply is logged and dropped.
    // `observer`, when given, sees every reply (failures too) before it is
    // routed.
    void sendHttpClient(const std::string& url, const std::string* uploaddata, engine::Ref* target,
                        TaggedCallback callback, std::function<void(const engine::HttpResponse&)> observer = nullptr);
    // Common parameters only; does not count as a message in flight.
    void sendHttpClient(const std::string& url, engine::Ref* target, TaggedCallback callback);
    // Common parameters only, signed, tag "httpPost", to the receiver.
    void sendHttpClientResponse(const std::string& url, engine::Ref* receiver, ReplyCallback callback);
    void sendHttpClientResponse(const std::string& url, const std::string* uploaddata, engine::Ref* receiver,
                                ReplyCallback callback);
    // The caller's body unchanged (the caller signs it), tag "tag".
    void sendHttpClientForParameter(const std::string& url, const std::string& body, engine::Ref* receiver,
                                    ReplyCallback callback);

    // The tagged reply's delivery.
    void responseCallback(const engine::HttpResponse& reply);

    int getTagCounter() const { return mTagCounter; }
    size_t pendingTags() const { return mTargets.size(); }

    // Posts `body` to `url` with `tag`; the reply goes to `receiver`'s
    // callback unless only the router still holds the receiver. The shared
    // sending path of the publisher's requests.
    static void post(const std::string& url, const std::string& tag, const std::string& body, engine::Ref* receiver,
                     ReplyCallback callback, engine::HttpMethod method = engine::HttpMethod::POST);

private:
    OmbraHTTPHelp() = default;
    std::string signedCommonBody(const std::string* uploaddata) const;

    int mTagCounter = 0;
    std::map<std::string, TaggedCallback> mCallbacks;
    std::map<std::string, engine::RefPtr<engine::Ref>> mTargets;
};

// The full address of a game-server path: the default base URL, the test
// server's while the profile's test flag is set, the global server's when
// the device area is outside China (which wins); the path appended as it
// is. Every call is accompanied by a same-device check (islogin 1 for
// exactly "api/getPlayerLoginInfo.php"). Empty when no base URL is set.
std::string getServerBaseUrl(const std::string& path);
// The same address without the same-device check.
std::string serverBaseUrlWithoutCheck(const std::string& path);
