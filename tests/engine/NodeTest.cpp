/*
 * Drives nodes through the Director's main loop, and a Scheduler directly, to pin down the
 * behaviour that scenes depend on. The transform tests work on loose nodes and compare points
 * within a tolerance. The tests of hooks and updates let small Node subclasses record what reaches
 * them, mostly in the fixture's shared event log, and compare the record with the exact expected
 * order. The lifetime tests count live Ref objects before and after, so the point at which the
 * autorelease pool is emptied matters to their numbers. Action tests record the progress values an
 * action receives frame by frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

class NodeTest : public testsupport::EngineTest {
protected:
    void TearDown() override { testsupport::resetEngine(); }  // before the members below go
    // LifecycleNodes write here through a raw pointer, so the log has to outlive them. Hooks that
    // fire while the engine is being reset can then still append to it.
    std::vector<std::string> events;
};

// Compares by component with a tolerance, since rotated and scaled points carry float rounding.
void expectNear(Vec2 actual, Vec2 expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

TEST_F(NodeTest, AnchorPlacesTheAnchorPointAtThePosition) {
    RefPtr<Node> n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 100);
    // The node's origin is half its size left of and below the position.
    expectNear(n->getNodeToParentTransform().apply(Vec2(0, 0)), Vec2(150, 75));
    Rect box = n->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 150);
    EXPECT_FLOAT_EQ(box.origin.y, 75);
    EXPECT_FLOAT_EQ(box.size.width, 100);
    EXPECT_FLOAT_EQ(box.size.height, 50);

    // With the anchor ignored, the node's own origin sits at the position: (200, 100) instead of
    // (150, 75). The anchor point itself keeps its value.
    n->ignoreAnchorPointForPosition(true);
    expectNear(n->getNodeToParentTransform().apply(Vec2(0, 0)), Vec2(200, 100));
}

TEST_F(NodeTest, ScaleAndRotationPivotOnTheAnchor) {
    RefPtr<Node> n = Node::create();
    n->setContentSize(Size(10, 20));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(0, 0);
    n->setScale(2.f, 3.f);
    // Corner (10, 20) is (5, 10) from the anchor; scaled: (10, 30).
    expectNear(n->getNodeToParentTransform().apply(Vec2(10, 20)), Vec2(10, 30));
    // Rotation is clockwise: 90 degrees takes (+x) to (-y).
    n->setScale(1.f);
    // Point (10, 10) is (5, 0) from the anchor at (5, 10), so a clockwise quarter turn puts it at
    // (0, -5). The box around the turned 10 x 20 node becomes 20 wide and 10 high.
    n->setRotation(90.f);
    expectNear(n->getNodeToParentTransform().apply(Vec2(10, 10)), Vec2(0, -5));
    Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 10, 1e-4);
}

TEST_F(NodeTest, WorldConversionsGoThroughEveryAncestor) {
    RefPtr<Node> root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    root->addChild(a);
    a->addChild(b);
    a->setPosition(100, 50);
    a->setScale(2.f);
    b->setPosition(10, 10);
    b->setContentSize(Size(4, 4));
    b->setAnchorPoint(Vec2(0.5f, 0.5f));
    // b's origin: a-space (8, 8) -> world (116, 66).
    expectNear(b->convertToWorldSpace(Vec2(0, 0)), Vec2(116, 66));
    // The AR variants measure from the anchor point instead of the origin. b's anchor lies at its
    // position (10, 10) in a, which is 100 + 2 * 10 = 120 and 50 + 2 * 10 = 70 in the world.
    expectNear(b->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(120, 70));
    expectNear(b->convertToNodeSpace(Vec2(116, 66)), Vec2(0, 0));
    expectNear(b->convertToNodeSpaceAR(Vec2(120, 70)), Vec2(0, 0));
    // Going up through b and back down into a cancels a's scale and position. What remains is b's
    // origin in a, (8, 8), plus (1, 1).
    expectNear(a->convertToNodeSpace(b->convertToWorldSpace(Vec2(1, 1))), Vec2(9, 9));
}

// Children are kept sorted by z, with ties in order of arrival: d at -1, b at 0, then a before c
// at 1.
TEST_F(NodeTest, ChildrenSortByZThenArrivalAndReorderMovesLast) {
    RefPtr<Node> p = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    p->addChild(a, 1);
    p->addChild(b, 0);
    p->addChild(c, 1);
    p->addChild(d, -1);
    auto order = [&] {
        std::vector<Node*> out(p->getChildren().begin(), p->getChildren().end());
        return out;
    };
    EXPECT_EQ(order(), (std::vector<Node*>{d, b, a, c}));
    // Setting a z the child already has still counts as a new arrival, so this call is not a
    // no-op.
    a->setLocalZOrder(1);  // same z, reordered: now after c
    EXPECT_EQ(order(), (std::vector<Node*>{d, b, c, a}));
    p->reorderChild(d, 5);
    EXPECT_EQ(order(), (std::vector<Node*>{b, c, a, d}));
}

TEST_F(NodeTest, TagsAndRemoval) {
    RefPtr<Node> p = Node::create();
    Node* a = Node::create();
    // The third argument is the tag, the second the z order.
    p->addChild(a, 0, 42);
    EXPECT_EQ(p->getChildByTag(42), a);
    EXPECT_EQ(a->getParent(), p.get());
    p->removeChildByTag(42);
    EXPECT_EQ(p->getChildByTag(42), nullptr);
    EXPECT_EQ(p->getChildrenCount(), 0u);
}

// Logs each hook before handing over to Node, whose onEnter, onExit and cleanup pass the call on
// to the children. That is why a parent's entry comes ahead of its child's; logging after the base
// call would turn the order round. The events pointer is borrowed and must outlive the node.
struct LifecycleNode : Node {
    std::vector<std::string>* events;
    std::string name;
    LifecycleNode(std::vector<std::string>* e, std::string n) : events(e), name(std::move(n)) {}
    void onEnter() override {
        events->push_back(name + ":enter");
        Node::onEnter();
    }
    void onExit() override {
        events->push_back(name + ":exit");
        Node::onExit();
    }
    void cleanup() override {
        events->push_back(name + ":cleanup");
        Node::cleanup();
    }
    void update(float dt) override { events->push_back(name + ":update"); }
};

TEST_F(NodeTest, EnterExitAndCleanupHooks) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto* a = make<LifecycleNode>(&events, "a");
    auto* b = make<LifecycleNode>(&events, "b");
    // b joins a before a is on stage, so nothing is logged here; both enter when a is added to the
    // running scene.
    a->addChild(b);
    scene->addChild(a);
    EXPECT_EQ(events, (std::vector<std::string>{"a:enter", "b:enter"}));
    events.clear();
    // This reference keeps a alive while it has no parent. It is given back once the scene holds
    // the node again.
    a->retain();
    // Passing false takes the nodes off stage but leaves their schedules and actions alone, so no
    // cleanup entry appears.
    a->removeFromParentAndCleanup(false);
    EXPECT_EQ(events, (std::vector<std::string>{"a:exit", "b:exit"}));
    events.clear();
    scene->addChild(a);
    a->release();
    // The plain removal cleans up as well. The whole subtree exits before the first cleanup runs.
    a->removeFromParent();
    EXPECT_EQ(events, (std::vector<std::string>{"a:enter", "b:enter", "a:exit", "b:exit", "a:cleanup", "b:cleanup"}));
}

TEST_F(NodeTest, CascadedOpacityAndColourAreOptIn) {
    RefPtr<Node> p = Node::create();
    Node* c = Node::create();
    p->addChild(c);
    p->setOpacity(128);
    p->setColor(Color3B(255, 0, 0));
    c->setOpacity(128);
    // Until the parent opts in, the child shows its own values, whatever the parent's are.
    EXPECT_EQ(c->getDisplayedOpacity(), 128);
    EXPECT_EQ(c->getDisplayedColor(), Color3B(255, 255, 255));
    p->setCascadeOpacityEnabled(true);
    p->setCascadeColorEnabled(true);
    // The child's opacity is scaled by the parent's: 128 * 128 / 255 is about 64.25, stored as 64.
    // Colour works per channel, so white under red shows as red.
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
    EXPECT_EQ(c->getDisplayedColor(), Color3B(255, 0, 0));
}

// --- scheduler -----------------------------------------------------------

TEST_F(NodeTest, UpdatesRunByPriorityThenRegistrationOrder) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto* a = make<LifecycleNode>(&events, "a");
    auto* b = make<LifecycleNode>(&events, "b");
    auto* c = make<LifecycleNode>(&events, "c");
    auto* d = make<LifecycleNode>(&events, "d");
    for (Node* n : {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c), static_cast<Node*>(d)})
        scene->addChild(n);
    // Drops the enter entries that joining the scene has just logged.
    events.clear();
    // b registers before a although a joined the scene first. At equal priority the order of
    // registration decides, not the order of the children; lower priorities run earlier, so c at
    // -1 leads and d at 1 ends.
    b->scheduleUpdate();
    a->scheduleUpdate();
    c->scheduleUpdateWithPriority(-1);
    d->scheduleUpdateWithPriority(1);
    Director::getInstance()->mainLoop(1.f / 30);
    EXPECT_EQ(events, (std::vector<std::string>{"c:update", "b:update", "a:update", "d:update"}));
}

TEST_F(NodeTest, NodesOffStageDoNotUpdateUntilTheyEnter) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    RefPtr<LifecycleNode> a = make<LifecycleNode>(&events, "a");
    // The schedule is accepted off stage but stays paused. Entering the scene resumes it without a
    // second scheduleUpdate.
    a->scheduleUpdate();
    Director::getInstance()->mainLoop(0.1f);
    EXPECT_TRUE(events.empty());
    scene->addChild(a);
    events.clear();
    Director::getInstance()->mainLoop(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"a:update"}));
}

TEST_F(NodeTest, TimersOneShotAndRepeating) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    int once = 0, repeated = 0, forever = 0;
    scene->scheduleOnce([&](float) { ++once; }, 0.25f, "once");
    scene->schedule([&](float) { ++repeated; }, 0.1f, 2, 0.f, "rep");  // 1 + 2 calls
    scene->schedule([&](float) { ++forever; }, 0.f, "every");
    // Ten frames of 0.05 s make 0.5 s, well past the one-shot at 0.25 s and the third repeat at
    // about 0.3 s, so float rounding of the sums cannot change the counts. A timer with interval 0
    // fires once a frame.
    for (int i = 0; i < 10; ++i) Director::getInstance()->mainLoop(0.05f);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 3);
    EXPECT_EQ(forever, 10);
    // A one-shot timer takes itself off the scheduler after firing, while the endless one stays.
    EXPECT_FALSE(scene->isScheduled("once"));
    EXPECT_TRUE(scene->isScheduled("every"));
}

// Letting a target go removes its updates, timers and pause and nothing
// else, however it came to the scheduler; one it never saw changes nothing,
// and one let go and scheduled again is let go again.
TEST_F(NodeTest, LettingATargetGoRemovesOnlyItsOwnEntries) {
    // A scheduler of the test's own, apart from the Director's, so the counts below cover just the
    // entries made here.
    Scheduler s(nullptr);
    RefPtr<Node> updated = Node::create(), timed = Node::create(), paused = Node::create(),
                 stranger = Node::create(), kept = Node::create();
    int keptCalls = 0, timedCalls = 0;
    s.scheduleUpdate(updated.get(), 0, false);
    s.scheduleUpdate(kept.get(), 0, false);
    s.schedule([&](float) { ++timedCalls; }, timed.get(), 0.f, Scheduler::REPEAT_FOREVER, 0.f, false, "t");
    s.schedule([&](float) { ++keptCalls; }, kept.get(), 0.f, Scheduler::REPEAT_FOREVER, 0.f, false, "k");
    // This target is known by its pause alone. It adds to neither count, yet letting it go must
    // still clear the pause.
    s.pauseTarget(paused.get());
    ASSERT_EQ(s.updateCount(), 2u);
    ASSERT_EQ(s.timerCount(), 2u);

    s.unscheduleAllForTarget(stranger.get());
    EXPECT_EQ(s.updateCount(), 2u);
    EXPECT_EQ(s.timerCount(), 2u);
    for (Node* n : {updated.get(), timed.get(), paused.get()}) s.unscheduleAllForTarget(n);
    EXPECT_EQ(s.updateCount(), 1u);
    EXPECT_EQ(s.timerCount(), 1u);
    EXPECT_FALSE(s.isTargetPaused(paused.get()));
    EXPECT_TRUE(s.isUpdateScheduled(kept.get()));
    // Interval 0 fires on the first tick, so one call for kept shows its timer survived, and none
    // for timed shows its timer went before it could run.
    s.update(0.1f);
    EXPECT_EQ(timedCalls, 0);
    EXPECT_EQ(keptCalls, 1);

    // Scheduled again after being let go (and after everything was dropped).
    s.schedule([&](float) { ++timedCalls; }, timed.get(), 0.f, Scheduler::REPEAT_FOREVER, 0.f, false, "t");
    // Drops the entries of all targets, kept's update included. The same target and key must then
    // be accepted anew and be found again by the next unscheduleAllForTarget.
    s.unscheduleAll();
    s.schedule([&](float) { ++timedCalls; }, timed.get(), 0.f, Scheduler::REPEAT_FOREVER, 0.f, false, "t");
    s.pauseTarget(timed.get());
    s.unscheduleAllForTarget(timed.get());
    EXPECT_EQ(s.timerCount(), 0u);
    EXPECT_FALSE(s.isTargetPaused(timed.get()));

    // A node's own removal from within a timer's call lets it go too.
    s.schedule([&](float) { s.unscheduleAllForTarget(kept.get()); }, kept.get(), 0.f, Scheduler::REPEAT_FOREVER,
               0.f, false, "k");
    // The callback removes its own timer while the scheduler is going through its timers, so the
    // removal has to hold up in the middle of that pass.
    s.update(0.1f);
    EXPECT_EQ(s.timerCount(), 0u);
    EXPECT_EQ(s.updateCount(), 0u);
}

TEST_F(NodeTest, FrameDeltaIsCappedAndTimeScaleAndMultiplierApply) {
    Scene* scene = Scene::create();
    Director* d = Director::getInstance();
    d->runWithScene(scene);
    float total = 0.f;
    int calls = 0;
    scene->schedule([&](float) {}, 0.f, "noop");
    // Keeps both the sum of the deltas and the number of calls, as together they tell one longer
    // step from several steps.
    struct Acc : Node {
        float* total;
        int* calls;
        Acc(float* t, int* c) : total(t), calls(c) {}
        void update(float dt) override { *total += dt, ++*calls; }
    };
    auto* acc = make<Acc>(&total, &calls);
    scene->addChild(acc);
    acc->scheduleUpdate();
    // A frame of 0.5 s is cut to 0.1 s, so a long stall does not make the scene jump.
    d->mainLoop(0.5f);
    EXPECT_FLOAT_EQ(total, 0.1f);
    // A multiplier of 10 runs ten whole updates in the frame rather than one with a longer delta:
    // calls go from 1 to 11 and the total gains 10 * 0.05 = 0.5.
    d->setDeltaTimeMultiplier(10);
    d->mainLoop(0.05f);
    EXPECT_EQ(calls, 11);
    EXPECT_NEAR(total, 0.6f, 1e-5);
    d->setDeltaTimeMultiplier(-1);
    // At time scale 0 updates are still called, but with a delta of 0: the count rises to 12 and
    // the total stands still.
    d->getScheduler()->setTimeScale(0.f);
    d->mainLoop(0.05f);
    EXPECT_EQ(calls, 12);
    EXPECT_NEAR(total, 0.6f, 1e-5);
    // Once animation is stopped, mainLoop calls no updates at all.
    d->stopAnimation();
    d->mainLoop(0.05f);
    EXPECT_EQ(calls, 12);
}

// --- lifetime ------------------------------------------------------------

TEST_F(NodeTest, RemovedNodeStaysValidUntilTheFrameEnds) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    int64_t before = Ref::liveObjects();
    // Removes its own child during update and looks at it afterwards. The retain and autorelease
    // pair hands one reference to the pool, so when the tree lets go the count is 1 rather than 0
    // and the pointer can still be read.
    struct Remover : Node {
        bool* stillValid;
        explicit Remover(bool* v) : stillValid(v) {}
        void update(float) override {
            Node* victim = getChildByTag(7);
            if (!victim) return;
            victim->retain();
            victim->autorelease();  // held by the pool until the frame ends
            removeChildByTag(7);
            *stillValid = victim->getTag() == 7 && victim->getReferenceCount() == 1;
        }
    };
    bool valid = false;
    auto* r = make<Remover>(&valid);
    Node* child = Node::create();
    r->addChild(child, 0, 7);
    scene->addChild(r);
    r->scheduleUpdate();
    // Without this the pool would still hold the reference from creation, and the count seen
    // inside update would be 2 instead of 1.
    AutoreleasePool::getInstance().clear();  // only the tree holds the nodes now
    Director::getInstance()->mainLoop(0.1f);
    EXPECT_TRUE(valid);
    EXPECT_EQ(Ref::liveObjects(), before + 1);  // the child is gone, the remover remains
}

TEST_F(NodeTest, RefPtrOwnsAndPoolReleases) {
    int64_t before = Ref::liveObjects();
    {
        // This node has two holders, the RefPtr and the pool, while the next one has the pool
        // alone. Clearing the pool therefore frees the second and leaves the first with a count of
        // 1, until the RefPtr goes out of scope.
        RefPtr<Node> kept = Node::create();
        Node::create();
        EXPECT_EQ(Ref::liveObjects(), before + 2);
        AutoreleasePool::getInstance().clear();
        EXPECT_EQ(Ref::liveObjects(), before + 1);
        EXPECT_EQ(kept->getReferenceCount(), 1u);
    }
    EXPECT_EQ(Ref::liveObjects(), before);
}

// --- action manager ------------------------------------------------------

struct CountingAction : ActionInterval {
    std::vector<float>* ts;
    CountingAction(float d, std::vector<float>* out) : ts(out) { initWithDuration(d); }
    void update(float t) override { ts->push_back(t); }
    CountingAction* clone() const override { return make<CountingAction>(mDuration, ts); }
    CountingAction* reverse() const override { return nullptr; }
};

TEST_F(NodeTest, ActionsStepOnStageAndPauseWhenDetachedWithoutCleanup) {
    Scene* scene = Scene::create();
    Director* d = Director::getInstance();
    d->runWithScene(scene);
    std::vector<float> ts;
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(make<CountingAction>(0.3f, &ts));
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    // The first frame already counts towards the duration, so progress is 0.1 / 0.3, not 0.
    d->mainLoop(0.1f);
    ASSERT_EQ(ts.size(), 1u);
    EXPECT_NEAR(ts[0], 1.f / 3, 1e-5);

    n->retain();
    n->removeFromParentAndCleanup(false);
    // Off stage the action stays registered but does not advance. Back on stage it goes on from
    // 1/3, and two more frames take it to 1, where it is dropped as finished.
    d->mainLoop(0.1f);
    EXPECT_EQ(ts.size(), 1u);  // paused while off stage
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    scene->addChild(n);
    n->release();
    d->mainLoop(0.1f);
    d->mainLoop(0.1f);
    ASSERT_EQ(ts.size(), 3u);
    EXPECT_FLOAT_EQ(ts[2], 1.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeTest, CleanupStopsActionsAndTheNodeIsFreed) {
    Scene* scene = Scene::create();
    Director* d = Director::getInstance();
    d->runWithScene(scene);
    std::vector<float> ts;
    // Taken before the node and its action exist, so a return to this number shows that both were
    // freed.
    int64_t before = Ref::liveObjects();
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(make<CountingAction>(5.f, &ts));
    d->mainLoop(0.1f);
    n->removeFromParent();
    // Cleanup has stopped the action, so this frame adds no progress value. It also lets the pool
    // give up references it may still hold before the count is compared.
    d->mainLoop(0.1f);
    EXPECT_EQ(ts.size(), 1u);
    EXPECT_EQ(Ref::liveObjects(), before);
}

}  // namespace
