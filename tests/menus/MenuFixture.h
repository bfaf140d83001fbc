// Fixture of the menu and dialog tests: a 1280 x 720 window with the one
// scene, a fresh profile, campaign store and publisher bridge, the texts and
// fonts of a language as the game's start sets them, the sound table on the
// recording player, a frame driver whose frames also move the wall clock,
// and a scripted host: a games service (network, sign-in), the publisher
// SDK's commands answered from `sdkAnswers`, the text input and the message
// box recorded, and the app's version code.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "commonscreens/EffectPool.h"
#include "engine/AudioPlayer.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameDriver.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/UserDefault.h"
#include "framework/AppDelegate.h"
#include "framework/Audio.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/InputHelper.h"
#include "framework/Localization.h"
#include "framework/SavedGames.h"
#include "framework/VUU.h"
#include "framework/VersionCheck.h"
#include "framework/VortButton.h"
#include "framework/VortMoga.h"
#include "framework/VortScene.h"
#include "host/Host.h"
#include "host/ScriptableHost.h"
#include "matchscreen/TutorialHandler.h"
#include "menus/BillingListener.h"
#include "menus/MainMenu.h"
#include "menus/Settings.h"
#include "online/VoteDialogStatic.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/PublisherSettings.h"
#include "tests/menus/ScreenChecks.h"
#include "tests/support/EngineTest.h"
#include "wardrobe/PlayerData.h"

namespace menutest {

class MenuTest : public testsupport::EngineTest {
protected:
    static constexpr int64_t WALL_START_MS = 1700000000000;

    void SetUp() override {
        EngineTest::SetUp();
        resetProcess();
        fakeHost = &host::emplace<host::ScriptableHost>();
        fakeHost->answerWith(GooglePlayServiceAndroid::HOST_CLASS, "isNetworkAvailable",
                             [this](const std::vector<host::Value>&) { return host::Value(network); });
        fakeHost->answerWith(GooglePlayServiceAndroid::HOST_CLASS, "currentlyConnected",
                             [this](const std::vector<host::Value>&) { return host::Value(signedIn); });
        fakeHost->answerWith(GooglePlayServiceAndroid::HOST_CLASS, "isConnecting",
                             [this](const std::vector<host::Value>&) { return host::Value(connecting); });
        for (const char* m : {"gameServicesSignIn", "gameServicesForceLogOut", "showLeaderboards", "showAchievements"})
            fakeHost->answer(GooglePlayServiceAndroid::HOST_CLASS, m);
        fakeHost->answer(InputHelper::HOST_CLASS, "askForUserInput");
        fakeHost->answer(InputHelper::HOST_CLASS, "showMessageBox");
        fakeHost->answer(InputHelper::HOST_CLASS, "openURL");
        fakeHost->answer(InputHelper::HOST_CLASS, "openURL_Fb");
        fakeHost->answer(InputHelper::HOST_CLASS, "setTargetFPS");
        fakeHost->answer(InputHelper::HOST_CLASS, "getProperty", host::Value(std::string("42")));
        fakeHost->answerWith(OmbraJniCall::HOST_CLASS, OmbraJniCall::HOST_METHOD,
                             [this](const std::vector<host::Value>& args) {
                                 const std::string command = std::get<std::string>(args.at(0));
                                 sdkCommands.push_back(command);
                                 auto it = sdkAnswers.find(command);
                                 return host::Value(it == sdkAnswers.end() ? std::string() : it->second);
                             });
        GooglePlayServiceAndroid::destroyInstance();
        engine::Clock::setFake(WALL_START_MS);
        driver.setClockListener([](double now) {
            const int64_t wall = WALL_START_MS + static_cast<int64_t>(now * 1000.0);
            if (wall > engine::Clock::unixMillis()) engine::Clock::advance(wall - engine::Clock::unixMillis());
        });
        useLanguage(LANGUAGE_ENGLISH);
        engine::Director::getInstance()->setWinSize(engine::Size(1280.f, 720.f));
        initValues(1280.f, 720.f);
        scene = VortScene::getLastCreatedOrCreateNew();
        engine::Director::getInstance()->runWithScene(scene);
    }

    void TearDown() override {
        testsupport::resetEngine();
        resetProcess();
        engine::Clock::clearFake();
        host::install(nullptr);
        EngineTest::TearDown();
    }

    // Every process-wide value the menus and their services keep.
    static void resetProcess() {
        VortMoga::destroyInstanceForTests();
        VortScreenBase::setMOGA_BUTTONS_ENABLED_BY_DEFAULT(false);
        MainMenu::resetProcessStateForTests();
        Settings::resetFrameCounterForTests();
        BillingListener::deleteBillingListenerForDEBUG();
        VersionCheck::destroyInstanceForTests();
        InputHelper::destroyInstanceForTests();
        SavedGames::destroyInstance();
        VoteDialogStatic::destroyInstanceForTests();
        TutorialHandler::resetForTests();
        EffectPool::resetForTests();
        OmbraReportingInterface::destroyInstance();
        OmbraJniCall::destroyInstance();
        PlayerData::destroyInstance();
        SinglePlayerData::destroyInstance();
        Audio::destroyInstance();
        PublisherSettings::reset();
        Localization::destroyAllTablesFORTESTS();
        testsupport::removeStoredSettings();
        engine::AudioPlayer::setInstance(nullptr);
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->addSearchPath("res");
        VUU::resetForTests();
    }

    // The texts, fonts and sizes of a language, as the game's start sets them.
    void useLanguage(Language language) {
        Localization::loadLanguageTable(language);
        Audio::destroyInstance();
        Audio::getAudio();
        initSounds(false);
        VUU::resetForTests();
        VUU::initVUU();
        VUU::setDefaultButtonTexture(startup::kDefaultButtonTexture);
        VUU::setDefaultButtonTextColor(engine::Color3B(255, 255, 255));
        startup::setFontsForLanguage(Localization::getLanguage());
    }

    // The plain main menu as the only screen, built and one frame run.
    MainMenu* openMenu() {
        auto* menu = new MainMenu();
        VortScene::replaceTopmostVortScreen(menu, true);
        driver.step();
        return menu;
    }

    void frames(int n = 1) { driver.step(n); }

    // A finger's tap on the middle of the button's look.
    void tap(VortButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->getParent(), nullptr);
        const engine::Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
        driver.tap(at.x, at.y);
        driver.step();
    }

    template <class T>
    static T* childOf(VortScreenBase* screen) {
        return screen ? dynamic_cast<T*>(screen->getChildScreen()) : nullptr;
    }

    static PlayerData* profile() { return PlayerData::getInstance(); }
    static OmbraReportingInterface* reports() { return OmbraReportingInterface::GetInstance(); }
    static const std::vector<std::string>& hostEvents() { return OmbraJniCall::GetInstance()->events(); }
    size_t hostCalls(const std::string& method) const { return fakeHost->countCalls(method); }

    // Times the sound started (sounds start in the frame after the request).
    static size_t played(SoundEnum sound) {
        auto* player = dynamic_cast<engine::RecordingAudioPlayer*>(engine::AudioPlayer::getInstance());
        if (!player) return 0;
        size_t n = 0;
        for (const engine::AudioCall& c : player->callsOf("playEffect"))
            if (c.path == SOUNDS[sound].getPath()) ++n;
        return n;
    }

    // The scene drawn at 1280 x 720 and saved as tests/menus-screens/<name>.png
    // beside the test program, for a person to look at.
    engine::Image shoot(const std::string& name) {
        engine::Renderer renderer(1280, 720);
        renderer.clear(engine::Color4B(0, 0, 0, 255));
        renderer.render(scene);
        const std::string path = outputFolder() + "/" + name + ".png";
        EXPECT_TRUE(renderer.target().saveToFile(path)) << path;
        return renderer.target();
    }

    // The screen checks on the deepest open screen (the one a player sees on
    // top), the English table's keys counting as raw keys.
    screenchecks::Report checkScene(const engine::Node* panel = nullptr) {
        static screenchecks::Table english = readTable("en");
        return screenchecks::check(VortScene::getChildmostScreen(), {&english}, panel);
    }

    static screenchecks::Table readTable(const std::string& code) {
        screenchecks::Table table;
        Localization::readLocalizationFileToMap("languages/language-" + code + ".xml", table);
        return table;
    }

    static std::string outputFolder() {
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        std::filesystem::path dir = n > 0 ? std::filesystem::path(std::string(self, static_cast<size_t>(n))).parent_path()
                                          : std::filesystem::temp_directory_path();
        dir /= "menus-screens";
        std::filesystem::create_directories(dir);
        return dir.string();
    }

    VortScene* scene = nullptr;
    engine::FrameDriver driver;
    host::ScriptableHost* fakeHost = nullptr;
    std::map<std::string, std::string> sdkAnswers;
    std::vector<std::string> sdkCommands;
    bool network = true;
    bool signedIn = false;
    bool connecting = false;
};

}  // namespace menutest
