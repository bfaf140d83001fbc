// The launch of the application and the first screen's factory: the order of
// their steps as seen from outside, the font chosen by language, the design
// ratios of the window, and the boot from the logo to the account screen.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioPlayer.h"
#include "engine/FrameDriver.h"
#include "engine/Label.h"
#include "framework/AppDelegate.h"
#include "framework/LoadingScreen.h"
#include "publisherscreens/OnlineAccount.h"
#include "tests/framework/StartupFixture.h"

using startuptest::StartupTest;

namespace {

// The separator is picked by whether anything has been written yet, so {"cap", "bridge"} becomes
// "cap bridge" and an empty list becomes an empty string. The expected traces compare this spacing
// exactly.
std::string join(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

// ---- the launch --------------------------------------------------------------

// What the launch has done so far, in launch order.
std::string launchState() {
    // Each check looks at one piece of shared state and adds its word in a fixed order, so a
    // single string tells which steps are done but not when. The order is proved by comparing the
    // strings taken at successive points of the launch.
    engine::Director* d = engine::Director::getInstance();
    std::vector<std::string> s;
    if (d->getMaxFrameDelta() == AppDelegate::kMaxFrameDelta) s.push_back("cap");
    // Exactly one call counts: a second initialisation would make the word vanish from the later
    // lines of the trace, so a repeat fails the test as surely as an omission.
    if (OmbraJniCall::GetInstance()->initCalls() == 1) s.push_back("bridge");
    // hasInstance is asked first so that this look at the reporting object does not itself bring
    // one into being; the games check below does the same.
    if (OmbraReportingInterface::hasInstance() &&
        OmbraReportingInterface::GetInstance()->redeemSwitchRequests() == std::vector<std::string>{"qx013"})
        s.push_back("redeem");
    if (d->getOpenGLView() == engine::GLView::getInstance()) s.push_back("view");
    if (!d->isDisplayStats()) s.push_back("stats-off");
    if (d->getAnimationInterval() == AppDelegate::kFrameInterval) s.push_back("interval");
    if (GooglePlayServiceAndroid::hasInstance()) s.push_back("games");
    const auto& paths = engine::FileUtils::getInstance()->getSearchPaths();
    if (std::find(paths.begin(), paths.end(), "res") != paths.end()) s.push_back("res");
    if (VortScene::isInitialized()) s.push_back("scene");
    // A dynamic_cast of a null pointer gives null, so this stays false while there is no topmost
    // screen.
    if (dynamic_cast<LoadingScreen*>(VortScene::getTopmostVortScreen())) s.push_back("logo");
    if (!d->isDepthTest()) s.push_back("depth-off");
    // The running scene is tested first because the right-hand side dereferences the topmost
    // screen, which is missing early in the launch.
    if (d->getRunningScene() && d->getRunningScene() == VortScene::getTopmostVortScreen()->getParent())
        s.push_back("running");
    return join(s);
}

// Wraps three overridable steps of the launch without changing them: each override calls the base
// version between two snapshots, so a trace line shows what was done before the step and what the
// step added.
class TracingDelegate : public AppDelegate {
public:
    std::vector<std::string> trace;

protected:
    void startServices() override { around("services", [this] { AppDelegate::startServices(); }); }
    void startPlatformBridges() override { around("bridges", [this] { AppDelegate::startPlatformBridges(); }); }
    engine::Scene* createStartScene() override {
        // around takes a body that returns nothing, so the lambda stores the new scene in this
        // local by reference and the override hands it back to the launch.
        engine::Scene* scene = nullptr;
        around("scene", [&] { scene = AppDelegate::createStartScene(); });
        return scene;
    }

private:
    // Lines that the bridge's observer adds while body runs land between these two, which is why
    // "init" stands between "services" and "after services" in the expected trace.
    void around(const std::string& hook, const std::function<void()>& body) {
        trace.push_back(hook + ": " + launchState());
        body();
        trace.push_back("after " + hook + ": " + launchState());
    }
};

TEST_F(StartupTest, LaunchRunsItsStepsInOrder) {
    // Values the launch must change, so that each step shows.
    engine::Director* director = engine::Director::getInstance();
    // With the cap already at its launch value, "cap" would show even if the launch never set it;
    // the same holds for "stats-off" and the stats display.
    director->setMaxFrameDelta(1.f);
    director->setDisplayStats(true);

    TracingDelegate app;
    // Must be set before run, since the bridge is initialised during the launch and that call is
    // one of the lines expected.
    OmbraJniCall::GetInstance()->setCallObserver(
        [&](const std::string& call) { app.trace.push_back(call + ": " + launchState()); });
    EXPECT_TRUE(app.run());
    app.trace.push_back("end: " + launchState());

    // Words that first appear between an "after" line and the next hook belong to steps outside
    // the hooks: view, stats-off and interval come between services and bridges, res between
    // bridges and scene, and depth-off and running after the scene is made.
    EXPECT_EQ(app.trace, (std::vector<std::string>{
                             "services: cap",
                             "init: cap bridge",
                             "after services: cap bridge redeem",
                             "bridges: cap bridge redeem view stats-off interval",
                             "after bridges: cap bridge redeem view stats-off interval games",
                             "scene: cap bridge redeem view stats-off interval games res",
                             "after scene: cap bridge redeem view stats-off interval games res scene logo",
                             "end: cap bridge redeem view stats-off interval games res scene logo depth-off running",
                         }));
    EXPECT_FALSE(app.isPaused());
    // The bridge starts logged out.
    OmbraJniCall* bridge = OmbraJniCall::GetInstance();
    EXPECT_EQ(bridge->getplatform(), 10);
    EXPECT_TRUE(bridge->getuserid().empty());
    EXPECT_FALSE(bridge->getisnewuser());
    EXPECT_FALSE(bridge->hasReturnedToForegroundBefore());
}

// ---- the first screen's factory ------------------------------------------------

// A recording player that reports its preloads and the music start.
class ProbePlayer : public engine::RecordingAudioPlayer {
public:
    // May be empty, so both overrides test it before calling.
    std::function<void(const std::string&)> onCall;
    // Reports before recording, so at the first preload the count is still 0 and the trace line
    // reads just "ads".
    void preloadEffect(const std::string& path) override {
        if (onCall) onCall("preload");
        RecordingAudioPlayer::preloadEffect(path);
    }
    // Also reports first: the line for the music start must not contain the word "music" yet,
    // which shows that all the earlier steps were done before it.
    void playBackgroundMusic(const std::string& path, bool loop) override {
        if (onCall) onCall("music");
        RecordingAudioPlayer::playBackgroundMusic(path, loop);
    }
};

class FirstScreenTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        auto owned = std::make_unique<ProbePlayer>();
        // The raw pointer is taken before the move, because the audio system owns the player from
        // then on. It stays usable only while that player is installed.
        player = owned.get();
        engine::AudioPlayer::setInstance(std::move(owned));
        engine::Director::getInstance()->setWinSize(engine::Size(1280.f, 720.f));
        // Read after the reset and before the factory runs; factoryState reports "sizes" once the
        // current size differs from this one.
        designFontSize = VUU::getFontSize(5);
        // Defaults the factory must change, so that each step shows.
        VUU::setDefaultButtonTextColor(engine::Color3B(1, 2, 3));
    }

    // What the factory has done so far, in its order.
    std::string factoryState() const {
        std::vector<std::string> s;
        if (VortAds::hasInstance() && VortAds::getInstance(false)->isInitialised() &&
            VortAds::getInstance(false)->isEnabled())
            s.push_back("ads");
        const size_t preloads = player->callsOf("preloadEffect").size();
        if (preloads) s.push_back("preloaded " + std::to_string(preloads));
        // Only a change is detected, not a particular size, so this depends on the factory's
        // scaling giving a value other than the design size.
        if (VUU::getFontSize(5) != designFontSize) s.push_back("sizes");
        if (VUU::getDefaultButtonTexture() == "ui/blank_button2.png") s.push_back("texture");
        if (!VUU::getDefaultFont().empty()) s.push_back("font");
        if (VUU::getDefaultButtonTextColor() == engine::Color3B(255, 255, 255)) s.push_back("white");
        // Sound 0 alone could not be told from a value nobody has set, so the set flag is checked
        // as well.
        if (VUU::isDefaultButtonSoundSet() && VUU::getDefaultButtonSound() == 0) s.push_back("sound 0");
        if (RATEX != 0.f) s.push_back("ratios");
        if (VortScreenBase::MOGA_BUTTONS_ENABLED_BY_DEFAULT) s.push_back("gamepad");
        if (player->currentMusic() == "music/SapperpalsTheme2.ogg") s.push_back("music");
        if (PlayerData::getInstance()->getProperty(PD::ITEM_INDEX_VERSION) == 1) s.push_back("items");
        const auto& events = OmbraJniCall::GetInstance()->events();
        // Counts instead of searching, so a launch event sent twice drops the word and fails the
        // comparison.
        if (std::count(events.begin(), events.end(), startup::kLaunchEvent) == 1) s.push_back("launch event");
        return join(s);
    }

    ProbePlayer* player = nullptr;
    float designFontSize = 0.f;
};

TEST_F(FirstScreenTest, FactoryRunsItsStepsInOrderAndAnswersTheAccountScreen) {
    std::vector<std::string> trace;
    bool firstPreload = true;
    // Only the first preload is traced, as the others would add a line each. That all 40 ran
    // before the music is seen from "preloaded 40" in the music line.
    player->onCall = [&](const std::string& call) {
        if (call == "preload" && !firstPreload) return;
        firstPreload = false;
        trace.push_back(call + ": " + factoryState());
    };
    // The expected line for TD_OnEvent already holds "launch event", so the bridge has to record
    // an event before it tells the observer.
    OmbraJniCall::GetInstance()->setCallObserver(
        [&](const std::string& call) { trace.push_back(call + ": " + factoryState()); });

    VortScreenBase* first = createFirstScreen();

    const std::string beforeMusic = "ads preloaded 40 sizes texture font white sound 0 ratios gamepad";
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "preload: ads",
                         "music: " + beforeMusic,
                         "TD_OnEvent: " + beforeMusic + " music items launch event",
                     }));
    EXPECT_EQ(OmbraJniCall::GetInstance()->commands().back(),
              (OmbraJniCall::Command{"talkingData", startup::kLaunchEvent}));
    EXPECT_TRUE(player->isMusicLooping());

    // A new account screen, not yet in the chain or set up.
    ASSERT_NE(dynamic_cast<OnlineAccount*>(first), nullptr);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_FALSE(first->isInitialised());
    EXPECT_TRUE(first->isMogaButtonsEnabled());
    // With no parent to hold the screen, the test has to give back the reference it got from the
    // factory.
    first->release();
}

// The edition loads the simplified-Chinese table; the font follows whatever
// table is loaded.
TEST_F(FirstScreenTest, FontFollowsTheLoadedLanguage) {
    namespace fs = std::filesystem;
    // Only the tw and fi tables are written here; the Chinese and English cases have to find
    // theirs through "res", the second search path.
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath() + "startup-languages/";
    fs::create_directories(dir + "languages");
    for (const char* code : {"tw", "fi"})
        std::ofstream(dir + "languages/language-" + code + ".xml")
            << "<resources><string name=\"ok\">" << code << "</string></resources>";

    // The system font of the Chinese languages is their bitmap font's face,
    // which carries the Chinese characters.
    struct Case {
        Language language;
        const char* font;
        const char* systemFont;
    };
    for (const Case& c : {Case{LANGUAGE_CHINESE, "fonts/sapperpals_china.fnt", "wqy-microhei.ttc"},
                          Case{LANGUAGE_CHINESE_TRADITIONAL, "fonts/sapperpals_tw_font.fnt", "wqy-microhei.ttc"},
                          Case{LANGUAGE_ENGLISH, "fonts/sapperpals_font.fnt", "verdana"},
                          Case{LANGUAGE_FINNISH, "fonts/sapperpals_font.fnt", "verdana"}}) {
        // Clears the fonts and tables of the previous case. It also resets the file search, so the
        // search paths have to be set after it and the table loaded after them.
        startuptest::resetStartupState();
        engine::FileUtils::getInstance()->setSearchPaths({dir, "res"});
        Localization::loadLanguageTable(c.language);
        // If the table did not load, the font check below would be testing some other language, so
        // the test stops here.
        ASSERT_EQ(Localization::getLanguage(), c.language) << "fixture table of language " << c.language;
        createFirstScreen()->release();
        EXPECT_EQ(VUU::getDefaultFont(), c.font) << "language " << c.language;
        // Compares the end only, so the font may be given with or without a folder in front.
        EXPECT_TRUE(VUU::getDefaultTTFFont().ends_with(c.systemFont)) << VUU::getDefaultTTFFont();
    }
    // Nothing loaded yet: the edition's language, simplified Chinese.
    startuptest::resetStartupState();
    createFirstScreen()->release();
    EXPECT_EQ(VUU::getDefaultFont(), "fonts/sapperpals_china.fnt");
}

// ---- the boot from the logo to the first screen ----------------------------------

TEST_F(StartupTest, BootShowsTheLogoForOneFrameThenTheAccountScreenInTheWindowsRatios) {
    AppDelegate app;
    app.run();
    engine::FrameDriver driver;

    // The first frame must still show the logo and must not have reported the launch event; the
    // second frame brings the account screen.
    driver.step();
    EXPECT_NE(dynamic_cast<LoadingScreen*>(VortScene::getTopmostVortScreen()), nullptr);
    EXPECT_FALSE(OmbraJniCall::GetInstance()->events().size());

    driver.step();
    auto* account = dynamic_cast<OnlineAccount*>(VortScene::getTopmostVortScreen());
    ASSERT_NE(account, nullptr);
    EXPECT_FLOAT_EQ(WIN_WIDTH, 1280.f);
    EXPECT_FLOAT_EQ(WIN_HEIGHT, 720.f);
    // The ratios are the window over the 800 x 480 design size: 1280 / 800 = 1.6 and 720 / 480 =
    // 1.5.
    EXPECT_FLOAT_EQ(RATEX, 1.6f);
    EXPECT_FLOAT_EQ(RATEY, 1.5f);

    // Further frames must neither send the event again nor leave the logo screen among the scene's
    // children.
    driver.step(3);
    EXPECT_EQ(OmbraJniCall::GetInstance()->events(), std::vector<std::string>{startup::kLaunchEvent});
    size_t screens = 0;
    for (engine::Node* child : VortScene::getInstance()->getChildren())
        if (dynamic_cast<VortScreenBase*>(child)) ++screens;
    EXPECT_EQ(screens, 1u) << "the logo screen has gone";

    // The login page's health statement, localised, across the bottom of the
    // window, in the simplified-Chinese font.
    const std::string statement = Localization::getStr("healthstatement");
    // Getting the key back would mean there is no text for it, and the search below would look for
    // the wrong words.
    ASSERT_NE(statement, "healthstatement");
    engine::Label* text = nullptr;
    // Only the first 6 bytes are compared, two Chinese characters in UTF-8, so the rest of the
    // label may differ from the table's string.
    for (engine::Node* child : account->getLoginPage()->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child))
            if (label->getString().rfind(statement.substr(0, 6), 0) == 0) text = label;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getBMFontFilePath(), "fonts/sapperpals_china.fnt");
    const engine::Rect box = text->getBoundingBox();
    // Half of 1280 is 640, and 72 is a tenth of the height of 720; one unit of slack allows for
    // rounding in the box.
    EXPECT_NEAR(box.getMidX(), 640.f, 1.f);
    EXPECT_NEAR(box.getMidY(), 72.f, 1.f);
}

}  // namespace
