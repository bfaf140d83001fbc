// The channel's configuration record and the channel SDK's message pairing.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "host/ScriptableHost.h"
#include "publisher/GameConfig.h"
#include "tests/support/EngineTest.h"

namespace {

// GameConfig and PlatformMessage are single instances that outlive a test. They are destroyed
// before and after each one, so plugs, version data or a waiting callback cannot carry over.
class HostConfigTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        GameConfig::destroyInstance();
        PlatformMessage::destroyInstance();
    }
    void TearDown() override {
        GameConfig::destroyInstance();
        PlatformMessage::destroyInstance();
        testsupport::EngineTest::TearDown();
    }
};

TEST_F(HostConfigTest, VersionInfoIsKeptAcrossAccesses) {
    GameConfig* c = GameConfig::GetInstance();
    EXPECT_EQ(c->getVersionCode(), "0");
    c->SetVersionInfo(R"({"plugs":["a","b"],"versionCode":42,"ombraChannel":"qx013","versionName":"2.1","imsi":7})");
    // Asking for the instance again must give the stored values and not a fresh record. The
    // version code came as the number 42 and is read back as text.
    GameConfig* again = GameConfig::GetInstance();
    EXPECT_EQ(again->getVersionCode(), "42");
    EXPECT_EQ(again->getChannel(), "qx013");
    EXPECT_EQ(again->getVersionName(), "2.1");
    EXPECT_EQ(again->getImsi(), 7);
    EXPECT_TRUE(again->hasChannel("a"));
    EXPECT_TRUE(again->hasChannel("b"));
    EXPECT_FALSE(again->hasChannel("c"));
    EXPECT_FALSE(again->hasChannel("A"));
    // A second record is merged into the first: fields it lacks keep their values, and its plugs
    // are added without removing duplicates, so a, b and a make three.
    c->SetVersionInfo(R"({"plugs":["a"],"imsi":"x"})");
    EXPECT_EQ(c->getPlugs().size(), 3u);  // appended again
    EXPECT_EQ(c->getImsi(), 7);           // not an integer: unchanged
    // The capture has to exist before the faulty record is read, or the log line would be missed.
    engine::LogCapture captured;
    c->SetVersionInfo("{not json");
    EXPECT_EQ(c->getVersionCode(), "42");
    EXPECT_TRUE(captured.contains("SetVersionInfo json error :{not json"));
    // init() resets the version code to "0" but leaves the plugs in place.
    c->init();
    EXPECT_EQ(c->getVersionCode(), "0");
    EXPECT_EQ(c->getPlugs().size(), 3u);
}

TEST_F(HostConfigTest, RepliesPairWithTheLastMessage) {
    auto& sdk = host::emplace<host::ScriptableHost>();
    std::vector<std::pair<std::string, int>> sent;
    // Stands in for the host's side and notes each message's text and type, so the test can see
    // what was sent.
    sdk.answerWith(PlatformMessage::HOST_CLASS, PlatformMessage::HOST_METHOD, [&](const std::vector<host::Value>& a) {
        sent.emplace_back(std::get<std::string>(a[0]), std::get<int32_t>(a[1]));
        return host::Value();
    });
    PlatformMessage* m = PlatformMessage::GetInstance();
    std::vector<std::string> got;
    auto record = [&](const std::string& s) { got.push_back(s); };

    m->receiveMessage(5, "nobody asked");  // no callback: ignored
    m->sendMessage(13, "pay", record);
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, int>>{{"pay", 13}}));
    // Message 13 is answered by type 18, not by its own number, and the callback then gets "0" in
    // place of the reply's text.
    m->receiveMessage(18, "whatever");
    m->receiveMessage(18, "again");  // answered once only
    m->sendMessage(5, "login", record);
    m->receiveMessage(6, "other");  // another type: the callback waits
    EXPECT_TRUE(m->hasPendingCallback());
    m->receiveMessage(5, "ok");
    m->sendMessage(7, "first", record);
    // There is one slot for a waiting callback, so a late reply to 7 finds type 8 waiting and is
    // ignored. The recorded texts are therefore "0", "ok" and "done".
    m->sendMessage(8, "second", record);  // replaces the first's callback
    m->receiveMessage(7, "late");
    m->receiveMessage(8, "done");
    EXPECT_EQ(got, (std::vector<std::string>{"0", "ok", "done"}));
}

}  // namespace
