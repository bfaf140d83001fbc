// Fixture for profile and catalogue tests: every test starts from an empty
// key-value store and fresh singletons; restart() drops everything held in
// memory, as a new process would, and keeps the store file.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "progress/SinglePlayerData.h"
#include "engine/UserDefault.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/PlayerData.h"

namespace wardrobetest {

class WardrobeTest : public ::testing::Test {
protected:
    void SetUp() override { wipe(); }
    void TearDown() override { wipe(); }

    static void restart() {
        PlayerData::destroyInstance();
        OmbraReportingInterface::destroyInstance();
        OmbraJniCall::destroyInstance();
        SinglePlayerData::destroyInstance();
        engine::UserDefault::destroyInstance();
    }

    static void wipe() {
        restart();
        const std::string path = engine::UserDefault::getInstance()->getFilePath();
        engine::UserDefault::destroyInstance();
        std::remove(path.c_str());
    }

    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    static PlayerData* profile() { return PlayerData::getInstance(); }
    static OmbraReportingInterface* reports() { return OmbraReportingInterface::GetInstance(); }
    static OmbraJniCall* bridge() { return OmbraJniCall::GetInstance(); }
};

}  // namespace wardrobetest
