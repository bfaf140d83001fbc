// Fixture of the online tests: the devices of tests/support/OnlineDevices.h
// on the in-process cloud, stepped frame by frame.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/EngineTest.h"
#include "tests/support/OnlineDevices.h"

namespace onlinetest {

using testsupport::Device;
using testsupport::DevicePilot;

class OnlineTest : public testsupport::EngineTest, public testsupport::OnlineDevices {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        startDevices();
    }
    void TearDown() override {
        stopDevices();
        EngineTest::TearDown();
    }
    void enterRoom(Device& d, const std::string& room, int maxPlayers) {
        ASSERT_TRUE(enterRoomIfPossible(d, room, maxPlayers)) << d.name;
    }
    void startMatch(Device& d, int maxPlayers, int gameType = GAMETYPE_QUICKMATCH,
                    int battleType = BATTLETYPE_CLASSIC) {
        ASSERT_TRUE(startMatchIfPossible(d, maxPlayers, gameType, battleType)) << d.name;
    }
};

}  // namespace onlinetest
