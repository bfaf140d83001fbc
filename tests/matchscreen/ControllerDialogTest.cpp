// The controller settings dialog over a running training match: every choice
// goes to the profile and, with the match screen handed over, to the live
// HUD; the follows-finger toggle is out of use with the pad style; the ways
// to close it; opened without a match screen it leaves the HUD alone.
#include <algorithm>
#include <string>

#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "framework/VortButton.h"
#include "framework/VortMoga.h"
#include "matchscreen/PauseDialog.h"
#include "menus/ControllerDialog.h"
#include "tests/matchscreen/MatchScreenFixture.h"

namespace matchscreentest {
namespace {

using engine::Vec2;

const engine::Color3B kGreyed(100, 100, 100);
const engine::Color3B kNormal(255, 255, 255);

class ControllerDialogTest : public MatchScreenTest {
protected:
    void TearDown() override {
        VortMoga::destroyInstanceForTests();
        MatchScreenTest::TearDown();
    }

    // A running training match with its pause dialog open.
    PauseDialog* pausedTraining() {
        GameScreen* s = openTraining();
        tapNextMatch();
        EXPECT_TRUE(stepUntilRunning());
        driver.step();
        driver.backKey();
        auto* pause = dynamic_cast<PauseDialog*>(s->getChildScreen());
        EXPECT_NE(pause, nullptr);
        return pause;
    }

    // The controller dialog as the pause dialog opens it.
    ControllerDialog* openFromPause(PauseDialog* pause) {
        tapButton(pause->getButton(PauseDialog::BUTTON_CONTROLLER));
        driver.step();
        return dynamic_cast<ControllerDialog*>(pause->getChildScreen());
    }

    void tapButton(VortButton* button) {
        ASSERT_NE(button, nullptr);
        const Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
        driver.tap(at.x, at.y);
    }

    static Vec2 worldPos(engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

    // The colour of the toggle's normal look.
    static engine::Color3B lookColor(VortButton* button) {
        auto* look = dynamic_cast<engine::Sprite*>(button->getBgNode());
        return look ? look->getColor() : engine::Color3B(0, 0, 0);
    }

    static bool hasBackdrop(ControllerDialog* dialog) {
        for (engine::Node* child : dialog->getContentLayer()->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (!sprite || !sprite->getTexture()) continue;
            const std::string& path = sprite->getTexture()->getPath();
            if (path.find("common/graybackground.png") != std::string::npos) return true;
        }
        return false;
    }

    static PlayerData* profile() { return PlayerData::getInstance(); }
    Joystick* joystick() const { return screen()->getGameUI()->getJoystick(); }
};

TEST_F(ControllerDialogTest, StyleChoicesReachTheProfileAndTheRunningHud) {
    PauseDialog* pause = pausedTraining();
    ASSERT_NE(pause, nullptr);
    ControllerDialog* dialog = openFromPause(pause);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(screen()->getGameUI(), nullptr);
    EXPECT_FALSE(hasBackdrop(dialog));
    EXPECT_TRUE(dialog->getFirstStyleToggle()->getToggleState());
    EXPECT_FALSE(dialog->getSecondStyleToggle()->getToggleState());
    EXPECT_TRUE(dialog->getFollowsFingerToggle()->getToggleState());
    ASSERT_EQ(joystick()->getPadButton(0), nullptr);

    // The second style: the pad, and the follows-finger toggle out of use
    // without touching the stored option.
    tapButton(dialog->getSecondStyleToggle());
    EXPECT_FALSE(profile()->getUseDefaultJoystick());
    EXPECT_FALSE(dialog->getFirstStyleToggle()->getToggleState());
    EXPECT_TRUE(dialog->getSecondStyleToggle()->getToggleState());
    EXPECT_NE(joystick()->getPadButton(0), nullptr);
    VortButton* follows = dialog->getFollowsFingerToggle();
    EXPECT_FALSE(follows->getToggleState());
    EXPECT_FALSE(follows->getSelectedNode()->isVisible());
    EXPECT_FALSE(follows->isEnabled());
    EXPECT_EQ(lookColor(follows), kGreyed);
    EXPECT_EQ(dialog->getFollowsFingerLabel()->getColor(), kGreyed);
    EXPECT_TRUE(profile()->getJoystickFollowsFinger());
    // A tap on the disabled toggle does nothing.
    tapButton(follows);
    EXPECT_TRUE(profile()->getJoystickFollowsFinger());

    // The label still changes the option; the greyed toggle stays off.
    tapButton(dialog->getFollowsFingerLabelButton());
    EXPECT_FALSE(profile()->getJoystickFollowsFinger());
    EXPECT_FALSE(joystick()->getJoystickFollowsFinger());
    EXPECT_FALSE(follows->getToggleState());

    // The first style again, through its picture: the stick is back and the
    // toggle shows the stored option in its own colours.
    tapButton(dialog->getStylePictureButton(1));
    EXPECT_TRUE(profile()->getUseDefaultJoystick());
    EXPECT_EQ(joystick()->getPadButton(0), nullptr);
    EXPECT_NE(joystick()->getKnobSprite(), nullptr);
    EXPECT_TRUE(follows->isEnabled());
    EXPECT_FALSE(follows->getToggleState());
    EXPECT_EQ(lookColor(follows), kNormal);
    EXPECT_EQ(dialog->getFollowsFingerLabel()->getColor(), kNormal);
    tapButton(follows);
    EXPECT_TRUE(profile()->getJoystickFollowsFinger());
    EXPECT_TRUE(joystick()->getJoystickFollowsFinger());
    EXPECT_TRUE(follows->getToggleState());

    // The style already chosen switches to the other one.
    tapButton(dialog->getFirstStyleToggle());
    EXPECT_FALSE(profile()->getUseDefaultJoystick());
    EXPECT_FALSE(dialog->getFirstStyleToggle()->getToggleState());
    EXPECT_TRUE(dialog->getSecondStyleToggle()->getToggleState());
    tapButton(dialog->getStylePictureButton(2));
    EXPECT_TRUE(profile()->getUseDefaultJoystick());
    EXPECT_TRUE(dialog->getFirstStyleToggle()->getToggleState());
}

TEST_F(ControllerDialogTest, FlipMovesTheStickAndTheBombButtonToTheOtherSide) {
    PauseDialog* pause = pausedTraining();
    ASSERT_NE(pause, nullptr);
    ControllerDialog* dialog = openFromPause(pause);
    ASSERT_NE(dialog, nullptr);
    GameUI* hud = screen()->getGameUI();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->getBombButton(), nullptr);
    const float bombX = worldPos(hud->getBombButton()).x;
    EXPECT_GT(bombX, 0.75f * 1280.f);

    tapButton(dialog->getFlipToggle());
    EXPECT_TRUE(profile()->getShouldFlipJoysticks());
    EXPECT_TRUE(dialog->getFlipToggle()->getToggleState());
    EXPECT_TRUE(joystick()->isFlipped());
    EXPECT_EQ(joystick()->getDefaultPos(), GameUI::joystickPositionFor(true));
    // The bomb button goes to the mirrored place on the left.
    EXPECT_NEAR(worldPos(hud->getBombButton()).x, 1280.f - bombX, 1.f);

    // Back through the label.
    tapButton(dialog->getFlipLabelButton());
    EXPECT_FALSE(profile()->getShouldFlipJoysticks());
    EXPECT_FALSE(dialog->getFlipToggle()->getToggleState());
    EXPECT_FALSE(joystick()->isFlipped());
    EXPECT_EQ(joystick()->getDefaultPos(), GameUI::joystickPositionFor(false));
    EXPECT_NEAR(worldPos(hud->getBombButton()).x, bombX, 1.f);
}

TEST_F(ControllerDialogTest, OkAndTheBackKeyCloseItAndLeaveThePauseDialogOpen) {
    for (bool withBackKey : {false, true}) {
        SCOPED_TRACE(withBackKey ? "back key" : "OK");
        PauseDialog* pause = pausedTraining();
        ASSERT_NE(pause, nullptr);
        ControllerDialog* dialog = openFromPause(pause);
        ASSERT_NE(dialog, nullptr);
        if (withBackKey) driver.backKey();
        else tapButton(dialog->getOkButton());
        driver.step(2);
        EXPECT_EQ(pause->getChildScreen(), nullptr);
        EXPECT_EQ(screen()->getChildScreen(), pause);
        EXPECT_TRUE(screen()->isGamePausedByScreen());
    }
}

TEST_F(ControllerDialogTest, WithoutAMatchScreenOnlyTheProfileChanges) {
    // A gamepad, so that the dialog picks its selected button.
    VortMoga::getInstance();
    VortMoga::setJoystickValueAndroidStatic(0.f, 0.f, 1);
    PlayerData::getInstance()->setJoystickFollowsFinger(false);
    PauseDialog* pause = pausedTraining();
    ASSERT_NE(pause, nullptr);
    auto* dialog = new ControllerDialog(nullptr);
    pause->addChildScreen(dialog);
    driver.step();
    ASSERT_EQ(pause->getChildScreen(), dialog);
    EXPECT_TRUE(hasBackdrop(dialog));
    EXPECT_FALSE(dialog->getFollowsFingerToggle()->getToggleState());

    // The OK button is selected first; the invisible buttons are out of the
    // gamepad's reach.
    EXPECT_EQ(dialog->getCurrentMogaSelectedButton(), dialog->getOkButton());
    std::vector<VortButton*>& reachable = dialog->getMogaButtons();
    for (VortButton* cover : {dialog->getStylePictureButton(1), dialog->getStylePictureButton(2),
                              dialog->getFollowsFingerLabelButton(), dialog->getFlipLabelButton()}) {
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(std::count(reachable.begin(), reachable.end(), cover), 0);
    }

    Joystick* stick = joystick();
    const Vec2 bombAt = worldPos(screen()->getGameUI()->getBombButton());
    tapButton(dialog->getSecondStyleToggle());
    tapButton(dialog->getFollowsFingerLabelButton());
    tapButton(dialog->getFlipToggle());
    EXPECT_FALSE(profile()->getUseDefaultJoystick());
    EXPECT_TRUE(profile()->getJoystickFollowsFinger());
    EXPECT_TRUE(profile()->getShouldFlipJoysticks());
    // The HUD keeps what it had.
    EXPECT_EQ(joystick(), stick);
    EXPECT_EQ(stick->getPadButton(0), nullptr);
    EXPECT_FALSE(stick->getJoystickFollowsFinger());
    EXPECT_FALSE(stick->isFlipped());
    EXPECT_EQ(worldPos(screen()->getGameUI()->getBombButton()), bombAt);
}

}  // namespace
}  // namespace matchscreentest
