// The horizontal carousel driven through the frame driver's touches: where a
// release glides to, taps that fling, the bounce at the ends, buttons on its
// pages, programmatic moves, removal, the automatic slide and its listener.
#include "tests/framework/SliderFixture.h"

#include <algorithm>

using namespace slidertest;
using engine::Node;
using engine::Vec2;

namespace {

// A 600 x 300 carousel at (100, 100): its centre is the window point
// (400, 250). Pages are 200 x 200 with 10 points between them, so page i
// sits at x = 10 + 210 i on the content node and is centred at slide
// position 290 - 210 i. Each page carries a registered 80 x 40 button in its
// middle, id 10 + i.
class CarouselTest : public SliderTest {
protected:
    static float scrollOf(int page) { return 290.f - 210.f * static_cast<float>(page); }

    VortSliderNew* carousel(int pages = 5) {
        slider = VortSliderNew::create(100.f, 100.f, 600.f, 300.f, 10.f, &listener, 42, 0.f);
        screen->getContentLayer()->addChild(slider);
        for (int i = 0; i < pages; ++i) {
            Node* page = box(200.f, 200.f);
            VortButton* b = VortButton::create(box(80.f, 40.f), nullptr, 100.f, 100.f, screen, 10 + i);
            page->addChild(b);
            slider->addListNode(page, false);
            slider->addButtonReference(b);
            buttons.push_back(b);
        }
        return slider;
    }

    // Down at (x, y), one move per frame by each of `moves`, up where the
    // finger is.
    void drag(float x, float y, const std::vector<float>& moves) {
        driver.touchBegan(1, x, y);
        for (float dx : moves) {
            driver.step();
            x += dx;
            driver.touchMoved(1, x, y);
        }
        driver.touchEnded(1, x, y);
    }
    static std::vector<float> steps(int n, float dx, std::vector<float> tail = {}) {
        std::vector<float> v(static_cast<size_t>(n), dx);
        v.insert(v.end(), tail.begin(), tail.end());
        return v;
    }
    // Runs the glide out, recording the slide position of every frame.
    std::vector<float> settle(float seconds = 0.7f) {
        std::vector<float> xs;
        const int frames = static_cast<int>(seconds * 30.f);
        for (int i = 0; i < frames; ++i) {
            driver.step();
            xs.push_back(slider->getCurrentSlidePos());
        }
        return xs;
    }

    VortSliderNew* slider = nullptr;
    std::vector<VortButton*> buttons;
};

TEST_F(CarouselTest, AReleaseGlidesToThePageTheReleaseSpeedPoints) {
    struct Case {
        const char* what;
        float speedAfterRelease;
        std::vector<float> moves;
        int page;
    };
    const Case cases[] = {
        // No speed at release: the nearest page, whichever side.
        {"past half a page, then held still", 1.f, steps(15, -10.f, {0.f}), 1},
        {"less than half a page, then held still", 1.f, steps(10, -10.f, {0.f}), 0},
        // With speed only pages ahead of the fling count.
        {"slow release", 5.f, steps(15, -10.f), 1},
        {"fast flick", 5.f, steps(5, -10.f, {-100.f}), 3},
        {"flick backwards from page 0 stays on it", 5.f, steps(3, 10.f), 0},
    };
    carousel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slider->moveToIndex(0, -1.f);
        slider->setMoveSpeedAfterTouchEnded(c.speedAfterRelease);
        listener.slides = 0;
        drag(400.f, 180.f, c.moves);
        EXPECT_EQ(listener.slides, 1);
        EXPECT_TRUE(listener.glideRunningAtSlide) << "told after the glide started";
        settle();
        EXPECT_EQ(slider->getCurrentIndex(), c.page);
        EXPECT_NEAR(slider->getCurrentSlidePos(), scrollOf(c.page), 0.01f);
        EXPECT_EQ(slider->getCurrentCenterNode(), slider->getNodeAt(c.page));
    }
}

TEST_F(CarouselTest, ATapFlingsTowardItsSideFasterTheFartherItIsFromTheCentre) {
    struct Case {
        float speedAfterRelease;
        float tapX;  // window x; the centre is 400
        int from;
        int page;
    };
    const Case cases[] = {
        {1.f, 550.f, 0, 1},   // right of the centre: the next page
        {30.f, 410.f, 0, 1},  // just right of it: still only one page
        {30.f, 690.f, 0, 4},  // near the edge: far along
        {1.f, 250.f, 2, 1},   // left of the centre: back one page
    };
    carousel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tapX);
        slider->moveToIndex(c.from, -1.f);
        slider->setMoveSpeedAfterTouchEnded(c.speedAfterRelease);
        driver.tap(c.tapX, 180.f);
        settle();
        EXPECT_EQ(slider->getCurrentIndex(), c.page);
        EXPECT_NEAR(slider->getCurrentSlidePos(), scrollOf(c.page), 0.01f);
    }
}

TEST_F(CarouselTest, ATapThatWouldRunPastAnEndBouncesBackElastically) {
    struct Case {
        const char* what;
        int from;
        float startX;
        float dx;  // below the tap distance of 30
        int page;
        bool bounces;
    };
    const Case cases[] = {
        {"last page, tapped right of the centre", 4, 520.f, -20.f, 4, true},
        {"first page, tapped left of the centre", 0, 280.f, 20.f, 0, true},
        {"middle page glides on without overshooting", 2, 520.f, -20.f, 3, false},
    };
    carousel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slider->moveToIndex(c.from, -1.f);
        drag(c.startX, 180.f, {c.dx});
        const std::vector<float> xs = settle();
        const float target = scrollOf(c.page);
        EXPECT_EQ(slider->getCurrentIndex(), c.page);
        EXPECT_NEAR(xs.back(), target, 0.01f);
        // The glide comes from the side of `start`; an elastic ease swings
        // past the target before it rests.
        const float start = scrollOf(c.from) + c.dx;
        const bool fromBelow = start < target;
        float overshoot = 0.f;
        for (float x : xs) overshoot = std::max(overshoot, fromBelow ? x - target : target - x);
        if (c.bounces)
            EXPECT_GT(overshoot, 1.f);
        else
            EXPECT_LT(overshoot, 0.01f);
    }
}

TEST_F(CarouselTest, ButtonsOfTheCentredPageTakeTapsAndADragCancelsThem) {
    carousel();
    // A tap on the centred page's button presses it; the list still glides
    // (to the page it is on) and the listener hears of it.
    driver.tap(400.f, 250.f);
    EXPECT_EQ(presses(10), 1u);
    EXPECT_EQ(listener.slides, 1);
    EXPECT_TRUE(listener.glideRunningAtSlide);
    settle();
    EXPECT_EQ(slider->getCurrentIndex(), 0);

    // Page 1's button shows at x 610: while pages align to the centre it
    // does not react, and the tap flings to its page instead.
    driver.touchBegan(1, 610.f, 250.f);
    EXPECT_FLOAT_EQ(buttons[1]->getBgNode()->getScaleX(), 1.f) << "no pressed look";
    driver.touchEnded(1, 610.f, 250.f);
    EXPECT_EQ(presses(11), 0u);
    settle();
    EXPECT_EQ(slider->getCurrentIndex(), 1);

    // Without alignment any page's button reacts.
    slider->setAlignToTarget(false);
    driver.tap(610.f, 250.f);
    EXPECT_EQ(presses(12), 1u);
    settle();

    // A drag longer than the tap distance (30) undoes the pressed look and
    // presses nothing, though the finger is still on the button.
    EXPECT_FLOAT_EQ(slider->getTapMoveMaxDistance(), 30.f);
    slider->moveToIndex(1, -1.f);
    driver.touchBegan(1, 400.f, 250.f);
    EXPECT_EQ(slider->currentlyTouchedButtonOrNull(), buttons[1]);
    EXPECT_FLOAT_EQ(buttons[1]->getBgNode()->getScaleX(), 1.1f);
    driver.touchMoved(1, 380.f, 250.f);
    EXPECT_FLOAT_EQ(buttons[1]->getBgNode()->getScaleX(), 1.1f) << "20 is still a tap";
    driver.touchMoved(1, 360.f, 250.f);
    EXPECT_EQ(slider->currentlyTouchedButtonOrNull(), nullptr);
    EXPECT_FLOAT_EQ(buttons[1]->getBgNode()->getScaleX(), 1.f);
    driver.touchEnded(1, 360.f, 250.f);
    EXPECT_EQ(presses(11), 0u);
}

TEST_F(CarouselTest, ACancelledTouchPressesNothingAndTheListStillRestsOnAPage) {
    carousel();
    driver.touchBegan(1, 400.f, 250.f);
    driver.touchMoved(1, 390.f, 250.f);
    driver.touchMoved(1, 250.f, 250.f);  // far enough to cancel the button anyway
    driver.touchCancelled(1, 250.f, 250.f);
    EXPECT_FALSE(slider->currentlyTouching());
    settle();
    EXPECT_EQ(presses(10), 0u);
    EXPECT_EQ(slider->getCurrentIndex(), 1);
    EXPECT_NEAR(slider->getCurrentSlidePos(), scrollOf(1), 0.01f);
}

TEST_F(CarouselTest, MoveToIndexClampsAndALaterMoveReplacesARunningOne) {
    carousel();
    slider->moveToIndex(3, -1.f);
    EXPECT_FLOAT_EQ(slider->getCurrentSlidePos(), scrollOf(3));
    slider->moveToIndex(99, -1.f);
    EXPECT_EQ(slider->getCurrentIndex(), 4);
    slider->moveToIndex(-5, 0.f);
    EXPECT_EQ(slider->getCurrentIndex(), 0);
    EXPECT_FLOAT_EQ(slider->getCurrentSlidePos(), scrollOf(0));

    slider->moveToIndex(2, 0.5f);
    EXPECT_EQ(slider->getCurrentIndex(), 2) << "current at once";
    EXPECT_FLOAT_EQ(slider->getCurrentSlidePos(), scrollOf(0)) << "moving starts next frame";
    driver.advance(0.25);
    const float halfway = slider->getCurrentSlidePos();
    EXPECT_LT(halfway, scrollOf(0));
    EXPECT_GT(halfway, scrollOf(2));
    slider->moveToIndex(4, 0.5f);
    driver.advance(1.0);
    EXPECT_NEAR(slider->getCurrentSlidePos(), scrollOf(4), 0.01f);

    // A gamepad selection on page 1 brings that page to the centre; one on
    // the centred page moves nothing.
    slider->makeSureSliderItemIsVisible(buttons[1]);
    driver.advance(0.3);
    EXPECT_EQ(slider->getCurrentIndex(), 1);
    EXPECT_NEAR(slider->getCurrentSlidePos(), scrollOf(1), 0.01f);
    slider->makeSureSliderItemIsVisible(buttons[1]->getBgNode());
    EXPECT_EQ(slider->getContentNode()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(buttons[1]->getOwningSliderOrNull(), slider);
    EXPECT_EQ(buttons[1]->getOwningSliderInterfaceOrNull(), static_cast<VortSliderInterface*>(slider));
}

TEST_F(CarouselTest, RemovingPagesClosesTheGapAndKeepsAPageCentred) {
    carousel(4);
    Node* page1 = slider->getNodeAt(1);
    Node* page3 = slider->getNodeAt(3);

    // The centred page 2 goes: page 1 is centred first, page 3 moves up.
    slider->moveToIndex(2, -1.f);
    slider->removeIndex(2);
    EXPECT_EQ(slider->getItemCount(), 3);
    EXPECT_EQ(slider->getCurrentCenterNode(), page1);
    EXPECT_FLOAT_EQ(slider->getCurrentSlidePos(), scrollOf(1));
    EXPECT_FLOAT_EQ(page3->getPositionX(), 430.f);
    EXPECT_FALSE(buttons[2]->isInsideSlider()) << "the removed page's button is let go";

    // Page 0 goes while page 1 is centred: the new first page is centred.
    slider->removeIndex(0);
    EXPECT_EQ(slider->getCurrentCenterNode(), page1);
    EXPECT_EQ(slider->getCurrentIndex(), 0);
    EXPECT_FLOAT_EQ(page1->getPositionX(), 10.f);
    EXPECT_FLOAT_EQ(slider->getCurrentSlidePos(), scrollOf(0));

    // A new page goes right after the last one.
    Node* added = box(200.f, 200.f);
    slider->addListNode(added, false);
    EXPECT_FLOAT_EQ(added->getPositionX(), 430.f);

    // Removing a page before the centred one keeps that one centred.
    slider->moveToIndex(2, -1.f);
    slider->removeIndex(1);
    EXPECT_EQ(slider->getCurrentCenterNode(), added);
    EXPECT_FLOAT_EQ(slider->getCurrentSlidePos(), scrollOf(1));

    engine::LogCapture capture;
    slider->removeIndex(7);
    EXPECT_TRUE(capture.contains("Invalid index in VortSliderNew::removeIndex, ignoring remove call"));
    EXPECT_EQ(slider->getItemCount(), 2);
    EXPECT_TRUE(slider->removeNode(added));
    EXPECT_FALSE(slider->removeNode(added));
    EXPECT_EQ(slider->getItemCount(), 1);
}

TEST_F(CarouselTest, AnEmptyCarouselIgnoresMovesAndTouches) {
    carousel(0);
    engine::LogCapture capture;
    EXPECT_EQ(slider->getNearestNodeIndex(50.f, true), 0);
    EXPECT_TRUE(capture.contains("FAILED IN FINDING NEARESTNODE"));
    slider->moveToIndex(2, 0.5f);
    EXPECT_EQ(slider->getCurrentCenterNode(), nullptr);
    driver.tap(550.f, 250.f);
    driver.step(20);
    EXPECT_EQ(listener.slides, 0);
    EXPECT_FLOAT_EQ(slider->getCurrentSlidePos(), 300.f);
    EXPECT_FLOAT_EQ(slider->getCurrentMinPos(), slider->getCurrentMaxPos());
}

TEST_F(CarouselTest, TheDebugFrameComesAndGoesWhole) {
    carousel(1);
    auto tagged = [&] {
        size_t n = 0;
        for (Node* c : slider->getChildren()) n += c->getTag() == VortSliderNew::TAG_DEBUG;
        return n;
    };
    slider->setDrawDebugBorderRectangle(true);
    slider->setDrawDebugBorderRectangle(true);
    EXPECT_EQ(tagged(), 2u) << "the frame and the dot, once";
    slider->setDrawDebugBorderRectangle(false);
    EXPECT_EQ(tagged(), 0u);
}

TEST_F(CarouselTest, TheAutomaticSlideAdvancesAndWrapsButNotUnderAFinger) {
    carousel(3);
    slider->setAutomaticSlideEnabled(1.f, 0.2f);
    driver.advance(0.5);
    EXPECT_EQ(slider->getCurrentIndex(), 0);
    for (int expected : {1, 2, 0}) {
        SCOPED_TRACE(expected);
        driver.advance(1.0);
        EXPECT_EQ(slider->getCurrentIndex(), expected);
        EXPECT_NEAR(slider->getCurrentSlidePos(), scrollOf(expected), 0.01f);
    }
    driver.touchBegan(1, 400.f, 180.f);
    driver.advance(2.5);
    EXPECT_NEAR(slider->getCurrentSlidePos(), scrollOf(0), 0.01f);
    driver.touchEnded(1, 400.f, 180.f);
}

TEST_F(CarouselTest, TheListenerCanRefuseTouchesWhichThenReachTheScreen) {
    carousel();
    listener.pressable = false;
    driver.tap(550.f, 180.f);
    EXPECT_EQ(screentest::countOf(log, "S:touchBegan"), 1u);
    ASSERT_FALSE(listener.askedIds.empty());
    EXPECT_EQ(listener.askedIds.back(), 42);
    settle();
    EXPECT_EQ(listener.slides, 0);
    EXPECT_EQ(slider->getCurrentIndex(), 0);

    // A hidden ancestor refuses too; a touch outside the slider is not
    // claimed; a claimed touch is the slider's alone.
    listener.pressable = true;
    screen->getContentLayer()->setVisible(false);
    driver.tap(550.f, 180.f);
    EXPECT_EQ(screentest::countOf(log, "S:touchBegan"), 2u);
    screen->getContentLayer()->setVisible(true);
    driver.tap(750.f, 180.f);
    EXPECT_EQ(screentest::countOf(log, "S:touchBegan"), 3u);
    driver.tap(550.f, 180.f);
    EXPECT_EQ(screentest::countOf(log, "S:touchBegan"), 3u);
    EXPECT_EQ(listener.slides, 1);
}

TEST_F(CarouselTest, ItemsOutsideTheSliderAreClippedAlongItOnly) {
    carousel(0);
    // 2000 wide and 400 high: wider than the slider and taller than it.
    slider->addListNode(Fill::create(2000.f, 400.f), false);
    engine::Renderer renderer(800, 480);
    renderer.clear(engine::Color4B(0, 0, 0, 255));
    renderer.render(scene);
    EXPECT_TRUE(redAt(renderer, 400.f, 250.f));
    EXPECT_TRUE(redAt(renderer, 102.f, 250.f));
    EXPECT_TRUE(redAt(renderer, 697.f, 250.f));
    EXPECT_FALSE(redAt(renderer, 97.f, 250.f)) << "left of the slider";
    EXPECT_FALSE(redAt(renderer, 702.f, 250.f)) << "right of the slider";
    EXPECT_TRUE(redAt(renderer, 400.f, 60.f)) << "below the slider: not clipped across";
    EXPECT_TRUE(redAt(renderer, 400.f, 440.f)) << "above the slider: not clipped across";
}

}  // namespace
