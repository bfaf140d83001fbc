// Fixture for the in-process entry tests: a fresh engine, fresh start-up
// state and a fresh entry state (no delegate yet, so the next init is a first
// one), window 1280 x 720.
#pragma once

#include <functional>
#include <string>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "entry/EntryHooks.h"
#include "tests/framework/StartupFixture.h"
#include "tests/support/EngineTest.h"

namespace entrytest {

// An application that records what the host made it do.
class RecordingApp : public engine::Application {
public:
    std::function<bool()> onLaunch;
    int launches = 0;
    int backgrounds = 0;
    int foregrounds = 0;

    bool applicationDidFinishLaunching() override {
        ++launches;
        return onLaunch ? onLaunch() : true;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
};

class EntryTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        reset();
        testsupport::EngineTest::SetUp();
    }
    void TearDown() override {
        reset();
        testsupport::EngineTest::TearDown();
    }

    // Makes the next first init create a RecordingApp; answers the count of
    // applications created so far through it.
    void useRecordingApp() {
        entry::setApplicationFactory([this] {
            ++created;
            recorded = new RecordingApp();
            return recorded;
        });
    }

    int created = 0;
    RecordingApp* recorded = nullptr;  // owned by the entry state

private:
    static void reset() {
        entry::resetForTests();
        startuptest::resetStartupState();
    }
};

}  // namespace entrytest
