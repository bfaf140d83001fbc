/*
 * Checks how touch input is routed to delegates by feeding raw ids and view points to the shared
 * dispatcher and comparing what the delegates were told. Recording delegates of two kinds, one
 * called per touch and one per batch, append short strings to a single log, so one comparison
 * covers who was called, with which touches and in what order. Claims are decided in began and
 * steer the later phases of the same touch, so a test that moves or ends a touch begins it first.
 * Other tests watch reference counts to see when the dispatcher lets go of touches and delegates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// A one-by-one delegate that writes "name:phase:id" and claims what `claims`
// accepts; `onBegan` runs inside began (for changes during a dispatch).
struct Targeted : TargetedTouchDelegate {
    // The log is held by reference, so several delegates interleave their entries in one list and
    // their relative order can be compared. It must outlive the delegate.
    Targeted(Log& log, std::string name, std::function<bool(Touch*)> claims = nullptr)
        : log(log), name(std::move(name)), claims(std::move(claims)) {}
    bool onTouchBegan(Touch* t, Event* e) override {
        write("began", t);
        // Runs after the entry is written and before the claim is decided, so a delegate that
        // removes itself here still shows up in the log for this touch.
        if (onBegan) onBegan(t);
        // With no claims function the touch is refused, so the delegate sees began but the touch
        // travels on to the next delegate.
        return claims && claims(t);
    }
    void onTouchMoved(Touch* t, Event*) override { write("moved", t); }
    void onTouchEnded(Touch* t, Event*) override { write("ended", t); }
    void onTouchCancelled(Touch* t, Event*) override { write("cancelled", t); }
    void write(const char* phase, Touch* t) { log.push_back(name + ":" + phase + ":" + std::to_string(t->getId())); }

    Log& log;
    std::string name;
    std::function<bool(Touch*)> claims;
    std::function<void(Touch*)> onBegan;
};

// A set delegate that writes "name:phase:[id,id]".
struct Standard : StandardTouchDelegate {
    Standard(Log& log, std::string name) : log(log), name(std::move(name)) {}
    void onTouchesBegan(const std::vector<Touch*>& ts, Event*) override { write("began", ts); }
    void onTouchesMoved(const std::vector<Touch*>& ts, Event*) override { write("moved", ts); }
    void onTouchesEnded(const std::vector<Touch*>& ts, Event*) override { write("ended", ts); }
    void onTouchesCancelled(const std::vector<Touch*>& ts, Event*) override { write("cancelled", ts); }
    void write(const char* phase, const std::vector<Touch*>& ts) {
        std::string ids;
        // The separator goes in only once ids has text, so touches 1 and 2 give "1,2" and a single
        // touch gives no comma.
        for (Touch* t : ts) ids += (ids.empty() ? "" : ",") + std::to_string(t->getId());
        log.push_back(name + ":" + phase + ":[" + ids + "]");
    }
    Log& log;
    std::string name;
};

bool always(Touch*) { return true; }

// The host's ids and points are parallel lists: ids[i] is located at pts[i]. googletest builds a
// new fixture object for each test, so log starts out empty every time.
class TouchDispatcherTest : public testsupport::EngineTest {
protected:
    TouchDispatcher* d = TouchDispatcher::getInstance();
    Log log;

    // View points: y down, window height 720.
    void began(std::vector<int> ids, std::vector<Vec2> pts, double ts = 0) { d->touchesBegan(ids, pts, ts); }
    void moved(std::vector<int> ids, std::vector<Vec2> pts, double ts = 0) { d->touchesMoved(ids, pts, ts); }
    void ended(std::vector<int> ids, std::vector<Vec2> pts, double ts = 0) { d->touchesEnded(ids, pts, ts); }
};

TEST_F(TouchDispatcherTest, SwallowedClaimIsWithheldFromLaterAndSetDelegates) {
    // "left" claims touches left of x 100, "mid" those left of x 300.
    Targeted left(log, "left", [](Touch* t) { return t->getLocation().x < 100; });
    Targeted mid(log, "mid", [](Touch* t) { return t->getLocation().x < 300; });
    Standard screen(log, "screen");
    d->addTargetedDelegate(&left, 0);
    d->addTargetedDelegate(&mid, 1);
    d->addStandardDelegate(&screen, 0);

    began({1, 2, 3}, {{50, 10}, {200, 10}, {500, 10}});
    EXPECT_EQ(log, (Log{"left:began:1", "left:began:2", "mid:began:2", "left:began:3", "mid:began:3",
                        "screen:began:[3]"}));

    log.clear();
    // The ids are passed in reverse to show that per-touch calls follow the order of the input,
    // while the set delegate is still called last.
    moved({3, 2, 1}, {{510, 10}, {210, 10}, {60, 10}});
    ended({1, 2, 3}, {{60, 10}, {210, 10}, {510, 10}});
    // Each claimed touch goes to its claimer only; the unclaimed one to the set.
    EXPECT_EQ(log, (Log{"mid:moved:2", "left:moved:1", "screen:moved:[3]", "left:ended:1", "mid:ended:2",
                        "screen:ended:[3]"}));
}

TEST_F(TouchDispatcherTest, ClaimWithoutSwallowingPassesTheTouchOn) {
    Targeted watcher(log, "watcher", always);
    Targeted button(log, "button", always);
    Standard screen(log, "screen");
    // Without swallowing, a claim still earns the delegate the later phases but does not stop the
    // touch, so one touch can have several claimers and reach the set delegate as well.
    d->addTargetedDelegate(&watcher, 0, /*swallowsTouches=*/false);
    d->addTargetedDelegate(&button, 1, /*swallowsTouches=*/false);
    d->addStandardDelegate(&screen, 0);

    began({4}, {{10, 10}});
    moved({4}, {{20, 10}});
    EXPECT_EQ(log, (Log{"watcher:began:4", "button:began:4", "screen:began:[4]", "watcher:moved:4",
                        "button:moved:4", "screen:moved:[4]"}));
}

TEST_F(TouchDispatcherTest, LowerPriorityFirstAndAmongEqualsTheNewestFirst) {
    // None of these claims anything, so the touch visits them all and the log shows the full
    // order.
    Targeted a(log, "a"), b(log, "b"), c(log, "c"), e(log, "e");
    Standard s1(log, "s1"), s2(log, "s2"), s3(log, "s3");
    d->addTargetedDelegate(&a, 1);
    d->addTargetedDelegate(&b, 0);
    d->addTargetedDelegate(&c, 1);
    // Negative priorities sort ahead of zero. The result is e at -5, b at 0, then c before a,
    // since both have 1 and c was added later. Set delegates are ordered among themselves by the
    // same rule.
    d->addTargetedDelegate(&e, -5);
    d->addStandardDelegate(&s1, 2);
    d->addStandardDelegate(&s2, 0);
    d->addStandardDelegate(&s3, 2);

    began({1}, {{0, 0}});
    EXPECT_EQ(log, (Log{"e:began:1", "b:began:1", "c:began:1", "a:began:1", "s2:began:[1]", "s3:began:[1]",
                        "s1:began:[1]"}));
}

TEST_F(TouchDispatcherTest, ChangesDuringADispatchTakeEffectAfterIt) {
    // first refuses the touch, so second and screen would have been next in line. Their absence
    // from the log is due to the removal alone, not to swallowing.
    Targeted first(log, "first");
    Targeted second(log, "second");
    Targeted late(log, "late");
    Standard screen(log, "screen");
    Standard lateScreen(log, "lateScreen");
    d->addTargetedDelegate(&first, 0);
    d->addTargetedDelegate(&second, 1);
    d->addStandardDelegate(&screen, 0);
    first.onBegan = [&](Touch*) {
        d->removeTargetedDelegate(&second);
        d->removeTargetedDelegate(&first);
        d->addTargetedDelegate(&late, 5);
        d->addStandardDelegate(&lateScreen, 0);
        d->removeStandardDelegate(&screen);
    };

    began({1}, {{0, 0}});
    // Nothing removed is called again, nothing added is called yet.
    EXPECT_EQ(log, (Log{"first:began:1"}));
    EXPECT_FALSE(d->hasTargetedDelegate(&first));
    EXPECT_TRUE(d->hasTargetedDelegate(&late));

    log.clear();
    // late has no claims function either, so touch 2 passes through it and reaches lateScreen.
    began({2}, {{0, 0}});
    EXPECT_EQ(log, (Log{"late:began:2", "lateScreen:began:[2]"}));
}

TEST_F(TouchDispatcherTest, RemovedClaimerGetsNothingMoreAndItsTouchStaysWithheld) {
    Targeted button(log, "button", always);
    Standard screen(log, "screen");
    d->addTargetedDelegate(&button, 0);
    d->addStandardDelegate(&screen, 0);
    began({1}, {{0, 0}});
    // Removed between dispatches while touch 1 is still down. The swallowed claim outlives its
    // owner: screen never saw this touch begin, so it must not receive a move or an end for it.
    d->removeTargetedDelegate(&button);
    moved({1}, {{5, 0}});
    ended({1}, {{5, 0}});
    EXPECT_EQ(log, (Log{"button:began:1"}));
    EXPECT_EQ(d->activeTouchCount(), 0u);
}

// A reference-counted delegate, like a layer.
struct RefDelegate : Ref, TargetedTouchDelegate {
    explicit RefDelegate(Log& log) : log(log) {}
    bool onTouchBegan(Touch*, Event*) override {
        // Removes itself from inside its own callback, when the dispatcher may hold the last
        // reference. An immediate release would destroy this object, and the lines below would
        // touch freed memory.
        TouchDispatcher::getInstance()->removeTargetedDelegate(this);
        // Still alive: the dispatcher lets go only after the dispatch.
        calls++;
        log.push_back("self-removed, calls " + std::to_string(calls));
        return true;
    }
    Log& log;
    int calls = 0;
};

TEST_F(TouchDispatcherTest, ARefDelegateIsKeptAliveWhileRegisteredAndThroughTheDispatchThatRemovedIt) {
    // Counts are compared with this baseline because other counted objects may already exist.
    int64_t before = Ref::liveObjects();
    auto* delegate = new RefDelegate(log);
    d->addTargetedDelegate(delegate, 0);
    // One reference belongs to the new expression, the other to the dispatcher.
    EXPECT_EQ(delegate->getReferenceCount(), 2u);
    delegate->release();  // the dispatcher holds the last reference
    EXPECT_EQ(Ref::liveObjects(), before + 1);

    began({1}, {{0, 0}});
    EXPECT_EQ(log, (Log{"self-removed, calls 1"}));
    // The delegate is gone once the dispatch returned; the touch is left.
    EXPECT_EQ(Ref::liveObjects(), before + 1);
    ended({1}, {{0, 0}});
    EXPECT_EQ(Ref::liveObjects(), before);
}

TEST_F(TouchDispatcherTest, TouchCarriesBothSpacesHistoryAndTimes) {
    // A plain pointer that holds no reference. It is usable here because the touches it points to
    // are not ended during the test.
    Touch* seen = nullptr;
    Targeted t(log, "t", [&](Touch* touch) {
        seen = touch;
        return true;
    });
    d->addTargetedDelegate(&t, 0);

    began({7}, {{100, 20}}, 1.5);
    ASSERT_NE(seen, nullptr);
    // Points arrive with y down and are flipped against the window height: 720 - 20 = 700. The
    // view location keeps the 20.
    EXPECT_EQ(seen->getLocation(), Vec2(100, 700));
    EXPECT_EQ(seen->getLocationInView(), Vec2(100, 20));
    EXPECT_EQ(seen->getDelta(), Vec2(0, 0));

    moved({7}, {{130, 60}}, 1.75);
    EXPECT_EQ(seen->getLocation(), Vec2(130, 660));
    EXPECT_EQ(seen->getPreviousLocation(), Vec2(100, 700));
    EXPECT_EQ(seen->getStartLocation(), Vec2(100, 700));
    // From (100, 700) to (130, 660). A finger moving down the screen gives a negative y here,
    // although the view y grew from 20 to 60.
    EXPECT_EQ(seen->getDelta(), Vec2(30, -40));
    EXPECT_EQ(seen->getPreviousLocationInView(), Vec2(100, 20));
    EXPECT_DOUBLE_EQ(seen->getTimestamp(), 1.75);
    EXPECT_DOUBLE_EQ(seen->getStartTimestamp(), 1.5);
    EXPECT_EQ(d->findTouch(7), seen);

    // The flip follows the window height.
    Director::getInstance()->setWinSize(Size(800, 480));
    began({8}, {{10, 80}});
    // seen now points to touch 8, because the claim function stores each new touch. With a height
    // of 480 the flip gives 480 - 80 = 400.
    EXPECT_EQ(seen->getLocation(), Vec2(10, 400));
}

TEST_F(TouchDispatcherTest, RetainedTouchIsLetGoWhenTheFingerLiftsOrIsCancelled) {
    std::vector<RefPtr<Touch>> held;  // what a joystick keeps
    Targeted stick(log, "stick", [&](Touch* t) {
        held.emplace_back(t);
        return true;
    });
    d->addTargetedDelegate(&stick, 0);

    began({1, 2}, {{0, 0}, {50, 50}});
    ASSERT_EQ(held.size(), 2u);
    // One reference is the dispatcher's while the finger is down, the other is the one in held.
    // After an end or a cancel only held's remains.
    EXPECT_EQ(held[0]->getReferenceCount(), 2u);
    EXPECT_EQ(held[1]->getReferenceCount(), 2u);

    ended({1}, {{0, 0}});
    d->touchesCancelled({2}, {{50, 50}}, 0);
    EXPECT_EQ(held[0]->getReferenceCount(), 1u);
    EXPECT_EQ(held[1]->getReferenceCount(), 1u);
    EXPECT_EQ(d->findTouch(1), nullptr);
}

TEST_F(TouchDispatcherTest, BeganForATouchAlreadyDownCancelsTheOldOneFirst) {
    std::vector<RefPtr<Touch>> held;
    Targeted button(log, "button", [&](Touch* t) {
        held.emplace_back(t);
        return true;
    });
    d->addTargetedDelegate(&button, 0);
    began({3}, {{10, 10}});
    // Created after the first began, so it captures just what the repeated one logs.
    LogCapture capture;
    began({3}, {{40, 40}});
    EXPECT_EQ(log, (Log{"button:began:3", "button:cancelled:3", "button:began:3"}));
    EXPECT_TRUE(capture.contains("began while already down"));
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0]->getReferenceCount(), 1u);  // the old touch was let go
    // The second began makes a new Touch instead of reusing the old object, so the id now leads to
    // held[1].
    EXPECT_EQ(d->findTouch(3), held[1].get());
    EXPECT_EQ(d->activeTouchCount(), 1u);
}

TEST_F(TouchDispatcherTest, BadHostInputIsLoggedAndDropped) {
    Standard screen(log, "screen");
    d->addStandardDelegate(&screen, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogCapture capture;

    moved({9}, {{0, 0}});
    ended({9}, {{0, 0}});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(capture.count("not down"), 2u);

    // Lengths differ: the common prefix counts. A repeated id and a
    // non-finite point are dropped.
    began({1, 2, 3}, {{0, 0}, {1, 1}});
    began({4, 4, 5}, {{0, 0}, {1, 1}, {nan, 0}});
    EXPECT_EQ(log, (Log{"screen:began:[1,2]", "screen:began:[4]"}));
    // Touches 1, 2 and 4 are down. Id 3 had no point, the second 4 was a repeat and 5 had a NaN
    // coordinate.
    EXPECT_EQ(d->activeTouchCount(), 3u);
    EXPECT_TRUE(capture.contains("using the first 2"));
    EXPECT_TRUE(capture.contains("appears twice"));
    EXPECT_TRUE(capture.contains("non-finite"));

    // A non-finite timestamp becomes the last good one.
    moved({1}, {{3, 3}}, 2.0);
    moved({1}, {{4, 4}}, std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(d->findTouch(1)->getTimestamp(), 2.0);
}

TEST_F(TouchDispatcherTest, DispatchOffDropsInputButStillLetsEndedTouchesGo) {
    std::vector<RefPtr<Touch>> held;
    Targeted t(log, "t", [&](Touch* touch) {
        held.emplace_back(touch);
        return true;
    });
    Standard screen(log, "screen");
    d->addTargetedDelegate(&t, 0);
    d->addStandardDelegate(&screen, 0);
    began({1}, {{0, 0}});
    log.clear();

    // While off, began does not register touch 2, but ended still drops touch 1, which leaves no
    // active touches and only the reference in held.
    d->setDispatchEvents(false);
    began({2}, {{0, 0}});
    moved({1}, {{5, 5}});
    ended({1}, {{5, 5}});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(d->activeTouchCount(), 0u);
    EXPECT_EQ(held[0]->getReferenceCount(), 1u);

    d->setDispatchEvents(true);
    // Id 2 was never registered, so this is an ordinary first began. t swallows the touch, which
    // is why screen logs nothing.
    began({2}, {{0, 0}});
    EXPECT_EQ(log, (Log{"t:began:2"}));
}

}  // namespace
