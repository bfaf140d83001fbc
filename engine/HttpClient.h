// Asynchronous HTTP requests over libcurl's multi interface, without threads
// of our own, and requests answered by a service in this process.
//
// send() queues a request and returns at once. The client polls curl once per
// scheduler update from a timer (null target) that it registers on the first
// send, and again on a later send when a director reset removed it; the timer
// goes away by itself once nothing is pending. Each finished request is
// delivered through its callback on the main thread, in completion order,
// never inside send() and never in the frame in which it was sent (a request
// sent between frames is delivered two frames later at the earliest). A
// paused director polls nothing.
//
// A reply succeeds when the transfer completed and the final status is 2xx.
// Redirects are followed (at most 5; from https only to https), so a final
// 3xx is a redirect that was not taken and its body is not the resource
// asked for; 4xx and 5xx are failures with their status and body kept.
// Failures without a status (refused connection, timeout, TLS, refused URL,
// body too large) have responseCode 0 and an error text in errorBuffer.
//
// Safety: only http and https URLs are accepted. TLS always verifies the peer
// and the host name against the system's CA certificates, or against the
// bundle set with setCABundlePath. A reply whose body is larger than the limit
// (setMaxResponseBytes, default 16 MiB) is cut off and fails with an empty
// body; so does one whose headers together exceed the limit. Header lines with line breaks are refused. The log shows the
// method, the URL without user info, query or fragment, and the outcome;
// never bodies or header values.
//
// A local service (setLocalService) answers every request whose URL begins
// with its prefix in this process, without a network and without libcurl
// (which is loaded only when a transfer needs it, see CurlLibrary.h): such a
// request is answered when the client next runs its transfers (a poll, or
// finishTransfers), in the order sent, and delivered by the same rules as a
// transfer's reply: the same checks refuse it, the same size limit holds,
// the same status rule decides success and the same line is logged. It is
// for a host that runs the server itself (the desktop's game server).
//
// A callback that needs an object to stay alive until the reply captures a
// RefPtr to it; the client keeps the callback (and so the reference) until
// the reply has been delivered or the request was cancelled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class HttpMethod { GET, POST, PUT, DELETE };

struct HttpResponse {
    std::string tag;
    bool succeed = false;
    long responseCode = 0;    // final HTTP status, 0 when none arrived
    std::string errorBuffer;  // why it failed; empty on success
    std::string body;
    std::vector<std::string> headers;  // "Name: value" lines of the final reply
};

// What a local service is asked: the method, the URL after the service's
// prefix (path and query, as sent: still encoded, no fragment), the header
// lines and the body.
struct LocalRequest {
    HttpMethod method = HttpMethod::GET;
    std::string target;
    std::vector<std::string> headers;
    std::string body;
};

struct LocalReply {
    long status = 200;
    std::string body;
    std::vector<std::string> headers;  // "Name: value"
};

using LocalService = std::function<LocalReply(const LocalRequest&)>;

const char* httpMethodName(HttpMethod method);

struct HttpRequest {
    std::string tag;
    HttpMethod method = HttpMethod::GET;
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;                  // sent with POST, PUT and (when not empty) DELETE
    double timeoutSeconds = 30.0;      // whole transfer; 0 or less means the default
    std::function<void(const HttpResponse&)> callback;
};

class HttpClient {
public:
    static constexpr size_t kDefaultMaxResponseBytes = 16u * 1024u * 1024u;

    static HttpClient* getInstance();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void send(HttpRequest request);
    // Drops every pending request; their callbacks are not called.
    void cancelAll();
    // Requests sent and not yet delivered or cancelled.
    size_t pendingCount() const;
    // Requests whose transfer is still running (not yet finished).
    size_t runningCount() const { return mTransfers.size() + mLocal.size(); }
    // Runs the transfers, waiting on their sockets, until none is running
    // or `seconds` of wall time have passed; answers how many still run.
    // The replies that finished are delivered by the next poll, as always.
    // For a host that steps frames faster than the wall clock: between two
    // frames it lets the network catch up, so that a reply takes as few
    // frames as on a phone whose network answers at once.
    size_t finishTransfers(double seconds);

    // Answers the requests to URLs beginning with `prefix` (an http or https
    // URL of scheme, host, optional port and a path ending with '/', no user
    // name, query or fragment) with `service`; one service per prefix, a
    // later call replaces it, an empty service removes it. False (and a log
    // line) for a prefix of another form.
    bool setLocalService(const std::string& prefix, LocalService service);

    // "" means the system's CA certificates.
    void setCABundlePath(const std::string& path) { mCABundlePath = path; }
    const std::string& getCABundlePath() const { return mCABundlePath; }
    void setMaxResponseBytes(size_t bytes) { mMaxResponseBytes = bytes; }
    size_t getMaxResponseBytes() const { return mMaxResponseBytes; }

    // One poll: runs curl and delivers the replies that are due. The timer
    // calls it; tests need not.
    void poll();

    // Test support: cancelAll, default settings, timer removed.
    void reset();

private:
    struct Transfer;
    struct Ready {
        std::function<void(const HttpResponse&)> callback;
        HttpResponse response;
        uint64_t sentFrame;
    };

    struct Local {
        HttpRequest request;
        LocalService service;
        std::string target;
        std::string loggableUrl;
        uint64_t sentFrame;
    };
    struct Service {
        std::string prefix;
        LocalService service;
    };

    void ensureTimer();
    const Service* serviceFor(const std::string& url) const;
    bool startLocal(HttpRequest& request, uint64_t frame);
    void answerLocal();
    void startTransfer(HttpRequest& request, uint64_t frame);
    void fail(HttpRequest& request, uint64_t frame, const std::string& why);
    void collectFinished();
    void deliverDue();
    void removeTransfer(Transfer* transfer);

    void* mMulti = nullptr;  // CURLM*
    std::vector<std::unique_ptr<Transfer>> mTransfers;
    std::vector<Ready> mReady;
    std::vector<Local> mLocal;
    std::vector<Service> mServices;
    std::string mCABundlePath;
    size_t mMaxResponseBytes = kDefaultMaxResponseBytes;
    uint64_t mGeneration = 0;  // changes on cancelAll, so a delivery in progress stops
    std::string mTimerKey;
};

}  // namespace engine
