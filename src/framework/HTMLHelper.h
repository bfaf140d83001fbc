// Web pages loaded by the host.
//
// getHtmlPage hands the address, a request id (1 upwards per process) and a
// timeout to the host's "getHtmlPage"; the host answers later through the
// page entry points (htmlPageReceived / failedToGetHtmlPage), which only
// store the answer. The per-frame update then delivers each answered request
// once, in the order the requests were made: its callback gets (received,
// id). A request answered both ways counts as received. The record stays
// after delivery, so getContent still answers inside and after the callback,
// until deleteRequest or stopLoadingAllData frees it.
//
// A host that has no page loading (the desktop host answers the call
// absent) fails the request at once: the callback hears "not received" on
// the next frame instead of never.
//
// The singleton is an engine node on the one scene with a per-frame update
// and also a host bridge (class "com/quillmoor/common/Common", never
// acquired, so only the two text-encoding calls go through it, and they
// answer the text unchanged).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "framework/BaseClassAndroid.h"

struct PendingRequest {
    int32_t id = 0;
    std::string url;
    std::string content;
    bool received = false;
    bool active = true;
    bool failed = false;
    std::function<void(bool ok, int id)> callback;
};

class HTMLHelper : public engine::Node, public BaseClassAndroid {
public:
    using Callback = std::function<void(bool ok, int id)>;

    static HTMLHelper* getInstance();
    static bool hasInstance();
    // Test support: drops the instance and its requests.
    static void destroyInstanceForTests();

    // The new request's id.
    int getHtmlPage(const std::string& url, Callback callback, float timeout);
    // The stored page text; empty for an unknown id.
    std::string getContent(int id) const;
    void deleteRequest(int id);
    // Nothing will be delivered for the request: its flags and content are
    // cleared (a later answer is stored but not delivered).
    void stopLoadingData(int id);
    void stopLoadingAllData();
    // Sends the text to the host's page ("postUserDataToHtmlPage").
    static void postUserDataToHtmlPage(const std::string& data);
    // Through the bridge's class ("htmlEncode" / "htmlDecode"); the text
    // unchanged when the host cannot.
    std::string utf8Encode(const std::string& text);
    std::string utf8Decode(const std::string& text);

    static void staticPause();
    static void staticResume();

    // The host's answers (from the entry points).
    void dataReceived(const std::string& content, int id);
    void dataReceivedWithNoData(int id);
    void failedToReceiveData(int id);

    size_t requestCount() const { return mRequests.size(); }
    void update(float dt) override;

private:
    HTMLHelper();
    PendingRequest* find(int id);
    const PendingRequest* find(int id) const;

    int32_t mLastId = 0;
    std::vector<std::unique_ptr<PendingRequest>> mRequests;
};
