// The host bridges: the lookup of a bridge's methods, the host-property
// sentinels, page loads delivered on the next update, the version check's
// interval, text input answered once, and the service bridges' defaults.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "framework/AbstractTapJoyInterface.h"
#include "framework/BaseClassAndroid.h"
#include "framework/FacebookInterface.h"
#include "framework/GoogleAnalyticsInterface.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/HTMLHelper.h"
#include "framework/InputHelper.h"
#include "framework/SavedGames.h"
#include "framework/VersionCheck.h"
#include "host/ScriptableHost.h"
#include "tests/framework/ScreenFixture.h"
#include "wardrobe/PlayerData.h"

namespace {

using screentest::ScreenTest;

// The class under which the tests script the host's answers for getProperty, getHtmlPage and
// askForUserInput.
constexpr const char* kCommon = BaseClassAndroid::COMMON_CLASS;

// Puts a scripted host in place before each test, so a test decides which methods the host has and
// what they answer, and can count the calls that reached it.
class HostBridgeTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        fake = &host::emplace<host::ScriptableHost>();
    }
    void TearDown() override {
        // Each bridge is dropped so that the next test builds a fresh one. The page test counts on
        // this: it expects its first two request ids to be 1 and 2.
        HTMLHelper::destroyInstanceForTests();
        InputHelper::destroyInstanceForTests();
        VersionCheck::destroyInstanceForTests();
        GoogleAnalyticsInterface::destroyInstance();
        FacebookInterface::destroyInstance();
        GooglePlayServiceAndroid::destroyInstance();
        SavedGames::destroyInstance();
        AbstractTapJoyInterface::destroyInstance();
        PlayerData::destroyInstance();
        ScreenTest::TearDown();
    }
    // Points to the object that host::emplace made in SetUp. The fixture does not own it and must
    // not delete it.
    host::ScriptableHost* fake = nullptr;
};

// A bridge whose class is taken as the games service takes its own.
class ProbeBridge : public BaseClassAndroid {
public:
    // Makes acquireClass callable from a test body, which passes the path and gets back whether
    // the class was taken.
    bool acquire(const std::string& path) { return acquireClass(path); }
    // The signature is fixed to "()V", no arguments and no result, so the host methods used with
    // this probe must have that shape.
    bool call(const std::string& name) { return callVoid(name, "()V"); }
};

// Takes one bridge through its states in order: nothing held, only a name stored, class acquired,
// paused. Each step builds on the one before, so the steps cannot be reordered.
TEST_F(HostBridgeTest, ABridgeLooksItsMethodsUpOnTheClassItHolds) {
    ProbeBridge bridge;
    engine::LogCapture log;
    // Nothing held: the lookup fails with its line.
    EXPECT_FALSE(bridge.GetStaticMethodIDBase("ping", "()V"));
    EXPECT_TRUE(log.contains("BaseClassAndroid::GetStaticMethodID  FAIL! mRopeClass == NULL || mJNIEnv == NULL, name: ping"));
    // The stored class name alone acquires nothing in this edition.
    bridge.initAndroidClass("com/example/Probe");
    // A resume after storing only the name leaves the bridge paused, as the next check shows. It
    // takes acquire to make calls work.
    bridge.resume();
    EXPECT_TRUE(bridge.isPausedByStaticPause());

    // Only "ping" is scripted for the class, so "pong" below stands for a method the class does
    // not have.
    fake->answer("com/example/Probe", "ping");
    ASSERT_TRUE(bridge.acquire("com/example/Probe"));
    EXPECT_TRUE(bridge.call("ping"));
    EXPECT_EQ(fake->countCalls("ping"), 1u);
    // Cleared so that the two lines expected next can only come from the lookup of "pong".
    log.clear();
    EXPECT_FALSE(bridge.call("pong"));
    EXPECT_TRUE(log.contains("BaseClassAndroid::GetStaticMethodID: pong"));
    EXPECT_TRUE(log.contains("BaseClassAndroid::GetStaticMethodID METHOD ID WAS NULL!"));
    bridge.pause();
    EXPECT_TRUE(bridge.isPausedByStaticPause());
    // The same call returned true before the pause, so the false here comes from the pause and not
    // from a missing method.
    EXPECT_FALSE(bridge.call("ping"));
    EXPECT_EQ(bridge.getAndroidActivity(), nullptr);
}

TEST_F(HostBridgeTest, HostPropertiesAnswerSentinelsForEachFailure) {
    // Each row scripts the host in its own way just before the property is read. Failures come
    // back as text: "-1" for a missing method, "-2" for a null result, "-3" for a result whose
    // characters cannot be had. An empty text is a valid answer and stays empty, so callers must
    // not take it for a failure.
    struct Case {
        const char* name;
        std::function<void()> script;
        std::string expected;
    } cases[] = {
        {"no such method", [&] { fake->answerAbsent(kCommon, "getProperty"); }, "-1"},
        {"null text", [&] { fake->answer(kCommon, "getProperty", host::Value()); }, "-2"},
        {"no characters", [&] { fake->answer(kCommon, "getProperty", std::string("\xff\xfe")); }, "-3"},
        {"a text", [&] { fake->answer(kCommon, "getProperty", std::string("1234")); }, "1234"},
        {"an empty text", [&] { fake->answer(kCommon, "getProperty", std::string()); }, ""},
    };
    for (const Case& c : cases) {
        c.script();
        EXPECT_EQ(BaseClassAndroid::getPropertyFromPlatform("versioncode"), c.expected) << c.name;
    }
    // Looks at the last row's call only: the property's name is handed to the host as the first
    // argument.
    EXPECT_EQ(std::get<std::string>(fake->lastCallTo("getProperty")->args[0]), "versioncode");
}

TEST_F(HostBridgeTest, PagesAreDeliveredOnTheNextUpdateInRequestOrderOnce) {
    fake->answer(kCommon, "getHtmlPage");
    HTMLHelper* html = HTMLHelper::getInstance();
    std::vector<std::pair<bool, int>> heard;
    // Records into a local by reference, so the frames that deliver answers must be stepped while
    // this test body is still running.
    auto callback = [&](bool ok, int id) { heard.emplace_back(ok, id); };
    const int first = html->getHtmlPage("https://example.com/a", callback, 5.f);
    const int second = html->getHtmlPage("https://example.com/b", callback, 5.f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    ASSERT_EQ(fake->countCalls("getHtmlPage"), 2u);
    // The host receives the address, the request id and the time given by the caller, in that
    // order. The id is what an answer must carry to find its request again.
    EXPECT_EQ(fake->callsTo("getHtmlPage")[1].args,
              (std::vector<host::Value>{std::string("https://example.com/b"), 2, 5.f}));

    // Both answered in one frame (the second by a failure): delivered in
    // creation order, each once.
    html->failedToReceiveData(second);
    html->dataReceived("page a", first);
    // Taking an answer calls nobody by itself; the callbacks run inside the next driver.step().
    EXPECT_TRUE(heard.empty());
    driver.step();
    EXPECT_EQ(heard, (std::vector<std::pair<bool, int>>{{true, first}, {false, second}}));
    // Three more frames add nothing: a delivered request is not delivered again, though its
    // content stays readable until deleteRequest.
    driver.step(3);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(html->getContent(first), "page a");
    html->deleteRequest(first);
    EXPECT_EQ(html->getContent(first), "");

    // An answer for a deleted id is logged and changes nothing.
    engine::LogCapture log;
    html->dataReceived("late", first);
    EXPECT_TRUE(log.contains("HTMLHelper - response received without id!!! Data: late"));

    // A stopped request stores a later answer but calls nobody.
    const int third = html->getHtmlPage("https://example.com/c", callback, 5.f);
    html->stopLoadingData(third);
    html->dataReceived("page c", third);
    driver.step();
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(html->getContent(third), "page c");
}

// No answer for getHtmlPage is scripted here, so the request cannot reach a page. The failure
// still arrives through the callback after one step, exactly once, and not from within
// getHtmlPage.
TEST_F(HostBridgeTest, APageTheHostCannotLoadFailsOnTheNextUpdate) {
    HTMLHelper* html = HTMLHelper::getInstance();
    std::vector<bool> heard;
    html->getHtmlPage("https://example.com/a", [&](bool ok, int) { heard.push_back(ok); }, 1.f);
    driver.step();
    EXPECT_EQ(heard, std::vector<bool>{false});
}

// The third argument is the interval in minutes: 60 gives 3600 seconds. At 0 and at exactly 3600
// elapsed seconds no page is asked for; at 3601 it is, so the comparison is strict.
TEST_F(HostBridgeTest, TheVersionCheckWaitsForItsIntervalAndKeepsTheNewestVersion) {
    fake->answer(kCommon, "getHtmlPage");
    VersionCheck* check = VersionCheck::getInstance();
    check->checkVersionIfNeeded("https://example.com/version.txt?7", 10, 60);
    EXPECT_EQ(fake->countCalls("getHtmlPage"), 0u);
    check->getTimer().incrementElapsedTime(3600, 0);
    check->checkVersionIfNeeded("https://example.com/version.txt?7", 10, 60);
    EXPECT_EQ(fake->countCalls("getHtmlPage"), 0u);  // not more than an hour yet
    check->getTimer().incrementElapsedTime(1, 0);
    check->checkVersionIfNeeded("https://example.com/version.txt?7", 10, 60);
    ASSERT_EQ(fake->countCalls("getHtmlPage"), 1u);
    EXPECT_EQ(std::get<std::string>(fake->lastCallTo("getHtmlPage")->args[0]), "https://example.com/version.txt?7");
    // The pending id is read after the check has sent its request, because the answer is matched
    // to the request by that id.
    HTMLHelper::getInstance()->dataReceived("42", check->getPendingRequestId());
    driver.step();
    // The text "42" is read as a number and becomes the newest version, while the current version
    // stays the 10 passed in by the caller.
    EXPECT_EQ(check->getNewestVersion(), 42);
    EXPECT_EQ(check->getCurrentVersion(), 10);
    EXPECT_TRUE(check->versionCurrentlyUpToDate());
    EXPECT_FALSE(check->versionDataLoaded());
    // An empty answer leaves it.
    check->checkVersionIfNeeded("https://example.com/version.txt?8", 10, 0);
    HTMLHelper::getInstance()->dataReceived("", check->getPendingRequestId());
    driver.step();
    EXPECT_EQ(check->getNewestVersion(), 42);
}

TEST_F(HostBridgeTest, TextInputIsAnsweredOnceWithTheLaterText) {
    fake->answer(kCommon, "askForUserInput");
    InputHelper* input = InputHelper::getInstance();
    int calls = 0;
    bool success = false;
    input->askForInput("name", "me", true, 30, [&](bool ok) {
        ++calls;
        success = ok;
    });
    // The host gets the last two arguments the other way round: askForInput takes the flag and
    // then 30, the host call carries 30 and then the flag.
    EXPECT_EQ(fake->lastCallTo("askForUserInput")->args,
              (std::vector<host::Value>{std::string("name"), std::string("me"), 30, true}));
    // Both answers come before a frame is stepped. The second replaces the text of the first, and
    // the two together lead to one callback, even over three frames.
    input->dataReceivedImpl(true, "first");
    input->dataReceivedImpl(true, "second");
    driver.step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(success);
    EXPECT_EQ(input->getContent(), "second");
}

// With no class scripted for these bridges each getter falls back to its own default, and the
// kinds differ: the number -1, the text "-1", the text "error", an empty text or false.
TEST_F(HostBridgeTest, InactiveServiceBridgesAnswerTheirDefaults) {
    EXPECT_EQ(SavedGames::getInstance()->requestSaveToCloud(true), -1);
    EXPECT_EQ(SavedGames::getInstance()->getTimeOfLastSave(false), "-1");
    EXPECT_EQ(SavedGames::getInstance()->getStatusOfTimeQuery(), "error");
    EXPECT_FALSE(SavedGames::getInstance()->requestLoadFromCloud());
    EXPECT_EQ(FacebookInterface::getUniqueID(), "");
    EXPECT_EQ(FacebookInterface::getFaboName(), "");
    EXPECT_EQ(FacebookInterface::getAccessToken(), "");
    EXPECT_FALSE(FacebookInterface::isConnectedToInternet());
    EXPECT_FALSE(FacebookInterface::currentlyLoggedIn());
    // The cloud save takes the host's class once the host has one (on the
    // next resume).
    fake->answer(SavedGames::HOST_CLASS, "requestSaveToCloud", 1);
    // The instance already exists by now, so a pause and resume is used to make it look for the
    // host's class again.
    SavedGames::staticPause();
    SavedGames::staticResume();
    EXPECT_EQ(SavedGames::getInstance()->requestSaveToCloud(true), 1);
    // One call in all: the earlier request that answered -1 was not recorded by the host.
    EXPECT_EQ(fake->countCalls("requestSaveToCloud"), 1u);
}

TEST_F(HostBridgeTest, TheGamesServiceAsksTheHostAgainAfterABackgroundTrip) {
    fake->answer(GooglePlayServiceAndroid::HOST_CLASS, "isNetworkAvailable", true);
    GooglePlayServiceAndroid* games = GooglePlayServiceAndroid::getInstance();
    EXPECT_TRUE(games->isNetworkAvailable());
    GooglePlayServiceAndroid::staticPause();
    // The host would still answer true, but a paused bridge gives its default. The count of 2
    // below confirms that this middle call did not reach the host.
    EXPECT_FALSE(games->isNetworkAvailable());
    GooglePlayServiceAndroid::staticResume();
    EXPECT_TRUE(games->isNetworkAvailable());
    EXPECT_EQ(fake->countCalls("isNetworkAvailable"), 2u);
    // Methods the host lacks answer their defaults.
    EXPECT_EQ(games->getGooglePlayId(), "");
    EXPECT_FALSE(games->currentlyConnected());
}

TEST_F(HostBridgeTest, ViewsOnlyIfChangedAndBucketLabels) {
    GoogleAnalyticsInterface* analytics = GoogleAnalyticsInterface::getGoogleAnalyticsInterface();
    GoogleAnalyticsInterface::sendViewSTATIC("menu", true);
    // With true as the second argument a view equal to the last one is dropped, so the count stays
    // at 1; with false the same view is sent again.
    GoogleAnalyticsInterface::sendViewSTATIC("menu", true);
    EXPECT_EQ(analytics->getViewsSent(), 1);
    GoogleAnalyticsInterface::sendViewSTATIC("menu", false);
    EXPECT_EQ(analytics->getViewsSent(), 2);
    // Upper bounds belong to their bucket: 5 is in the first and 6 opens the second, 200 is in the
    // seventh and 201 opens the last. Negative numbers fall into the first bucket.
    const std::pair<int, const char*> labels[] = {
        {-3, "1_between_0__5"}, {5, "1_between_0__5"}, {6, "2_between_6__10"},
        {200, "7_between_101__200"}, {201, "8_between_201__inf"}};
    for (const auto& [n, label] : labels) EXPECT_EQ(GoogleAnalyticsInterface::getLabelForGamesPlayed(n), label) << n;
    EXPECT_EQ(GoogleAnalyticsInterface::getLabelForScore(201), "8_score_between_201__inf");
}

TEST_F(HostBridgeTest, SocialActionsAreQueuedAndHandedOnOneAtATime) {
    struct Listener : FacebookActionListener {
        std::vector<std::pair<int, int>> heard;
        void facebookActionCompleted(FbAction action, int userData) override { heard.emplace_back(action, userData); }
    } listener;
    FacebookInterface* social = FacebookInterface::getFacebookInterface();
    social->addNewFacebookActionListenerIfNew(&listener);
    // Adding the same listener twice registers it once; otherwise the first update would record
    // the pair {3, 7} twice.
    social->addNewFacebookActionListenerIfNew(&listener);
    social->fbActionCompleted(3, 7);
    social->fbActionCompleted(4, 0);
    // One update hands on one action, the oldest. The second update delivers the other, and the
    // third finds the queue empty.
    social->update(0.f);
    EXPECT_EQ(listener.heard, (std::vector<std::pair<int, int>>{{3, 7}}));
    social->update(0.f);
    social->update(0.f);
    EXPECT_EQ(listener.heard.size(), 2u);
    // The listener lives on this test's stack while the interface lasts until TearDown, so it has
    // to be taken out before the body ends.
    social->removeFacebookActionListenerIfExists(&listener);
}

TEST_F(HostBridgeTest, OfferWallBalancesAreOnlyGrantedWhileTheOfferWallIsInUse) {
    // The balance at the start is kept and compared, so the test does not depend on how many coins
    // a new player has.
    const int coins = PlayerData::getInstance()->getCoins();
    AbstractTapJoyInterface::currentPointsOnServer("coins", 0);
    // The server's balance rises from 0 to 500, yet the player's coins must not change.
    AbstractTapJoyInterface::currentPointsOnServer("coins", 500);  // the offer wall never opened
    EXPECT_EQ(PlayerData::getInstance()->getCoins(), coins);
}

}  // namespace
