// Shared set-up for tests that boot the game: every process-wide piece the
// launch and the first screen's factory touch goes back to its first state
// (UI defaults, design ratios, audio, localisation, the publisher and games
// bridges, the profile and its store), with a 1280 x 720 window.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "framework/Audio.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortAds.h"
#include "framework/VortLayout.h"
#include "framework/VortScene.h"
#include "framework/VortScreenBase.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "publisher/OmbraFreeSuitData.h"
#include "publisher/OmbrasignedMsg.h"
#include "tests/support/EngineTest.h"
#include "wardrobe/PlayerData.h"

namespace startuptest {

inline void resetStartupState() {
    VUU::resetForTests();
    WIN_WIDTH = 800.f;
    WIN_HEIGHT = 480.f;
    RATEX = 0.f;
    RATEY = 0.f;
    VortScreenBase::setMOGA_BUTTONS_ENABLED_BY_DEFAULT(false);
    VortScene::disableTapJoyPointsRequestingOnResume(false);
    Audio::destroyInstance();
    Localization::destroyAllTablesFORTESTS();
    VortAds::destroyInstance();
    GooglePlayServiceAndroid::destroyInstance();
    OmbraJniCall::destroyInstance();
    OmbraReportingInterface::destroyInstance();
    OmbrasignedMsg::destroyInstance();
    OmbraFreeSuitData::destroyInstance();
    PlayerData::destroyInstance();
    const std::string store = engine::UserDefault::getInstance()->getFilePath();
    engine::UserDefault::destroyInstance();
    std::remove(store.c_str());
    engine::FileUtils::getInstance()->reset();
    engine::GLView::getInstance()->setFrameSize(1280.f, 720.f);
}

class StartupTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        resetStartupState();
    }
    void TearDown() override {
        EngineTest::TearDown();
        resetStartupState();
    }
};

}  // namespace startuptest
