// Labels and text buttons that follow a number.
#include "tests/framework/ScreenFixture.h"

#include "framework/VortButton.h"
#include "framework/VortLabel.h"

using namespace screentest;
using engine::Size;
using engine::Vec2;

namespace {

class LabelUpdaterTest : public ScreenTest {};

TEST_F(LabelUpdaterTest, LabelIsRewrittenAndLaidOutAgainOnlyWhenTheNumberChanges) {
    ProbeScreen* s = openTopmost("S");
    int coins = 7;
    const VortLayout layout(Vec2(1.f, 1.f), Vec2(1.f, 1.f), Size(0.3f, 0.1f));
    // The function reads coins by reference whenever the label is updated, so the variable has to
    // outlive the label's updates.
    engine::Label* label =
        VortLabel::createUpdateableLabel(s->getContentLayer(), layout, 1, [&] { return coins; }, "Coins: %d");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Coins: 7");

    // Moved by hand: an unchanged number leaves it where it is.
    label->setPosition(10, 10);
    driver.step(3);
    EXPECT_EQ(label->getString(), "Coins: 7");
    EXPECT_EQ(label->getPosition(), Vec2(10, 10));

    coins = 12345;
    driver.step();
    EXPECT_EQ(label->getString(), "Coins: 12345");
    const engine::Rect box = label->getBoundingBox();
    EXPECT_NEAR(box.getMaxX(), 800.f, 1e-2) << "laid out again in the same frame";
    EXPECT_NEAR(box.getMaxY(), 480.f, 1e-2);
    // The text keeps its proportions inside a box of 0.3 x 800 = 240 by 0.1 x 480 = 48 pixels, so
    // only one side has to fill it.
    EXPECT_TRUE(std::fabs(box.size.width - 240.f) < 1e-2 || std::fabs(box.size.height - 48.f) < 1e-2);

    // The updater stops with its label.
    label->removeFromParent();
    // The number changes once more and a frame runs without the label, which is not read again
    // after its removal.
    coins = 1;
    driver.step();
}

TEST_F(LabelUpdaterTest, ButtonLabelFollowsTheNumberInsideTheButton) {
    ProbeScreen* s = openTopmost("S");
    int level = 3;
    const VortLayout layout(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.4f, 0.2f));
    // The one number fills both places of the format, giving "3 / 3". The closing 4 is the
    // button's tag, seen below in "S:pressed 4".
    VortButton* button = VortLabel::createUpdateableLabelButton(s->getContentLayer(), layout, 1, [&] { return level; },
                                                                "Level %d / %d", s, 4);
    ASSERT_NE(button, nullptr);
    engine::Label* label = button->getLabelFromBGnode();
    EXPECT_EQ(label->getString(), "Level 3 / 3");

    level = 10;
    driver.step();
    EXPECT_EQ(label->getString(), "Level 10 / 10");
    EXPECT_LE(VUU::getWTotal(label), 0.9f * VUU::getWTotal(button->getBgNode()) + 1e-3);
    EXPECT_LE(VUU::getHTotal(label), 0.8f * VUU::getHTotal(button->getBgNode()) + 1e-3);

    // The centre of the 800 x 480 window, where the layout puts the button.
    driver.tap(400, 240);
    EXPECT_EQ(countOf(log, "S:pressed 4"), 1u);
}

}  // namespace
