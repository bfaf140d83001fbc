// The chain of screens: opening dialogs on the deepest screen, input gating,
// the back key, closing with and without an animation, closing on a short
// touch outside, replacing the topmost screen, and lifecycle fan-out.
#include "tests/framework/ScreenFixture.h"

#include <cmath>

#include "engine/Actions.h"
#include "engine/Clock.h"
#include "framework/LoadingScreen.h"
#include "framework/VortButton.h"

using namespace screentest;
using engine::Size;
using engine::Vec2;

namespace {

// Puts the screen fixture on a fake clock, so a test decides to the millisecond how long a finger
// stays down. The touch helpers feed the dispatcher directly and run no frame; a test calls
// driver.step() where it wants one.
class ScreenChainTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        engine::Clock::setFake(1700000000000);
    }

    // One finger down at `at` now and up at the same point `hold` seconds
    // later.
    void touchFor(const Vec2& at, double hold, int id = 9) {
        touch(engine::TouchDispatcher::Phase::BEGAN, at, id);
        // Rounds to whole milliseconds, so that a hold such as 0.49 s cannot lose one to
        // floating-point error.
        engine::Clock::advance(std::llround(hold * 1000.0));
        touch(engine::TouchDispatcher::Phase::ENDED, at, id);
    }

    void touch(engine::TouchDispatcher::Phase phase, const Vec2& at, int id = 9) {
        engine::TouchDispatcher::getInstance()->handleTouches(phase, {id}, {at}, driver.now(),
                                                              engine::TouchDispatcher::PointSpace::WINDOW);
    }
};

TEST_F(ScreenChainTest, DialogGoesToTheDeepestScreenAndOnlyItTakesInput) {
    ProbeScreen* a = openTopmost("A");
    ProbeScreen* b = openDialog(a, "B");
    ProbeScreen* c = openDialog(a, "C");  // asked of A, lands on B

    EXPECT_EQ(a->getChildScreen(), b);
    EXPECT_EQ(b->getChildScreen(), c);
    EXPECT_EQ(c->getParentScreen(), b);
    EXPECT_EQ(c->getParent(), b);
    EXPECT_EQ(c->getLocalZOrder(), 50000);
    EXPECT_EQ(c->getTag(), 424242);
    EXPECT_EQ(VortScene::getChildmostScreen(), c);
    EXPECT_TRUE(a->ignoreEvents());
    EXPECT_TRUE(b->ignoreEvents());
    EXPECT_FALSE(c->ignoreEvents());

    driver.tap(100.f, 100.f);
    EXPECT_EQ(countOf(log, "C:touchBegan"), 1u);
    EXPECT_EQ(countOf(log, "C:touchEnded"), 1u);
    EXPECT_EQ(countOf(log, "A:touchBegan") + countOf(log, "B:touchBegan"), 0u);
    // Each open helper runs one frame, so A counts 1 + 1 + 1 = 3, two of them with a dialog above
    // it.
    EXPECT_EQ(a->updates, 3) << "screens with a dialog still update";
}

TEST_F(ScreenChainTest, BackKeyReachesOnlyTheDeepestScreenAndNotItsParentInTheSameFrame) {
    ProbeScreen* a = openTopmost("A");
    ProbeScreen* b = openDialog(a, "B");
    openDialog(b, "C");

    driver.backKey();
    // The probe's back hook calls the base version, which closes C at once. The entry for C
    // carries no "(still attached)", so C had already left its parent when B was told.
    EXPECT_EQ(log, (Log{"A:init", "B:init", "C:init", "C:back", "B:childClosed C"}));

    // A second press before the next frame: B's dialog closed in this frame,
    // so B still ignores the key.
    driver.backKey();
    EXPECT_EQ(countOf(log, "B:back"), 0u);

    // The frame's end frees C, and B's update opens B to input again; only then does the back key
    // reach B.
    driver.step();
    EXPECT_EQ(countOf(log, "C:destroyed"), 1u);
    driver.backKey();
    EXPECT_EQ(countOf(log, "B:back"), 1u);
    EXPECT_EQ(countOf(log, "A:childClosed B"), 1u);
    EXPECT_EQ(countOf(log, "A:back"), 0u);
}

TEST_F(ScreenChainTest, ClosingClosesTheChildFirstAndTheClosedScreenStaysValidForTheParentsHook) {
    ProbeScreen* a = openTopmost("A");
    ProbeScreen* b = openDialog(a, "B");
    openDialog(b, "C");
    // Drops the init entries so that the whole log can be compared below.
    log.clear();

    b->closeScreen();
    // The deepest screen closes first. No "destroyed" entry appears yet, because closed screens
    // live until the frame ends and the parents' hooks may still read them.
    EXPECT_EQ(log, (Log{"B:childClosed C", "A:childClosed B"}));
    EXPECT_EQ(a->getChildScreen(), nullptr);
    EXPECT_TRUE(a->ignoreEvents()) << "the parent takes input again from its next update";

    driver.step();
    EXPECT_EQ(countOf(log, "B:destroyed"), 1u);
    EXPECT_EQ(countOf(log, "C:destroyed"), 1u);
    EXPECT_FALSE(a->ignoreEvents());

    // Repeated requests close once.
    ProbeScreen* d = openDialog(a, "D");
    d->closeScreen();
    // The pointer is still good here, as no frame has run since the first request. The second
    // request must not call A's hook again.
    d->closeScreen();
    EXPECT_EQ(countOf(log, "A:childClosed D"), 1u);
}

TEST_F(ScreenChainTest, CloseButtonIdClosesWithoutReachingTheHook) {
    ProbeScreen* a = openTopmost("A");
    ProbeScreen* b = openDialog(a, "B");
    // An ordinary id goes through to the screen's own hook, in contrast to the reserved id of the
    // built-in close button, checked at the end.
    b->vortButtonPressed(7);
    EXPECT_EQ(countOf(log, "B:pressed 7"), 1u);

    // The built-in close button, pressed through a touch.
    VortButton* close = b->addCloseScreenButton(b->getContentLayer(), Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                                "common/close.png");
    ASSERT_NE(close, nullptr);
    driver.step();
    // The button's position is relative to its parent, while a tap is given in window points.
    const Vec2 at = close->getParent()->convertToWorldSpace(close->getPosition());
    driver.tap(at.x, at.y);
    EXPECT_EQ(countOf(log, "A:childClosed B"), 1u);
    EXPECT_EQ(countOf(log, "B:pressed -64242"), 0u);
}

TEST_F(ScreenChainTest, CloseAnimationKeepsTheScreenUntilItEnds) {
    ProbeScreen* a = openTopmost("A");
    ProbeScreen* b = openDialog(a, "B");
    b->addCloseAnimation(engine::ScaleTo::create(0.25f, 0.01f));
    const int updatesBefore = b->updates;

    // Closing splits in two here. A lets go of the dialog at once and takes input again while the
    // animation plays, but its childClosed hook waits until the animation is over.
    b->closeScreen();
    EXPECT_EQ(a->getChildScreen(), nullptr) << "the parent is told at the start";
    EXPECT_EQ(countOf(log, "A:childClosed B"), 0u);

    driver.step(7);  // 0.233 s: still running
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(b->updates, updatesBefore) << "no update while the animation runs";
    EXPECT_FALSE(a->ignoreEvents());

    driver.step();  // the eighth frame passes 0.25 s
    EXPECT_EQ(countOf(log, "A:childClosed B"), 1u);
    // The dialog is released when the animation ends and freed by the end of the following frame.
    driver.step();
    EXPECT_EQ(countOf(log, "B:destroyed"), 1u);
}

// Opens a fresh dialog for each case and lifts a finger at a given place after a given time. The
// time limit is exclusive: 490 ms outside the content closes the dialog, 500 ms does not.
TEST_F(ScreenChainTest, OnlyAShortTouchEndingOutsideTheContentClosesTheDialog) {
    ProbeScreen* a = openTopmost("A");
    struct Case {
        const char* what;
        Vec2 at;
        double hold;
        bool closes;
    };
    // The content layer covers the middle half of the window: x 200..600, y 120..360.
    const Case cases[] = {
        {"short, outside", {50.f, 50.f}, 0.49, true},
        {"0.5 s, outside", {50.f, 50.f}, 0.5, false},
        {"long, outside", {50.f, 50.f}, 1.0, false},
        {"short, inside", {400.f, 240.f}, 0.1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeScreen* d = openDialog(a, "D");
        d->setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.5f, 0.5f));
        // Closing on an outside touch is switched on for each dialog here.
        d->setCloseScreenOnTouchOutsideArea(true);
        log.clear();
        touchFor(c.at, c.hold);
        EXPECT_EQ(countOf(log, "A:childClosed D"), c.closes ? 1u : 0u);
        // A dialog that stayed open is closed by hand; otherwise the next one would land on it
        // instead of on A, and A's log entry would never come.
        if (!c.closes) d->closeScreen();
        driver.step();
    }

    // Two fingers lifting outside together close it once.
    ProbeScreen* d = openDialog(a, "D");
    d->setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.5f, 0.5f));
    d->setCloseScreenOnTouchOutsideArea(true);
    log.clear();
    auto* touches = engine::TouchDispatcher::getInstance();
    touches->handleTouches(engine::TouchDispatcher::Phase::BEGAN, {1, 2}, {Vec2(10, 10), Vec2(790, 470)}, driver.now(),
                           engine::TouchDispatcher::PointSpace::WINDOW);
    // Both fingers end in a single dispatch. The first already closes the dialog, so the second
    // must find nothing left to do.
    touches->handleTouches(engine::TouchDispatcher::Phase::ENDED, {1, 2}, {Vec2(10, 10), Vec2(790, 470)}, driver.now(),
                           engine::TouchDispatcher::PointSpace::WINDOW);
    EXPECT_EQ(countOf(log, "A:childClosed D"), 1u);
}

// The touch timer runs from the dialog's construction: a finger that went
// down before the dialog opened and lifts outside it soon after closes it.
TEST_F(ScreenChainTest, TheTouchOutsideTimerStartsWhenTheDialogIsBuilt) {
    ProbeScreen* a = openTopmost("A");
    // The two waits lie on either side of the half-second limit.
    for (const auto& [wait, closes] : {std::pair{0.3, true}, std::pair{0.6, false}}) {
        SCOPED_TRACE(wait);
        // The finger goes down before the dialog exists, so the dialog sees only the lift and has
        // no touch start of its own to measure from.
        touch(engine::TouchDispatcher::Phase::BEGAN, {50.f, 50.f});
        ProbeScreen* d = openDialog(a, "D");
        d->setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(0.5f, 0.5f));
        d->setCloseScreenOnTouchOutsideArea(true);
        log.clear();
        engine::Clock::advance(std::llround(wait * 1000.0));
        touch(engine::TouchDispatcher::Phase::ENDED, {50.f, 50.f});
        EXPECT_EQ(countOf(log, "A:childClosed D"), closes ? 1u : 0u);
        if (!closes) d->closeScreen();
        driver.step();
    }
}

TEST_F(ScreenChainTest, ReplacingTheTopmostScreenPutsTheNewOneInPlaceBeforeTheOldChainCloses) {
    ProbeScreen* a = openTopmost("A");
    ProbeScreen* b = openDialog(a, "B");
    openDialog(b, "C");
    log.clear();

    ProbeScreen* d = probe("D");
    VortScene::replaceTopmostVortScreen(d, true);
    // D is set up while the old chain is still whole, then that chain closes from the deepest
    // screen up. A has no parent screen, so its own closing leaves no childClosed entry.
    EXPECT_EQ(log, (Log{"D:init", "B:childClosed C", "A:childClosed B"}));
    EXPECT_EQ(VortScene::getTopmostVortScreen(), d);
    driver.step();
    EXPECT_EQ(countOf(log, "A:destroyed") + countOf(log, "B:destroyed") + countOf(log, "C:destroyed"), 3u);
    EXPECT_EQ(screensOnScene(), 1u);
    EXPECT_EQ(d->getParent(), scene);
}

TEST_F(ScreenChainTest, CloseAskedInTheFrameOfADialogReplacementHappensOnTheNextUpdate) {
    ProbeScreen* a = openTopmost("A");
    openDialog(a, "B");
    // Swaps B for C as A's dialog. A close request in the same frame is remembered instead of
    // carried out, so A is not closing yet; its next update closes it without being asked again.
    a->replaceChildScreen(probe("C"));
    a->closeScreen();  // same frame: the new dialog is still being set up
    EXPECT_FALSE(a->isClosing());

    driver.step();  // A closes in its update and is gone when the frame ends
    EXPECT_EQ(VortScene::getTopmostVortScreen(), nullptr);
    // One frame is enough to free the replaced dialog, the new one and A itself.
    EXPECT_EQ(countOf(log, "A:destroyed") + countOf(log, "B:destroyed") + countOf(log, "C:destroyed"), 3u);
    EXPECT_EQ(screensOnScene(), 0u);
}

TEST_F(ScreenChainTest, TheSceneNeverKeepsAScreenThatLeftIt) {
    ProbeScreen* a = openTopmost("A");
    a->closeScreen();
    // The scene forgets the screen as soon as it closes, before the frame that frees it.
    EXPECT_EQ(VortScene::getTopmostVortScreen(), nullptr);
    EXPECT_EQ(VortScene::getChildmostScreen(), nullptr);
    driver.step();

    // A second topmost screen without a replacement: logged, and the first
    // one closes instead of staying attached outside the chain.
    ProbeScreen* b = openTopmost("B");
    engine::LogCapture capture;
    ProbeScreen* c = probe("C");
    VortScene::addTopmostVortScreen(c, true);
    EXPECT_TRUE(capture.contains("mTopmostVortScreen already exists"));
    EXPECT_TRUE(b->isClosing());
    EXPECT_EQ(VortScene::getTopmostVortScreen(), c);
    // The frame frees B, which leaves C as the only screen attached to the scene.
    driver.step();
    EXPECT_EQ(screensOnScene(), 1u);
}

TEST_F(ScreenChainTest, ClosingOnlyTheMiddleScreenHandsItsDialogToItsParent) {
    ProbeScreen* a = openTopmost("A");
    ProbeScreen* b = openDialog(a, "B");
    ProbeScreen* c = openDialog(b, "C");
    // Takes B out of the middle: C moves up to A in both the chain of screens and the node tree,
    // keeping the z-order of a dialog. A plain closeScreen() on B would have closed C first.
    b->closeScreenThisOnly_MoveChildScreensToParentScreen();
    EXPECT_EQ(countOf(log, "A:childClosed B"), 1u);
    EXPECT_EQ(a->getChildScreen(), c);
    EXPECT_EQ(c->getParentScreen(), a);
    EXPECT_EQ(c->getParent(), a);
    EXPECT_EQ(c->getLocalZOrder(), 50000);
    // After these two frames C takes input in its new place, which the back key then confirms.
    driver.step(2);
    EXPECT_FALSE(c->ignoreEvents());
    driver.backKey();
    EXPECT_EQ(countOf(log, "C:back"), 1u);
}

TEST_F(ScreenChainTest, PauseAndResumeReachEveryScreenTopmostFirstBeforeTheHostBridges) {
    ProbeScreen* a = openTopmost("A");
    openDialog(a, "B");
    // The probes also write to the engine log, where the host bridges report, so one capture holds
    // the order of both. The fixture's own log has the screens only.
    engine::LogCapture capture;
    VortScene::applicationDidEnterBackground();
    VortScene::applicationWillEnterForeground();

    std::vector<std::string> order;
    // Reduces the captured lines to the known marks in the order they came; other lines do not
    // matter.
    for (const std::string& line : capture.lines())
        for (const char* mark : {"screen A background", "screen B background", "starting JNI pause", "JNI pause finished",
                                 "screen A foreground", "screen B foreground", "starting JNI resume",
                                 "JNI resume finished"})
            if (line.find(mark) != std::string::npos) order.push_back(mark);
    // Both directions run from the topmost screen down and reach the host bridges last, on resume
    // as well as on pause.
    EXPECT_EQ(order, (std::vector<std::string>{"screen A background", "screen B background", "starting JNI pause",
                                               "JNI pause finished", "screen A foreground", "screen B foreground",
                                               "starting JNI resume", "JNI resume finished"}));
}

TEST_F(ScreenChainTest, LoadingScreenShowsTheLogoForOneUpdateThenReplacesItself) {
    int made = 0;
    ProbeScreen* first = nullptr;
    // The loading screen gets a factory and not a finished screen, so building the first screen
    // can wait until the logo has been shown. The counter proves that the factory runs once.
    auto* loading = new LoadingScreen([&]() -> VortScreenBase* {
        ++made;
        first = probe("First");
        return first;
    });
    VortScene::addTopmostVortScreen(loading, true);
    ASSERT_EQ(loading->getContentLayer()->getChildrenCount(), 2u);
    EXPECT_EQ(loading->getContentLayer()->getChildren().back()->getLocalZOrder(), 10);

    // The first update leaves the logo up and builds nothing; the second calls the factory and
    // puts its screen in place.
    driver.step();
    EXPECT_EQ(made, 0);
    driver.step();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(VortScene::getTopmostVortScreen(), first);
    // More frames must not call the factory again, and the loading screen itself must be gone from
    // the scene.
    driver.step(3);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(screensOnScene(), 1u);
}

TEST_F(ScreenChainTest, SceneReportsOnlineTimeEveryMinuteAndToastsFadeAway) {
    ProbeScreen* a = openTopmost("A");
    // 125 seconds hold two full minutes, reported as 60 each; the remaining 5 seconds are not
    // reported yet.
    driver.advance(125.0, 0.1f);
    EXPECT_EQ(OmbraReportingInterface::GetInstance()->onlineTimeEvents(), (std::vector<int>{60, 60}));

    VortScene::showVortToast("Reconnected!", 1.f);
    engine::Node* toast = a->getChildren().back();
    // Toasts lie above dialogs, which sit at 50000.
    EXPECT_EQ(toast->getLocalZOrder(), 100000);
    EXPECT_EQ(toast->getOpacity(), 220);
    // The toast outlives the one second asked for: it is still attached after 2.4 s and gone by
    // 2.6 s.
    driver.advance(2.4);
    EXPECT_EQ(toast->getParent(), a);
    // Removal may free the toast, so the last check compares child counts and does not touch the
    // pointer.
    const size_t children = a->getChildrenCount();
    driver.advance(0.2);
    EXPECT_EQ(a->getChildrenCount(), children - 1);
}

}  // namespace
