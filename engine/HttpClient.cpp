#include "engine/HttpClient.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <strings.h>

#include "engine/CurlLibrary.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/UserDefault.h"

namespace engine {

namespace {

bool hasLineBreakOrZero(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

// What the URL check found: the scheme, and the URL as it may be logged (no
// user name, password, query or fragment).
struct UrlInfo {
    bool parsed = false;
    std::string scheme;
    std::string loggable;
};

UrlInfo inspectUrl(const CurlLibrary& c, const std::string& url) {
    UrlInfo info;
    if (url.empty() || url.find('\0') != std::string::npos) return info;
    CURLU* u = c.url();
    if (!u) return info;
    if (c.urlSet(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        if (c.urlGet(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme) {
            info.parsed = true;
            info.scheme = scheme;
            std::transform(info.scheme.begin(), info.scheme.end(), info.scheme.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        }
        c.free(scheme);
        for (CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS, CURLUPART_QUERY,
                               CURLUPART_FRAGMENT})
            c.urlSet(u, part, nullptr, 0);
        char* shown = nullptr;
        if (c.urlGet(u, CURLUPART_URL, &shown, 0) == CURLUE_OK && shown) info.loggable = shown;
        c.free(shown);
    }
    c.urlCleanup(u);
    return info;
}

// A URL a local service may be asked for: printable ASCII without spaces
// (as curl's parser wants it).
bool isPlainUrl(const std::string& url) {
    for (unsigned char ch : url)
        if (ch <= 0x20 || ch >= 0x7f) return false;
    return true;
}

// "http://host:port/base/" with nothing else: no user name, query or
// fragment, a path ending with '/'.
bool isServicePrefix(const std::string& prefix) {
    const size_t scheme = prefix.rfind("http://", 0) == 0 ? 7 : prefix.rfind("https://", 0) == 0 ? 8 : 0;
    if (scheme == 0 || !isPlainUrl(prefix) || prefix.back() != '/') return false;
    const size_t slash = prefix.find('/', scheme);
    if (slash == scheme) return false;  // no host
    return prefix.find_first_of("@?#", scheme) == std::string::npos;
}

}  // namespace

const char* httpMethodName(HttpMethod method) {
    switch (method) {
        case HttpMethod::GET: return "GET";
        case HttpMethod::POST: return "POST";
        case HttpMethod::PUT: return "PUT";
        case HttpMethod::DELETE: return "DELETE";
    }
    return "GET";
}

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
    char key[64];
    std::snprintf(key, sizeof key, "engine.http.poll.%p", static_cast<void*>(this));
    mTimerKey = key;
}

HttpClient::~HttpClient() {
    cancelAll();
    Director::getInstance()->getScheduler()->unschedule(mTimerKey, nullptr);
    if (mMulti) curl()->multiCleanup(static_cast<CURLM*>(mMulti));
}

void HttpClient::ensureTimer() {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (!scheduler->isScheduled(mTimerKey, nullptr))
        scheduler->schedule([this](float) { poll(); }, nullptr, 0.f, Scheduler::REPEAT_FOREVER, 0.f, false, mTimerKey);
}

void HttpClient::send(HttpRequest request) {
    // What the game flushed is on disk before a request tells anyone of it.
    UserDefault::writeHeldFlush();
    uint64_t frame = Director::getInstance()->getTotalFrames();
    ensureTimer();
    startTransfer(request, frame);
}

void HttpClient::fail(HttpRequest& request, uint64_t frame, const std::string& why) {
    log("HttpClient: %s request refused: %s", httpMethodName(request.method), why.c_str());
    Ready ready;
    ready.callback = std::move(request.callback);
    ready.response.tag = request.tag;
    ready.response.errorBuffer = why;
    ready.sentFrame = frame;
    mReady.push_back(std::move(ready));
}

bool HttpClient::setLocalService(const std::string& prefix, LocalService service) {
    if (!isServicePrefix(prefix)) {
        log("HttpClient: a local service needs a prefix of scheme, host and path ending with '/'");
        return false;
    }
    auto it = std::find_if(mServices.begin(), mServices.end(), [&](const Service& s) { return s.prefix == prefix; });
    if (!service) {
        if (it != mServices.end()) mServices.erase(it);
        return true;
    }
    if (it != mServices.end()) it->service = std::move(service);
    else mServices.push_back(Service{prefix, std::move(service)});
    return true;
}

const HttpClient::Service* HttpClient::serviceFor(const std::string& url) const {
    for (const Service& s : mServices)
        if (url.compare(0, s.prefix.size(), s.prefix) == 0) return &s;
    return nullptr;
}

bool HttpClient::startLocal(HttpRequest& request, uint64_t frame) {
    const Service* service = serviceFor(request.url);
    if (!service) return false;
    if (request.url.find('\0') != std::string::npos || !isPlainUrl(request.url)) {
        fail(request, frame, "invalid URL");
        return true;
    }
    for (const std::string& h : request.headers)
        if (hasLineBreakOrZero(h)) {
            fail(request, frame, "header line with a line break or zero byte");
            return true;
        }
    std::string target = request.url.substr(service->prefix.size());
    target = target.substr(0, target.find('#'));
    Local local;
    local.loggableUrl = request.url.substr(0, request.url.find_first_of("?#"));
    local.target = std::move(target);
    local.service = service->service;
    local.sentFrame = frame;
    local.request = std::move(request);
    mLocal.push_back(std::move(local));
    return true;
}

void HttpClient::answerLocal() {
    // Answered in the order sent; a service that sends more requests adds
    // them for the next run.
    std::vector<Local> batch = std::move(mLocal);
    mLocal.clear();
    for (Local& l : batch) {
        LocalRequest asked;
        asked.method = l.request.method;
        asked.target = std::move(l.target);
        asked.headers = l.request.headers;
        asked.body = l.request.body;
        LocalReply reply = l.service(asked);

        Ready ready;
        ready.sentFrame = l.sentFrame;
        ready.callback = std::move(l.request.callback);
        HttpResponse& r = ready.response;
        r.tag = l.request.tag;
        r.responseCode = reply.status;
        size_t headerBytes = 0;
        for (const std::string& h : reply.headers) headerBytes += h.size() + 2;
        if (reply.body.size() > mMaxResponseBytes || headerBytes > mMaxResponseBytes) {
            r.errorBuffer = "response larger than " + std::to_string(mMaxResponseBytes) + " bytes";
        } else {
            r.body = std::move(reply.body);
            r.headers = std::move(reply.headers);
            r.succeed = reply.status >= 200 && reply.status < 300;
            if (!r.succeed) r.errorBuffer = "HTTP status " + std::to_string(reply.status);
        }
        if (r.succeed)
            log("HttpClient: %s %s -> %ld", httpMethodName(l.request.method), l.loggableUrl.c_str(), reply.status);
        else
            log("HttpClient: %s %s failed: %s", httpMethodName(l.request.method), l.loggableUrl.c_str(),
                r.errorBuffer.c_str());
        mReady.push_back(std::move(ready));
    }
}

void HttpClient::startTransfer(HttpRequest& request, uint64_t frame) {
    if (startLocal(request, frame)) return;
    const CurlLibrary* c = curl();
    if (!c) return fail(request, frame, "libcurl could not be loaded");
    UrlInfo url = inspectUrl(*c, request.url);
    if (!url.parsed) return fail(request, frame, "invalid URL");
    if (url.scheme != "http" && url.scheme != "https")
        return fail(request, frame, "unsupported URL scheme \"" + url.scheme + "\" (only http and https)");
    for (const std::string& h : request.headers)
        if (hasLineBreakOrZero(h)) return fail(request, frame, "header line with a line break or zero byte");

    if (!mMulti) mMulti = c->multiInit();
    CURL* easy = mMulti ? c->easyInit() : nullptr;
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
        t->headerList = c->slistAppend(t->headerList, h.c_str());
    }
    // No "Expect: 100-continue" round trip before larger bodies.
    if (!hasExpect) t->headerList = c->slistAppend(t->headerList, "Expect:");

    // At most a day, so the conversion cannot overflow.
    double timeout = t->request.timeoutSeconds > 0.0 ? std::min(t->request.timeoutSeconds, 86400.0) : 30.0;
    long timeoutMs = std::max(1L, static_cast<long>(timeout * 1000.0));

    c->easySetopt(easy, CURLOPT_URL, t->request.url.c_str());
    c->easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    c->easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    c->easySetopt(easy, CURLOPT_MAXREDIRS, 5L);
    c->easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, url.scheme == "https" ? "https" : "http,https");
    c->easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    c->easySetopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    c->easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    c->easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!mCABundlePath.empty()) {
        // Only the given bundle is trusted.
        c->easySetopt(easy, CURLOPT_CAINFO, mCABundlePath.c_str());
        c->easySetopt(easy, CURLOPT_CAPATH, static_cast<char*>(nullptr));
    }
    c->easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(mMaxResponseBytes));
    c->easySetopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    c->easySetopt(easy, CURLOPT_WRITEDATA, t);
    c->easySetopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    c->easySetopt(easy, CURLOPT_HEADERDATA, t);
    c->easySetopt(easy, CURLOPT_ERRORBUFFER, t->error);
    c->easySetopt(easy, CURLOPT_PRIVATE, t);
    c->easySetopt(easy, CURLOPT_HTTPHEADER, t->headerList);

    const std::string& body = t->request.body;
    switch (t->request.method) {
        case HttpMethod::GET:
            c->easySetopt(easy, CURLOPT_HTTPGET, 1L);
            break;
        case HttpMethod::POST:
            c->easySetopt(easy, CURLOPT_POST, 1L);
            c->easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            c->easySetopt(easy, CURLOPT_POSTFIELDS, body.data());
            break;
        case HttpMethod::PUT:
        case HttpMethod::DELETE:
            c->easySetopt(easy, CURLOPT_CUSTOMREQUEST, httpMethodName(t->request.method));
            if (t->request.method == HttpMethod::PUT || !body.empty()) {
                c->easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
                c->easySetopt(easy, CURLOPT_POSTFIELDS, body.data());
            }
            break;
    }

    if (c->multiAddHandle(static_cast<CURLM*>(mMulti), easy) != CURLM_OK) {
        HttpRequest back = std::move(t->request);
        c->slistFreeAll(t->headerList);
        c->easyCleanup(easy);
        return fail(back, frame, "libcurl could not start the transfer");
    }
    mTransfers.push_back(std::move(transfer));
}

void HttpClient::removeTransfer(Transfer* transfer) {
    // A transfer exists only once libcurl has been loaded.
    const CurlLibrary* c = curl();
    if (mMulti) c->multiRemoveHandle(static_cast<CURLM*>(mMulti), transfer->easy);
    c->easyCleanup(transfer->easy);
    c->slistFreeAll(transfer->headerList);
    mTransfers.erase(std::remove_if(mTransfers.begin(), mTransfers.end(),
                                    [transfer](const std::unique_ptr<Transfer>& p) { return p.get() == transfer; }),
                     mTransfers.end());
}

void HttpClient::collectFinished() {
    answerLocal();
    if (!mMulti || mTransfers.empty()) return;
    const CurlLibrary* c = curl();
    CURLM* multi = static_cast<CURLM*>(mMulti);
    int running = 0;
    CURLMcode mc = c->multiPerform(multi, &running);
    if (mc != CURLM_OK) log("HttpClient: curl_multi_perform: %s", c->multiStrerror(mc));

    int left = 0;
    while (CURLMsg* msg = c->multiInfoRead(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        CURLcode result = msg->data.result;
        Transfer* t = nullptr;
        c->easyGetinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (!t) continue;

        Ready ready;
        ready.sentFrame = t->sentFrame;
        ready.callback = std::move(t->request.callback);
        HttpResponse& r = ready.response;
        r.tag = t->request.tag;
        long code = 0;
        c->easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        r.responseCode = code;

        if (t->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            r.errorBuffer = "response larger than " + std::to_string(t->limit) + " bytes";
        } else if (result != CURLE_OK) {
            r.errorBuffer = t->error[0] ? t->error : c->easyStrerror(result);
        } else {
            r.body = std::move(t->body);
            r.headers = std::move(t->headers);
            r.succeed = code >= 200 && code < 300;
            if (!r.succeed) r.errorBuffer = "HTTP status " + std::to_string(code);
        }
        if (r.succeed)
            log("HttpClient: %s %s -> %ld", httpMethodName(t->request.method), t->loggableUrl.c_str(), code);
        else
            log("HttpClient: %s %s failed: %s", httpMethodName(t->request.method), t->loggableUrl.c_str(),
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
    if (mTransfers.empty() && mLocal.empty() && mReady.empty())
        Director::getInstance()->getScheduler()->unschedule(mTimerKey, nullptr);
}

size_t HttpClient::finishTransfers(double seconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(std::max(0.0, seconds)));
    collectFinished();  // the local requests are answered here
    while (mMulti && !mTransfers.empty()) {
        const CurlLibrary* c = curl();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // A short slice: curl's own timers (connect, retries) also need turns.
        const int slice = static_cast<int>(std::min<int64_t>(left.count(), 50));
        CURLMcode mc = c->multiPoll(static_cast<CURLM*>(mMulti), nullptr, 0, slice, nullptr);
        if (mc != CURLM_OK) {
            log("HttpClient: curl_multi_poll: %s", c->multiStrerror(mc));
            break;
        }
        collectFinished();
    }
    return runningCount();
}

void HttpClient::cancelAll() {
    ++mGeneration;
    while (!mTransfers.empty()) removeTransfer(mTransfers.back().get());
    mLocal.clear();
    mReady.clear();
}

size_t HttpClient::pendingCount() const { return mTransfers.size() + mLocal.size() + mReady.size(); }

void HttpClient::reset() {
    cancelAll();
    mCABundlePath.clear();
    mMaxResponseBytes = kDefaultMaxResponseBytes;
    mServices.clear();
    Director::getInstance()->getScheduler()->unschedule(mTimerKey, nullptr);
}

}  // namespace engine
