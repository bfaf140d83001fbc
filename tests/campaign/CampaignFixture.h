// Fixture for the campaign data tests: every test starts from an empty
// key-value store and fresh singletons; restart() drops everything held in
// memory, as a new process would, and keeps the store file.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "campaign/MapEditorHelper.h"
#include "progress/SinglePlayerData.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "tests/support/EngineTest.h"

namespace campaigntest {

class CampaignTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->addSearchPath("res");
        wipe();
    }
    void TearDown() override {
        wipe();
        testsupport::EngineTest::TearDown();
    }

    static void restart() {
        OmbraReportingInterface::destroyInstance();
        OmbraJniCall::destroyInstance();
        SinglePlayerData::destroyInstance();
        MapEditorHelper::allMapsSTATIC.clear();
        engine::UserDefault::destroyInstance();
    }

    static void wipe() {
        restart();
        const std::string path = engine::UserDefault::getInstance()->getFilePath();
        engine::UserDefault::destroyInstance();
        std::remove(path.c_str());
    }

    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    static SinglePlayerData* data() { return SinglePlayerData::getInstance(); }
    static OmbraReportingInterface* reports() { return OmbraReportingInterface::GetInstance(); }
};

}  // namespace campaigntest
