// The name server's tokens, driven on the cloud itself with raw frames: a
// session that authenticates again gives up its token, a token used to
// authenticate again is replaced, and the table stays bounded per user, per
// client host and in all, dropping the oldest token.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestClient.h"
#include "realtime/Cloud.h"
#include "realtime/Codec.h"

namespace {

using namespace realtimetest;
using ExitGames::Common::ValueObject;
using ExitGames::Photon::OperationRequest;
namespace Op = realtime::cloud::Op;
namespace Param = realtime::cloud::Param;
namespace Err = realtime::cloud::ErrorCode;

// Keeps the last response each session got.
class LastResponses : public realtime::CloudSink {
public:
    void send(realtime::SessionId session, const std::vector<uint8_t>& frame, bool, uint8_t) override {
        realtime::codec::Frame decoded;
        if (realtime::codec::decodeFrame(frame.data(), frame.size(), decoded) &&
            decoded.kind == realtime::codec::FrameKind::Response)
            last[session] = decoded;
    }
    void close(realtime::SessionId, int) override {}
    std::map<realtime::SessionId, realtime::codec::Frame> last;
};

class NameServerTokens : public ::testing::Test {
protected:
    void make(const realtime::CloudOptions& options) {
        cloud = std::make_unique<realtime::Cloud>(options, sink, [this] { return now; });
    }

    // Authenticates on the name server (with a user id, or with a token) and
    // answers the return code; the token handed out lands in `token`.
    int nameServer(realtime::SessionId session, const std::string& user, std::string* token,
                   const std::string& secret = "") {
        Parameters p = secret.empty()
                           ? params({{Param::ApplicationId, text("app")}, {Param::AppVersion, text("1.0")},
                                     {Param::Region, text("eu")}, {Param::UserId, text(user)}})
                           : params({{Param::Secret, text(secret)}});
        return request(session, p, token);
    }
    int master(const std::string& secret) {
        const realtime::SessionId session = cloud->open(1, "10.0.0.9:7000");
        const int code = request(session, params({{Param::Secret, text(secret)}}), nullptr);
        cloud->closed(session);
        return code;
    }
    int request(realtime::SessionId session, const Parameters& p, std::string* token) {
        const std::vector<uint8_t> frame = realtime::codec::encodeRequest(OperationRequest(Op::Authenticate, p));
        cloud->receive(session, frame.data(), frame.size(), true, 0);
        const realtime::codec::Frame& answer = sink.last.at(session);
        if (token && answer.returnCode == 0) {
            const auto* secret = answer.parameters.getValue(Param::Secret);
            *token = secret ? ValueObject<JString>(*secret).getDataCopy().UTF8Representation() : "";
        }
        return answer.returnCode;
    }
    int tokens() const { return cloud->stats().tokens; }

    LastResponses sink;
    uint32_t now = 1000;
    std::unique_ptr<realtime::Cloud> cloud;
};

TEST_F(NameServerTokens, AnotherAuthenticationReplacesTheTokenItWasGivenOrUsed) {
    make(realtime::CloudOptions());
    const realtime::SessionId session = cloud->open(0, "10.0.0.1:5000");
    std::string first, second, third;
    ASSERT_EQ(nameServer(session, "u", &first), 0);
    ASSERT_EQ(nameServer(session, "u", &second), 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(tokens(), 1);
    EXPECT_EQ(master(first), Err::InvalidAuthentication);
    EXPECT_EQ(master(second), 0);

    // A new session that comes back with its token gets a new one for it.
    const realtime::SessionId again = cloud->open(0, "10.0.0.1:5001");
    ASSERT_EQ(nameServer(again, "", &third, second), 0);
    EXPECT_EQ(tokens(), 1);
    EXPECT_EQ(master(second), Err::InvalidAuthentication);
    EXPECT_EQ(master(third), 0);

    // Expired tokens are swept.
    now += realtime::CloudOptions().tokenLifetimeMs + 1000;
    EXPECT_EQ(master(third), Err::AuthenticationTicketExpired);
    cloud->tick();
    EXPECT_EQ(tokens(), 0);
}

TEST_F(NameServerTokens, TheTableIsBoundedPerUserPerHostAndInAllDroppingTheOldest) {
    struct Case {
        const char* what;
        size_t perUser, perHost, total;
        // Each authentication on a session of its own: user and client address.
        std::vector<std::pair<std::string, std::string>> logins;
        std::vector<bool> stillValid;
    } cases[] = {
        {"per user", 2, 64, 100,
         {{"u", "10.0.0.1:1"}, {"u", "10.0.0.2:1"}, {"v", "10.0.0.3:1"}, {"u", "10.0.0.4:1"}},
         {false, true, true, true}},
        {"per host, whatever the port", 64, 2, 100,
         {{"a", "10.0.0.1:1"}, {"b", "10.0.0.1:2"}, {"c", "10.0.0.2:1"}, {"d", "10.0.0.1:3"}},
         {false, true, true, true}},
        {"in all", 64, 64, 3,
         {{"a", "10.0.0.1:1"}, {"b", "10.0.0.2:1"}, {"c", "10.0.0.3:1"}, {"d", "10.0.0.4:1"}},
         {false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        realtime::CloudOptions options;
        options.maxTokensPerUser = c.perUser;
        options.maxTokensPerHost = c.perHost;
        options.maxTokens = c.total;
        make(options);
        std::vector<std::string> issued;
        for (const auto& [user, address] : c.logins) {
            std::string token;
            ASSERT_EQ(nameServer(cloud->open(0, address), user, &token), 0);
            issued.push_back(token);
        }
        EXPECT_EQ(tokens(), 3);
        for (size_t i = 0; i < issued.size(); ++i)
            EXPECT_EQ(master(issued[i]) == 0, c.stillValid[i]) << "login " << i;
    }
}

// Authentications in a loop keep the table at its bounds (the benchmark
// runs 60,000 of them against the default bounds).
TEST_F(NameServerTokens, AuthenticationsInALoopLeaveTheTableAtItsBounds) {
    realtime::CloudOptions options;
    options.maxTokensPerHost = 16;
    options.maxTokens = 200;
    make(options);
    // One client in a loop on one session, then on a session each, then
    // anonymous users from hosts of their own.
    const realtime::SessionId loop = cloud->open(0, "10.0.0.1:5000");
    std::string token;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(nameServer(loop, "u", &token), 0);
    EXPECT_EQ(tokens(), 1);
    for (int i = 0; i < 1000; ++i) {
        const realtime::SessionId s = cloud->open(0, "10.0.0.1:" + std::to_string(6000 + i));
        ASSERT_EQ(nameServer(s, "", &token), 0);
        cloud->closed(s);
    }
    EXPECT_EQ(tokens(), 16);
    for (int i = 0; i < 1000; ++i) {
        const realtime::SessionId s = cloud->open(0, "10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250) + ":1");
        ASSERT_EQ(nameServer(s, "", &token), 0);
        cloud->closed(s);
    }
    EXPECT_EQ(tokens(), 200);
    EXPECT_EQ(master(token), 0);  // the newest is kept
    EXPECT_EQ(cloud->stats().sessions, 1);
}

}  // namespace
