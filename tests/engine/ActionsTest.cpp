/*
 * Runs engine actions on nodes with hand-picked frame lengths and checks what they do to node
 * properties, to the order of events and to the count of running actions. Most tests start an
 * action on a node of the running scene, advance the Director's main loop through frames(), and
 * then read the node or the shared events list. Recorder and note() write into that one list, so
 * the order between actions and calls can be compared. The EasingCurves tests need no scene: they
 * check the curve functions directly, and a later test compares eased moves with the same curve
 * table by index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Action.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

using Events = std::vector<std::string>;

// The %g format drops trailing zeros and rounds to six significant digits, so 1.f becomes "1" and
// a progress of 0.10000002 becomes "0.1". The event lists compared as text depend on this, because
// computed progress is rarely exact.
std::string fmt(float t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", t);
    return buf;
}

// Writes its start, every update (with t) and its stop into a list.
class Recorder : public ActionInterval {
public:
    // Goes through make, which hands the arguments to the constructor below; the duration is set
    // there, so a Recorder is ready to run as soon as it exists.
    static Recorder* create(std::string name, float duration, Events* events) {
        return make<Recorder>(std::move(name), duration, events);
    }
    Recorder(std::string name, float duration, Events* events) : mName(std::move(name)), mEvents(events) {
        initWithDuration(duration);
    }
    // The start is noted before any update can be, so a list with "A 0.5" ahead of "A start" would
    // mean that a composite updated a part it had not started.
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        mEvents->push_back(mName + " start");
    }
    // Here t is the progress of this action alone, not seconds: half of a 0.5 s recorder reads
    // "0.5" after 0.25 s.
    void update(float t) override { mEvents->push_back(mName + " " + fmt(t)); }
    void stop() override {
        mEvents->push_back(mName + " stop");
        ActionInterval::stop();
    }
    // The copy writes into the same list under the same name, so entries of a clone can't be told
    // from those of its source.
    Recorder* clone() const override { return create(mName, mDuration, mEvents); }
    // Null is the answer for "has no reverse", as it is for the engine's own actions tested below.
    Recorder* reverse() const override { return nullptr; }

private:
    std::string mName;
    // Borrowed from the test. The list must outlive the action, since start, update and stop write
    // to it without a check.
    Events* mEvents;
};

// A never-ending action in the style of per-frame updaters: it does not start
// in the engine's sense and is never done.
class Ticker : public ActionInterval {
public:
    // The three pointers refer to variables of the test and are written through unchecked, the
    // last one as late as the destructor. Those variables must therefore outlive the object.
    Ticker(int* steps, bool* stopped, bool* destroyed) : mSteps(steps), mStopped(stopped), mDestroyed(destroyed) {}
    ~Ticker() override { *mDestroyed = true; }
    // Leaves out the base start on purpose of its role as a plain updater: the action manager has
    // to cope with an action that sets up nothing here.
    void startWithTarget(Node*) override {}
    bool isDone() const override { return false; }
    // Replaces the timing of the base class, so no elapsed time is kept and update is not reached
    // from here; the count equals the number of frames in which the manager stepped the action.
    void step(float) override { ++*mSteps; }
    void stop() override { *mStopped = true; }
    Ticker* clone() const override { return nullptr; }
    Ticker* reverse() const override { return nullptr; }

private:
    int* mSteps;
    bool* mStopped;
    bool* mDestroyed;
};

// A rate easing defined outside the engine: t^rate, stretched to 1.5 at the
// end, so the inner action runs past its end.
class EaseStretched : public EaseRateAction {
public:
    // Gives null when initWithAction refuses its input, so a caller must check before using the
    // result.
    static EaseStretched* create(ActionInterval* action, float rate) {
        EaseStretched* e = make<EaseStretched>();
        return e->initWithAction(action, rate) ? e : nullptr;
    }
    // The inner action is cloned too, so that the copy and the source do not drive one shared
    // inner action on two nodes.
    EaseStretched* clone() const override { return create(mInner->clone(), mRate); }
    // Reverses only the inner action and keeps the same curve, where the engine's In and Out
    // easings swap. Both directions reach 1.5 times their move, so they still cancel out. An inner
    // action without a reverse gives null.
    EaseStretched* reverse() const override {
        ActionInterval* r = mInner->reverse();
        return r ? create(r, mRate) : nullptr;
    }
    // With rate 2, t = 0.5 gives 1.5 * 0.25 = 0.375 and t = 1 gives 1.5, so the inner action must
    // accept progress beyond 1.
    void update(float t) override { mInner->update(1.5f * std::pow(t, mRate)); }
};

// Gives each test a running scene with one child node and an empty events list. Nodes that a test
// creates itself must be added to the scene before their actions advance.
class ActionsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Director* d = Director::getInstance();
        d->setMaxFrameDelta(1.f);  // some tests take steps that cross several parts
        scene = Scene::create();
        d->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override {
        EngineTest::TearDown();  // drops every action before the members below go
        node = nullptr;
        scene = nullptr;
    }

    // Advances by n separate steps of dt seconds. The split matters: frames(2, 0.25f) and
    // frames(1, 0.5f) cover the same time but lead to different updates on the way. An action gets
    // the full dt in the first frame after it was started.
    static void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(dt);
    }
    // Copies the text but captures the fixture by pointer, so the call may run only while the
    // fixture lives. TearDown drops the actions first for that reason.
    CallFunc* note(const std::string& what) {
        return CallFunc::create([this, what] { events.push_back(what); });
    }
    // Matches whole entries only: "A" does not count "A start".
    size_t countOf(const std::string& what) const {
        return static_cast<size_t>(std::count(events.begin(), events.end(), what));
    }

    // These references keep the scene and the node alive after a test takes the node off the
    // stage, so that its position and running count can still be read.
    RefPtr<Scene> scene;
    RefPtr<Node> node;
    Events events;
};

// --- property actions -------------------------------------------------------

using Reader = std::function<std::vector<float>(Node*)>;

std::vector<float> position(Node* n) { return {n->getPositionX(), n->getPositionY()}; }
std::vector<float> scale(Node* n) { return {n->getScaleX(), n->getScaleY()}; }
std::vector<float> rotation(Node* n) { return {n->getRotation()}; }
// fmod keeps the sign of its first argument, so a negative angle needs one turn added: -15 becomes
// 345, while 750 becomes 30. The RotateTo cases use it because 350 and -10 look the same.
std::vector<float> angle(Node* n) {  // the rotation as seen, in [0, 360)
    float a = std::fmod(n->getRotation(), 360.f);
    return {a < 0.f ? a + 360.f : a};
}
std::vector<float> opacity(Node* n) { return {static_cast<float>(n->getOpacity())}; }
std::vector<float> color(Node* n) {
    return {static_cast<float>(n->getColor().r), static_cast<float>(n->getColor().g),
            static_cast<float>(n->getColor().b)};
}
std::vector<float> skew(Node* n) { return {n->getSkewX(), n->getSkewY()}; }

// Each case runs for one second in four steps of 0.25 s, and is read after the second and the
// fourth.
TEST_F(ActionsTest, PropertyActionsAtHalfTimeAndAtTheEnd) {
    // Two control points and the end point, relative to the start for BezierBy. At half time the
    // weights are 1/8, 3/8, 3/8 and 1/8, so from (0, 0) x is 37.5 + 12.5 = 50 and y is 37.5 + 37.5
    // = 75.
    const BezierConfig arc{{0, 100}, {100, 100}, {100, 0}};
    struct Case {
        const char* name;
        std::function<void(Node*)> setup;
        std::function<FiniteTimeAction*()> make;
        Reader read;
        std::vector<float> half, end;
        // TintBy and DelayTime set it as well: color channels are whole numbers, and a delay
        // leaves the position untouched.
        bool exactEnd;  // "To" actions land on the given value bit for bit
    };
    // Whole-number channels stay on the start's side of a half: 255 to 0 reads 128, 0 to 255 reads
    // 127, and 255 to 100 reads 178. RotateTo takes the short way: 750 is seen as 30, so going to
    // -60 is a quarter turn back, with -15 halfway. JumpTo from (10, 10) to (110, 30) with height
    // 40 is at 20 + 40 = 60 in y at its peak. TintBy takes blue from 50 by -80 and stops at 0.
    const std::vector<Case> cases = {
        {"MoveTo", [](Node* n) { n->setPosition(10, 20); }, [] { return MoveTo::create(1, {110, 220}); }, position,
         {60, 120}, {110, 220}, true},
        {"MoveTo inexact", [](Node* n) { n->setPosition(0.1f, 0.7f); }, [] { return MoveTo::create(1, {0.3f, -1.9f}); },
         position, {0.2f, -0.6f}, {0.3f, -1.9f}, true},
        {"MoveBy", [](Node* n) { n->setPosition(10, 20); }, [] { return MoveBy::create(1, {100, -40}); }, position,
         {60, 0}, {110, -20}, false},
        {"ScaleTo", [](Node* n) { n->setScale(1); }, [] { return ScaleTo::create(1, 3); }, scale, {2, 2}, {3, 3}, true},
        {"ScaleTo x/y", [](Node* n) { n->setScale(2, 1); }, [] { return ScaleTo::create(1, 0.5f, 3); }, scale,
         {1.25f, 2}, {0.5f, 3}, true},
        {"ScaleBy", [](Node* n) { n->setScale(2); }, [] { return ScaleBy::create(1, 3); }, scale, {4, 4}, {6, 6}, false},
        {"ScaleBy x/y", [](Node* n) { n->setScale(1, 2); }, [] { return ScaleBy::create(1, 2, 0.5f); }, scale,
         {1.5f, 1.5f}, {2, 1}, false},
        {"RotateTo across 0", [](Node* n) { n->setRotation(350); }, [] { return RotateTo::create(1, 10); }, angle,
         {0}, {10}, true},
        {"RotateTo backwards across 0", [](Node* n) { n->setRotation(10); }, [] { return RotateTo::create(1, 350); },
         angle, {0}, {350}, true},
        {"RotateTo from several turns", [](Node* n) { n->setRotation(750); },
         [] { return RotateTo::create(1, -60); }, angle, {345}, {300}, true},
        {"RotateTo lands on the angle", [](Node* n) { n->setRotation(750); },
         [] { return RotateTo::create(1, -60); }, rotation, {-15}, {-60}, true},
        {"RotateBy", [](Node* n) { n->setRotation(30); }, [] { return RotateBy::create(1, 400); }, rotation, {230},
         {430}, false},
        {"FadeTo", [](Node* n) { n->setOpacity(255); }, [] { return FadeTo::create(1, 0); }, opacity, {128}, {0}, true},
        {"FadeIn", [](Node* n) { n->setOpacity(55); }, [] { return FadeIn::create(1); }, opacity, {155}, {255}, true},
        {"FadeIn from 0", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(1); }, opacity, {127}, {255},
         true},
        {"FadeOut", [](Node* n) { n->setOpacity(200); }, [] { return FadeOut::create(1); }, opacity, {100}, {0}, true},
        {"TintTo", [](Node* n) { n->setColor({255, 255, 255}); }, [] { return TintTo::create(1, 255, 0, 100); }, color,
         {255, 128, 178}, {255, 0, 100}, true},
        {"TintBy clamps", [](Node* n) { n->setColor({100, 200, 50}); }, [] { return TintBy::create(1, 100, -100, -80); },
         color, {150, 150, 10}, {200, 100, 0}, true},
        {"SkewTo", [](Node* n) { n->setSkewX(10); }, [] { return SkewTo::create(1, -30, 20); }, skew, {-10, 10},
         {-30, 20}, true},
        {"SkewBy", [](Node* n) { n->setSkewX(10); }, [] { return SkewBy::create(1, 20, -40); }, skew, {20, -20},
         {30, -40}, false},
        {"JumpBy", [](Node* n) { n->setPosition(0, 0); }, [] { return JumpBy::create(1, {100, 0}, 50, 1); }, position,
         {50, 50}, {100, 0}, false},
        {"JumpTo", [](Node* n) { n->setPosition(10, 10); }, [] { return JumpTo::create(1, {110, 30}, 40, 1); },
         position, {60, 60}, {110, 30}, true},
        {"BezierTo", [](Node* n) { n->setPosition(0, 0); }, [&] { return BezierTo::create(1, arc); }, position,
         {50, 75}, {100, 0}, true},
        {"BezierBy", [](Node* n) { n->setPosition(10, 10); }, [&] { return BezierBy::create(1, arc); }, position,
         {60, 85}, {110, 10}, false},
        {"DelayTime", [](Node* n) { n->setPosition(5, 6); }, [] { return DelayTime::create(1); }, position, {5, 6},
         {5, 6}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> n = Node::create();
        scene->addChild(n);
        c.setup(n);
        // The reference keeps the action readable after the manager has finished with it; isDone()
        // is asked again at the end.
        RefPtr<Action> a = n->runAction(c.make());
        frames(2, 0.25f);
        std::vector<float> half = c.read(n);
        // Stops the test on a size mismatch, because the loop below indexes the expected values by
        // the size of the values read.
        ASSERT_EQ(half.size(), c.half.size());
        for (size_t i = 0; i < half.size(); ++i) EXPECT_NEAR(half[i], c.half[i], 1e-4f) << "value " << i;
        EXPECT_FALSE(a->isDone());
        frames(2, 0.25f);
        std::vector<float> end = c.read(n);
        for (size_t i = 0; i < end.size(); ++i) {
            // EXPECT_EQ demands the very same float. Start plus difference can miss it by a
            // rounding error, as with 0.1 to 0.3, so a "To" action has to write its given value at
            // the end. "By" actions may differ by a few units in the last place.
            if (c.exactEnd)
                EXPECT_EQ(end[i], c.end[i]) << "value " << i;
            else
                EXPECT_FLOAT_EQ(end[i], c.end[i]) << "value " << i;
        }
        EXPECT_TRUE(a->isDone());
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        n->removeFromParent();
    }
}

// Frame 119 is the hard one: EaseInOut with rate 2 is at 1 - 0.5 * (1/60)^2 there, which makes the
// opacity about 254.96. Rounding to the nearest number would show 255 one frame early, so the
// fraction has to be cut towards the start value.
TEST_F(ActionsTest, FadeReachesItsEndValueOnlyAtItsEnd) {
    // Game rules read the opacity ("still fading in while below 255"). The
    // fades take 120 frames; every frame before the last is still on the way.
    node->setOpacity(0);
    node->runAction(EaseInOut::create(FadeIn::create(2), 2));
    for (int i = 1; i < 120; ++i) {
        frames(1, 1.f / 60.f);
        ASSERT_LT(node->getOpacity(), 255) << "frame " << i;
    }
    // One frame more than the 120th, because 1/60 is not exact in a float and 120 of them may add
    // up to slightly less than 2 seconds.
    frames(2, 1.f / 60.f);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    node->runAction(EaseInOut::create(FadeOut::create(2), 2));
    // The same the other way round: about 0.04 is left in frame 119, and it must still read as 1,
    // not as 0.
    for (int i = 1; i < 120; ++i) {
        frames(1, 1.f / 60.f);
        ASSERT_GT(node->getOpacity(), 0) << "frame " << i;
    }
    frames(2, 1.f / 60.f);
    EXPECT_EQ(node->getOpacity(), 0);
}

// Works only if each action adds its own change since its last step instead of writing start plus
// progress, which would wipe out what the others did. Halfway, y is 50 from the second move and
// -20 from the jump, so 30.
TEST_F(ActionsTest, PositionChangesOfTwoMovesAddUp) {
    node->setPosition(0, 0);
    node->runAction(Spawn::create(MoveBy::create(1, {100, 0}), MoveBy::create(1, {0, 100})));
    node->runAction(JumpBy::create(1, {0, -40}, 0, 1));
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    EXPECT_FLOAT_EQ(node->getPositionY(), 30);
    // The extra 5 has to survive the remaining steps, which gives 105 at the end and not 100.
    node->setPositionX(node->getPositionX() + 5);  // moved by other code on the way
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 105);
    EXPECT_FLOAT_EQ(node->getPositionY(), 60);
}

TEST_F(ActionsTest, ByActionsFollowedByTheirReverseComeBack) {
    // Each action here lasts one second, counting the longest part of the spawn and the four
    // rounds of the repeat. Action and reverse therefore take two seconds, the 8 frames below.
    const std::vector<std::pair<const char*, std::function<FiniteTimeAction*()>>> cases = {
        {"MoveBy", [] { return MoveBy::create(1, {30, -70}); }},
        {"JumpBy", [] { return JumpBy::create(1, {30, 10}, 25, 3); }},
        {"BezierBy", [] { return BezierBy::create(1, BezierConfig{{10, 50}, {60, -20}, {80, 40}}); }},
        {"ScaleBy", [] { return ScaleBy::create(1, 4, 0.5f); }},
        {"RotateBy", [] { return RotateBy::create(1, -200); }},
        {"SkewBy", [] { return SkewBy::create(1, 15, -25); }},
        {"TintBy", [] { return TintBy::create(1, 50, -60, 0); }},
        {"Sequence", [] { return Sequence::create(MoveBy::create(0.5f, {100, 0}), MoveBy::create(0.5f, {0, 50})); }},
        {"Spawn", [] { return Spawn::create(ScaleBy::create(1, 2), RotateBy::create(0.5f, 90)); }},
        {"Repeat", [] { return Repeat::create(MoveBy::create(0.25f, {10, 5}), 4); }},
        {"EaseIn", [] { return EaseIn::create(MoveBy::create(1, {40, 40}), 3); }},
        {"EaseBackOut", [] { return EaseBackOut::create(RotateBy::create(1, 90)); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        RefPtr<Node> n = Node::create();
        scene->addChild(n);
        // Start values away from 0 and 1 show up an action that returns to a default instead of to
        // where it began. The color of 100 leaves room for the tint: 150 and 40 stay within 0 to
        // 255, since a clamped channel could not come back.
        n->setPosition(10, 20);
        n->setScale(2, 1);
        n->setRotation(30);
        n->setSkewX(5);
        n->setColor({100, 100, 100});
        FiniteTimeAction* a = make();
        // The reverse is taken before the action has run, so it must come from the action's
        // settings and not from a recorded start state.
        FiniteTimeAction* back = a->reverse();
        // Has to be checked here, because a sequence leaves out null parts: the test would
        // otherwise run the forward action alone.
        ASSERT_NE(back, nullptr);
        n->runAction(Sequence::create(a, back));
        frames(8, 0.25f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
        EXPECT_NEAR(n->getPositionY(), 20, 1e-3);
        EXPECT_NEAR(n->getScaleX(), 2, 1e-5);
        EXPECT_NEAR(n->getScaleY(), 1, 1e-5);
        EXPECT_NEAR(n->getRotation(), 30, 1e-3);
        EXPECT_NEAR(n->getSkewX(), 5, 1e-4);
        EXPECT_EQ(n->getColor(), Color3B(100, 100, 100));
        n->removeFromParent();
    }

    // The reverse of a sequence undoes the last part first.
    node->setPosition(0, 0);
    // The reversed sequence first moves by (0, -50) and then by (-100, 0). The four frames cover
    // only its first second, so x is still 0.
    node->runAction(Sequence::create(MoveBy::create(1, {100, 0}), MoveBy::create(1, {0, 50}))->reverse());
    frames(4, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    EXPECT_FLOAT_EQ(node->getPositionY(), -50);
}

// A "To" action does not know before its start where it would have to go back to. One such part is
// enough to leave a sequence, spawn, repeat or easing without a reverse, and scaling by 0 has none
// because it would need a division by 0.
TEST_F(ActionsTest, ActionsWithoutAReverseSayNull) {
    const BezierConfig arc{{0, 1}, {1, 1}, {1, 0}};
    const std::vector<FiniteTimeAction*> none = {
        MoveTo::create(1, {1, 1}), ScaleTo::create(1, 2), RotateTo::create(1, 10), FadeTo::create(1, 10),
        TintTo::create(1, 1, 2, 3), SkewTo::create(1, 1, 1), JumpTo::create(1, {1, 1}, 1, 1),
        BezierTo::create(1, arc), ScaleBy::create(1, 0),
        Sequence::create(MoveBy::create(1, {1, 1}), MoveTo::create(1, {1, 1})),
        Spawn::create(MoveBy::create(1, {1, 1}), FadeTo::create(1, 1)), Repeat::create(MoveTo::create(1, {}), 2),
        EaseIn::create(MoveTo::create(1, {}), 2), EaseBounceOut::create(ScaleTo::create(1, 2)),
    };
    for (size_t i = 0; i < none.size(); ++i) EXPECT_EQ(none[i]->reverse(), nullptr) << "action " << i;
    EXPECT_EQ(RepeatForever::create(MoveTo::create(1, {}))->reverse(), nullptr);
}

TEST_F(ActionsTest, CloneRunsIndependentlyAndAFinishedActionCanRunAgain) {
    RefPtr<Node> other = Node::create();
    scene->addChild(other);
    // Held by reference because the same object is run a second time after it has finished.
    RefPtr<Sequence> seq = Sequence::create(MoveBy::create(0.5f, {10, 0}), note("done"));
    node->runAction(seq);
    // The clone carries the same callback but its own progress, so both runs add a "done" while
    // each moves only its own node.
    other->runAction(seq->clone());
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_FLOAT_EQ(other->getPositionX(), 10);
    EXPECT_EQ(countOf("done"), 2u);
    EXPECT_TRUE(seq->isDone());

    node->runAction(seq);  // the same object, started afresh
    frames(2, 0.25f);
    // MoveBy takes its start from where the node is now, so the second run leads from 10 to 20.
    EXPECT_FLOAT_EQ(node->getPositionX(), 20);
    EXPECT_EQ(countOf("done"), 3u);

    // Driven by hand, without the action manager.
    RefPtr<MoveTo> byHand = MoveTo::create(2, {100, 100});
    other->setPosition(0, 0);
    // Must come before the first update, because the start position is taken here. Setting the
    // node to (0, 0) afterwards would leave the action with the old one.
    byHand->startWithTarget(other);
    // Takes progress and not seconds: 0.25 moves a quarter of the way to 100, although the action
    // lasts 2 seconds.
    byHand->update(0.25f);
    EXPECT_FLOAT_EQ(other->getPositionX(), 25);
    byHand->update(1.f);
    EXPECT_EQ(other->getPosition(), Vec2(100, 100));
}

// --- sequences ----------------------------------------------------------------

TEST_F(ActionsTest, SequenceFinishesEachPartBeforeTheNextStarts) {
    node->runAction(Sequence::create(Recorder::create("A", 0.5f, &events), note("call"),
                                     Recorder::create("B", 0.5f, &events)));
    frames(1, 0.25f);
    EXPECT_EQ(events, (Events{"A start", "A 0.5"}));
    frames(1, 0.25f);
    // At exactly 0.5 s the step ends A with a last update of 1, then stops it, runs the call, and
    // starts B in the same step with a progress of 0. B does not wait for the next frame.
    EXPECT_EQ(events, (Events{"A start", "A 0.5", "A 1", "A stop", "call", "B start", "B 0"}));
    frames(1, 0.25f);
    EXPECT_EQ(events.back(), "B 0.5");
    frames(1, 0.25f);
    EXPECT_EQ(events, (Events{"A start", "A 0.5", "A 1", "A stop", "call", "B start", "B 0", "B 0.5", "B 1",
                              "B stop"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, OneLargeStepRunsEveryPassedPartOnceAndInOrder) {
    // The parts end at 0.2, 0.4 and 1.4 s. The first step reaches 0.5, so A and B get just one
    // update each, with 1, and C is left with 0.1 of its second.
    node->runAction(Sequence::create(Recorder::create("A", 0.2f, &events), note("x"), note("y"),
                                     Recorder::create("B", 0.2f, &events), note("z"),
                                     Recorder::create("C", 1.f, &events)));
    frames(1, 0.5f);
    EXPECT_EQ(events, (Events{"A start", "A 1", "A stop", "x", "y", "B start", "B 1", "B stop", "z", "C start",
                              "C 0.1"}));
    frames(1, 0.5f);
    frames(1, 0.5f);
    // Eleven entries from the first step, "C 0.6" from the second, and "C 1" with "C stop" from
    // the third, whose 1.5 s is cut to the end at 1.4.
    EXPECT_EQ(events.size(), 14u);
    EXPECT_EQ(events[11], "C 0.6");
    EXPECT_EQ(events[12], "C 1");
    EXPECT_EQ(events[13], "C stop");
    EXPECT_EQ(countOf("x") + countOf("y") + countOf("z"), 3u);
}

TEST_F(ActionsTest, SequenceSplitsTimeExactly) {
    Sequence* seq = Sequence::create(
        std::vector<FiniteTimeAction*>{MoveBy::create(1, {100, 0}), note("half"), MoveBy::create(1, {0, 100})});
    // The call between the moves takes no time, so only the two moves count.
    EXPECT_FLOAT_EQ(seq->getDuration(), 2);
    node->setPosition(0, 0);
    node->runAction(seq);
    frames(3, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 75);
    // At 0.75 s the call must not have come yet; a sequence that starts an instant along with the
    // part before it would fail here.
    EXPECT_TRUE(events.empty());
    frames(1, 0.25f);  // elapsed 1.0: the call's time
    EXPECT_EQ(events, Events{"half"});
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 50);

    // Durations that are not binary fractions: the call still comes on the
    // step whose elapsed time reaches it.
    RefPtr<Node> other = Node::create();
    scene->addChild(other);
    other->runAction(Sequence::create(DelayTime::create(0.3f), note("at 0.3"), DelayTime::create(0.7f)));
    frames(2, 0.1f);
    EXPECT_EQ(countOf("at 0.3"), 0u);
    frames(1, 0.1f);
    EXPECT_EQ(countOf("at 0.3"), 1u);
}

TEST_F(ActionsTest, OvershootingEasingOverASequenceRunsInstantsOnce) {
    // Back-in first goes below 0: the first part moves backwards.
    node->setPosition(0, 0);
    // The call is tied to the eased progress, not to the clock. backIn is still about -0.088 at
    // half time, so "middle" is not due after two frames but only once the curve passes 0.5.
    node->runAction(EaseBackIn::create(
        Sequence::create(MoveBy::create(0.5f, {100, 0}), note("middle"), MoveBy::create(0.5f, {0, 100}))));
    frames(1, 0.25f);
    EXPECT_LT(node->getPositionX(), 0);
    frames(3, 0.25f);
    EXPECT_EQ(countOf("middle"), 1u);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));

    // Elastic-out swings around 1 many times: the move beside the sequence
    // swings past its end, and the call at the end of the sequence fires once.
    events.clear();
    RefPtr<Node> other = Node::create();
    scene->addChild(other);
    // With period 0.3 the curve is already at 1.125 after 0.2 s. It then falls below 1 and rises
    // past it again, so the end of the inner sequence is crossed more than once, and only the
    // first crossing may fire the call.
    other->runAction(EaseElasticOut::create(
        Spawn::create(MoveBy::create(1, {100, 0}), Sequence::create(DelayTime::create(1), note("end"))), 0.3f));
    // Counts the frames in which the move is clearly past its end; the margin of 0.5 keeps
    // rounding out. Without at least one such frame the single "end" would prove nothing.
    int seenOver = 0;
    for (int i = 0; i < 20; ++i) {
        frames(1, 0.05f);
        if (other->getPositionX() > 100.5f) ++seenOver;
    }
    EXPECT_GT(seenOver, 0);
    EXPECT_EQ(countOf("end"), 1u);
    EXPECT_FLOAT_EQ(other->getPositionX(), 100);
}

// --- spawn, repeat, speed, targeted ------------------------------------------

TEST_F(ActionsTest, SpawnRunsPartsTogetherAndPadsTheShorterOnes) {
    // After 0.25 s the short recorder is at half of its own 0.5 s and the long one at a quarter.
    // The parts start in list order and are then updated in that order, and the instant fires in
    // the first step.
    Spawn* spawn = Spawn::create(Recorder::create("long", 1.f, &events), Recorder::create("short", 0.5f, &events),
                                 note("now"));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1);
    node->runAction(spawn);
    frames(1, 0.25f);
    EXPECT_EQ(events, (Events{"long start", "short start", "long 0.25", "short 0.5", "now"}));
    events.clear();
    frames(1, 0.25f);
    EXPECT_EQ(events, (Events{"long 0.5", "short 1", "short stop"}));
    events.clear();
    frames(2, 0.25f);
    // The short part is gone from the list: once it has stopped, the time that fills it up to the
    // length of the spawn brings it no more updates.
    EXPECT_EQ(events, (Events{"long 0.75", "long 1", "long stop"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatRestartsItsActionEveryTime) {
    node->setPosition(0, 0);
    // Three laps of 0.5 s make the six frames below. Start and stop have to come once per lap,
    // since a restart without a stop would leave the parts of the sequence in their finished
    // state.
    node->runAction(Repeat::create(Sequence::create(Recorder::create("A", 0.5f, &events), note("lap")), 3));
    frames(6, 0.25f);
    EXPECT_EQ(countOf("A start"), 3u);
    EXPECT_EQ(countOf("A stop"), 3u);
    EXPECT_EQ(countOf("lap"), 3u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Instant actions fire once per repetition, all in the first step.
    events.clear();
    // The action has no duration, so the repetitions cannot be counted by elapsed time: the four
    // calls are due at once.
    node->runAction(Repeat::create(note("tick"), 4));
    frames(1, 0.25f);
    EXPECT_EQ(countOf("tick"), 4u);

    // A large step crosses several repetitions.
    events.clear();
    // Each lap takes 0.2 s. After 0.5 s two laps are complete and the third is half done: 10 + 10
    // + 5 = 25. The other half second brings the remaining three calls and ends at 50.
    node->runAction(Repeat::create(Sequence::create(MoveBy::create(0.2f, {10, 0}), note("lap")), 5));
    frames(1, 0.5f);
    EXPECT_EQ(countOf("lap"), 2u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    frames(1, 0.5f);
    EXPECT_EQ(countOf("lap"), 5u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverCarriesTheOverrunIntoTheNextCycle) {
    node->setPosition(0, 0);
    RefPtr<Action> forever = node->runAction(RepeatForever::create(MoveBy::create(1, {100, 0})));
    frames(2, 0.75f);
    // The first cycle ends at 1 s, in the middle of the second step. The remaining 0.5 s goes into
    // the next cycle and adds 50; if it were dropped, the node would stand at 100 and the loop
    // would drift with the frame rate.
    EXPECT_FLOAT_EQ(node->getPositionX(), 150);
    frames(1, 0.75f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 225);
    EXPECT_FALSE(forever->isDone());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    // One step longer than several cycles runs each of them.
    RefPtr<Node> other = Node::create();
    scene->addChild(other);
    other->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.25f), note("beat"))));
    frames(1, 1.f);
    // One second holds four cycles of 0.25 s, and the cycle ending exactly at the end of the step
    // counts among them.
    EXPECT_EQ(countOf("beat"), 4u);
    frames(1, 0.25f);
    EXPECT_EQ(countOf("beat"), 5u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SpeedScalesTimeAndTargetedActionMovesAnotherNode) {
    node->setPosition(0, 0);
    Speed* speed = Speed::create(MoveBy::create(1, {100, 0}), 2);
    node->runAction(speed);
    // Double speed turns 0.25 s into 0.5 s of the inner move, so 50. At half speed the next 0.25 s
    // counts as 0.125 s and adds 12.5; the time already spent is not scaled again.
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    speed->setSpeed(0.5f);
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 62.5f);
    // At half speed the remaining 0.375 s of the move takes 0.75 s, so three seconds are more than
    // enough.
    frames(3, 1.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    RefPtr<Node> other = Node::create();
    scene->addChild(other);
    other->setPosition(0, 0);
    // The sequence belongs to node, and only the wrapped move acts on the other one. Its duration
    // still counts in the sequence, so "after" waits for the move to end.
    node->runAction(Sequence::create(TargetedAction::create(other, MoveBy::create(0.5f, {0, 40})), note("after")));
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(other->getPositionY(), 40);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0);
    EXPECT_EQ(countOf("after"), 1u);
}

// --- instant actions ------------------------------------------------------------

TEST_F(ActionsTest, InstantActionsChangeTheTargetOnTheirStep) {
    // Written from the callback through a reference capture; it shows that CallFuncN is handed the
    // node that the sequence runs on.
    Node* seen = nullptr;
    node->setVisible(true);
    node->runAction(Sequence::create({Hide::create(), Place::create({7, 8}),
                                      CallFuncN::create([&](Node* n) { seen = n; })}));
    frames(1, 0.1f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
    EXPECT_EQ(seen, node.get());

    node->runAction(Show::create());
    frames(1, 0.1f);
    EXPECT_TRUE(node->isVisible());
    // From visible, three toggles lead to hidden, visible and hidden again. One toggle lost or run
    // twice would leave the node visible.
    node->runAction(Sequence::create(ToggleVisibility::create(), ToggleVisibility::create(), ToggleVisibility::create()));
    frames(1, 0.1f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RemoveSelfInsideASequence) {
    // With clean-up: the rest of the sequence and the node's other actions
    // stop; the node is only held by its parent and the action manager.
    Node* loose = Node::create();
    scene->addChild(loose);
    const size_t before = scene->getChildrenCount();
    loose->runAction(Sequence::create(MoveBy::create(0.5f, {10, 0}), RemoveSelf::create(), note("after")));
    frames(2, 0.25f);
    EXPECT_EQ(scene->getChildrenCount(), before - 1);
    EXPECT_EQ(countOf("after"), 0u);

    node->setPosition(0, 0);
    // Started before the move, so it is stepped first in each frame. In the second frame the node
    // is removed before the move has its turn, which leaves y at the 25 of the first frame.
    node->runAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create(), note("after")));
    node->runAction(MoveBy::create(1, {0, 100}));
    frames(2, 0.25f);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->getPositionY(), 25);  // the move did not step after the removal
    EXPECT_EQ(countOf("after"), 0u);

    // Without clean-up: the node keeps its actions; what is due in the same
    // step still runs, and the rest resumes when the node is back on stage.
    RefPtr<Node> kept = Node::create();
    scene->addChild(kept);
    kept->setPosition(0, 0);
    // The removal, the note and the start of the move are due together at 0.25 s. Since the
    // actions are kept, the step goes on to the note even though the node has already left its
    // parent.
    kept->runAction(Sequence::create(DelayTime::create(0.25f), RemoveSelf::create(false), note("kept"),
                                     MoveBy::create(0.5f, {100, 0})));
    frames(1, 0.25f);
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(countOf("kept"), 1u);
    frames(2, 0.25f);
    // Half a second off the stage must not count: the move has started but stays at 0, and needs
    // the full 0.5 s after the node returns.
    EXPECT_FLOAT_EQ(kept->getPositionX(), 0);
    scene->addChild(kept);
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(kept->getPositionX(), 100);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 0u);
}

// --- the action manager with nodes leaving the stage ---------------------------

TEST_F(ActionsTest, NodeRemovedWithoutCleanupKeepsItsActionAndResumes) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1, {100, 0}));
    frames(1, 0.25f);
    node->removeFromParentAndCleanup(false);
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    // The action still counts as running while the node is off the stage; only its time stands
    // still. A quarter second after the return the node is at 50, not at 100.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    scene->addChild(node);
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, UserDefinedNeverEndingActionStepsEveryFrameOnStage) {
    int steps = 0;
    bool stopped = false, destroyed = false;
    // The three locals outlive the action, as the last frame of this test makes the manager let go
    // of it.
    node->runAction(make<Ticker>(&steps, &stopped, &destroyed));
    frames(3, 0.1f);
    EXPECT_EQ(steps, 3);
    node->removeFromParentAndCleanup(false);
    frames(2, 0.1f);
    // Still 3: frames that pass while the node is off the stage are lost to the action and are not
    // made up for later.
    EXPECT_EQ(steps, 3);
    scene->addChild(node);
    frames(1, 0.1f);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_FALSE(stopped);

    node->removeFromParentAndCleanup(true);
    // Removal with clean-up calls stop() and takes the action out of the count at once, without
    // waiting for a frame.
    EXPECT_TRUE(stopped);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // The destruction is expected only after one more frame, because something may still hold the
    // object when the removal returns.
    frames(1, 0.1f);
    EXPECT_TRUE(destroyed);
}

TEST_F(ActionsTest, IsDoneAndRunningCountFollowTheActions) {
    // Both are held by reference, so isDone() can be asked after the manager has dropped them. The
    // count has to fall in the same frame in which isDone() turns true.
    RefPtr<Action> shortOne = node->runAction(Sequence::create(DelayTime::create(0.5f), note("short")));
    RefPtr<Action> longOne = node->runAction(MoveBy::create(1, {1, 1}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    frames(1, 0.25f);
    EXPECT_FALSE(shortOne->isDone());
    frames(1, 0.25f);
    EXPECT_TRUE(shortOne->isDone());
    EXPECT_FALSE(longOne->isDone());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(2, 0.25f);
    EXPECT_TRUE(longOne->isDone());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, NullPartsAreLeftOutAndNullInnerActionsRefused) {
    // Has to exist before the calls whose messages it collects; clear() separates the cases so
    // that an earlier message can't satisfy a later check.
    LogCapture logs;
    // A null in the middle of a list is skipped with a message, and the two moves around it still
    // form a sequence.
    Sequence* seq = Sequence::create({MoveBy::create(0.5f, {10, 0}), nullptr, MoveBy::create(0.5f, {10, 0})});
    EXPECT_EQ(seq->getActions().size(), 2u);
    EXPECT_TRUE(logs.contains("null"));
    logs.clear();
    EXPECT_EQ(Sequence::create(MoveBy::create(1, {}), nullptr)->getActions().size(), 1u);  // a trailing terminator
    EXPECT_FALSE(logs.contains("null"));
    // A wrapper has nothing to run without its inner action, so create gives null where a sequence
    // would go on with its other parts.
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Speed::create(nullptr, 2), nullptr);
    EXPECT_EQ(TargetedAction::create(nullptr, MoveBy::create(1, {})), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseElasticOut::create(nullptr), nullptr);
    EXPECT_TRUE(logs.contains("null"));

    node->setPosition(0, 0);
    // The two parts join without a gap: 10 + 10 = 20, reached after one second.
    node->runAction(seq);
    frames(4, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20);
}

TEST_F(ActionsTest, EndlessPartsOfACompositeAreNamedInTheLog) {
    LogCapture logs;
    auto* forever = RepeatForever::create(MoveBy::create(0.5f, {10, 0}));
    // No frame is run in this test: the message has to come while the composite is built, since
    // later parts of a sequence would wait without end.
    Sequence::create(MoveBy::create(0.5f, {10, 0}), forever);
    EXPECT_TRUE(logs.contains("never ends"));
    logs.clear();
    // A clone, because the original is already a part of the sequence above.
    Spawn::create(MoveBy::create(0.5f, {10, 0}), forever->clone());
    EXPECT_TRUE(logs.contains("never ends"));
    logs.clear();
    // A repeat that ends is a part like any other.
    Sequence::create(Repeat::create(MoveBy::create(0.5f, {10, 0}), 3), DelayTime::create(0.1f));
    EXPECT_FALSE(logs.contains("never ends"));
}

// --- easings ------------------------------------------------------------------

TEST(EasingCurves, ValuesAtChosenPoints) {
    struct Case {
        const char* name;
        // Computed when the table is built, in float as the engine does it; the expected value is
        // a double.
        float value;
        double expected;
    };
    using namespace easing;
    // Some values by hand: easeInOut at 0.25 with rate 2 is 0.5 * 0.5^2 = 0.125, and bounceOut at
    // 0.2 is 7.5625 * 0.04 = 0.3025. exponentialIn is 2^-5 - 0.001 = 0.03025 at half time, so it
    // is not the exact mirror of exponentialOut with 0.96875. The "In" values of bounce and back
    // are 1 minus the "Out" values.
    const Case cases[] = {
        {"easeIn 0.5 rate 2", easeIn(0.5f, 2), 0.25},
        {"easeIn 0.5 rate 3", easeIn(0.5f, 3), 0.125},
        {"easeOut 0.25 rate 2", easeOut(0.25f, 2), 0.5},
        {"easeInOut 0.25 rate 2", easeInOut(0.25f, 2), 0.125},
        {"easeInOut 0.75 rate 2", easeInOut(0.75f, 2), 0.875},
        {"easeInOut 0.25 rate 1.8", easeInOut(0.25f, 1.8f), 0.143587294},
        {"exponentialIn 0.5", exponentialIn(0.5f), 0.03025},
        {"exponentialOut 0.5", exponentialOut(0.5f), 0.96875},
        {"exponentialInOut 0.25", exponentialInOut(0.25f), 0.015625},
        {"exponentialInOut 0.75", exponentialInOut(0.75f), 0.984375},
        {"sineIn 0.5", sineIn(0.5f), 0.292893219},
        {"sineOut 0.5", sineOut(0.5f), 0.707106781},
        {"sineInOut 0.25", sineInOut(0.25f), 0.146446609},
        {"elasticIn 0.5 period 0.3", elasticIn(0.5f, 0.3f), -0.015625},
        {"elasticOut 0.5 period 0.3", elasticOut(0.5f, 0.3f), 1.015625},
        {"elasticOut 0.2 period 0.3", elasticOut(0.2f, 0.3f), 1.125},
        {"elasticOut 0.1 period 0.5", elasticOut(0.1f, 0.5f), 0.845491503},
        {"elasticInOut 0.75 period 0.3", elasticInOut(0.75f, 0.3f), 1.0078125},
        {"elasticInOut 0.25 period 0 means 0.45", elasticInOut(0.25f, 0.f), 0.011969444},
        {"elasticInOut 0.75 period 0.45", elasticInOut(0.75f, 0.45f), 0.988030556},
        {"bounceOut 0.2", bounceOut(0.2f), 0.3025},
        {"bounceOut 0.5", bounceOut(0.5f), 0.765625},
        {"bounceOut 0.8", bounceOut(0.8f), 0.94},
        {"bounceOut 0.95", bounceOut(0.95f), 0.98453125},
        {"bounceIn 0.5", bounceIn(0.5f), 0.234375},
        {"bounceInOut 0.25", bounceInOut(0.25f), 0.1171875},
        {"bounceInOut 0.75", bounceInOut(0.75f), 0.8828125},
        {"backIn 0.5", backIn(0.5f), -0.0876975},
        {"backOut 0.5", backOut(0.5f), 1.0876975},
        {"backInOut 0.25", backInOut(0.25f), -0.099681844},
        {"backInOut 0.75", backInOut(0.75f), 1.099681844},
    };
    // The tolerance covers float rounding, yet is far below the 0.001 that sets exponentialIn
    // apart from a plain power of two.
    for (const Case& c : cases) EXPECT_NEAR(c.value, c.expected, 2e-6) << c.name;
}

using Curve = std::function<float(float)>;

// The order is part of the contract: the test of eased moves picks curves by index, so a new entry
// belongs at the end, with its partner added there. The table is built on the first call and
// returned by reference.
const std::vector<std::pair<const char*, Curve>>& allCurves() {
    using namespace easing;
    static const std::vector<std::pair<const char*, Curve>> curves = {
        {"easeIn", [](float t) { return easeIn(t, 2.5f); }},
        {"easeOut", [](float t) { return easeOut(t, 2.5f); }},
        {"easeInOut", [](float t) { return easeInOut(t, 2.5f); }},
        {"exponentialIn", exponentialIn},
        {"exponentialOut", exponentialOut},
        {"exponentialInOut", exponentialInOut},
        {"sineIn", sineIn},
        {"sineOut", sineOut},
        {"sineInOut", sineInOut},
        {"elasticIn", [](float t) { return elasticIn(t, 0.3f); }},
        {"elasticOut", [](float t) { return elasticOut(t, 0.3f); }},
        {"elasticInOut", [](float t) { return elasticInOut(t, 0.45f); }},
        {"bounceIn", bounceIn},
        {"bounceOut", bounceOut},
        {"bounceInOut", bounceInOut},
        {"backIn", backIn},
        {"backOut", backOut},
        {"backInOut", backInOut},
    };
    return curves;
}

// Exact ends let an eased "To" action land on its value. They do not come by themselves: 2^(10 *
// (t - 1)) - 0.001 is 0.999 at t = 1. Outside 0 to 1, a power with a negative base and a rate of
// 2.5 would be no number, and such a value would end up in the node's position.
TEST(EasingCurves, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (const auto& [name, f] : allCurves()) {
        EXPECT_EQ(f(0.f), 0.f) << name;
        EXPECT_EQ(f(1.f), 1.f) << name;
        // Fed an overshooting t by an outer easing, the curve stays a number.
        EXPECT_FALSE(std::isnan(f(-0.1f))) << name;
        EXPECT_FALSE(std::isnan(f(1.1f))) << name;
    }
}

TEST_F(ActionsTest, EasedMovesFollowTheirCurveAndLandExactly) {
    using Make = std::function<ActionInterval*(ActionInterval*)>;
    // Entry i must build the easing for curve i of allCurves(). Elastic-in and elastic-out are
    // created without a period and so have to default to 0.3; elastic-in-out gets 0, which stands
    // for the 0.45 used in the table.
    const std::vector<std::pair<Make, Curve>> eases = {
        {[](ActionInterval* a) { return EaseIn::create(a, 2.5f); }, allCurves()[0].second},
        {[](ActionInterval* a) { return EaseOut::create(a, 2.5f); }, allCurves()[1].second},
        {[](ActionInterval* a) { return EaseInOut::create(a, 2.5f); }, allCurves()[2].second},
        {[](ActionInterval* a) { return EaseExponentialIn::create(a); }, allCurves()[3].second},
        {[](ActionInterval* a) { return EaseExponentialOut::create(a); }, allCurves()[4].second},
        {[](ActionInterval* a) { return EaseExponentialInOut::create(a); }, allCurves()[5].second},
        {[](ActionInterval* a) { return EaseSineIn::create(a); }, allCurves()[6].second},
        {[](ActionInterval* a) { return EaseSineOut::create(a); }, allCurves()[7].second},
        {[](ActionInterval* a) { return EaseSineInOut::create(a); }, allCurves()[8].second},
        {[](ActionInterval* a) { return EaseElasticIn::create(a); }, allCurves()[9].second},
        {[](ActionInterval* a) { return EaseElasticOut::create(a); }, allCurves()[10].second},
        {[](ActionInterval* a) { return EaseElasticInOut::create(a, 0.f); }, allCurves()[11].second},
        {[](ActionInterval* a) { return EaseBounceIn::create(a); }, allCurves()[12].second},
        {[](ActionInterval* a) { return EaseBounceOut::create(a); }, allCurves()[13].second},
        {[](ActionInterval* a) { return EaseBounceInOut::create(a); }, allCurves()[14].second},
        {[](ActionInterval* a) { return EaseBackIn::create(a); }, allCurves()[15].second},
        {[](ActionInterval* a) { return EaseBackOut::create(a); }, allCurves()[16].second},
        {[](ActionInterval* a) { return EaseBackInOut::create(a); }, allCurves()[17].second},
    };
    for (size_t i = 0; i < eases.size(); ++i) {
        SCOPED_TRACE(allCurves()[i].first);
        RefPtr<Node> n = Node::create();
        scene->addChild(n);
        n->setPosition(0.1f, 0.2f);
        // The easing takes its duration from the inner move, and the coordinates are chosen so
        // that a float cannot hold them exactly.
        ActionInterval* eased = eases[i].first(MoveTo::create(2, {100.3f, 0.7f}));
        EXPECT_FLOAT_EQ(eased->getDuration(), 2);
        n->runAction(eased);
        frames(1, 0.5f);
        // The first 0.5 of 2 seconds is a progress of 0.25, so the node should be that curve value
        // along the 100.2 from 0.1 to 100.3.
        EXPECT_NEAR(n->getPositionX(), 0.1f + 100.2f * eases[i].second(0.25f), 1e-3);
        frames(3, 0.5f);
        // Compared bit for bit: the curve gives exactly 1 at the end, and MoveTo then writes its
        // given value.
        EXPECT_EQ(n->getPosition(), Vec2(100.3f, 0.7f));
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        n->removeFromParent();
    }
}

TEST_F(ActionsTest, EasingReversesKeepTheirSettings) {
    // A new move for each easing, and a MoveBy because the easing can be reversed only if its
    // inner action can.
    auto inner = [] { return MoveBy::create(1, {10, 0}); };
    struct Case {
        ActionEase* ease;
        // A reference is enough, as type_info objects live until the program ends.
        const std::type_info& reversed;
    };
    // In and Out swap, while InOut reverses into its own kind. Rate 2.5 and period 0.4 differ from
    // usual values such as the default period of 0.3, so a reverse that falls back to a default is
    // caught.
    const Case cases[] = {
        {EaseIn::create(inner(), 2.5f), typeid(EaseOut)},
        {EaseOut::create(inner(), 2.5f), typeid(EaseIn)},
        {EaseInOut::create(inner(), 2.5f), typeid(EaseInOut)},
        {EaseExponentialIn::create(inner()), typeid(EaseExponentialOut)},
        {EaseExponentialOut::create(inner()), typeid(EaseExponentialIn)},
        {EaseExponentialInOut::create(inner()), typeid(EaseExponentialInOut)},
        {EaseSineIn::create(inner()), typeid(EaseSineOut)},
        {EaseSineOut::create(inner()), typeid(EaseSineIn)},
        {EaseSineInOut::create(inner()), typeid(EaseSineInOut)},
        {EaseElasticIn::create(inner(), 0.4f), typeid(EaseElasticOut)},
        {EaseElasticOut::create(inner(), 0.4f), typeid(EaseElasticIn)},
        {EaseElasticInOut::create(inner(), 0.4f), typeid(EaseElasticInOut)},
        {EaseBounceIn::create(inner()), typeid(EaseBounceOut)},
        {EaseBounceOut::create(inner()), typeid(EaseBounceIn)},
        {EaseBounceInOut::create(inner()), typeid(EaseBounceInOut)},
        {EaseBackIn::create(inner()), typeid(EaseBackOut)},
        {EaseBackOut::create(inner()), typeid(EaseBackIn)},
        {EaseBackInOut::create(inner()), typeid(EaseBackInOut)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(typeid(*c.ease).name());
        ActionInterval* r = c.ease->reverse();
        ASSERT_NE(r, nullptr);
        // Compares the exact class of the object; a dynamic_cast would also accept a class derived
        // from the expected one.
        EXPECT_EQ(typeid(*r), c.reversed);
        auto* re = dynamic_cast<ActionEase*>(r);
        ASSERT_NE(re, nullptr);
        ASSERT_NE(dynamic_cast<MoveBy*>(re->getInnerAction()), nullptr);
        // Only easings with a rate get here, and they were all created with 2.5. The cast gives
        // null for the others, which skips the check, and the period below works the same way.
        if (auto* rate = dynamic_cast<EaseRateAction*>(re)) {
            EXPECT_FLOAT_EQ(rate->getRate(), 2.5f);
        }
        if (auto* elastic = dynamic_cast<EaseElastic*>(re)) {
            EXPECT_FLOAT_EQ(elastic->getPeriod(), 0.4f);
        }
        ActionInterval* copy = c.ease->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(typeid(*copy), typeid(*c.ease));
    }
}

TEST_F(ActionsTest, GameDefinedRateEasingRunsClonesAndReverses) {
    node->setPosition(0, 0);
    RefPtr<EaseStretched> ease = EaseStretched::create(MoveBy::create(1, {100, 0}), 2);
    EXPECT_FLOAT_EQ(ease->getDuration(), 1);
    node->runAction(ease);
    frames(2, 0.25f);
    // At half time the curve gives 1.5 * 0.5^2 = 0.375, so 37.5 of the 100.
    EXPECT_FLOAT_EQ(node->getPositionX(), 37.5f);
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 150);  // the move runs past its end

    RefPtr<Node> other = Node::create();
    scene->addChild(other);
    other->setPosition(0, 0);
    EaseStretched* copy = ease->clone();
    EXPECT_FLOAT_EQ(copy->getRate(), 2);
    // The copy goes out to 150 and the reverse brings the node back by 150. The sequence must hand
    // over at the overshot place, not at the 100 of the plain move.
    other->runAction(Sequence::create(copy, ease->reverse()));
    frames(8, 0.25f);
    EXPECT_NEAR(other->getPositionX(), 0, 1e-4);

    // Past the end of a sequence, the last part takes the overshoot and the
    // call in the middle fires once.
    events.clear();
    // With rate 1 the four steps reach 0.375, 0.75, 1.125 and 1.5 of the sequence, so the call
    // comes in the second. The last move covers 0.5 to 1 and is therefore at (1.5 - 0.5) / 0.5 = 2
    // in the end, which takes y to 200, while the first move stays at its end of 100.
    other->runAction(EaseStretched::create(
        Sequence::create(MoveBy::create(0.5f, {100, 0}), note("mid"), MoveBy::create(0.5f, {0, 100})), 1));
    frames(4, 0.25f);
    EXPECT_EQ(countOf("mid"), 1u);
    EXPECT_NEAR(other->getPositionX(), 100, 1e-4);
    EXPECT_NEAR(other->getPositionY(), 200, 1e-4);
}

}  // namespace
