// The edition's settings (audio toggles, the dialogs they open) and the
// first-run guide's steps.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Texture2D.h"
#include "framework/Audio.h"
#include "publisherscreens/OmbraSettings.h"
#include "tests/friends/FriendsFixture.h"

namespace friendstest {
namespace {

// Presses the settings buttons and steps the guide by hand, then checks the audio state, the
// screen on top, the step kept in the profile and the event names that OmbraJniCall recorded.
// Tests that ask which screen is on top let frames run first, so that opened and closed screens
// have settled. The guide's progress lives in the profile's mGuideStep and isOpenGuide(), not in
// the guide object, so a test can set the step first and open a guide in the middle.
class SettingsGuideTest : public FriendsTest {
protected:
    // Compares whole names, and a name recorded twice counts twice, which is how two presses are
    // told from one.
    size_t eventsNamed(const std::string& name) const {
        const auto& e = OmbraJniCall::GetInstance()->events();
        return static_cast<size_t>(std::count(e.begin(), e.end(), name));
    }
};

TEST_F(SettingsGuideTest, TogglesStoreAtOnceAndReportEachPress) {
    auto* settings = open(new OmbraSettings());
    // The starting state is read rather than assumed: the first press must flip it and the second
    // must bring it back.
    const bool sounds = Audio::isSoundsOn();
    settings->vortButtonPressed(OmbraSettings::BUTTON_SOUND);
    EXPECT_EQ(Audio::isSoundsOn(), !sounds);
    EXPECT_EQ(settings->getSoundToggle()->getToggleState(), !sounds);
    settings->vortButtonPressed(OmbraSettings::BUTTON_SOUND);
    EXPECT_EQ(Audio::isSoundsOn(), sounds);
    EXPECT_EQ(eventsNamed("点击设置面板：声音按钮次数"), 2u);

    // A track has to be playing before the presses, because the test checks that the first stops
    // it and the second resumes it.
    Audio::setMusicOn(true, true);
    Audio::playMusic("music/SapperpalsTheme2.ogg");
    settings->vortButtonPressed(OmbraSettings::BUTTON_MUSIC);
    EXPECT_FALSE(Audio::isMusicOn());
    EXPECT_FALSE(Audio::isPlayingMusic());
    settings->vortButtonPressed(OmbraSettings::BUTTON_MUSIC);
    EXPECT_TRUE(Audio::isMusicOn());
    EXPECT_TRUE(Audio::isPlayingMusic());
    // The same track must come back, not just any music.
    EXPECT_TRUE(Audio::isCurrentMusic("music/SapperpalsTheme2.ogg"));
    EXPECT_EQ(eventsNamed("点击设置面板：音乐按钮次数"), 2u);
    EXPECT_TRUE(settings->getButton(OmbraSettings::BUTTON_REDEEM));
}

TEST_F(SettingsGuideTest, ButtonsOpenTheirDialogs) {
    auto* settings = open(new OmbraSettings());
    settings->vortButtonPressed(OmbraSettings::BUTTON_REDEEM);
    frame();
    EXPECT_TRUE(deepestAs<RedeemDialog>());
    // The check after the next button only asks that something other than the settings is on top,
    // so a redeem dialog left open would make it pass wrongly.
    deepestAs<RedeemDialog>()->keyBackClicked_OverrideThis();
    frames(2);
    settings->vortButtonPressed(OmbraSettings::BUTTON_CONTROLS);
    frame();
    EXPECT_NE(VortScene::getChildmostScreen(), settings);
    EXPECT_EQ(eventsNamed("点击设置面板：游戏控制按钮次数"), 1u);
    VortScene::getChildmostScreen()->keyBackClicked_OverrideThis();
    frames(2);
    settings->vortButtonPressed(OmbraSettings::BUTTON_OK);
    frames(2);
    EXPECT_EQ(VortScene::getChildmostScreen(), base);
}

TEST_F(SettingsGuideTest, StepsAdvanceAndStepEightShowsOnlyThePicture) {
    auto* guide = open(new OmbraGuide());
    EXPECT_TRUE(guide->getBox() && guide->getBoy() && guide->getText());
    EXPECT_FALSE(guide->getStepPicture());
    EXPECT_TRUE(guide->getBackdrop()->isVisible());
    // Six calls take the same guide object from step 2 to step 7. The picture is asserted on each
    // pass, and the backdrop stays hidden from the first advance on.
    for (int step = 2; step <= 7; ++step) {
        guide->advance();
        EXPECT_EQ(profile()->mGuideStep, step);
        ASSERT_TRUE(guide->getStepPicture());
        EXPECT_FALSE(guide->getBackdrop()->isVisible());
    }
    guide->advance();  // step 8: a new guide over the next screen
    frame();
    auto* eight = deepestAs<OmbraGuide>();
    ASSERT_TRUE(eight);
    EXPECT_NE(eight, guide);
    EXPECT_EQ(profile()->mGuideStep, 8);
    EXPECT_FALSE(eight->getBox());
    EXPECT_FALSE(eight->getBoy());
    EXPECT_FALSE(eight->getText());
    EXPECT_TRUE(eight->getStepPicture() && eight->getFinger());
    held.emplace_back(eight);
    // Not on the settings: step 9 only closes the guide.
    eight->advance();
    frames(2);
    EXPECT_EQ(VortScene::getChildmostScreen(), base);
    // Closing at step 9 away from the settings does not finish the guide: the profile still counts
    // it as open.
    EXPECT_TRUE(profile()->isOpenGuide());
}

TEST_F(SettingsGuideTest, OnTheSettingsTheGuideOpensControlsThenHelpAndEnds) {
    auto* settings = open(new OmbraSettings());
    // Starting at 8 makes a single advance() reach step 9, the one that depends on the settings
    // being underneath.
    profile()->mGuideStep = 8;
    auto* guide = open(new OmbraGuide());
    guide->advance();  // step 9: the controls open
    frame();
    VortScreenBase* controls = VortScene::getChildmostScreen();
    ASSERT_NE(controls, settings);
    EXPECT_EQ(profile()->mGuideStep, 9);
    // Their OK at step 9 brings the guide back.
    controls->vortButtonPressed_OverrideThis(1);
    frames(2);
    auto* nine = deepestAs<OmbraGuide>();
    ASSERT_TRUE(nine);
    held.emplace_back(nine);
    nine->advance();  // step 10: done, the help opens
    frame();
    // Finishing puts the step back to 1, which is also where a new guide starts, so only
    // isOpenGuide() tells a finished guide from one not yet begun.
    EXPECT_EQ(profile()->mGuideStep, 1);
    EXPECT_FALSE(profile()->isOpenGuide());
    EXPECT_NE(VortScene::getChildmostScreen(), settings);
    EXPECT_FALSE(deepestAs<OmbraGuide>());
}

TEST_F(SettingsGuideTest, BackKeyKeepsTheStepAndSkipEndsForGood) {
    profile()->mGuideStep = 5;
    auto* guide = open(new OmbraGuide());
    guide->keyBackClicked_OverrideThis();
    frames(2);
    EXPECT_EQ(profile()->mGuideStep, 5);
    EXPECT_TRUE(profile()->isOpenGuide());
    auto* again = open(new OmbraGuide());
    EXPECT_TRUE(again->getStepPicture());
    // The picture's file name proves that the reopened guide resumed at step 5; a picture alone
    // would also be there at other steps.
    EXPECT_NE(again->getStepPicture()->getTexture()->getPath().find("guide5"), std::string::npos);
    again->vortButtonPressed(OmbraGuide::BUTTON_SKIP);
    frames(2);
    EXPECT_EQ(profile()->mGuideStep, 1);
    EXPECT_FALSE(profile()->isOpenGuide());
}

}  // namespace
}  // namespace friendstest
