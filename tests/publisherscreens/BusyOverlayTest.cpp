// The counted busy overlay: one overlay for nested waits, counted per owner.
#include <gtest/gtest.h>

#include "engine/FrameDriver.h"
#include "framework/VortButton.h"
#include "tests/publisherscreens/AccountFixture.h"

namespace accounttest {
namespace {

// A screen that counts its updates and presses.
class Counting : public VortScreenBase {
public:
    void init_OverrideThis() override {
        button = VUU::addTextButton(getContentLayer(), "x", LAYOUT_CENTER, LAYOUT_CENTER, engine::Size(0.3f, 0.2f), 1,
                                    this, 1);
    }
    void update_OverrideThis(float) override { ++updates; }
    void vortButtonPressed_OverrideThis(int) override { ++presses; }
    VortButton* button = nullptr;
    int updates = 0;
    int presses = 0;
};

class OverlayTest : public AccountTest {
protected:
    Counting* openScreen() {
        auto* s = new Counting();
        VortScene::replaceTopmostVortScreen(s, true);
        held.emplace_back(s);
        frame();
        return s;
    }
    static ombraNetLoadingDialog* overlay() { return ombraNetLoadingDialog::GetInstance(); }
    static bool shown() { return overlay()->getShownDialog() != nullptr; }
};

TEST_F(OverlayTest, NestedWaitsShareOneOverlayWithItsFirstText) {
    openScreen();
    overlay()->displayLoading_str("ombraaccountcheck");
    LoadingDialog* first = overlay()->getShownDialog();
    ASSERT_NE(first, nullptr);
    overlay()->displayLoading_str("ombraaccountgetuser");
    EXPECT_EQ(overlay()->getShownDialog(), first);
    EXPECT_EQ(first->getText(), Localization::getStr("ombraaccountcheck"));
    EXPECT_EQ(overlay()->getCount(), 2);
    overlay()->notDisplayLoading_str();
    EXPECT_TRUE(shown());
    overlay()->notDisplayLoading_str();
    EXPECT_FALSE(shown());
    // Hiding with nothing shown closes nothing and counts nothing.
    overlay()->notDisplayLoading_str();
    overlay()->notDisplayLoading_str();
    EXPECT_EQ(overlay()->getCount(), 0);
    EXPECT_FALSE(shown());
}

TEST_F(OverlayTest, AnOwnerThatDidNotShowCannotCloseAnotherOwnersOverlay) {
    openScreen();
    int a = 0, b = 0;
    overlay()->displayLoading_str("", true, true, &a);
    overlay()->notDisplayLoading_str(&b);
    overlay()->notDisplayLoading_str(&b);
    EXPECT_TRUE(shown());
    // An owner that goes away drops only its own waits.
    overlay()->displayLoading_str("", true, true, &b);
    overlay()->forgetOwner(&a);
    EXPECT_TRUE(shown());
    overlay()->notDisplayLoading_str(&b);
    EXPECT_FALSE(shown());
    // A text given while the overlay is up is not shown, whoever gives it.
    overlay()->displayLoading_str("ombraaccountcheck", true, true, &a);
    overlay()->displayLoading_str("done", false, true, &b);
    overlay()->displayLoading_str("other", false, true, &a);
    EXPECT_EQ(overlay()->getShownDialog()->getText(), Localization::getStr("ombraaccountcheck"));
}

TEST_F(OverlayTest, TheScreenUnderTheOverlayTakesNoPressButKeepsItsUpdates) {
    Counting* screen = openScreen();
    overlay()->displayLoading_str();
    frame();
    const int updates = screen->updates;
    const engine::Vec2 at = screen->button->getParent()->convertToWorldSpace(screen->button->getPosition());
    engine::FrameDriver driver;
    driver.tap(at.x, at.y);
    frames(2);
    // Without the overlay the same tap presses the button.
    overlay()->notDisplayLoading_str();
    frames(2);
    driver.tap(at.x, at.y);
    EXPECT_EQ(screen->presses, 1);
    screen->presses = 0;
    EXPECT_GT(screen->updates, updates);
}

TEST_F(OverlayTest, AnOverlayClosedWithItsScreensIsForgotten) {
    openScreen();
    overlay()->displayLoading_str();
    overlay()->displayLoading_str();
    // A new chain replaces the screen the overlay was on.
    openScreen();
    frame();
    EXPECT_FALSE(shown());
    EXPECT_EQ(overlay()->getCount(), 0);
    overlay()->displayLoading_str();
    EXPECT_TRUE(shown());
}

}  // namespace
}  // namespace accounttest
