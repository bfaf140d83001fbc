/*
 * Checks how layers connect to touch, key pad and accelerometer input, and how coloured layers are
 * sized and drawn. The fixture starts a scene before each test, so a layer added to that scene is
 * on the stage at once and its enabled inputs register. Input is sent through the frame driver or
 * straight to a dispatcher, and probe layers write the callbacks that reach them into one log
 * shared by the test. The log is compared whole, so a missing, extra or misplaced callback fails
 * the test, and it must be cleared between two inputs that are judged apart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/Accelerometer.h"
#include "engine/Director.h"
#include "engine/FrameDriver.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// A layer that writes what reaches it; one-by-one it claims touches inside
// its bounding box (in window space; the tests keep layers at the root).
class Probe : public Layer {
public:
    // The log is borrowed, not owned: probes given the same pointer write one common sequence,
    // which is what shows the order between them, and it must outlive them.
    Probe(Log* log, std::string name) : mLog(log), mName(std::move(name)) {}
    static Probe* create(Log* log, const std::string& name) { return make<Probe>(log, name); }

    bool onTouchBegan(Touch* t, Event*) override {
        // Written before the claim is decided, so a refused touch leaves a "began" with no "ended"
        // after it.
        write("began");
        return getBoundingBox().containsPoint(t->getLocation());
    }
    void onTouchEnded(Touch*, Event*) override { write("ended"); }
    void onTouchesBegan(const std::vector<Touch*>&, Event*) override { write("touchesBegan"); }
    void onTouchesEnded(const std::vector<Touch*>&, Event*) override { write("touchesEnded"); }
    void keyBackClicked() override {
        // The entry goes in before the callback runs, so the press is on record even when the
        // callback takes this layer off the stage.
        write("back");
        if (onBack) onBack();
    }
    void keyMenuClicked() override { write("menu"); }
    void didAccelerate(double x, double y, double z, double ts) override {
        // std::to_string prints a double with six decimals, so 0.25 is logged as "0.250000";
        // expected strings must be spelled that way.
        write("accel " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + " @" +
              std::to_string(ts));
    }

    std::function<void()> onBack;

private:
    void write(const std::string& what) { mLog->push_back(mName + ":" + what); }
    Log* mLog;
    std::string mName;
};

class LayerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    Scene* scene = nullptr;
    FrameDriver driver;
    Log log;
    // Both dispatcher pointers are fetched when the fixture is constructed, before SetUp runs, so
    // they rely on the singletons staying the same objects through it.
    TouchDispatcher* touches = TouchDispatcher::getInstance();
    KeypadDispatcher* keys = KeypadDispatcher::getInstance();
};

TEST_F(LayerTest, LayerFillsTheWindowFromItsOrigin) {
    Director::getInstance()->setWinSize(Size(800, 480));
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(800, 480));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The anchor of (0.5, 0.5) is ignored for the position. If it counted, the box would start at
    // (-400, -240) instead of the window's origin.
    EXPECT_EQ(layer->getBoundingBox(), Rect(0, 0, 800, 480));
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_EQ(layer->getTouchMode(), Touch::DispatchMode::ALL_AT_ONCE);
    EXPECT_TRUE(layer->isSwallowsTouches());
    EXPECT_FALSE(layer->isRGBAProtocol());
}

// Each input kind registers only while the layer is on the stage and enabled.
struct InputKind {
    const char* name;
    std::function<void(Layer*, bool)> enable;
    // Asks the dispatcher, not the layer: the layer's own switch stays on while it is off the
    // stage and would prove nothing about registration.
    std::function<bool(Layer*)> registered;
};

class LayerRegistrationTest : public LayerTest, public ::testing::WithParamInterface<InputKind> {};

TEST_P(LayerRegistrationTest, FollowsTheStageAndTheSwitch) {
    const InputKind& kind = GetParam();
    // Held by reference because the test goes on using the layer after it has left its parent and
    // after the Director is reset.
    RefPtr<Layer> layer = Layer::create();
    kind.enable(layer, true);
    EXPECT_FALSE(kind.registered(layer)) << "not on the stage yet";

    scene->addChild(layer);
    EXPECT_TRUE(kind.registered(layer));
    kind.enable(layer, false);
    EXPECT_FALSE(kind.registered(layer));
    kind.enable(layer, true);
    EXPECT_TRUE(kind.registered(layer));

    layer->removeFromParentAndCleanup(false);
    EXPECT_FALSE(kind.registered(layer));
    // Leaving the stage keeps the switch: coming back registers again.
    Node* holder = Node::create();
    // Having a parent is not enough: the holder is itself off the stage. Adding the holder to the
    // scene must then reach the layer one level further down.
    holder->addChild(layer);
    EXPECT_FALSE(kind.registered(layer));
    scene->addChild(holder);
    EXPECT_TRUE(kind.registered(layer));
    Director::getInstance()->reset();
    EXPECT_FALSE(kind.registered(layer));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LayerRegistrationTest,
    ::testing::Values(
        InputKind{"setTouches", [](Layer* l, bool on) { l->setTouchEnabled(on); },
                  [](Layer* l) { return TouchDispatcher::getInstance()->hasStandardDelegate(l); }},
        InputKind{"targetedTouches",
                  [](Layer* l, bool on) {
                      // The mode comes before the switch, so the layer registers as a targeted
                      // delegate from the start; in the default ALL_AT_ONCE mode it would be a
                      // standard one.
                      l->setTouchMode(Touch::DispatchMode::ONE_BY_ONE);
                      l->setTouchEnabled(on);
                  },
                  [](Layer* l) { return TouchDispatcher::getInstance()->hasTargetedDelegate(l); }},
        InputKind{"keypad", [](Layer* l, bool on) { l->setKeypadEnabled(on); },
                  [](Layer* l) { return KeypadDispatcher::getInstance()->hasDelegate(l); }},
        InputKind{"accelerometer", [](Layer* l, bool on) { l->setAccelerometerEnabled(on); },
                  [](Layer* l) { return Accelerometer::getInstance()->hasDelegate(l); }}),
    [](const ::testing::TestParamInfo<InputKind>& info) { return std::string(info.param.name); });

TEST_F(LayerTest, ChangingModeOrPriorityOnTheStageRegistersAgain) {
    Probe* low = Probe::create(&log, "low");
    Probe* layer = Probe::create(&log, "layer");
    for (Probe* p : {low, layer}) {
        p->setTouchEnabled(true);
        p->setTouchMode(Touch::DispatchMode::ONE_BY_ONE);
    }
    low->setTouchPriority(-1);
    scene->addChild(low);
    scene->addChild(layer);
    EXPECT_TRUE(touches->hasTargetedDelegate(layer));

    // The old registration has to go as the new one is made, or the layer would get the same touch
    // by both routes.
    layer->setTouchMode(Touch::DispatchMode::ALL_AT_ONCE);
    EXPECT_FALSE(touches->hasTargetedDelegate(layer));
    EXPECT_TRUE(touches->hasStandardDelegate(layer));

    // low (-1) claims and swallows everything it is asked first about; after
    // it moves to priority 1 the other layer goes first.
    layer->setTouchMode(Touch::DispatchMode::ONE_BY_ONE);
    // Matters for the second tap, where this layer is asked first: if it swallowed the touch, low
    // would log nothing.
    layer->setSwallowsTouches(false);
    driver.tap(10, 10);
    EXPECT_EQ(log, (Log{"low:began", "low:ended"}));
    log.clear();
    low->setTouchPriority(1);
    driver.tap(10, 10);
    EXPECT_EQ(log, (Log{"layer:began", "low:began", "layer:ended", "low:ended"}));
}

TEST_F(LayerTest, ChildLayerSeesTouchesFirstAndItsClaimHidesThemFromTheScreen) {
    // A screen (set-based) with a button-like child (one-by-one) in its lower
    // left corner.
    Probe* screen = Probe::create(&log, "screen");
    Probe* button = Probe::create(&log, "button");
    Probe* parentButton = Probe::create(&log, "parentButton");
    screen->setTouchEnabled(true);
    for (Probe* b : {button, parentButton}) {
        b->setTouchEnabled(true);
        b->setTouchMode(Touch::DispatchMode::ONE_BY_ONE);
    }
    // The button and its ancestors all sit at the window's origin, so its box is the same in
    // window space and (50, 50) falls inside it.
    button->setContentSize(Size(100, 100));
    screen->addChild(parentButton);  // full window, registers before its child
    parentButton->addChild(button);
    scene->addChild(screen);

    driver.tap(50, 50);  // on the button
    EXPECT_EQ(log, (Log{"button:began", "button:ended"}));

    log.clear();
    // Now (500, 500) misses this box as well as the button's. Both are still asked, child first,
    // and refuse, so the touch goes on to the screen's set-based callbacks.
    parentButton->setContentSize(Size(10, 10));
    driver.tap(500, 500);  // outside both
    EXPECT_EQ(log, (Log{"button:began", "parentButton:began", "screen:touchesBegan", "screen:touchesEnded"}));
}

TEST_F(LayerTest, BackKeyReachesEveryKeypadLayerOnTheStageInOrder) {
    Probe* menu = Probe::create(&log, "menu");
    Probe* dialog = Probe::create(&log, "dialog");
    Probe* silent = Probe::create(&log, "silent");  // key pad off
    Probe* offStage = Probe::create(&log, "offStage");
    // Keeps the layer alive after its removal, so that its silence comes from being off the stage
    // and not from having been destroyed.
    RefPtr<Probe> keepOffStage = offStage;
    menu->setKeypadEnabled(true);
    dialog->setKeypadEnabled(true);
    offStage->setKeypadEnabled(true);
    scene->addChild(menu);
    menu->addChild(dialog);
    dialog->addChild(silent);
    scene->addChild(offStage);
    offStage->removeFromParentAndCleanup(false);

    driver.backKey();
    driver.menuKey();
    // Each key finishes its round before the next begins, and here the parent comes before its
    // child, the reverse of the touch order.
    EXPECT_EQ(log, (Log{"menu:back", "dialog:back", "menu:menu", "dialog:menu"}));

    // The deepest closes itself on back; a dialog opened during the broadcast
    // is not asked about this press.
    log.clear();
    Probe* next = Probe::create(&log, "next");
    next->setKeypadEnabled(true);
    // The new layer registers while the broadcast is still running, so the dispatcher must cope
    // with its delegates changing under it.
    menu->onBack = [&] { menu->addChild(next); };
    dialog->onBack = [&] { dialog->removeFromParent(); };
    driver.backKey();
    EXPECT_EQ(log, (Log{"menu:back", "dialog:back"}));
    log.clear();
    // Without this the second press would add next to menu again, though it is already a child.
    menu->onBack = nullptr;
    driver.backKey();
    EXPECT_EQ(log, (Log{"menu:back", "next:back"}));
}

TEST_F(LayerTest, KeypadBroadcastSkipsADelegateRemovedDuringIt) {
    Probe* first = Probe::create(&log, "first");
    Probe* second = Probe::create(&log, "second");
    first->setKeypadEnabled(true);
    second->setKeypadEnabled(true);
    scene->addChild(first);
    scene->addChild(second);
    // The second layer stays on the stage and loses only its registration, so a delegate must
    // still be registered when its turn comes, not just when the broadcast began.
    first->onBack = [&] { second->setKeypadEnabled(false); };
    EXPECT_TRUE(keys->dispatchKeypad(KeypadDispatcher::Key::BACK));
    EXPECT_EQ(log, (Log{"first:back"}));

    keys->reset();
    // With no delegate left the dispatch returns false; above it returned true with just one of
    // the two layers reached.
    EXPECT_FALSE(keys->dispatchKeypad(KeypadDispatcher::Key::BACK));
}

TEST_F(LayerTest, AccelerometerReadingsReachEnabledLayersWithTheDriverTime) {
    Probe* layer = Probe::create(&log, "layer");
    layer->setAccelerometerEnabled(true);
    scene->addChild(layer);
    // Three steps of 0.5 seconds put the driver's clock at 1.5, the time expected after the "@" in
    // the log.
    driver.step(3, 0.5f);
    driver.accelerate(0.25, -1, 0.5);
    // A reading that is not a number must be dropped whole: the log below holds the driver's
    // reading alone.
    Accelerometer::getInstance()->onAcceleration(std::numeric_limits<double>::quiet_NaN(), 0, 0, 0);
    EXPECT_EQ(log, (Log{"layer:accel 0.250000 -1.000000 0.500000 @1.500000"}));
}

TEST_F(LayerTest, LayerColorTakesColourAndOpacityAndResizes) {
    LayerColor* full = LayerColor::create(Color4B(10, 20, 30, 40));
    EXPECT_EQ(full->getContentSize(), Director::getInstance()->getWinSize());
    EXPECT_EQ(full->getColor(), Color3B(10, 20, 30));
    // The fourth component of the colour becomes the layer's opacity, while getColor returns the
    // other three.
    EXPECT_EQ(full->getOpacity(), 40);
    EXPECT_TRUE(full->isRGBAProtocol());

    LayerColor* box = LayerColor::create(Color4B(1, 2, 3, 4), 30, 20);
    EXPECT_EQ(box->getContentSize(), Size(30, 20));
    // Each change leaves the other side alone: 30 x 20 becomes 50 x 20, then 50 x 60.
    box->changeWidth(50);
    EXPECT_EQ(box->getContentSize(), Size(50, 20));
    box->changeHeight(60);
    EXPECT_EQ(box->getContentSize(), Size(50, 60));
}

TEST_F(LayerTest, LayerColorFillsItsRectangleWithItsColour) {
    Director::getInstance()->setWinSize(Size(8, 8));
    // This scene is handed straight to the renderer and is not the one the Director runs, so the
    // test holds its own reference.
    RefPtr<Scene> root = Scene::create();
    root->addChild(LayerColor::create(Color4B(200, 10, 10, 255), 4, 8));  // left half
    Renderer renderer(8, 8);
    renderer.clear(Color4B(0, 0, 0, 255));
    renderer.render(root);
    // The layer covers columns 0 to 3 of 8, so column 1 lies inside it and column 6 outside, both
    // clear of the border between them.
    EXPECT_EQ(renderer.target().pixel(1, 4), Color4B(200, 10, 10, 255));
    EXPECT_EQ(renderer.target().pixel(6, 4), Color4B(0, 0, 0, 255));
}

}  // namespace
