// Asynchronous HTTP requests over libcurl's multi interface, without threads
// of our own.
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
    size_t runningCount() const { return mTransfers.size(); }
    // Runs the transfers, waiting on their sockets, until none is running
    // or `seconds` of wall time have passed; answers how many still run.
    // The replies that finished are delivered by the next poll, as always.
    // For a host that steps frames faster than the wall clock: between two
    // frames it lets the network catch up, so that a reply takes as few
    // frames as on a phone whose network answers at once.
    size_t finishTransfers(double seconds);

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

    void ensureTimer();
    void startTransfer(HttpRequest& request, uint64_t frame);
    void fail(HttpRequest& request, uint64_t frame, const std::string& why);
    void collectFinished();
    void deliverDue();
    void removeTransfer(Transfer* transfer);

    void* mMulti = nullptr;  // CURLM*
    std::vector<std::unique_ptr<Transfer>> mTransfers;
    std::vector<Ready> mReady;
    std::string mCABundlePath;
    size_t mMaxResponseBytes = kDefaultMaxResponseBytes;
    uint64_t mGeneration = 0;  // changes on cancelAll, so a delivery in progress stops
    std::string mTimerKey;
};

}  // namespace engine
