/*
 * Checks the layer through which the game calls static methods of the platform, using callStatic()
 * and the typed helpers such as callString() and callBool(). The arguments are checked against the
 * signature, then the installed host is asked, then its answer is checked against the signature's
 * result type. A failure at either check gives a result that is not present, and a helper then
 * returns the caller's default. ScriptableHost plays the platform and records the calls that reach
 * it, which separates a call that was never made from one that was answered badly.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "host/DesktopHost.h"
#include "host/Host.h"
#include "host/ScriptableHost.h"
#include "tests/support/EngineTest.h"

using host::CallResult;
using host::Value;

namespace {

const std::string kCommon = "com/quillmoor/common/Common";
const std::string kPlay = "com/quillmoor/common/VortGooglePlayServices";
// In JNI notation this is one String in and one String out.
const std::string kGetProperty = "(Ljava/lang/String;)Ljava/lang/String;";

class HostCallTest : public testsupport::EngineTest {
protected:
    // The scripted host goes in after the base set-up, so nothing done there can replace it.
    void SetUp() override {
        EngineTest::SetUp();
        fake = &host::emplace<host::ScriptableHost>();
    }
    // Points at the installed host without owning it. Tests that install another host or reset the
    // engine do not use it afterwards.
    host::ScriptableHost* fake = nullptr;
};

TEST_F(HostCallTest, CallsThatDoNotMatchTheirSignatureAreNotMade) {
    // Both methods have a scripted answer, so a call that slipped past the checks would come back
    // present and be recorded.
    fake->answer(kCommon, "openURL");
    fake->answer(kCommon, "askForUserInput");
    struct Case {
        const char* method;
        const char* signature;
        std::vector<Value> args;
        const char* logged;
    };
    // The rows cover a wrong count, a wrong type, a class that signatures do not support and a
    // signature without parentheses. Positions in the messages start at 1, and the int 1 is not
    // accepted as a boolean.
    const Case cases[] = {
        {"openURL", "(Ljava/lang/String;)V", {}, "0 argument(s) given, 1 expected"},
        {"openURL", "(Ljava/lang/String;)V", {"a", "b"}, "2 argument(s) given, 1 expected"},
        {"askForUserInput", "(Ljava/lang/String;Ljava/lang/String;IZ)V", {"t", "i", 10, 1},
         "argument 4 is int, expected boolean"},
        {"openURL", "(Ljava/lang/Object;)V", {"a"}, "bad signature"},
        {"openURL", "Ljava/lang/String;", {"a"}, "bad signature"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        CallResult r = host::current().callStatic(kCommon, c.method, c.signature, c.args);
        EXPECT_FALSE(r.present) << c.logged;
        // A refused call writes exactly one log line, which holds both the reason and the words
        // "call not made".
        ASSERT_EQ(log.lines().size(), 1u) << c.logged;
        EXPECT_TRUE(log.contains(c.logged)) << log.lines()[0];
        EXPECT_TRUE(log.contains("call not made")) << log.lines()[0];
    }
    EXPECT_TRUE(fake->calls().empty());  // none reached the host
}

TEST_F(HostCallTest, ResultOfTheWrongTypeIsLoggedAndAbsent) {
    // The script gives each method an answer that its signature does not allow; here it is a
    // boolean where a String is due.
    fake->answer(kCommon, "getProperty", true);
    fake->answer(kPlay, "isNetworkAvailable", 1);  // int for a boolean method
    fake->answer(kCommon, "openURL", "unexpected");  // a value from a void method

    engine::LogCapture log;
    EXPECT_FALSE(host::current().callStatic(kCommon, "getProperty", kGetProperty, {"versioncode"}).present);
    EXPECT_FALSE(host::current().callStatic(kPlay, "isNetworkAvailable", "()Z", {}).present);
    EXPECT_FALSE(host::current().callStatic(kCommon, "openURL", "(Ljava/lang/String;)V", {"u"}).present);
    EXPECT_EQ(log.count("treated as absent"), 3u);
    EXPECT_TRUE(log.contains("host answered boolean, expected String"));
    // The answer itself is not logged.
    EXPECT_FALSE(log.contains("unexpected"));
    // Unlike an argument error, a wrong answer is only found after the host was asked, so all
    // three calls are on record.
    EXPECT_EQ(fake->calls().size(), 3u);  // the calls were made
}

TEST_F(HostCallTest, NullObjectResultIsPresentButEmpty) {
    // Callers such as a property read tell "method missing" from "host
    // answered null".
    fake->answer(kCommon, "getProperty", std::monostate{});
    CallResult r = host::current().callStatic(kCommon, "getProperty", kGetProperty, {"versioncode"});
    EXPECT_TRUE(r.present);
    EXPECT_EQ(host::typeOf(r.value), host::Type::None);
    // callString() does not keep the difference: a null answer gives the default "-2", just as an
    // absent one would. Code that needs to tell the two apart has to use callStatic().
    EXPECT_EQ(host::callString(kCommon, "getProperty", kGetProperty, {"versioncode"}, "-2"), "-2");

    // A primitive result cannot be null.
    fake->answer(kPlay, "isConnecting", std::monostate{});
    engine::LogCapture log;
    EXPECT_FALSE(host::current().callStatic(kPlay, "isConnecting", "()Z", {}).present);
    EXPECT_TRUE(log.contains("treated as absent"));
}

TEST_F(HostCallTest, ScriptedAnswersAndRecording) {
    fake->answer(kCommon, "getDeviceId", "dev-1");
    // The answer is worked out from the arguments at each call: "versioncode" gives "112" and
    // anything else gives null.
    fake->answerWith(kCommon, "getProperty", [](const std::vector<Value>& args) -> Value {
        return std::get<std::string>(args[0]) == "versioncode" ? Value("112") : Value(std::monostate{});
    });
    fake->answer(kPlay, "isNetworkAvailable", true);
    fake->answerAbsent(kPlay, "currentlyConnected");
    fake->declareClass("com/quillmoor/common/VortAnalytics");

    EXPECT_EQ(host::callString(kCommon, "getDeviceId", "()Ljava/lang/String;", {}, ""), "dev-1");
    EXPECT_EQ(host::callString(kCommon, "getProperty", kGetProperty, {"versioncode"}, "-1"), "112");
    EXPECT_EQ(host::callString(kCommon, "getProperty", kGetProperty, {"other"}, "-1"), "-1");  // null
    EXPECT_TRUE(host::callBool(kPlay, "isNetworkAvailable", "()Z", {}, false));
    // The default is true here, so a true result can only be the default and not a false from the
    // host.
    EXPECT_TRUE(host::callBool(kPlay, "currentlyConnected", "()Z", {}, true));  // scripted absent
    EXPECT_FALSE(host::callVoid("com/quillmoor/common/VortAnalytics", "dispatchMessages", "()V"));  // unscripted
    host::Bytes picture{1, 2, 3};
    // No answer is scripted for this method, so callVoid() reports false, yet the call and its
    // bytes are still recorded.
    EXPECT_FALSE(host::callVoid(kCommon, "shareImage", "(Ljava/lang/String;[B)V", {"look", picture}));

    std::vector<host::RecordedCall> calls = fake->calls();
    // Calls without an answer are recorded too, so the seven helper calls above give seven entries
    // in the order they were made. Index 5 is dispatchMessages and index 6 is shareImage.
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0].methodName, "getDeviceId");
    EXPECT_EQ(calls[5].classPath, "com/quillmoor/common/VortAnalytics");
    EXPECT_EQ(calls[6].signature, "(Ljava/lang/String;[B)V");
    EXPECT_EQ(calls[6].args, (std::vector<Value>{"look", picture}));

    EXPECT_EQ(fake->countCalls("getProperty"), 2u);
    ASSERT_EQ(fake->callsTo("getProperty").size(), 2u);
    EXPECT_EQ(fake->callsTo("getProperty")[0].args[0], Value("versioncode"));
    EXPECT_EQ(fake->lastCallTo("getProperty")->args[0], Value("other"));
    // For a method that was never called the result tests as false, so it must be checked before
    // it is dereferenced.
    EXPECT_FALSE(fake->lastCallTo("launchEmail"));
    fake->clearCalls();
    EXPECT_TRUE(fake->calls().empty());
}

TEST_F(HostCallTest, MissingClassAnswersAbsentEvenWhenScripted) {
    fake->answer(kPlay, "isNetworkAvailable", true);
    // Scripting an answer is enough to make its class known, with no declareClass() needed.
    EXPECT_TRUE(fake->hasClass(kPlay));
    EXPECT_FALSE(fake->hasClass(kCommon));

    fake->removeClass(kPlay);
    EXPECT_FALSE(fake->hasClass(kPlay));
    EXPECT_FALSE(host::callBool(kPlay, "isNetworkAvailable", "()Z", {}, false));
    // The call reached the host and was recorded, although the removed class gave no answer.
    EXPECT_EQ(fake->countCalls("isNetworkAvailable"), 1u);

    fake->declareClass(kPlay);
    // Removing the class only hid the script: once the class is declared again, the earlier answer
    // returns.
    EXPECT_TRUE(host::callBool(kPlay, "isNetworkAvailable", "()Z", {}, false));
}

TEST_F(HostCallTest, HelpersAnswerTheirDefaultWhenAbsent) {
    // The desktop answers sharing, the device id and the network state
    // (tests/entry); everything else is absent as with no host at all.
    for (bool desktop : {false, true}) {
        if (desktop) host::emplace<host::DesktopHost>();
        else host::install(nullptr);
        // Without a host the right side is false at once. On the desktop the class must be known
        // exactly when its shareImage method is.
        EXPECT_EQ(host::current().hasClass(kCommon), desktop && host::current().hasMethod(kCommon, "shareImage"));
        EXPECT_FALSE(host::callVoid(kCommon, "openURL", "(Ljava/lang/String;)V", {"https://example.org"}));
        if (!desktop) {
            // The default is true so that it cannot be mistaken for a plain false.
            EXPECT_TRUE(host::callBool(kPlay, "isNetworkAvailable", "()Z", {}, true));
        }
        // The desktop keeps a cloud save of its own (its tests are the menus').
        if (!desktop)
            EXPECT_EQ(host::callInt("com/quillmoor/common/savegame/CloudSaveJNI", "requestSaveToCloud", "(Z)I",
                                    {false}, -1),
                      -1);
        // The defaults from here on are unusual values, so a zero returned by mistake would show.
        EXPECT_EQ(host::callLong(kCommon, "now", "()J", {}, int64_t{-7}), -7);
        // The default 2.5 differs from the argument 1.5, so handing the argument back would fail
        // the test.
        EXPECT_EQ(host::callFloat(kCommon, "scale", "(F)F", {1.5f}, 2.5f), 2.5f);
        EXPECT_EQ(host::callDouble(kCommon, "scale", "(D)D", {1.5}, 0.5), 0.5);
        // The desktop keeps the platform's properties (a property never set
        // is empty); the absent host has none.
        EXPECT_EQ(host::callString(kCommon, "getProperty", kGetProperty, {"versioncode"}, "-1"), desktop ? "" : "-1");
    }
}

TEST_F(HostCallTest, HelperWhoseTypeDiffersFromTheSignatureDoesNotCall) {
    fake->answer(kPlay, "isNetworkAvailable", true);
    engine::LogCapture log;
    // The host would answer true, but callInt() compares its own type with the signature first.
    // The caller gets 42 and the host is never asked.
    EXPECT_EQ(host::callInt(kPlay, "isNetworkAvailable", "()Z", {}, 42), 42);
    EXPECT_EQ(host::callString(kPlay, "isNetworkAvailable", "(", {}, "d"), "d");
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("returns boolean, callInt expects int; call not made"));
    EXPECT_TRUE(log.contains("bad signature"));
    EXPECT_TRUE(fake->calls().empty());
}

TEST_F(HostCallTest, TestResetInstallsTheAbsentHost) {
    // With true scripted and false as the default below, a host that survived the reset would give
    // itself away.
    fake->answer(kPlay, "isNetworkAvailable", true);
    testsupport::resetEngine();
    EXPECT_FALSE(host::current().hasClass(kPlay));
    EXPECT_FALSE(host::callBool(kPlay, "isNetworkAvailable", "()Z", {}, false));
}

}  // namespace
