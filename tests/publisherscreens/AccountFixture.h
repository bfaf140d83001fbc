// Fixture of the account screens' tests: the publisher tests' world (the
// local game server in this process, a scriptable host whose publisher SDK
// answers from a table) with the one scene running at 1280 x 720, the
// game's pictures and language files, and a host that has a network and a
// text input. The SDK's login and bind answer, when an account is scripted,
// arrives on the next frame as the host's command, as a phone's SDK does.
// The profile starts with no stored account.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commonscreens/ombraNetLoadingDialog.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "framework/Audio.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/InputHelper.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortLayout.h"
#include "framework/VortScene.h"
#include "publisherscreens/OmbraMainMenu.h"
#include "publisherscreens/OnlineAccount.h"
#include "tests/publisher/PublisherFixture.h"

namespace accounttest {

// Saves a screen's picture as `file` in the writable folder, and also in the
// folder $ARENA_KEEP_SCREENSHOTS names when it is set; false when the first
// save fails.
inline bool keepScreenshot(const engine::Image& picture, const std::string& file) {
    if (!picture.saveToFile(engine::FileUtils::getInstance()->getWritablePath() + file)) return false;
    if (const char* keep = std::getenv("ARENA_KEEP_SCREENSHOTS")) {
        std::filesystem::create_directories(keep);
        picture.saveToFile(std::string(keep) + "/" + file);
    }
    return true;
}

using namespace publishertest;

// The host SDK's account for logins and binds.
struct HostAccount {
    std::string uid;
    int loginType = 4;
    std::string name = "Player";
    int result = 0;
};

class AccountTest : public PublisherTest {
protected:
    void SetUp() override {
        PublisherTest::SetUp();
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->addSearchPath("res");
        Localization::destroyAllTablesFORTESTS();
        Localization::loadLanguageTable(LANGUAGE_ENGLISH);
        VUU::resetForTests();
        VUU::setDefaultFont("fonts/sapperpals_font.fnt");
        engine::Director::getInstance()->setWinSize(engine::Size(1280.f, 720.f));
        initValues(1280.f, 720.f);
        scene = VortScene::getLastCreatedOrCreateNew();
        engine::Director::getInstance()->runWithScene(scene);
        resetScreens();
        profile()->setOnlineAccountUserid("");
        sdk->answer(GooglePlayServiceAndroid::HOST_CLASS, "isNetworkAvailable", true);
        sdk->answer(InputHelper::HOST_CLASS, "askForUserInput");
        sdk->answerWith(OmbraJniCall::HOST_CLASS, OmbraJniCall::HOST_METHOD, [this](const std::vector<host::Value>& a) {
            const std::string command = std::get<std::string>(a[0]);
            const std::string argument = std::get<std::string>(a[1]);
            sent.push_back(command + ":" + argument);
            if ((command == "userLogin" || command == "userBind") && hostAccount) {
                const std::string reply = command == "userLogin" ? "CallbackLoginUser" : "CallbackBindUser";
                later.push_back([this, reply] { bridge()->invokeCommandToC(reply, accountJson(*hostAccount)); });
            }
            if (command == "issensitiveword")
                return host::Value(std::string(refused && refused(argument) ? "true" : "false"));
            auto it = sdkAnswers.find(command);
            return host::Value(it == sdkAnswers.end() ? std::string() : it->second);
        });
        sdkAnswers["isWXAppInstalled"] = "0";
    }

    void TearDown() override {
        later.clear();
        held.clear();
        resetScreens();
        PublisherTest::TearDown();
    }

    static void resetScreens() {
        ombraNetLoadingDialog::destroyInstanceForTests();
        OmbraMainMenu::resetForTests();
        OnlineAccount::accinputSucceeded = false;
        InputHelper::destroyInstanceForTests();
        GooglePlayServiceAndroid::destroyInstance();
        OmbraReportingInterface::m_ParentnodeNetError = false;
        OmbraTools::m_bisChangeName = true;
    }

    static std::string accountJson(const HostAccount& a) {
        return "{\"result\":" + std::to_string(a.result) + ",\"loginType\":\"" + std::to_string(a.loginType) +
               "\",\"uid\":\"" + a.uid + "\",\"token\":\"t\",\"nickName\":\"" + a.name +
               "\",\"headimgurl\":\"\",\"isnewuser\":false}";
    }

    // One frame, with the host's later answers delivered before it.
    void frame(float dt = 1.f / 30.f) {
        std::vector<std::function<void()>> due;
        due.swap(later);
        for (auto& f : due) f();
        engine::Director::getInstance()->mainLoop(dt);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames (with a moment for the server between them) until `done`; the
    // limit is generous for a machine that runs many tests at once.
    bool framesUntil(const std::function<bool()>& done, double seconds = 30.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (!done() && std::chrono::steady_clock::now() < end) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // The account screen as the first screen, its init run.
    OnlineAccount* openAccount() {
        auto* screen = new OnlineAccount();
        VortScene::replaceTopmostVortScreen(screen, true);
        // Held so that the test may look at it after it closed.
        held.emplace_back(screen);
        return screen;
    }
    static VortScreenBase* top() { return VortScene::getTopmostVortScreen(); }
    static OmbraMainMenu* menuOnTop() { return dynamic_cast<OmbraMainMenu*>(top()); }
    bool untilState(OnlineAccount* screen, OnlineAccount::State state) {
        return framesUntil([&] { return screen->getState() == state; });
    }
    bool untilMenu() {
        return framesUntil([] { return menuOnTop() != nullptr; });
    }
    size_t sentCount(const std::string& commandAndArgument) const {
        return static_cast<size_t>(std::count(sent.begin(), sent.end(), commandAndArgument));
    }

    // A reply as the server gives it, for a handler called straight.
    static engine::HttpResponse body(const std::string& text) { return reply(text); }

    VortScene* scene = nullptr;
    std::optional<HostAccount> hostAccount;
    std::function<bool(const std::string&)> refused;
    std::vector<std::string> sent;
    std::vector<std::function<void()>> later;
    std::vector<engine::RefPtr<VortScreenBase>> held;
};

}  // namespace accounttest
