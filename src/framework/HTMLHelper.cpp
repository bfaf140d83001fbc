/*
 * Tracks page loads as records that getHtmlPage adds, the answer methods flag by id, and update
 * turns into callbacks. A record is due when it is active and either received or failed; clearing
 * active is what limits delivery to once. Records are looked up by id at each step, because a
 * callback or a caller may have erased them in the meantime.
 */
#include "framework/HTMLHelper.h"

#include <algorithm>

#include "engine/Log.h"
#include "framework/SceneHelperNode.h"

namespace {
HTMLHelper* gHtmlHelper = nullptr;
// Log lines carry at most this much of a page: its text comes from outside.
constexpr size_t kLoggedContent = 200;
}  // namespace

HTMLHelper::HTMLHelper() { initAndroidClass(COMMON_CLASS); }

HTMLHelper* HTMLHelper::getInstance() {
    // The reference of `new` is the singleton's own.
    if (!gHtmlHelper) gHtmlHelper = new HTMLHelper();
    // Runs on every access, also for an instance that already exists.
    scenehelper::attach(gHtmlHelper);
    return gHtmlHelper;
}

bool HTMLHelper::hasInstance() { return gHtmlHelper != nullptr; }

void HTMLHelper::destroyInstanceForTests() {
    scenehelper::destroy(gHtmlHelper);
    // With the pointer cleared, the next getInstance builds a new object whose ids start at 1
    // again.
    gHtmlHelper = nullptr;
}

int HTMLHelper::getHtmlPage(const std::string& url, Callback callback, float timeout) {
    ++mLastId;
    auto request = std::make_unique<PendingRequest>();
    request->id = mLastId;
    request->url = url;
    request->callback = std::move(callback);
    // Taken before the move empties `request`. The record lives on the heap, so this pointer
    // survives growth of the vector.
    PendingRequest* r = request.get();
    mRequests.push_back(std::move(request));
    if (!callCommonVoid("getHtmlPage", "(Ljava/lang/String;IF)V", {url, mLastId, timeout})) {
        engine::log("HTMLHelper: the host cannot load pages; request %d fails", r->id);
        // Only the flag is set, so the caller has the returned id before its callback hears of the
        // failure.
        r->failed = true;
    }
    return r->id;
}

PendingRequest* HTMLHelper::find(int id) {
    for (auto& r : mRequests)
        if (r->id == id) return r.get();
    return nullptr;
}

const PendingRequest* HTMLHelper::find(int id) const { return const_cast<HTMLHelper*>(this)->find(id); }

std::string HTMLHelper::getContent(int id) const {
    const PendingRequest* r = find(id);
    return r ? r->content : std::string();
}

void HTMLHelper::deleteRequest(int id) {
    // Keeps the remaining records in creation order, which the delivery order in update relies on.
    mRequests.erase(std::remove_if(mRequests.begin(), mRequests.end(),
                                   [id](const std::unique_ptr<PendingRequest>& r) { return r->id == id; }),
                    mRequests.end());
}

void HTMLHelper::stopLoadingData(int id) {
    PendingRequest* r = find(id);
    if (!r) return;
    r->received = false;
    // Nothing sets active again, so a stopped request cannot be restarted; the page needs a new
    // one.
    r->active = false;
    r->failed = false;
    r->content.clear();
}

void HTMLHelper::stopLoadingAllData() {
    engine::log("HTMLHelper::stopLoadingAllData 1");
    mRequests.clear();
    engine::log("HTMLHelper::stopLoadingAllData 2");
}

void HTMLHelper::postUserDataToHtmlPage(const std::string& data) {
    callCommonVoid("postUserDataToHtmlPage", "(Ljava/lang/String;)V", {data});
}

std::string HTMLHelper::utf8Encode(const std::string& text) {
    return callString("htmlEncode", "(Ljava/lang/String;)Ljava/lang/String;", {text}, text);
}

std::string HTMLHelper::utf8Decode(const std::string& text) {
    return callString("htmlDecode", "(Ljava/lang/String;)Ljava/lang/String;", {text}, text);
}

void HTMLHelper::staticPause() {
    // Does not create an instance just to pause it. The qualified name picks the bridge's pause,
    // as the class also derives from engine::Node.
    if (gHtmlHelper) gHtmlHelper->BaseClassAndroid::pause();
}

void HTMLHelper::staticResume() {
    if (gHtmlHelper) gHtmlHelper->BaseClassAndroid::resume();
}

void HTMLHelper::dataReceived(const std::string& content, int id) {
    PendingRequest* r = find(id);
    if (!r) {
        engine::log("HTMLHelper - response received without id!!! Data: %s",
                    content.substr(0, kLoggedContent).c_str());
        return;
    }
    // Content first, flag last.
    r->content = content;
    r->received = true;
}

void HTMLHelper::dataReceivedWithNoData(int id) {
    // Counts as success: the callback hears true, and the content stays as it was, normally empty.
    if (PendingRequest* r = find(id)) r->received = true;
}

void HTMLHelper::failedToReceiveData(int id) {
    if (PendingRequest* r = find(id)) r->failed = true;
}

void HTMLHelper::update(float) {
    // A callback may make or delete requests: walk by id, in creation order.
    std::vector<int> ids;
    ids.reserve(mRequests.size());
    for (const auto& r : mRequests) ids.push_back(r->id);
    // Requests made by a callback are not in this list and wait for the next update; deleted ones
    // are no longer found.
    for (int id : ids) {
        PendingRequest* r = find(id);
        if (!r || !r->active || !(r->received || r->failed)) continue;
        r->active = false;
        const bool received = r->received;
        // Copied, like the flag above, because the callback may delete its own request and with it
        // the stored function; `r` must not be used after the call.
        Callback callback = r->callback;
        if (callback) callback(received, id);
    }
}
