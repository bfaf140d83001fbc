// The tag router: replies matched by tag, never by order; a target that is
// gone gets nothing; nothing is held for a reply that will not come.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "tests/publisher/PublisherFixture.h"

namespace {

using namespace publishertest;

// A reply target that keeps each body it is given. Through the optional flag it reports its own
// destruction, so a test can see when the last reference went without touching the freed object.
struct Target : engine::Ref {
    explicit Target(bool* destroyed = nullptr) : destroyed(destroyed) {}
    ~Target() override {
        if (destroyed) *destroyed = true;
    }
    std::vector<std::string> bodies;
    bool* destroyed;
};

// The cast is unchecked, so this callback may only be sent along with a Target.
OmbraHTTPHelp::TaggedCallback record() {
    return [](engine::Ref* target, const std::string& body) { static_cast<Target*>(target)->bodies.push_back(body); };
}

class Router : public PublisherTest {
protected:
    static OmbraHTTPHelp* helper() { return OmbraHTTPHelp::GetInstance(); }
    std::string url() { return serverBaseUrlWithoutCheck("api/getSignData.php"); }
};

TEST_F(Router, RepliesInReverseOrderReachTheirOwnTargets) {
    engine::RefPtr<Target> first(new Target), second(new Target);
    // The RefPtr holds its own reference, so dropping the one from `new` leaves no manual release
    // for the end of the test.
    first->release();
    second->release();
    helper()->sendHttpClient(url(), nullptr, first.get(), record());
    helper()->sendHttpClient(url(), nullptr, second.get(), record());
    // Tags are numbered from 0 in sending order: the first request is tag_0, the second tag_1.
    EXPECT_EQ(helper()->getTagCounter(), 2);
    EXPECT_EQ(OmbraReportingInterface::m_MsgSending, 2);
    // The server's own replies would race the ones made here.
    engine::HttpClient::getInstance()->cancelAll();
    // Answered in reverse. A router that matched by order would hand this body to the first
    // target.
    helper()->responseCallback(reply("for the second", 200, "tag_1"));
    helper()->responseCallback(reply("for the first", 200, "tag_0"));
    EXPECT_EQ(first->bodies, std::vector<std::string>{"for the first"});
    EXPECT_EQ(second->bodies, std::vector<std::string>{"for the second"});
    EXPECT_EQ(helper()->pendingTags(), 0u);
    EXPECT_EQ(OmbraReportingInterface::m_MsgSending, 0);
    // A tag answered twice, or never sent, reaches nobody.
    helper()->responseCallback(reply("again", 200, "tag_0"));
    helper()->responseCallback(reply("stray", 200, "tag_9"));
    EXPECT_EQ(first->bodies.size(), 1u);
}

TEST_F(Router, ATargetGoneBeforeItsReplyGetsNothing) {
    bool destroyed = false;
    auto* target = new Target(&destroyed);
    helper()->sendHttpClient(url(), nullptr, target, record());
    target->release();  // its owner let it go: only the router holds it
    EXPECT_FALSE(destroyed);
    // Capturing starts before any frame runs, so the line logged when the reply is dropped cannot
    // be missed. The target is gone by then, so its bodies cannot be checked instead.
    engine::LogCapture log;
    ASSERT_TRUE(runFramesUntil([&] { return helper()->pendingTags() == 0; }));
    EXPECT_TRUE(destroyed) << "released once the reply came";
    EXPECT_TRUE(log.contains("is gone; its reply is dropped"));
}

TEST_F(Router, ATaggedReplyWithoutTargetIsLoggedAndForgotten) {
    engine::LogCapture log;
    helper()->sendHttpClient(url(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(runFramesUntil([&] { return helper()->pendingTags() == 0; }));
    EXPECT_TRUE(log.contains("responseCallback==="));
}

TEST_F(Router, ATransportFailureHoldsNothing) {
    // With the server down the request ends without any HTTP reply, and the router must still
    // forget the tag, release the target and lower the sending count.
    server->stop();
    bool destroyed = false;
    auto* target = new Target(&destroyed);
    helper()->sendHttpClient(url(), nullptr, target, record());
    target->release();
    ASSERT_TRUE(runFramesUntil([&] { return helper()->pendingTags() == 0; }));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(OmbraReportingInterface::m_MsgSending, 0);
}

TEST_F(Router, DirectReceiversGoneBeforeTheirReplyGetNothing) {
    // The sum tells the outcomes apart: 1 for the released receiver's callback, 10 for the kept
    // one's with status 200, 100 for any other status. Exactly 10 means only the kept receiver was
    // called, once, with success.
    int calls = 0;
    bool destroyed = false;
    auto* receiver = new Target(&destroyed);
    helper()->sendHttpClientResponse(url(), receiver, [&calls](engine::Ref*, const engine::HttpResponse&) { ++calls; });
    auto* kept = new Target;
    helper()->sendHttpClientResponse(url(), kept, [&calls](engine::Ref*, const engine::HttpResponse& r) {
        calls += r.responseCode == 200 ? 10 : 100;
    });
    // Released only after both requests are out, so the pending request is all that can still hold
    // it.
    receiver->release();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(calls, 10);
    kept->release();
}

TEST_F(Router, CostumeUploadsGoThroughTheRouter) {
    reports()->sendActiveCostume();
    reports()->uploadDecorateInfo(R"([{"type":0,"id":16}])");
    EXPECT_EQ(helper()->getTagCounter(), 2);
    ASSERT_TRUE(settle());
    ASSERT_EQ(requestsTo("api/uploadEquipDecorateInfo.php").size(), 1u);
    // The surrounding & signs show that the JSON travels unescaped as a whole field between
    // others.
    EXPECT_NE(requestsTo("api/uploadDecorateInfo.php")[0].body.find(R"(&uploaddata=[{"type":0,"id":16}]&)"),
              std::string::npos);
    // The server stores the item as a pair: its type 0 in a, its id 16 in b.
    EXPECT_EQ(server->service().query("SELECT * FROM pairs WHERE kind = 'item' AND a = 0 AND b = 16").size(), 1u);
    EXPECT_TRUE(reports()->pendingUploads().empty());
}

}  // namespace
