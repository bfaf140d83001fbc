// The one-axis list: its limits, dragging clamped to them, the release glide
// and its bounce at the ends, buttons in it, clipping along its axis, the
// slider factories and the scrollable label.
#include "tests/framework/SliderFixture.h"

#include <algorithm>

#include "framework/VortSliderEngine.h"

using namespace slidertest;
using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// The anchor sits in the middle because the slider engine keeps item positions as centres, as the
// last test here shows.
Node* row(float w, float h) {
    Node* n = box(w, h);
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    return n;
}

// A vertical list at (100, 100) of 300 x 200 holding five 300 x 60 rows
// without margins: 300 long, so it scrolls from 200 (first row at the top)
// to 300 (last row at the bottom).
class ListTest : public SliderTest {
protected:
    // Points slider at the newest list, so a second call leaves the earlier one on the layer
    // unless the test removes it first. The rows run 60 long down a vertical list or 100 long
    // across a horizontal one, and the id 7 is what the listener is later asked about.
    VortSliderVertical* list(SLIDER_DIRECTION::Direction dir = SLIDER_DIRECTION::VERTICAL, int rows = 5) {
        slider = VortSliderVertical::create(100.f, 100.f, 300.f, 200.f, 0.f, &listener, 7, dir);
        screen->getContentLayer()->addChild(slider);
        for (int i = 0; i < rows; ++i)
            slider->addListNode(dir == SLIDER_DIRECTION::VERTICAL ? row(300.f, 60.f) : row(100.f, 200.f));
        return slider;
    }
    // Records the position after every frame, so callers can check the overshoot on the way as
    // well as the resting place. The default 0.7 gives 21 steps at 30 a second; a time under one
    // frame returns an empty vector, on which back() must not be called.
    std::vector<float> settle(float seconds = 0.7f) {
        std::vector<float> out;
        for (int i = 0; i < static_cast<int>(seconds * 30.f); ++i) {
            driver.step();
            out.push_back(slider->getCurrentSlidePos());
        }
        return out;
    }

    VortSliderVertical* slider = nullptr;
};

TEST_F(ListTest, LimitsFollowTheDirectionAndTheAlignment) {
    struct Case {
        SLIDER_DIRECTION::Direction dir;
        bool align;
        float min, max;
    };
    // The position is the offset of the content's leading edge. Aligned to the target, either end
    // of the rows may reach the middle of the 200 high list: the top edge at 100, or the bottom
    // edge at 400 - 300 = 100. Horizontally the end is 300 - 500 = -200.
    const Case cases[] = {
        {SLIDER_DIRECTION::VERTICAL, false, 200.f, 300.f},
        {SLIDER_DIRECTION::VERTICAL, true, 100.f, 400.f},
        {SLIDER_DIRECTION::HORIZONTAL, false, -200.f, 0.f},  // five 100-wide items in 300
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.dir) * 10 + c.align);
        list(c.dir);
        slider->setAlignToTarget(c.align);
        EXPECT_FLOAT_EQ(slider->getCurrentMinPos(), c.min);
        EXPECT_FLOAT_EQ(slider->getCurrentMaxPos(), c.max);
        // The next list() call sets slider again; until then it must not be used, since the parent
        // may have held the last reference.
        slider->removeFromParent();
    }

    // Scrolled to its end the last row's bottom edge sits on the list's.
    list();
    slider->setCurrentSlidePos(slider->getCurrentMaxPos());
    const Node* last = slider->getItems().back().get();
    EXPECT_FLOAT_EQ(last->convertToWorldSpace(Vec2()).y, 100.f);
    slider->moveToIndex(0, false);
    EXPECT_FLOAT_EQ(slider->getItems().front()->convertToWorldSpace(Vec2(0.f, 60.f)).y, 300.f)
        << "the first row's top edge on the list's";
    // Only the index is clamped, from 9 to 4. Row 4's top was at 160 with the list at its end, so
    // bringing it to 300 moves the list 140 further, past the 300 that limits a drag.
    slider->moveToIndex(9, false);
    EXPECT_FLOAT_EQ(last->convertToWorldSpace(Vec2(0.f, 60.f)).y, 300.f) << "clamped to the last row";
}

TEST_F(ListTest, DragsStayWithinTheEndsAndFlingsPastThemBounceBack) {
    struct Case {
        const char* what;
        float start;
        std::vector<float> moves;  // upwards, one per frame
        float rest;
        bool bounces;
    };
    // The first drag reaches 290 after three moves, is held at 300 by the fourth and gains nothing
    // from the fifth, so no speed is left to bounce with. A single move of 50 aims at 250 + 35 *
    // 50, far past the end, and springs back. The move of 2 gives 202 + 70 = 272. The last case
    // must follow the flick: it shows that a new touch forgets the previous move.
    const Case cases[] = {
        {"dragged beyond the end stops there", 200.f, {30.f, 30.f, 30.f, 30.f, 30.f}, 300.f, false},
        {"flung past the last row", 200.f, {50.f}, 300.f, true},
        {"flung past the first row", 300.f, {-40.f}, 200.f, true},
        {"a small flick glides on by 35 times the last move", 200.f, {2.f}, 272.f, false},
        {"a tap afterwards does not fling again", 250.f, {}, 250.f, false},
    };
    // One list serves all the cases, so movement left over from one would show up in the next.
    list();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slider->setCurrentSlidePos(c.start);
        float y = 150.f;
        driver.touchBegan(1, 250.f, y);
        for (float dy : c.moves) {
            driver.step();
            y += dy;
            driver.touchMoved(1, 250.f, y);
            // The limits hold for as long as the finger is down; only the glide after release may
            // pass them.
            EXPECT_LE(slider->getCurrentSlidePos(), 300.f);
            EXPECT_GE(slider->getCurrentSlidePos(), 200.f);
        }
        driver.touchEnded(1, 250.f, y);
        const std::vector<float> ys = settle();
        EXPECT_NEAR(ys.back(), c.rest, 0.01f);
        // Overshoot is measured at the end where the list rests. Cases resting between the ends
        // use the lower one and come out negative, for example 200 - 202 = -2, which passes as no
        // bounce.
        const float beyond = c.rest >= 300.f ? *std::max_element(ys.begin(), ys.end()) - 300.f
                                             : 200.f - *std::min_element(ys.begin(), ys.end());
        if (c.bounces)
            EXPECT_GT(beyond, 1.f);
        else
            EXPECT_LT(beyond, 0.01f);
    }
    EXPECT_EQ(listener.slides, 0) << "the list reports no slides";
    ASSERT_FALSE(listener.askedIds.empty());
    EXPECT_EQ(listener.askedIds.back(), 7);
}

// Lining up the last row's bottom would need position 120, below the start at 200, so both limits
// fall together at 200 and a drag of 40 moves nothing.
TEST_F(ListTest, AShortListRestsAtItsStart) {
    list(SLIDER_DIRECTION::VERTICAL, 2);  // 120 long in 200
    driver.touchBegan(1, 250.f, 150.f);
    driver.touchMoved(1, 250.f, 190.f);
    EXPECT_FLOAT_EQ(slider->getCurrentSlidePos(), 200.f);
    driver.touchEnded(1, 250.f, 190.f);
    settle();
    EXPECT_NEAR(slider->getCurrentSlidePos(), 200.f, 0.01f);
}

TEST_F(ListTest, ARowButtonTakesTapsAndADragCancelsIt) {
    list();
    VortButton* b = VortButton::create(box(100.f, 40.f), nullptr, 0.f, 0.f, screen, 3);
    slider->getItems()[1]->addChild(b);
    b->setPosition(150.f, 30.f);  // the middle of row 1: window (250, 210)
    slider->addButtonReference(b);
    EXPECT_TRUE(b->isInsideSlider());
    driver.tap(250.f, 210.f);
    EXPECT_EQ(presses(3), 1u);

    EXPECT_FLOAT_EQ(slider->getTapMoveMaxDistance(), 20.f);
    driver.touchBegan(1, 250.f, 210.f);
    EXPECT_FLOAT_EQ(b->getBgNode()->getScaleX(), 1.1f);
    driver.touchMoved(1, 250.f, 220.f);
    // The distance counts from where the touch began at 210, not from the previous move: the moves
    // of 10, 5 and 10 are each under 20, yet their sum of 25 cancels the press.
    driver.touchMoved(1, 250.f, 225.f);  // 15: still a tap
    EXPECT_EQ(slider->currentlyTouchedButtonOrNull(), b);
    driver.touchMoved(1, 250.f, 235.f);  // 25
    EXPECT_EQ(slider->currentlyTouchedButtonOrNull(), nullptr);
    EXPECT_FLOAT_EQ(b->getBgNode()->getScaleX(), 1.f);
    // The row has scrolled along with the finger, so the button is still beneath it; the count
    // stays at 1 because the press was cancelled.
    driver.touchEnded(1, 250.f, 235.f);
    EXPECT_EQ(presses(3), 1u);

    slider->removeButtonReference(b);
    EXPECT_FALSE(b->isInsideSlider());
}

TEST_F(ListTest, ItemsAreClippedAlongTheAxisOnly) {
    list(SLIDER_DIRECTION::VERTICAL, 0);
    Fill* tall = Fill::create(300.f, 600.f);
    tall->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Window x -300..800, y 220..260: sticks out on both sides.
    Fill* wide = Fill::create(1100.f, 40.f);
    // Relative to the tall item, whose lower left corner lies at window (100, -100) once scrolled:
    // 100 - 400 = -300 and -100 + 320 = 220.
    wide->setPosition(-400.f, 320.f);
    tall->addChild(wide);
    slider->addListNode(tall);
    slider->setCurrentSlidePos(400.f);  // the item spans window y -100..500

    engine::Renderer renderer(800, 480);
    renderer.clear(engine::Color4B(0, 0, 0, 255));
    renderer.render(scene);
    // The probes sit two or three pixels either side of the list's edges at 100 and 300. The last
    // two need the wide strip, as the tall item is no wider than the list.
    EXPECT_TRUE(redAt(renderer, 250.f, 102.f));
    EXPECT_TRUE(redAt(renderer, 250.f, 297.f));
    EXPECT_FALSE(redAt(renderer, 250.f, 97.f)) << "below the list";
    EXPECT_FALSE(redAt(renderer, 250.f, 303.f)) << "above the list";
    EXPECT_TRUE(redAt(renderer, 30.f, 220.f)) << "left of the list: not clipped across";
    EXPECT_TRUE(redAt(renderer, 770.f, 220.f)) << "right of the list: not clipped across";
}

// Sizes are fractions of the parent's size times its scale: 200 x 100 at scale 2 counts as 400 x
// 200, and half of that is 200 x 100. Positions use the parent's own unscaled units, so its corner
// (200, 100) less that size gives (0, 0).
TEST_F(ListTest, FactoriesSizeByTheParentsOwnScaleAndPlaceByTheLayout) {
    Node* parent = box(200.f, 100.f);
    parent->setScale(2.f);
    screen->getContentLayer()->addChild(parent);

    VortSliderNew* carousel =
        VUU::addSliderHorizontalNew(parent, Vec2(1.f, 1.f), Vec2(1.f, 1.f), Size(0.5f, 0.5f), 4, true);
    EXPECT_EQ(carousel->getParent(), parent);
    EXPECT_EQ(carousel->getLocalZOrder(), 4);
    EXPECT_EQ(carousel->getContentSize(), Size(200.f, 100.f));
    EXPECT_EQ(carousel->getPosition(), Vec2(0.f, 0.f)) << "its top-right corner on the parent's";
    EXPECT_EQ(carousel->getId(), -1);

    VortSliderVertical* vertical =
        VUU::addSliderVerticalNew(parent, VortLayout(Vec2(0.f, 0.f), Vec2(0.f, 0.f), Size(0.25f, 1.f)), 2, &listener);
    EXPECT_EQ(vertical->getContentSize(), Size(100.f, 200.f));
    EXPECT_EQ(vertical->getPosition(), Vec2(0.f, 0.f));
    EXPECT_EQ(vertical->getDirection(), SLIDER_DIRECTION::VERTICAL);
    vertical->addListNode(row(100.f, 50.f));
    EXPECT_FLOAT_EQ(vertical->getTotalLength(), 51.f) << "item margin 1";

    // Without a parent the factory returns null, which callers have to check.
    EXPECT_EQ(VUU::addSliderHorizontalNew(nullptr, Vec2(), Vec2(), Size(1.f, 1.f)), nullptr);
}

TEST_F(ListTest, AScrollableLabelStartsAtTheTopLeftAndScrollsItsText) {
    std::string text;
    for (int i = 0; i < 12; ++i) text += "line " + std::to_string(i) + "\n";
    VortSliderVertical* label = VUU::addScrollableLabel(screen->getContentLayer(), text, Vec2(0.5f, 0.5f),
                                                        Vec2(0.5f, 0.5f), Size(0.5f, 0.25f), 20.f, 3);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(400.f, 120.f));
    EXPECT_EQ(label->getPosition(), Vec2(200.f, 180.f));
    ASSERT_EQ(label->getItems().size(), 1u);
    Node* container = label->getItems()[0].get();
    ASSERT_EQ(container->getChildrenCount(), 1u);
    auto* text_ = dynamic_cast<engine::Label*>(container->getChildren()[0]);
    ASSERT_NE(text_, nullptr);

    // Twelve lines of 20 pixels: far taller than the list.
    const float h = VUU::getHTotal(text_);
    // One pixel of slack allows for rounding in the font's line height.
    EXPECT_GT(h, 12.f * 20.f - 1.f);
    EXPECT_NEAR(container->getContentSize().height, h, 0.5f);
    EXPECT_NEAR(label->getTotalLength(), h + 1.f, 0.5f);

    // The text's top-left corner is the list's.
    const Vec2 topLeft = text_->convertToWorldSpace(Vec2(0.f, text_->getContentSize().height));
    EXPECT_NEAR(topLeft.x, 200.f, 1.f);
    EXPECT_NEAR(topLeft.y, 300.f, 1.f);

    driver.touchBegan(1, 400.f, 240.f);
    driver.touchMoved(1, 400.f, 270.f);
    // The list starts at its own height, 120, and the drag of 30 is well inside the limit set by
    // the text.
    EXPECT_FLOAT_EQ(label->getCurrentSlidePos(), 150.f);
    driver.touchEnded(1, 400.f, 270.f);
}

// The engine measures between centres: the second item lies at 5 + 10 = 15 and the third at 15 +
// 10 + 20 = 45, which is also the total. The list's own getTotalLength differs, counting whole
// items plus margins. An empty engine answers with an item of length 0.
TEST(SliderEngineTest, ItemsLieCentreToCentre) {
    VortSliderEngine e;
    EXPECT_FLOAT_EQ(e.getTotalLength(), 0.f);
    EXPECT_FLOAT_EQ(VSE::getLastItem(e.variables()).length, 0.f);
    for (float len : {10.f, 20.f, 40.f}) e.addItem(len);
    EXPECT_FLOAT_EQ(e.variables().items[1].position, 15.f);
    EXPECT_FLOAT_EQ(e.getTotalLength(), 45.f);
}

}  // namespace
