// The shared animations and the screens' open and close animations, sampled
// at chosen times; delayed starts and their replacement.
#include "tests/framework/ScreenFixture.h"

#include "engine/Sprite.h"
#include "framework/VU.h"
#include "framework/VU_INTERNAL.h"

using namespace screentest;
using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// Step length that run() passes to the driver. Some sample times below, such as 0.25 s and 0.15 s,
// are not multiples of it, yet the values expected there belong to exactly those times.
constexpr float kFrame = 0.1f;

class AnimTest : public ScreenTest {
protected:
    // The scale is set before the caller starts an animation, because the throbs take their
    // factors relative to the scale the node has at that moment.
    Node* node(float scale = 1.f) {
        Node* n = engine::Sprite::create("ui/anything.png");
        n->setScale(scale);
        scene->addChild(n);
        return n;
    }
    void run(double seconds) { driver.advance(seconds, kFrame); }
};

TEST_F(AnimTest, ThrobScalesBetweenTheFactorsOfTheStartingScale) {
    Node* n = node(2.f);
    // The factors multiply the starting scale of 2, so the node swings between 2 x 1 = 2.0 and 2 x
    // 1.2 = 2.4, taking 0.5 s each way.
    VU::throbbingAnim(n, 1.f, 1.2f, 0.5f);
    run(0.5);
    EXPECT_NEAR(n->getScaleX(), 2.4f, 1e-4);
    run(0.5);
    EXPECT_NEAR(n->getScaleX(), 2.f, 1e-4);
    // A full round of 1.0 s has passed, so this is the middle of the second rise: 2.0 + 0.4 / 2 =
    // 2.2.
    run(0.25);
    EXPECT_NEAR(n->getScaleX(), 2.2f, 1e-4) << "eased in and out: half-way in time is half-way in scale";
    run(0.25);
    EXPECT_NEAR(n->getScaleY(), 2.4f, 1e-4) << "and it goes on";

    Node* once = node(1.f);
    // The reference keeps the action alive after it has ended, so that isDone() can still be
    // asked.
    engine::RefPtr<engine::Action> throb = VU::throbbingAnimOnce(once, 1.f, 1.5f, 0.3f);
    run(0.3);
    EXPECT_NEAR(once->getScaleX(), 1.5f, 1e-4);
    run(0.3);
    EXPECT_NEAR(once->getScaleX(), 1.f, 1e-4);
    EXPECT_TRUE(throb->isDone());
}

TEST_F(AnimTest, ThrobTimesEndsAfterItsCountAtTheStartingScaleAndMinusOneNeverEnds) {
    Node* counted = node(0.5f);
    Node* forever = node(0.5f);
    // One round is 0.5 s up and 0.5 s down, so three rounds take 3.0 s. The samples at 2.9 s and
    // 3.1 s lie on either side of that end.
    engine::RefPtr<engine::Action> three = VU::throbbingAnimTimes(counted, 1.f, 1.2f, 0.5f, 3);
    engine::RefPtr<engine::Action> endless = VU::throbbingAnimTimes(forever, 1.f, 1.2f, 0.5f, -1);
    run(2.9);
    EXPECT_FALSE(three->isDone());
    run(0.2);
    EXPECT_TRUE(three->isDone());
    EXPECT_NEAR(counted->getScaleX(), 0.5f, 1e-4);
    // Now 13.1 s in, far past what three rounds take. The endless throb must still be the one
    // action running on its node.
    run(10.0);
    EXPECT_FALSE(endless->isDone());
    EXPECT_EQ(forever->getNumberOfRunningActions(), 1u);
}

TEST_F(AnimTest, ANewerDelayedAnimationReplacesTheWaitingOneWhichNeverStarts) {
    // Capturing starts before the first request, so a failed lookup of a waiting animation would
    // be seen at whatever point it happened.
    engine::LogCapture capture;
    Node* n = node();
    // Due at 1.0 s, but replaced at 0.5 s. The opposite signs of the two requests show which one
    // ran.
    VU::rotatingAnimDelayAtStart(n, 90.f, 1.f, 1.f);
    run(0.5);
    VU::rotatingAnimDelayAtStart(n, -90.f, 1.f, 1.f);  // due at 1.5 s
    EXPECT_EQ(VU_INTERNAL::getInstance()->pendingCount(), 1u);

    run(0.7);  // 1.2 s: the first request would be turning by now
    // Compared exactly, without tolerance: no animation may have touched the rotation yet.
    EXPECT_EQ(n->getRotation(), 0.f);
    run(0.8);  // 2.0 s: the newer one turns the other way
    EXPECT_LT(n->getRotation(), 0.f);
    EXPECT_EQ(VU_INTERNAL::getInstance()->pendingCount(), 0u);
    EXPECT_FALSE(capture.contains("Could not find anim to run later."));

    // A node removed while its animation waits leaves nothing behind.
    Node* gone = node();
    // The last argument is a delay of 2 s, so the request is still waiting when its node is
    // removed. The count is read after one driver step.
    VU::throbbingAnim(gone, 1.f, 1.1f, 0.3f, 2.f);
    EXPECT_TRUE(VU_INTERNAL::getInstance()->hasPendingAnim(gone));
    gone->removeFromParent();
    driver.step();
    EXPECT_EQ(VU_INTERNAL::getInstance()->pendingCount(), 0u);
}

TEST_F(AnimTest, DelayedThrobStartsAfterItsDelay) {
    Node* n = node(1.f);
    // Waits 1 s, then rises for 0.5 s. At 1.0 s the scale is still exactly 1, and at 1.5 s it must
    // be at the peak of 2, so the wait may not eat into the rise.
    VU::throbbingAnim(n, 1.f, 2.f, 0.5f, 1.f);
    run(1.0);
    EXPECT_EQ(n->getScaleX(), 1.f);
    run(0.5);
    EXPECT_NEAR(n->getScaleX(), 2.f, 1e-4);
}

TEST_F(AnimTest, JiggleRocksAroundTheCentreAndOpacityThrobNeedsOpacity) {
    Node* n = node();
    // 20 is the whole swing and 5 its centre: the node rocks between 5 - 10 = -5 and 5 + 10 = 15
    // degrees, 0.4 s each way. It is put at the lower end at once, before any frame has run.
    VU::jiggleAnim(n, 20.f, 5.f, 0.4f);
    EXPECT_FLOAT_EQ(n->getRotation(), -5.f);
    run(0.4);
    EXPECT_NEAR(n->getRotation(), 15.f, 1e-3);
    run(0.4);
    EXPECT_NEAR(n->getRotation(), -5.f, 1e-3);

    Node* sprite = node();
    VU::throbbingOpacity(sprite, 100, 200, 0.5f);
    EXPECT_EQ(sprite->getOpacity(), 100);
    run(0.5);
    EXPECT_EQ(sprite->getOpacity(), 200);

    engine::LogCapture capture;
    // A bare node has no opacity to animate, so the call logs the message and returns null instead
    // of an action.
    Node* plain = Node::create();
    EXPECT_EQ(VU::throbbingOpacity(plain, 0, 255, 1.f), nullptr);
    EXPECT_TRUE(capture.contains("Cant change opacity for a node which doesnt inherit RGBAProtocol!"));
}

TEST_F(AnimTest, DialogDropsInFromAboveAndLeavesUpwards) {
    ProbeScreen* a = openTopmost("A");
    ProbeScreen* d = probe("D");
    engine::RefPtr<ProbeScreen> keep(d);  // to look at it after it closed
    a->addChildScreen(d);
    d->setOpenAndCloseAnimation_dropFromTopOfScreen(2.f, false);
    Node* layer = d->getContentLayer();
    // The layer rests at 240, the middle of a 480 high screen, and starts one full height above
    // that.
    EXPECT_FLOAT_EQ(layer->getPositionY(), 240.f + 480.f);
    run(0.3);  // 0.15 x duration
    // 0.45 x 480 = 216, which is 24 below the resting place: the drop overshoots, and the next 0.1
    // s brings the layer back up to 240.
    EXPECT_NEAR(layer->getPositionY(), 0.45f * 480.f, 1e-3);
    run(0.1);  // then 0.05 x duration
    EXPECT_NEAR(layer->getPositionY(), 240.f, 1e-3);

    d->closeScreen();
    run(0.1);
    // Half-way through the 0.2 s closing move the dialog must still be attached; its parent hears
    // of the closing once, at the end.
    EXPECT_EQ(d->getParent(), a);
    run(0.1);  // 0.1 x duration: up by 1.5 x its height, then removed
    EXPECT_NEAR(layer->getPositionY(), 240.f + 720.f, 1e-3);
    EXPECT_EQ(countOf(log, "A:childClosed D"), 1u);
}

TEST_F(AnimTest, DialogGrowsOutOfItsSourceAndShrinksBackIntoIt) {
    ProbeScreen* a = openTopmost("A");
    Node* source = Node::create();
    // 80 x 48 is a tenth of the 800 x 480 screen in both directions, which gives the starting
    // scale of 0.1 expected below.
    source->setContentSize(Size(80, 48));
    source->setAnchorPoint(Vec2(0.5f, 0.5f));
    source->setPosition(100, 100);
    a->getContentLayer()->addChild(source);

    ProbeScreen* d = probe("D");
    engine::RefPtr<ProbeScreen> keep(d);  // to look at it after it closed
    a->addChildScreen(d);
    d->setOpenAndCloseAnimation_growFromNode(source);
    Node* layer = d->getContentLayer();
    EXPECT_EQ(layer->getPosition(), Vec2(100, 100));
    EXPECT_FLOAT_EQ(layer->getScaleX(), 0.1f);
    run(0.15);
    // Like the drop, the growth overshoots: 1.05 at 0.15 s, when the centre of the screen is
    // already reached, then back to 1 in another 0.1 s.
    EXPECT_NEAR(layer->getScaleX(), 1.05f, 1e-4);
    EXPECT_NEAR(layer->getPositionX(), 400.f, 1e-3);
    run(0.1);
    EXPECT_NEAR(layer->getScaleX(), 1.f, 1e-4);

    d->closeScreen();
    run(0.2);
    // Closing ends at 0.01, not at the 0.1 that opening started from, though it returns to the
    // same place.
    EXPECT_NEAR(layer->getScaleX(), 0.01f, 1e-4);
    EXPECT_NEAR(layer->getPositionX(), 100.f, 1e-3);
    EXPECT_EQ(countOf(log, "A:childClosed D"), 1u);
}

}  // namespace
