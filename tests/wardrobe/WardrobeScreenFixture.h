// Fixture of the wardrobe screen tests: a 1280 x 720 window, the one scene
// running with a fresh profile and store, the texts of the language the game
// loads, the game's sound table on the recording player, a frame driver, and
// a main menu to open the customisation screen over (as the menus do).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameDriver.h"
#include "engine/UserDefault.h"
#include "framework/Audio.h"
#include "framework/Localization.h"
#include "framework/SavedGames.h"
#include "framework/VUU.h"
#include "framework/VortMoga.h"
#include "framework/VortButton.h"
#include "framework/VortLayout.h"
#include "framework/VortScene.h"
#include "menus/MainMenu.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "tests/support/EngineTest.h"
#include "tests/wardrobe/WardrobeFixture.h"
#include "wardrobescreens/CustomizeDialog.h"
#include "wardrobescreens/CustomizeSliderListener.h"
#include "wardrobe/PlayerData.h"

namespace wardrobetest {

class WardrobeScreenTest : public WardrobeTest {
protected:
    void SetUp() override {
        WardrobeTest::SetUp();
        testsupport::resetEngine();
        SavedGames::destroyInstance();
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->addSearchPath("res");
        // A fresh table read from the game's files: one left by an earlier
        // test may have been read without them and hold no texts.
        Localization::destroyAllTablesFORTESTS();
        Localization::loadLanguageTable(Localization::getLanguageFromDiskOrDefault());
        Audio::destroyInstance();
        Audio::getAudio();
        initSounds(false);
        VUU::resetForTests();
        VUU::setDefaultFont("fonts/sapperpals_font.fnt");
        engine::Director::getInstance()->setWinSize(engine::Size(1280.f, 720.f));
        initValues(1280.f, 720.f);
        scene = VortScene::getLastCreatedOrCreateNew();
        engine::Director::getInstance()->runWithScene(scene);
        menu = new MainMenu("");
        VortScene::replaceTopmostVortScreen(menu, true);
        driver.step();
    }

    void TearDown() override {
        VortMoga::destroyInstanceForTests();
        VortScreenBase::setMOGA_BUTTONS_ENABLED_BY_DEFAULT(false);
        testsupport::resetEngine();
        Audio::destroyInstance();
        SavedGames::destroyInstance();
        WardrobeTest::TearDown();
    }


    // The customisation screen over the main menu, built and one frame run.
    CustomizeDialog* openWardrobe(bool openedFromMatch = false, bool note = false) {
        auto* dialog = new CustomizeDialog(openedFromMatch, note);
        menu->addChildScreen(dialog);
        driver.step();
        return dialog;
    }

    // A gamepad connects (before the screens are opened: screens take the
    // gamepad setting when they are made).
    static void connectGamepad() {
        VortScreenBase::setMOGA_BUTTONS_ENABLED_BY_DEFAULT(true);
        VortMoga::getInstance();
        VortMoga::setJoystickValueAndroidStatic(0.f, 0.f, 1);
    }

    // A finger's tap on the middle of the button's look.
    void tap(VortButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->getParent(), nullptr);
        const engine::Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
        driver.tap(at.x, at.y);
        driver.step();
    }

    // Times the sound started (sounds start in the frame after the request).
    static size_t played(SoundEnum sound) {
        auto* player = dynamic_cast<engine::RecordingAudioPlayer*>(engine::AudioPlayer::getInstance());
        if (!player) return 0;
        const std::string path = SOUNDS[sound].getPath();
        const auto calls = player->callsOf("playEffect");
        return static_cast<size_t>(
            std::count_if(calls.begin(), calls.end(), [&](const engine::AudioCall& c) { return c.path == path; }));
    }

    // The child screen of `screen` as a T, or null.
    template <class T>
    static T* childOf(VortScreenBase* screen) {
        return screen ? dynamic_cast<T*>(screen->getChildScreen()) : nullptr;
    }

    static bool shown(const engine::Node* node) { return node && node->isVisible(); }

    VortScene* scene = nullptr;
    MainMenu* menu = nullptr;
    engine::FrameDriver driver;
};

}  // namespace wardrobetest
