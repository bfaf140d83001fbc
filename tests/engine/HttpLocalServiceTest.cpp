// The HTTP client's in-process services: requests under a service's prefix
// are answered by it, by the same delivery, checks and logging rules as a
// transfer over the network.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::HttpClient;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::LocalReply;
using engine::LocalRequest;

constexpr const char* kPrefix = "http://server.invalid/base/";

struct Reply {
    int calls = 0;
    HttpResponse response;
    uint64_t frame = 0;  // frames completed when it arrived
};

class HttpLocalServiceTest : public testsupport::EngineTest {
protected:
    HttpClient& http = *HttpClient::getInstance();
    std::vector<LocalRequest> asked;

    void SetUp() override {
        testsupport::EngineTest::SetUp();
        ASSERT_TRUE(http.setLocalService(kPrefix, [this](const LocalRequest& r) {
            asked.push_back(r);
            LocalReply reply;
            if (r.target.rfind("missing", 0) == 0) reply.status = 404;
            reply.body = std::string(engine::httpMethodName(r.method)) + " " + r.target + " " + r.body;
            reply.headers = {"Content-Type: text/plain"};
            return reply;
        }));
    }

    HttpRequest request(const std::string& url, Reply& into, const std::string& tag = "t") {
        HttpRequest r;
        r.tag = tag;
        r.url = url;
        r.callback = [&into](const HttpResponse& response) {
            ++into.calls;
            into.response = response;
            into.frame = engine::Director::getInstance()->getTotalFrames();
        };
        return r;
    }

    static void frame() { engine::Director::getInstance()->mainLoop(1.f / 60.f); }
};

TEST_F(HttpLocalServiceTest, AnswersInALaterFrameWhatItWasAskedInOrder) {
    Reply get, post, missing;
    HttpRequest g = request(std::string(kPrefix) + "api/a.php?x=1&y=%20#part", get, "tag_g");
    g.headers = {"X-Test: one"};
    http.send(std::move(g));
    HttpRequest p = request(std::string(kPrefix) + "api/b.php", post);
    p.method = HttpMethod::POST;
    p.body = std::string("a=1&b=\0two", 10);
    http.send(std::move(p));
    http.send(request(std::string(kPrefix) + "missing.php", missing));
    // Nothing is answered inside send, nor by the frame the requests were
    // sent in.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(http.runningCount(), 3u);
    EXPECT_EQ(http.pendingCount(), 3u);
    const uint64_t sentAt = engine::Director::getInstance()->getTotalFrames();
    frame();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(get.calls + post.calls + missing.calls, 0);
    frame();
    EXPECT_EQ(get.calls, 1);
    EXPECT_EQ(post.calls, 1);
    EXPECT_EQ(missing.calls, 1);
    EXPECT_GT(get.frame, sentAt);

    // Asked in the order sent: the target after the prefix (query kept as
    // sent, fragment dropped), the header lines and the body as they were.
    EXPECT_EQ(asked[0].method, HttpMethod::GET);
    EXPECT_EQ(asked[0].target, "api/a.php?x=1&y=%20");
    EXPECT_EQ(asked[0].headers, std::vector<std::string>{"X-Test: one"});
    EXPECT_EQ(asked[1].method, HttpMethod::POST);
    EXPECT_EQ(asked[1].body, std::string("a=1&b=\0two", 10));
    EXPECT_EQ(asked[2].target, "missing.php");

    EXPECT_TRUE(get.response.succeed);
    EXPECT_EQ(get.response.tag, "tag_g");
    EXPECT_EQ(get.response.responseCode, 200);
    EXPECT_EQ(get.response.body, "GET api/a.php?x=1&y=%20 ");
    EXPECT_EQ(get.response.headers, std::vector<std::string>{"Content-Type: text/plain"});
    EXPECT_EQ(get.response.errorBuffer, "");
    // A status outside 2xx fails, with its status and body kept.
    EXPECT_FALSE(missing.response.succeed);
    EXPECT_EQ(missing.response.responseCode, 404);
    EXPECT_EQ(missing.response.errorBuffer, "HTTP status 404");
    EXPECT_EQ(missing.response.body, "GET missing.php ");

    // Nothing pending: the poll timer has gone.
    frame();
    EXPECT_EQ(http.pendingCount(), 0u);
    EXPECT_EQ(engine::Director::getInstance()->getScheduler()->timerCount(), 0u);
}

// A host stepping frames faster than the wall clock: finishTransfers answers
// the local requests, and the next frame delivers them.
TEST_F(HttpLocalServiceTest, FinishTransfersAnswersThemBeforeTheNextFrame) {
    Reply reply, chained;
    HttpRequest r = request(std::string(kPrefix) + "first", reply);
    r.callback = [&](const HttpResponse& response) {
        ++reply.calls;
        reply.response = response;
        http.send(request(std::string(kPrefix) + "second", chained));
    };
    http.send(std::move(r));  // between two frames
    EXPECT_EQ(http.finishTransfers(1.0), 0u);
    ASSERT_EQ(asked.size(), 1u);
    // Answered, but delivered only by a frame's poll (and, sent between two
    // frames, not by the next one).
    EXPECT_EQ(http.pendingCount(), 1u);
    frame();
    frame();
    EXPECT_EQ(reply.calls, 1);
    // The request its callback sent inside that frame is answered by the
    // next wait and delivered by the frame after it.
    EXPECT_EQ(http.finishTransfers(1.0), 0u);
    EXPECT_EQ(asked.size(), 2u);
    frame();
    EXPECT_EQ(chained.calls, 1);
    EXPECT_EQ(chained.response.body, "GET second ");
}

TEST_F(HttpLocalServiceTest, RefusesWhatTheNetworkPathRefusesAndKeepsItsLimits) {
    engine::LogCapture capture;
    Reply injected, spaced, tooLarge, secret;
    HttpRequest h = request(std::string(kPrefix) + "x", injected);
    h.headers = {"X-Test: a\r\nX-Other: b"};
    http.send(std::move(h));
    http.send(request(std::string(kPrefix) + "a b", spaced));
    http.setMaxResponseBytes(8);
    http.send(request(std::string(kPrefix) + "long-enough-to-pass-the-limit", tooLarge));
    http.send(request(std::string(kPrefix) + "x?token=SECRET1", secret));
    frame();
    frame();
    // The refused ones never reached the service.
    ASSERT_EQ(asked.size(), 2u);
    for (const Reply* r : {&injected, &spaced}) {
        EXPECT_EQ(r->calls, 1);
        EXPECT_FALSE(r->response.succeed);
        EXPECT_EQ(r->response.responseCode, 0);
        EXPECT_NE(r->response.errorBuffer, "");
    }
    EXPECT_FALSE(tooLarge.response.succeed);
    EXPECT_EQ(tooLarge.response.body, "");
    EXPECT_EQ(tooLarge.response.errorBuffer, "response larger than 8 bytes");
    // The log names the URL without its query, as for a transfer (this one
    // too was over the limit).
    EXPECT_EQ(capture.count("SECRET1"), 0u);
    EXPECT_TRUE(capture.contains(std::string("HttpClient: GET ") + kPrefix + "x failed: response larger"));
}

TEST_F(HttpLocalServiceTest, PrefixesAreCheckedReplacedAndRemoved) {
    for (const char* bad : {"", "server.invalid/", "ftp://server.invalid/", "http://server.invalid",
                            "http:///", "http://user@server.invalid/", "http://server.invalid/?q/",
                            "http://server invalid/"})
        EXPECT_FALSE(http.setLocalService(bad, [](const LocalRequest&) { return LocalReply{}; })) << bad;

    // Cancelled requests are never answered.
    Reply dropped;
    http.send(request(std::string(kPrefix) + "x", dropped));
    http.cancelAll();
    frame();
    frame();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(dropped.calls, 0);

    // A second service for the same prefix replaces the first.
    ASSERT_TRUE(http.setLocalService(kPrefix, [](const LocalRequest&) {
        LocalReply r;
        r.body = "second";
        return r;
    }));
    Reply replaced;
    http.send(request(std::string(kPrefix) + "x", replaced));
    frame();
    frame();
    EXPECT_EQ(replaced.response.body, "second");
    EXPECT_TRUE(asked.empty());

    // Removed: the URL goes to the network again (a name that never resolves
    // fails there, with no status).
    ASSERT_TRUE(http.setLocalService(kPrefix, nullptr));
    Reply network;
    HttpRequest r = request(std::string(kPrefix) + "x", network);
    r.timeoutSeconds = 5;
    http.send(std::move(r));
    http.finishTransfers(10.0);
    frame();
    frame();
    EXPECT_EQ(network.calls, 1);
    EXPECT_FALSE(network.response.succeed);
    EXPECT_EQ(network.response.responseCode, 0);
}

}  // namespace
