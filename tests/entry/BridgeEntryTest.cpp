// The host services' entry points, in process: a host's text answer reaches
// the text input, a page answer its request, a localised text comes back,
// cloud-save codes are stored; and the desktop host's own answers (text
// input from the program, shared pictures written as PNG, network state).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/FileUtils.h"
#include "engine/FrameDriver.h"
#include "engine/Image.h"
#include "engine/Utf8.h"
#include "entry/arena_bridges.h"
#include "entry/arena_entry.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/HTMLHelper.h"
#include "framework/InputHelper.h"
#include "framework/Localization.h"
#include "framework/SavedGames.h"
#include "framework/URLHelper.h"
#include "framework/VortAds.h"
#include "framework/VortScene.h"
#include "host/CallbackQueue.h"
#include "engine/Log.h"
#include "host/DesktopHost.h"
#include "host/ScriptableHost.h"
#include "tests/entry/EntryFixture.h"

namespace entrytest {
namespace {

// Fixture for calls in both directions: a test asks through a framework helper, plays the host by
// calling an arena_ function, then steps the driver so that the answer is delivered. Tests that
// need a host install their own, scripted or desktop, because SetUp chooses none.
class BridgeEntryTest : public EntryTest {
protected:
    // The base fixture comes first and the callback queue is attached last, when a scene is
    // already running.
    void SetUp() override {
        EntryTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath("res");
        scene = VortScene::getLastCreatedOrCreateNew();
        engine::Director::getInstance()->runWithScene(scene);
        arena_onLoad(nullptr);
        host::CallbackQueue::getInstance().attach();
    }
    // These singletons would otherwise outlive the test, and their callbacks may refer to its
    // local variables. They go before the base fixture is torn down, the reverse of the order in
    // SetUp.
    void TearDown() override {
        InputHelper::destroyInstanceForTests();
        HTMLHelper::destroyInstanceForTests();
        GooglePlayServiceAndroid::destroyInstance();
        SavedGames::destroyInstance();
        VortAds::destroyInstance();
        EntryTest::TearDown();
    }
    VortScene* scene = nullptr;
    // Runs frames by hand, so a test decides when queued host answers are handled.
    engine::FrameDriver driver;
};

TEST_F(BridgeEntryTest, TheHostsTextAnswerReachesTheTextInputOnce) {
    auto& fake = host::emplace<host::ScriptableHost>();
    // Scripts the host method that askForInput is expected to reach; the user's text itself is
    // supplied later through arena_inputChanged.
    fake.answer(BaseClassAndroid::COMMON_CLASS, "askForUserInput");
    int calls = 0;
    bool ok = false;
    InputHelper::getInstance()->askForInput("name", "", true, 8, [&](bool success) {
        ++calls;
        ok = success;
    });
    arena_inputChanged(1, "héllo wörld");
    // Both answers arrive before a frame has run. The callback must still be heard once, while the
    // content is taken from the second answer.
    arena_inputChanged(1, "again");
    driver.step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ok);
    // The later answer is the text.
    EXPECT_EQ(InputHelper::getInstance()->getContent(), "again");
}

TEST_F(BridgeEntryTest, APageAnswerReachesItsRequest) {
    auto& fake = host::emplace<host::ScriptableHost>();
    fake.answer(BaseClassAndroid::COMMON_CLASS, "getHtmlPage");
    std::vector<bool> heard;
    // The id ties the later answer to this request, so it is kept for both the reply and the
    // content lookup.
    const int id = HTMLHelper::getInstance()->getHtmlPage("https://example.com", [&](bool ok, int) {
        heard.push_back(ok);
    }, 1.f);
    arena_htmlPageReceived("<p>hi</p>", id);
    arena_failedToGetHtmlPage(id + 5);  // unknown: ignored
    driver.step(3);
    // Comparing the whole list checks two things: success was reported exactly once, and the
    // failure for the unknown id added no entry.
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(HTMLHelper::getInstance()->getContent(id), "<p>hi</p>");
}

TEST_F(BridgeEntryTest, LocalisedTextsComeBackCutAtACharacter) {
    const std::string full = Localization::getStr("customizecharacter");
    char buffer[64];
    EXPECT_EQ(arena_getString("customizecharacter", buffer, sizeof buffer), static_cast<int>(full.size()));
    EXPECT_EQ(std::string(buffer), full);
    // Five bytes leave room for four of text and the terminating zero.
    char small[5];
    arena_getString("customizecharacter", small, sizeof small);
    EXPECT_TRUE(engine::utf8::isValid(small));
    EXPECT_LE(std::string(small).size(), 4u);
    // rfind with position 0 can match only at the start, so this tests that the short text is a
    // prefix of the full one.
    EXPECT_EQ(full.rfind(small, 0), 0u);
    // A missing key answers itself.
    arena_getString("no such key", buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), "no such key");
}

TEST_F(BridgeEntryTest, CloudSaveCodesAndAdsArriveOnTheMainThread) {
    arena_savedGameStatusChanged(0);
    // Still unchanged before the step: the entry point only queues the code, and the next frame
    // stores it.
    EXPECT_EQ(SavedGames::lastStatusCode, SavedGames::NO_STATUS);
    driver.step();
    EXPECT_EQ(SavedGames::lastStatusCode, 0);
    // A real encoded picture is made in memory, so the ad needs no file or network.
    const std::vector<uint8_t> png = engine::Image(8, 8, engine::Color4B(1, 2, 3, 255)).encodePNG();
    arena_vortAdsDataAcquired(3, "https://example.com/game", png.data(), static_cast<int>(png.size()));
    driver.step();
    // Stops the test here if no ad arrived, since the next line dereferences it.
    ASSERT_NE(VortAds::getInstance(true)->getAd(), nullptr);
    EXPECT_EQ(VortAds::getInstance(true)->getAd()->id, 3);
    arena_vortAdsDoNotShow();
    driver.step();
    EXPECT_EQ(VortAds::getInstance(true)->getAd(), nullptr);
}

TEST_F(BridgeEntryTest, TheDesktopAnswersTextInputOnlyWhenItHasAKeyboard) {
    arena_installDesktopHost();
    // Starts as true so that the false expected after the first request must have come from the
    // callback.
    bool ok = true;
    int calls = 0;
    // Each call makes a fresh request with the same counters, so calls adds up over the headless
    // and the keyboard part.
    auto ask = [&] {
        InputHelper::getInstance()->askForInput("Your name", "Player", true, 12, [&](bool success) {
            ++calls;
            ok = success;
        });
    };
    char title[64];
    char initial[64];
    // Starts at a value no request here uses, so the 12 seen later must have been written by the
    // call.
    int maxLength = -1;
    // Headless: no keyboard, the request fails at once.
    ask();
    EXPECT_EQ(arena_desktopTakeTextRequest(title, sizeof title, initial, sizeof initial, &maxLength), 0);
    driver.step(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ok);

    arena_desktopEnableTextInput(1);
    ask();
    ASSERT_EQ(arena_desktopTakeTextRequest(title, sizeof title, initial, sizeof initial, &maxLength), 1);
    EXPECT_STREQ(title, "Your name");
    EXPECT_STREQ(initial, "Player");
    EXPECT_EQ(maxLength, 12);
    // Taking a request removes it, so a program that polls sees it once, even though it has not
    // been answered yet.
    EXPECT_EQ(arena_desktopTakeTextRequest(title, sizeof title, initial, sizeof initial, &maxLength), 0);
    arena_inputChanged(1, "Typed");
    driver.step(3);
    // One call is the headless failure and the other is this answer.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(InputHelper::getInstance()->getContent(), "Typed");
}

TEST_F(BridgeEntryTest, TheDesktopWritesSharedPicturesAndKnowsItsNetwork) {
    arena_installDesktopHost();
    const std::string folder = engine::FileUtils::getInstance()->getWritablePath() + "share-test/";
    // Clears pictures left by an earlier run, so a file found later was written by this one.
    std::filesystem::remove_all(folder);
    host::DesktopHost::current()->setShareFolder(folder);
    char path[512];
    EXPECT_EQ(arena_desktopLastSharedPicture(path, sizeof path), 0);
    // The picture is handed over as JPEG, yet the saved file is expected to be a PNG.
    const std::vector<uint8_t> jpeg = engine::Image(40, 30, engine::Color4B(9, 90, 200, 255)).encodeJPEG(90);
    URLHelper::sharePictureWithTopic("look", "topic", jpeg.data(), static_cast<int>(jpeg.size()));
    ASSERT_GT(arena_desktopLastSharedPicture(path, sizeof path), 0);
    // The path is the folder and name simply joined, so the folder's closing slash matters.
    EXPECT_EQ(std::string(path), folder + "share-1.png");
    engine::Image shared;
    // Reading the file back shows that it holds a whole picture, not just that a path was
    // reported.
    ASSERT_TRUE(shared.initWithFile(path));
    EXPECT_EQ(shared.width(), 40);
    // Bytes that are no picture are not saved.
    const uint8_t junk[] = {1, 2, 3};
    URLHelper::sharePictureWithTopic("look", "topic", junk, 3);
    // Still 1 from the JPEG: the three junk bytes must not raise the count.
    EXPECT_EQ(host::DesktopHost::current()->getSharedCount(), 1);

    // The two answers are compared with each other, not with a fixed value, so the test passes
    // with or without a network.
    EXPECT_EQ(GooglePlayServiceAndroid::getInstance()->isNetworkAvailable(), host::desktopNetworkAvailable());
    // The platform's properties live for the run (no assertion for a
    // missing host method); one never set is empty.
    engine::LogCapture log;
    EXPECT_EQ(BaseClassAndroid::getPropertyFromPlatform("versioncode"), "");
    BaseClassAndroid::setPropertyToPlatform("versioncode", "12");
    EXPECT_EQ(BaseClassAndroid::getPropertyFromPlatform("versioncode"), "12");
    EXPECT_FALSE(log.contains("Assert failed"));
}

}  // namespace
}  // namespace entrytest
