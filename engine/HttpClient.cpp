#include "engine/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <strings.h>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace engine {

namespace {

const char* methodName(HttpMethod method) {
    switch (method) {
        case HttpMethod::GET: return "GET";
        case HttpMethod::POST: return "POST";
        case HttpMethod::PUT: return "PUT";
        case HttpMethod::DELETE: return "DELETE";
    }
    return "GET";
}

bool hasLineBreakOrZero(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

// What the URL check found: the scheme, and the URL as it may be logged (no
// user name, password, query or fragment).
struct UrlInfo {
    bool parsed = false;
    std::string scheme;
    std::string loggable;
};

UrlInfo inspectUrl(const std::string& url) {
    UrlInfo info;
    if (url.empty() || url.find('\0') != std::string::npos) return info;
    CURLU* u = curl_url();
    if (!u) return info;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme) {
            info.parsed = true;
            info.scheme = scheme;
            std::transform(info.scheme.begin(), info.scheme.end(), info.scheme.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        }
        curl_free(scheme);
        for (CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS, CURLUPART_QUERY,
                               CURLUPART_FRAGMENT})
            curl_url_set(u, part, nullptr, 0);
        char* shown = nullptr;
        if (curl_url_get(u, CURLUPART_URL, &shown, 0) == CURLUE_OK && shown) info.loggable = shown;
        curl_free(shown);
    }
    curl_url_cleanup(u);
    return info;
}

}  // namespace

struct HttpClient::Transfer {
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string body;
    std::vector<std::string> headers;
    // Body bytes and header bytes received so far (headers of every reply,
    // redirects included); each is held to the limit on its own.
    size_t bodyBytes = 0;
    size_t headerBytes = 0;
    size_t limit = 0;
    bool tooLarge = false;
    uint64_t sentFrame = 0;
    std::string loggableUrl;
    char error[CURL_ERROR_SIZE] = {};

    bool take(size_t& counter, size_t bytes) {
        if (bytes > limit || counter > limit - bytes) {
            tooLarge = true;
            return false;
        }
        counter += bytes;
        return true;
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        if (!t->take(t->bodyBytes, bytes)) return 0;  // anything but `bytes` makes curl stop the transfer
        t->body.append(data, bytes);
        return bytes;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        if (!t->take(t->headerBytes, bytes)) return 0;
        std::string line(data, bytes);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.rfind("HTTP/", 0) == 0) {
            t->headers.clear();  // a new reply begins (redirect or interim reply)
        } else if (!line.empty()) {
            t->headers.push_back(std::move(line));
        }
        return bytes;
    }
};

HttpClient* HttpClient::getInstance() {
    static HttpClient* client = new HttpClient();
    return client;
}

HttpClient::HttpClient() {
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!curlReady) log("HttpClient: libcurl could not be initialised");
    char key[64];
    std::snprintf(key, sizeof key, "engine.http.poll.%p", static_cast<void*>(this));
    mTimerKey = key;
}

HttpClient::~HttpClient() {
    cancelAll();
    Director::getInstance()->getScheduler()->unschedule(mTimerKey, nullptr);
    if (mMulti) curl_multi_cleanup(static_cast<CURLM*>(mMulti));
}

void HttpClient::ensureTimer() {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (!scheduler->isScheduled(mTimerKey, nullptr))
        scheduler->schedule([this](float) { poll(); }, nullptr, 0.f, Scheduler::REPEAT_FOREVER, 0.f, false, mTimerKey);
}

void HttpClient::send(HttpRequest request) {
    uint64_t frame = Director::getInstance()->getTotalFrames();
    ensureTimer();
    startTransfer(request, frame);
}

void HttpClient::fail(HttpRequest& request, uint64_t frame, const std::string& why) {
    log("HttpClient: %s request refused: %s", methodName(request.method), why.c_str());
    Ready ready;
    ready.callback = std::move(request.callback);
    ready.response.tag = request.tag;
    ready.response.errorBuffer = why;
    ready.sentFrame = frame;
    mReady.push_back(std::move(ready));
}

void HttpClient::startTransfer(HttpRequest& request, uint64_t frame) {
    UrlInfo url = inspectUrl(request.url);
    if (!url.parsed) return fail(request, frame, "invalid URL");
    if (url.scheme != "http" && url.scheme != "https")
        return fail(request, frame, "unsupported URL scheme \"" + url.scheme + "\" (only http and https)");
    for (const std::string& h : request.headers)
        if (hasLineBreakOrZero(h)) return fail(request, frame, "header line with a line break or zero byte");

    if (!mMulti) mMulti = curl_multi_init();
    CURL* easy = mMulti ? curl_easy_init() : nullptr;
    if (!easy) return fail(request, frame, "libcurl could not create a transfer");

    auto transfer = std::make_unique<Transfer>();
    Transfer* t = transfer.get();
    t->request = std::move(request);
    t->easy = easy;
    t->limit = mMaxResponseBytes;
    t->sentFrame = frame;
    t->loggableUrl = url.loggable;

    bool hasExpect = false;
    for (const std::string& h : t->request.headers) {
        if (h.empty()) continue;
        if (strncasecmp(h.c_str(), "Expect:", 7) == 0) hasExpect = true;
        t->headerList = curl_slist_append(t->headerList, h.c_str());
    }
    // No "Expect: 100-continue" round trip before larger bodies.
    if (!hasExpect) t->headerList = curl_slist_append(t->headerList, "Expect:");

    // At most a day, so the conversion cannot overflow.
    double timeout = t->request.timeoutSeconds > 0.0 ? std::min(t->request.timeoutSeconds, 86400.0) : 30.0;
    long timeoutMs = std::max(1L, static_cast<long>(timeout * 1000.0));

    curl_easy_setopt(easy, CURLOPT_URL, t->request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, url.scheme == "https" ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!mCABundlePath.empty()) {
        // Only the given bundle is trusted.
        curl_easy_setopt(easy, CURLOPT_CAINFO, mCABundlePath.c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, static_cast<char*>(nullptr));
    }
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(mMaxResponseBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headerList);

    const std::string& body = t->request.body;
    switch (t->request.method) {
        case HttpMethod::GET:
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            break;
        case HttpMethod::POST:
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
            break;
        case HttpMethod::PUT:
        case HttpMethod::DELETE:
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, methodName(t->request.method));
            if (t->request.method == HttpMethod::PUT || !body.empty()) {
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
            }
            break;
    }

    if (curl_multi_add_handle(static_cast<CURLM*>(mMulti), easy) != CURLM_OK) {
        HttpRequest back = std::move(t->request);
        curl_slist_free_all(t->headerList);
        curl_easy_cleanup(easy);
        return fail(back, frame, "libcurl could not start the transfer");
    }
    mTransfers.push_back(std::move(transfer));
}

void HttpClient::removeTransfer(Transfer* transfer) {
    if (mMulti) curl_multi_remove_handle(static_cast<CURLM*>(mMulti), transfer->easy);
    curl_easy_cleanup(transfer->easy);
    curl_slist_free_all(transfer->headerList);
    mTransfers.erase(std::remove_if(mTransfers.begin(), mTransfers.end(),
                                    [transfer](const std::unique_ptr<Transfer>& p) { return p.get() == transfer; }),
                     mTransfers.end());
}

void HttpClient::collectFinished() {
    if (!mMulti || mTransfers.empty()) return;
    CURLM* multi = static_cast<CURLM*>(mMulti);
    int running = 0;
    CURLMcode mc = curl_multi_perform(multi, &running);
    if (mc != CURLM_OK) log("HttpClient: curl_multi_perform: %s", curl_multi_strerror(mc));

    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        CURLcode result = msg->data.result;
        Transfer* t = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (!t) continue;

        Ready ready;
        ready.sentFrame = t->sentFrame;
        ready.callback = std::move(t->request.callback);
        HttpResponse& r = ready.response;
        r.tag = t->request.tag;
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        r.responseCode = code;

        if (t->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            r.errorBuffer = "response larger than " + std::to_string(t->limit) + " bytes";
        } else if (result != CURLE_OK) {
            r.errorBuffer = t->error[0] ? t->error : curl_easy_strerror(result);
        } else {
            r.body = std::move(t->body);
            r.headers = std::move(t->headers);
            r.succeed = code >= 200 && code < 300;
            if (!r.succeed) r.errorBuffer = "HTTP status " + std::to_string(code);
        }
        if (r.succeed)
            log("HttpClient: %s %s -> %ld", methodName(t->request.method), t->loggableUrl.c_str(), code);
        else
            log("HttpClient: %s %s failed: %s", methodName(t->request.method), t->loggableUrl.c_str(),
                r.errorBuffer.c_str());

        removeTransfer(t);
        mReady.push_back(std::move(ready));
    }
}

void HttpClient::deliverDue() {
    if (mReady.empty()) return;
    uint64_t frame = Director::getInstance()->getTotalFrames();
    std::vector<Ready> due;
    std::vector<Ready> later;
    for (Ready& r : mReady) (r.sentFrame != frame ? due : later).push_back(std::move(r));
    mReady = std::move(later);

    uint64_t generation = mGeneration;
    for (Ready& r : due) {
        if (mGeneration != generation) break;  // a callback cancelled everything
        if (r.callback) r.callback(r.response);
    }
}

void HttpClient::poll() {
    collectFinished();
    deliverDue();
    if (mTransfers.empty() && mReady.empty())
        Director::getInstance()->getScheduler()->unschedule(mTimerKey, nullptr);
}

size_t HttpClient::finishTransfers(double seconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(std::max(0.0, seconds)));
    while (mMulti && !mTransfers.empty()) {
        collectFinished();
        if (mTransfers.empty()) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // A short slice: curl's own timers (connect, retries) also need turns.
        const int slice = static_cast<int>(std::min<int64_t>(left.count(), 50));
        CURLMcode mc = curl_multi_poll(static_cast<CURLM*>(mMulti), nullptr, 0, slice, nullptr);
        if (mc != CURLM_OK) {
            log("HttpClient: curl_multi_poll: %s", curl_multi_strerror(mc));
            break;
        }
    }
    return mTransfers.size();
}

void HttpClient::cancelAll() {
    ++mGeneration;
    while (!mTransfers.empty()) removeTransfer(mTransfers.back().get());
    mReady.clear();
}

size_t HttpClient::pendingCount() const { return mTransfers.size() + mReady.size(); }

void HttpClient::reset() {
    cancelAll();
    mCABundlePath.clear();
    mMaxResponseBytes = kDefaultMaxResponseBytes;
    Director::getInstance()->getScheduler()->unschedule(mTimerKey, nullptr);
}

}  // namespace engine
