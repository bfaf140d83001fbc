// The HTTP client against servers on 127.0.0.1: a small HTTP/1.1 server on a
// thread of the test, and `openssl s_server` for TLS.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "tests/support/EngineTest.h"

extern char** environ;

namespace {

using engine::HttpClient;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;

bool sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::string queryValue(const std::string& target, const std::string& name) {
    size_t q = target.find('?');
    if (q == std::string::npos) return "";
    std::string query = "&" + target.substr(q + 1);
    size_t at = query.find("&" + name + "=");
    if (at == std::string::npos) return "";
    size_t start = at + name.size() + 2;
    return query.substr(start, query.find('&', start) - start);
}

// An HTTP/1.1 server on 127.0.0.1 with an ephemeral port; one thread per
// connection, one reply per connection. Paths:
//   /echo...       200, body "<method> <target>\n<request body>", header
//                  "X-Seen-Test: <the request's X-Test header>"
//   /missing       404 "no such page"
//   /slow          answers after 10 s (or when the server stops)
//   /late          answers "late" after 0.3 s
//   /bytes?n=N&mode=length|stream   N bytes, with or without Content-Length
//   /redirect      302 to /echo-redirected
//   /redirect-file 302 to a file: URL
class LoopbackServer {
public:
    LoopbackServer() {
        mListen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(mListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(mListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(mListen, 16) != 0) {
            ADD_FAILURE() << "loopback server could not listen";
            return;
        }
        socklen_t len = sizeof addr;
        getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &len);
        mPort = ntohs(addr.sin_port);
        mAcceptThread = std::thread([this] { acceptLoop(); });
    }

    ~LoopbackServer() {
        mStop = true;
        if (mAcceptThread.joinable()) mAcceptThread.join();
        std::lock_guard<std::mutex> lock(mWorkersMutex);
        for (std::thread& t : mWorkers) t.join();
        if (mListen >= 0) ::close(mListen);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(mPort) + path; }
    int port() const { return mPort; }

private:
    void acceptLoop() {
        while (!mStop) {
            pollfd p{mListen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(mListen, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(mWorkersMutex);
            mWorkers.emplace_back([this, fd] {
                serve(fd);
                ::close(fd);
            });
        }
    }

    bool readRequest(int fd, std::string& method, std::string& target, std::string& testHeader, std::string& body) {
        std::string data;
        char buf[4096];
        size_t headerEnd;
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            data.append(buf, static_cast<size_t>(n));
        }
        std::string head = data.substr(0, headerEnd);
        body = data.substr(headerEnd + 4);
        size_t sp1 = head.find(' ');
        size_t sp2 = head.find(' ', sp1 + 1);
        method = head.substr(0, sp1);
        target = head.substr(sp1 + 1, sp2 - sp1 - 1);
        size_t length = 0;
        size_t pos = head.find("\r\n");
        while (pos != std::string::npos && pos < head.size()) {
            size_t next = head.find("\r\n", pos + 2);
            std::string line = head.substr(pos + 2, (next == std::string::npos ? head.size() : next) - pos - 2);
            std::string lower = line;
            for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (lower.rfind("content-length:", 0) == 0) length = std::stoul(line.substr(15));
            if (lower.rfind("x-test:", 0) == 0) testHeader = line.substr(line.find_first_not_of(' ', 7));
            pos = next;
        }
        while (body.size() < length) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            body.append(buf, static_cast<size_t>(n));
        }
        return true;
    }

    static std::string reply(int status, const std::string& reason, const std::string& body,
                             const std::string& extraHeaders = "") {
        return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
    }

    void serve(int fd) {
        std::string method, target, testHeader, body;
        if (!readRequest(fd, method, target, testHeader, body)) return;
        std::string path = target.substr(0, target.find('?'));
        if (path.rfind("/echo", 0) == 0) {
            sendAll(fd, reply(200, "OK", method + " " + target + "\n" + body,
                              "Content-Type: text/plain\r\nX-Seen-Test: " + testHeader + "\r\n"));
        } else if (path == "/missing") {
            sendAll(fd, reply(404, "Not Found", "no such page"));
        } else if (path == "/slow") {
            for (int i = 0; i < 1000 && !mStop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sendAll(fd, reply(200, "OK", "late"));
        } else if (path == "/late") {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            sendAll(fd, reply(200, "OK", "late"));
        } else if (path == "/bytes") {
            size_t n = std::stoul(queryValue(target, "n"));
            bool withLength = queryValue(target, "mode") == "length";
            std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
            if (withLength) head += "Content-Length: " + std::to_string(n) + "\r\n";
            if (!sendAll(fd, head + "\r\n")) return;
            std::string chunk(4096, 'x');
            for (size_t sent = 0; sent < n; sent += chunk.size())
                if (!sendAll(fd, chunk.substr(0, std::min(chunk.size(), n - sent)))) return;
        } else if (path == "/redirect") {
            sendAll(fd, reply(302, "Found", "", "Location: /echo-redirected\r\n"));
        } else if (path == "/redirect-file") {
            sendAll(fd, reply(302, "Found", "", "Location: file:///etc/hostname\r\n"));
        } else {
            sendAll(fd, reply(500, "Server Error", "unknown path"));
        }
    }

    int mListen = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::thread mAcceptThread;
    std::mutex mWorkersMutex;
    std::vector<std::thread> mWorkers;
};

struct Reply {
    int calls = 0;
    HttpResponse response;
    uint64_t framesBefore = 0;  // frames completed when the reply arrived
};

class HttpClientTest : public testsupport::EngineTest {
protected:
    HttpClient& http = *HttpClient::getInstance();
    LoopbackServer server;

    HttpRequest request(const std::string& url, Reply& into, const std::string& tag = "t") {
        HttpRequest r;
        r.tag = tag;
        r.url = url;
        r.timeoutSeconds = 10;
        r.callback = [&into](const HttpResponse& response) {
            ++into.calls;
            into.response = response;
            into.framesBefore = engine::Director::getInstance()->getTotalFrames();
        };
        return r;
    }

    // Runs frames until `done` holds, for at most about 15 s of wall time.
    static void runFramesUntil(const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done() && std::chrono::steady_clock::now() < end) {
            engine::Director::getInstance()->mainLoop(1.f / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    static void runFramesFor(std::chrono::milliseconds span) {
        auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            engine::Director::getInstance()->mainLoop(1.f / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    Reply fetch(HttpRequest r) {
        Reply reply;
        Reply* out = &reply;
        r.callback = [out](const HttpResponse& response) {
            ++out->calls;
            out->response = response;
            out->framesBefore = engine::Director::getInstance()->getTotalFrames();
        };
        http.send(std::move(r));
        EXPECT_EQ(reply.calls, 0) << "a reply must never arrive inside send";
        runFramesUntil([&] { return reply.calls > 0; });
        EXPECT_EQ(reply.calls, 1);
        return reply;
    }

    Reply fetch(const std::string& url, HttpMethod method = HttpMethod::GET, const std::string& body = "") {
        Reply unused;
        HttpRequest r = request(url, unused);
        r.method = method;
        r.body = body;
        return fetch(std::move(r));
    }
};

bool hasHeader(const HttpResponse& r, const std::string& line) {
    for (const std::string& h : r.headers)
        if (h == line) return true;
    return false;
}

TEST_F(HttpClientTest, RepliesArriveInALaterFrameWithTagStatusBodyAndHeaders) {
    Reply reply;
    HttpRequest r = request(server.url("/echo?x=1"), reply, "tag_7");
    r.headers = {"X-Test: hello"};
    http.send(std::move(r));
    EXPECT_EQ(reply.calls, 0);
    EXPECT_EQ(http.pendingCount(), 1u);
    // However fast the server, the frame the request was sent before is not
    // the one that delivers it.
    engine::Director::getInstance()->mainLoop(1.f / 60.f);
    EXPECT_EQ(reply.calls, 0);

    runFramesUntil([&] { return reply.calls > 0; });
    ASSERT_EQ(reply.calls, 1);
    EXPECT_GE(reply.framesBefore, 1u);
    EXPECT_EQ(reply.response.tag, "tag_7");
    EXPECT_TRUE(reply.response.succeed);
    EXPECT_EQ(reply.response.responseCode, 200);
    EXPECT_EQ(reply.response.body, "GET /echo?x=1\n");
    EXPECT_EQ(reply.response.errorBuffer, "");
    EXPECT_TRUE(hasHeader(reply.response, "X-Seen-Test: hello"));
    EXPECT_TRUE(hasHeader(reply.response, "Content-Type: text/plain"));
    EXPECT_EQ(http.pendingCount(), 0u);

    // Nothing pending: the client's poll timer has gone.
    runFramesFor(std::chrono::milliseconds(20));
    EXPECT_EQ(engine::Director::getInstance()->getScheduler()->timerCount(), 0u);
    EXPECT_EQ(reply.calls, 1);
}

// A host that steps frames faster than the wall clock lets the requests in
// flight finish between two frames: their replies then come as early as the
// frame rule allows, however slow the server, and a wait is bounded.
TEST_F(HttpClientTest, FinishedTransfersAreDeliveredByTheFramesThatFollow) {
    Reply first, second, third;
    http.send(request(server.url("/late"), first));
    http.send(request(server.url("/late"), second));
    http.send(request(server.url("/echo"), third));
    EXPECT_EQ(http.runningCount(), 3u);
    EXPECT_EQ(http.finishTransfers(15.0), 0u);
    EXPECT_EQ(http.runningCount(), 0u);
    // Finished, but delivered only by a frame's poll.
    EXPECT_EQ(http.pendingCount(), 3u);
    EXPECT_EQ(first.calls + second.calls + third.calls, 0);
    engine::Director::getInstance()->mainLoop(1.f / 60.f);
    engine::Director::getInstance()->mainLoop(1.f / 60.f);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(third.calls, 1);
    EXPECT_EQ(first.response.body, "late");

    // The wait ends at its bound while a request is still on its way.
    Reply slow;
    http.send(request(server.url("/slow"), slow));
    EXPECT_EQ(http.finishTransfers(0.05), 1u);
    EXPECT_EQ(slow.calls, 0);
    http.cancelAll();
    EXPECT_EQ(http.finishTransfers(1.0), 0u);
}

TEST_F(HttpClientTest, MethodsSendTheirBodies) {
    const std::string binary("a=1&b=\0two", 10);
    struct Case {
        HttpMethod method;
        std::string body;
        std::string echoed;
    };
    const Case cases[] = {
        {HttpMethod::POST, binary, "POST /echo\n" + binary},
        {HttpMethod::POST, "", "POST /echo\n"},
        {HttpMethod::PUT, "v=2", "PUT /echo\nv=2"},
        {HttpMethod::DELETE, "", "DELETE /echo\n"},
        {HttpMethod::GET, "ignored", "GET /echo\n"},
    };
    for (const Case& c : cases) {
        Reply reply = fetch(server.url("/echo"), c.method, c.body);
        EXPECT_TRUE(reply.response.succeed) << c.echoed;
        EXPECT_EQ(reply.response.body, c.echoed);
    }
}

TEST_F(HttpClientTest, StatusDecidesSuccessAndRedirectsAreFollowed) {
    Reply missing = fetch(server.url("/missing"));
    EXPECT_FALSE(missing.response.succeed);
    EXPECT_EQ(missing.response.responseCode, 404);
    EXPECT_EQ(missing.response.body, "no such page");
    EXPECT_NE(missing.response.errorBuffer, "");

    Reply redirected = fetch(server.url("/redirect"));
    EXPECT_TRUE(redirected.response.succeed);
    EXPECT_EQ(redirected.response.responseCode, 200);
    EXPECT_EQ(redirected.response.body, "GET /echo-redirected\n");

    Reply toFile = fetch(server.url("/redirect-file"));
    EXPECT_FALSE(toFile.response.succeed);
    EXPECT_EQ(toFile.response.body, "");
}

TEST_F(HttpClientTest, BodiesOverTheLimitAreCutOffAndFail) {
    http.setMaxResponseBytes(64 * 1024);
    struct Case {
        size_t bytes;
        const char* mode;
        bool succeed;
    };
    const Case cases[] = {
        {64 * 1024, "length", true},
        {64 * 1024, "stream", true},
        {64 * 1024 + 1, "length", false},  // refused on the announced length
        {64 * 1024 + 1, "stream", false},  // cut off while arriving
        {1024 * 1024, "stream", false},
    };
    for (const Case& c : cases) {
        std::string what = std::to_string(c.bytes) + " " + c.mode;
        Reply reply = fetch(server.url("/bytes?n=" + std::to_string(c.bytes) + "&mode=" + c.mode));
        EXPECT_EQ(reply.response.succeed, c.succeed) << what;
        if (c.succeed) {
            EXPECT_EQ(reply.response.body.size(), c.bytes) << what;
        } else {
            EXPECT_EQ(reply.response.body, "") << what;
            EXPECT_NE(reply.response.errorBuffer.find("larger than 65536 bytes"), std::string::npos)
                << what << ": " << reply.response.errorBuffer;
        }
    }
}

TEST_F(HttpClientTest, TransferFailuresCarryAnErrorText) {
    Reply unused;
    HttpRequest slow = request(server.url("/slow"), unused);
    slow.timeoutSeconds = 0.3;
    Reply timedOut = fetch(std::move(slow));
    EXPECT_FALSE(timedOut.response.succeed);
    EXPECT_EQ(timedOut.response.responseCode, 0);
    EXPECT_NE(timedOut.response.errorBuffer.find("timed out"), std::string::npos) << timedOut.response.errorBuffer;

    // A port that was free a moment ago: nobody listens there.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    Reply refused = fetch("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/echo");
    EXPECT_FALSE(refused.response.succeed);
    EXPECT_EQ(refused.response.responseCode, 0);
    EXPECT_NE(refused.response.errorBuffer, "");
}

TEST_F(HttpClientTest, RefusesOtherSchemesAndUnsafeInput) {
    const std::string base = "127.0.0.1:" + std::to_string(server.port());
    const std::string refusedUrls[] = {
        "ftp://" + base + "/echo",
        "file:///etc/hostname",
        "dict://" + base + "/echo",
        "gopher://" + base + "/echo",
        base + "/echo",  // no scheme: never guessed
        "",
        std::string("http://") + base + std::string("/echo\0.evil", 11),
    };
    for (const std::string& url : refusedUrls) {
        Reply reply = fetch(url);
        EXPECT_FALSE(reply.response.succeed) << url;
        EXPECT_EQ(reply.response.responseCode, 0) << url;
        EXPECT_NE(reply.response.errorBuffer, "") << url;
        EXPECT_GE(reply.framesBefore, 1u) << url;
    }

    Reply unused;
    HttpRequest injected = request(server.url("/echo"), unused);
    injected.headers = {"X-Test: a\r\nX-Other: b"};
    Reply reply = fetch(std::move(injected));
    EXPECT_FALSE(reply.response.succeed);
    EXPECT_EQ(reply.response.body, "");
}

TEST_F(HttpClientTest, CancelledRequestsAreNeverDelivered) {
    Reply slow, refused;
    http.send(request(server.url("/slow"), slow));
    http.send(request("ftp://127.0.0.1/x", refused));
    EXPECT_EQ(http.pendingCount(), 2u);
    http.cancelAll();
    EXPECT_EQ(http.pendingCount(), 0u);
    runFramesFor(std::chrono::milliseconds(200));
    EXPECT_EQ(slow.calls + refused.calls, 0);

    // Cancelling from a callback drops the replies due in the same poll.
    Reply second;
    int firstCalls = 0;
    HttpRequest first = request("ftp://127.0.0.1/1", second);
    first.callback = [&](const HttpResponse&) {
        ++firstCalls;
        http.cancelAll();
    };
    http.send(std::move(first));
    http.send(request("ftp://127.0.0.1/2", second));
    runFramesFor(std::chrono::milliseconds(100));
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(second.calls, 0);
}

TEST_F(HttpClientTest, CallbacksMaySendAndTheTimerSurvivesADirectorReset) {
    Reply chained;
    Reply first;
    HttpRequest r = request(server.url("/echo?step=1"), first);
    r.callback = [&](const HttpResponse& response) {
        ++first.calls;
        first.response = response;
        http.send(request(server.url("/echo?step=2"), chained));
    };
    http.send(std::move(r));
    runFramesUntil([&] { return chained.calls > 0; });
    EXPECT_EQ(first.response.body, "GET /echo?step=1\n");
    EXPECT_EQ(chained.response.body, "GET /echo?step=2\n");

    engine::Director::getInstance()->reset();  // drops every timer
    Reply after = fetch(server.url("/echo?step=3"));
    EXPECT_EQ(after.response.body, "GET /echo?step=3\n");
}

TEST_F(HttpClientTest, LogsNeitherSecretsNorBodies) {
    engine::LogCapture capture;
    Reply unused;
    HttpRequest r = request("http://user:SECRET1@127.0.0.1:" + std::to_string(server.port()) +
                                "/echo/path?token=SECRET2#SECRET3",
                            unused);
    r.method = HttpMethod::POST;
    r.headers = {"Authorization: Bearer SECRET4"};
    r.body = "password=SECRET5";
    Reply reply = fetch(std::move(r));
    EXPECT_TRUE(reply.response.succeed);
    fetch("ftp://127.0.0.1/file?key=SECRET6");
    EXPECT_TRUE(capture.contains("/echo/path"));
    EXPECT_EQ(capture.count("SECRET"), 0u);
}

// ---- TLS against openssl s_server ----

std::string findProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string full = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(full.c_str(), X_OK) == 0) return full;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

// A self-signed certificate for `subject` with the given subjectAltName.
bool makeCertificate(const std::string& openssl, const std::string& dir, const std::string& name,
                     const std::string& altName) {
    std::string cmd = "'" + openssl + "' req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2" +
                      " -subj /CN=arena-test -addext subjectAltName=" + altName + " -keyout '" + dir + name +
                      ".key' -out '" + dir + name + ".pem' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

class TlsServer {
public:
    TlsServer(const std::string& openssl, const std::string& cert, const std::string& key) {
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {openssl, "s_server", "-accept", "127.0.0.1:0", "-cert", cert,
                                         "-key",  key,        "-www"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&mPid, openssl.c_str(), &actions, nullptr, argv.data(), environ) != 0) mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        mOut = out[0];
        if (mPid > 0) readPort();
    }

    ~TlsServer() {
        if (mPid > 0) {
            ::kill(mPid, SIGTERM);
            ::waitpid(mPid, nullptr, 0);
        }
        if (mOut >= 0) ::close(mOut);
    }

    int port() const { return mPort; }

private:
    // s_server prints "ACCEPT 127.0.0.1:<port>" once it listens.
    void readPort() {
        std::string text;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{mOut, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            ssize_t n = ::read(mOut, buf, sizeof buf);
            if (n <= 0) return;
            text.append(buf, static_cast<size_t>(n));
            size_t at = text.find("ACCEPT 127.0.0.1:");
            if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
                mPort = std::atoi(text.c_str() + at + 17);
                return;
            }
        }
    }

    pid_t mPid = -1;
    int mOut = -1;
    int mPort = 0;
};

TEST_F(HttpClientTest, TlsVerifiesPeerAndHost) {
    std::string openssl = findProgram("openssl");
    if (openssl.empty()) GTEST_SKIP() << "the openssl command is not installed";
    std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    ASSERT_TRUE(makeCertificate(openssl, dir, "loopback", "IP:127.0.0.1"));
    ASSERT_TRUE(makeCertificate(openssl, dir, "elsewhere", "DNS:elsewhere.invalid"));

    {
        TlsServer tls(openssl, dir + "loopback.pem", dir + "loopback.key");
        ASSERT_GT(tls.port(), 0);
        std::string url = "https://127.0.0.1:" + std::to_string(tls.port()) + "/";

        Reply untrusted = fetch(url);
        EXPECT_FALSE(untrusted.response.succeed);
        EXPECT_EQ(untrusted.response.responseCode, 0);
        EXPECT_NE(untrusted.response.errorBuffer.find("certificate"), std::string::npos)
            << untrusted.response.errorBuffer;

        http.setCABundlePath(dir + "loopback.pem");
        Reply trusted = fetch(url);
        EXPECT_TRUE(trusted.response.succeed) << trusted.response.errorBuffer;
        EXPECT_EQ(trusted.response.responseCode, 200);
    }
    {
        // Trusted certificate, but not for this host.
        TlsServer tls(openssl, dir + "elsewhere.pem", dir + "elsewhere.key");
        ASSERT_GT(tls.port(), 0);
        http.setCABundlePath(dir + "elsewhere.pem");
        Reply wrongHost = fetch("https://127.0.0.1:" + std::to_string(tls.port()) + "/");
        EXPECT_FALSE(wrongHost.response.succeed);
        EXPECT_NE(wrongHost.response.errorBuffer, "");
    }
}

}  // namespace
