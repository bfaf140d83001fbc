// The game server reached in-process (as the desktop reaches it: the HTTP
// client's local service handing each request to the service) and over
// HTTP: the service sees the same requests and the game the same replies.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "GameServer.h"
#include "GameService.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "publisher/PublisherForm.h"
#include "tests/publisher/PublisherFixture.h"
#include "tests/support/EngineTest.h"

namespace {

// Names under .invalid are reserved and never resolve, so a request that missed the local service
// would fail instead of reaching some real host.
constexpr const char* kLocal = "http://gameserver.invalid/";

// Holds copies of the request's strings, since the observer gets the request by reference. The
// defaulted comparison covers all four fields, so a difference in any of them fails the test.
struct Seen {
    std::string method, path, query, body;
    bool operator==(const Seen&) const = default;
};

TEST(GameServerTargets, ATargetSplitsIntoADecodedPathAndTheQueryAsSent) {
    struct Case {
        const char* target;
        const char* path;
        const char* query;
    } cases[] = {
        {"api/x.php?a=1&b=%20", "api/x.php", "a=1&b=%20"},
        {"api/%78.php", "api/x.php", ""},
        {"api/x+y.php?", "api/x+y.php", ""},
        {"", "", ""},
        {"a%2", "a%2", ""},
    };
    for (const Case& c : cases) {
        // The path is decoded and the query is not: %78 becomes x, while b=%20 stays as sent. A +
        // in the path is kept, a ? with nothing after it gives an empty query, and the incomplete
        // escape in "a%2" is left alone.
        const gameserver::ServiceRequest r = gameserver::serviceRequestFor("GET", c.target, "b");
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.path, c.path) << c.target;
        EXPECT_EQ(r.query, c.query) << c.target;
        EXPECT_EQ(r.body, "b");
    }
}

class LocalRouteTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        gameserver::ServerOptions options;
        options.config = publishertest::testConfig();
        server = std::make_unique<gameserver::GameServer>(options);
        std::string error;
        ASSERT_TRUE(server->start(&error)) << error;
        server->service().setRequestObserver([this](const gameserver::ServiceRequest& r) {
            // The server may call this from a thread other than the test's, so the list is guarded
            // here and again where the test reads it.
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back({r.method, r.path, r.query, r.body});
        });
        // The handler keeps this plain pointer, which is valid only as long as the server exists.
        // No request may go to the local address after TearDown has reset the server.
        gameserver::GameService* service = &server->service();
        ASSERT_TRUE(engine::HttpClient::getInstance()->setLocalService(kLocal, [service](const engine::LocalRequest& r) {
            const gameserver::ServiceReply reply =
                service->handle(gameserver::serviceRequestFor(engine::httpMethodName(r.method), r.target, r.body));
            return engine::LocalReply{reply.status, reply.body, {}};
        }));
    }
    void TearDown() override {
        // The server goes first because its observer uses `seen` and `mutex`. Left to the
        // destructor, those two would be destroyed before the server, since they are declared
        // after it.
        server.reset();
        testsupport::EngineTest::TearDown();
    }

    // Sends one request and runs frames until its reply came.
    engine::HttpResponse fetch(engine::HttpMethod method, const std::string& url, const std::string& body) {
        engine::HttpResponse got;
        bool done = false;
        engine::HttpRequest r;
        r.method = method;
        r.url = url;
        r.body = body;
        r.timeoutSeconds = 10;
        r.callback = [&](const engine::HttpResponse& response) {
            got = response;
            done = true;
        };
        auto* http = engine::HttpClient::getInstance();
        http->send(std::move(r));
        // Each round completes transfers and then runs a frame, until the callback sets `done`.
        // The limit of 100 rounds turns a lost reply into a failed check instead of an endless
        // loop.
        for (int i = 0; i < 100 && !done; ++i) {
            http->finishTransfers(10.0);
            engine::Director::getInstance()->mainLoop(1.f / 30.f);
        }
        EXPECT_TRUE(done) << url;
        return got;
    }

    std::unique_ptr<gameserver::GameServer> server;
    std::mutex mutex;
    std::vector<Seen> seen;
};

TEST_F(LocalRouteTest, TheServiceSeesTheSameRequestsAndTheGameTheSameReplies) {
    const std::vector<FormField> fields = {
        {"channel", "qx007"}, {"nickname", "A b&c", true}, {"version", "2.0.1"}, {"ombraid", "p1", true}};
    const std::string signedBody = publisherform::sign(fields, publishertest::kKey).body;
    struct Ask {
        engine::HttpMethod method;
        std::string target;
        std::string body;
    } asks[] = {
        {engine::HttpMethod::POST, "api/checkPlayerNickName.php", signedBody},
        {engine::HttpMethod::POST, "api/getFormation%49nfo.php", signedBody},
        {engine::HttpMethod::GET, "api/switcher.php?channel=qx007&x=%41", ""},
        {engine::HttpMethod::POST, "api/nothing.php", "a=1"},
    };
    for (const Ask& a : asks) {
        const engine::HttpResponse overHttp = fetch(a.method, server->baseUrl() + a.target, a.body);
        const engine::HttpResponse inProcess = fetch(a.method, kLocal + a.target, a.body);
        EXPECT_EQ(inProcess.responseCode, overHttp.responseCode) << a.target;
        EXPECT_EQ(inProcess.succeed, overHttp.succeed) << a.target;
        EXPECT_EQ(inProcess.body, overHttp.body) << a.target;
    }
    std::lock_guard<std::mutex> lock(mutex);
    // Four requests are sent over two routes each, so the observer must have seen eight.
    ASSERT_EQ(seen.size(), 2 * std::size(asks));
    // fetch() waits for its reply before the next request starts, so the order is fixed: even
    // positions came over HTTP and the odd one after each is the same request in-process.
    for (size_t i = 0; i < seen.size(); i += 2) EXPECT_EQ(seen[i + 1], seen[i]) << seen[i].path;
    EXPECT_EQ(seen[2].path, "api/getFormationInfo.php");
    EXPECT_EQ(seen[4].query, "channel=qx007&x=%41");
}

}  // namespace
