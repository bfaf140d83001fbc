// Shared set-up for the screen framework tests: an 800 x 480 window, the
// design ratios, the game's default font, the one scene running, a frame
// driver, and a screen that writes what reaches it into a shared log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameDriver.h"
#include "engine/Log.h"
#include "engine/PictureManifest.h"
#include "framework/VUU.h"
#include "framework/VortLayout.h"
#include "framework/VortScene.h"
#include "framework/VortScreenBase.h"
#include "publisher/OmbraReportingInterface.h"
#include "tests/support/EngineTest.h"

namespace screentest {

using Log = std::vector<std::string>;

inline size_t indexOf(const Log& log, const std::string& entry) {
    return static_cast<size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
}
inline size_t countOf(const Log& log, const std::string& entry) {
    return static_cast<size_t>(std::count(log.begin(), log.end(), entry));
}

// Writes "<name>:<event>" for every hook that reaches it. The child-closed
// entry reads the closed screen's name through the pointer it was given, so
// a screen freed too early shows up under the address sanitizer.
class ProbeScreen : public VortScreenBase {
public:
    ProbeScreen(std::string name, Log* log) : mName(std::move(name)), mLog(log) {}
    ~ProbeScreen() override { write("destroyed"); }

    const std::string& name() const { return mName; }
    int updates = 0;
    std::function<void(ProbeScreen*)> onInit;

    void init_OverrideThis() override {
        write("init");
        if (onInit) onInit(this);
    }
    void update_OverrideThis(float) override { ++updates; }
    void keyBackClicked_OverrideThis() override {
        write("back");
        VortScreenBase::keyBackClicked_OverrideThis();
    }
    void vortButtonPressed_OverrideThis(int id) override { write("pressed " + std::to_string(id)); }
    void ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>&, engine::Event*) override {
        write("touchBegan");
    }
    void ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>&, engine::Event*) override {
        write("touchEnded");
    }
    void childScreenClosed_OverrideThis(VortScreenBase* child) override {
        auto* probe = dynamic_cast<ProbeScreen*>(child);
        write("childClosed " + (probe ? probe->name() : std::string("?")) +
              (child->isClosing() && !child->getParent() ? "" : " (still attached)"));
    }
    void applicationDidEnterBackground() override {
        write("background");
        engine::log("screen %s background", mName.c_str());
    }
    void applicationWillEnterForeground() override {
        write("foreground");
        engine::log("screen %s foreground", mName.c_str());
    }

private:
    void write(const std::string& event) {
        if (mLog) mLog->push_back(mName + ":" + event);
    }
    std::string mName;
    Log* mLog;
};

class ScreenTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Director::getInstance()->setWinSize(engine::Size(800.f, 480.f));
        initValues(800.f, 480.f);
        VUU::resetForTests();
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->addSearchPath("res");
        VUU::setDefaultFont("fonts/sapperpals_font.fnt");
        OmbraReportingInterface::destroyInstance();
        scene = VortScene::getLastCreatedOrCreateNew();
        engine::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        EngineTest::TearDown();
        VUU::resetForTests();
        engine::FileUtils::getInstance()->reset();
        OmbraReportingInterface::destroyInstance();
    }

    ProbeScreen* probe(const std::string& name) { return new ProbeScreen(name, &log); }
    // A topmost screen, set up and attached, with the frame's pool drained so
    // that only the chain holds it.
    ProbeScreen* openTopmost(const std::string& name) {
        ProbeScreen* s = probe(name);
        VortScene::addTopmostVortScreen(s, true);
        driver.step();
        return s;
    }
    ProbeScreen* openDialog(VortScreenBase* on, const std::string& name) {
        ProbeScreen* s = probe(name);
        on->addChildScreen(s);
        driver.step();
        return s;
    }
    size_t screensOnScene() const {
        size_t n = 0;
        for (engine::Node* c : scene->getChildren())
            if (dynamic_cast<VortScreenBase*>(c)) ++n;
        return n;
    }

    VortScene* scene = nullptr;
    engine::FrameDriver driver;
    Log log;
};

}  // namespace screentest
