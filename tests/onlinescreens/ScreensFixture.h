// Fixture of the tests of the screens that lead into an online match: the
// devices of the online tests, each with its own chain of screens on the
// one scene, a host that has a network and a text input, and a wall clock
// that follows the frame driver (the screens' timers read it).
//
// A device's chain starts with a screen the test opens; when a search or
// the room browser starts the match, the match screen takes the place of
// that device's chain only. A tap goes to one device: the other devices'
// screens are hidden for it, so their buttons do not take the touch.
#pragma once

#include <map>

#include "engine/Clock.h"
#include "engine/Label.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/InputHelper.h"
#include "framework/VortButton.h"
#include "host/Host.h"
#include "host/ScriptableHost.h"
#include "loadbalancing/Client.h"
#include "onlinescreens/ChooseRegionDialog.h"
#include "onlinescreens/OnlineScreens.h"
#include "tests/online/OnlineFixture.h"

namespace onlinetest {

class ScreensTest : public OnlineTest {
protected:
    static constexpr int64_t WALL_START_MS = 1700000000000;

    void SetUp() override {
        OnlineTest::SetUp();
        fakeHost = &host::emplace<host::ScriptableHost>();
        fakeHost->answer(GooglePlayServiceAndroid::HOST_CLASS, "isNetworkAvailable", true);
        fakeHost->answer(InputHelper::HOST_CLASS, "askForUserInput");
        GooglePlayServiceAndroid::destroyInstance();
        InputHelper::destroyInstanceForTests();
        engine::Clock::setFake(WALL_START_MS);
        driver.setClockListener([](double now) {
            const uint32_t target = CLOCK_START_MS + static_cast<uint32_t>(now * 1000.0);
            if (target > net().now()) net().advance(target - net().now());
            const int64_t wall = WALL_START_MS + static_cast<int64_t>(now * 1000.0);
            if (wall > engine::Clock::unixMillis()) engine::Clock::advance(wall - engine::Clock::unixMillis());
        });
        ExitGames::LoadBalancing::Client::setDefaultLobbyName(ExitGames::Common::JString());
        VortPhotonImpl::setPreselectedRegion("");
        OnlineScreens::setMatchScreenPlacer([this](VortScreenBase* from, GameScreen* screen) { place(from, screen); });
    }

    void TearDown() override {
        OnlineScreens::setMatchScreenPlacer(nullptr);
        // The screens go before the connections they hold.
        for (auto& [device, root] : roots)
            if (root && root->getParent()) root->removeFromParent();
        roots.clear();
        retired.clear();
        driver.step();
        OnlineTest::TearDown();
        InputHelper::destroyInstanceForTests();
        GooglePlayServiceAndroid::destroyInstance();
        ExitGames::LoadBalancing::Client::setDefaultLobbyName(ExitGames::Common::JString());
        VortPhotonImpl::setPreselectedRegion("");
        VortPhotonImpl::setIsChinaVersion(true);
        engine::Clock::clearFake();
        host::install(nullptr);
    }

    // Opens `screen` as the first screen of the device's chain.
    template <class T>
    T* open(Device& d, T* screen) {
        screen->initTopmostVortScreen();
        scene->addChild(screen);
        roots[&d] = engine::RefPtr<VortScreenBase>(screen);
        return screen;
    }

    // The deepest screen of the device's chain as a T, or null.
    template <class T>
    T* deepest(Device& d) {
        auto it = roots.find(&d);
        if (it == roots.end() || !it->second || !it->second->getParent()) return nullptr;
        return dynamic_cast<T*>(it->second->getLastChildInHierarchy());
    }

    // A finger's tap on the middle of the button, seen by this device only.
    void tap(Device& d, VortButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->getParent(), nullptr);
        std::vector<engine::Node*> hidden;
        for (auto& [device, root] : roots)
            if (device != &d && root && root->isVisible()) hidden.push_back(root.get());
        for (auto& other : devices)
            if (other.get() != &d && other->screen && other->screen->isVisible()) hidden.push_back(other->screen.get());
        for (engine::Node* n : hidden) n->setVisible(false);
        const engine::Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
        driver.tap(at.x, at.y);
        for (engine::Node* n : hidden) n->setVisible(true);
        frame();
    }

    // The host answers the open text input (delivered on the next frame).
    void typeText(const std::string& text, bool ok = true) {
        InputHelper::getInstance()->dataReceivedImpl(ok, text);
        frames(2);
    }

    // The device is on its region's master server, in the lobby.
    static bool onMaster(const Device& d) { return d.client()->getIsInLobby() || d.client()->getState() == 8; }

    static std::string text(const engine::Label* label) { return label ? label->getString() : std::string(); }

    host::ScriptableHost* fakeHost = nullptr;
    std::map<Device*, engine::RefPtr<VortScreenBase>> roots;
    std::vector<engine::RefPtr<VortScreenBase>> retired;

private:
    // The match screen takes the place of the chain `from` belongs to.
    void place(VortScreenBase* from, GameScreen* screen) {
        VortScreenBase* root = from;
        while (root && root->getParentScreen()) root = root->getParentScreen();
        for (auto& [device, r] : roots) {
            if (r.get() != root) continue;
            screen->initTopmostVortScreen();
            scene->addChild(screen);
            device->screen = engine::RefPtr<GameScreen>(screen);
            root->closeScreen();
            // Kept until the test ends: the asking screen may still be running.
            retired.push_back(r);
            r = nullptr;
            return;
        }
        ADD_FAILURE() << "a match screen for a chain no device opened";
    }
};

}  // namespace onlinetest
