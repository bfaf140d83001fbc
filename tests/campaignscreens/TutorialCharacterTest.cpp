// The tutorials' guide: it rises from below the window, its box and text
// fade in, a new text replaces the old one, and hasRunningActions covers
// exactly the animations an owner waits for before it takes the next tap.
#include <gtest/gtest.h>

#include "campaignscreens/TutorialCharacter.h"
#include "engine/Director.h"
#include "engine/FrameDriver.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/VUU.h"
#include "framework/VortLayout.h"
#include "framework/VortScene.h"
#include "tests/support/EngineTest.h"
#include "tests/support/MatchScreenSetUp.h"

namespace campaignscreenstest {
namespace {

class TutorialCharacterTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        testsupport::setUpForMatchScreen(1280.f, 720.f);
        scene = VortScene::getLastCreatedOrCreateNew();
        engine::Director::getInstance()->runWithScene(scene);
        owner = new VortScreenBase();
        owner->initTopmostVortScreen();
        scene->addChild(owner);
        guide = new TutorialCharacter(owner);
        guide->autorelease();
        guide->init_OverrideThis();
        owner->addChild(guide, 100);
    }
    // Frames of 1/30 s until `seconds` have passed.
    void run(float seconds) { driver.step(static_cast<int>(seconds * 30.f + 0.5f)); }
    // The labels inside the text box.
    int labelsInBox() const {
        int n = 0;
        for (engine::Node* c : guide->getTextBoxSprite()->getChildren())
            if (dynamic_cast<engine::Label*>(c)) ++n;
        return n;
    }
    // Where the figure's top edge is, as a fraction of the window height.
    float characterTop() const {
        engine::Sprite* c = guide->getCharacterSprite();
        return c->getParent()->convertToWorldSpace(c->getPosition()).y / 720.f;
    }

    VortScene* scene = nullptr;
    VortScreenBase* owner = nullptr;
    TutorialCharacter* guide = nullptr;
    engine::FrameDriver driver;
};

TEST_F(TutorialCharacterTest, TheFirstTextRisesAndFadesInWhileTheOwnerWaits) {
    // Built hidden: the figure wholly below the window, box and text clear.
    EXPECT_EQ(guide->getContentSize().width, 1280.f);
    EXPECT_EQ(guide->getContentSize().height, 720.f);
    EXPECT_NEAR(characterTop(), 0.f, 1e-3);
    EXPECT_EQ(guide->getTextBoxSprite()->getOpacity(), 0);
    EXPECT_FALSE(guide->hasRunningActions());

    guide->showTutorialCharacterWithText("Hello there", 1.f);
    EXPECT_EQ(guide->getTextLabel()->getString(), "Hello there");
    EXPECT_EQ(labelsInBox(), 1);
    // A scale of 1 is 28.5 pixels a line at 1.5 pixels per design point.
    EXPECT_NEAR(TutorialCharacter::lineHeightFor(1.f), 28.5f * RATEY, 1e-3);
    const float onScreen = guide->getTextLabel()->getLineHeight() * VUU::getScaleFactorTotalY(guide->getTextLabel());
    EXPECT_NEAR(onScreen, 28.5f * RATEY, 0.5f);

    run(1.2f);
    EXPECT_TRUE(guide->hasRunningActions());  // the owner still ignores taps
    run(0.2f);
    EXPECT_FALSE(guide->hasRunningActions());
    EXPECT_NEAR(characterTop(), 0.45f, 1e-3);
    EXPECT_EQ(guide->getTextBoxSprite()->getOpacity(), 255);
    EXPECT_EQ(guide->getTextLabel()->getOpacity(), 255);
}

TEST_F(TutorialCharacterTest, QuickTextChangesLeaveOnlyTheNewestTextAndHidingFadesEverything) {
    guide->showTutorialCharacterWithText("one", 1.f);
    run(1.5f);
    guide->showNewTextAndHideOld("two", 1.f);
    EXPECT_TRUE(guide->hasRunningActions());
    run(0.1f);
    guide->showNewTextAndHideOld("three", 0.8f);
    EXPECT_EQ(labelsInBox(), 3);
    run(0.5f);
    EXPECT_TRUE(guide->hasRunningActions());  // 0.6 s after the last change
    run(0.2f);
    EXPECT_FALSE(guide->hasRunningActions());
    ASSERT_EQ(labelsInBox(), 1);
    EXPECT_EQ(guide->getTextLabel()->getString(), "three");
    EXPECT_EQ(guide->getTextLabel()->getOpacity(), 255);

    // Moving the box keeps it busy for the move; hiding fades all three out
    // and leaves them in place.
    const engine::Vec2 before = guide->getTextBoxSprite()->getPosition();
    guide->moveVisibleTextBox(0.3f, engine::Vec2(0.f, 100.f));
    run(0.4f);
    EXPECT_NEAR(guide->getTextBoxSprite()->getPosition().y - before.y, 100.f, 0.01f);
    guide->hideTutorialCharacterAndTextBox();
    EXPECT_TRUE(guide->getTextBoxSprite()->getActionByTag(TutorialCharacter::ACTION_TAG) != nullptr);
    run(0.4f);
    EXPECT_FALSE(guide->hasRunningActions());
    EXPECT_EQ(guide->getTextBoxSprite()->getOpacity(), 0);
    EXPECT_EQ(guide->getCharacterSprite()->getOpacity(), 0);
    EXPECT_EQ(guide->getTextLabel()->getOpacity(), 0);
    EXPECT_NEAR(characterTop(), 0.45f, 1e-3);
}

}  // namespace
}  // namespace campaignscreenstest
