// The skeleton node: world transforms, animation sampling, track queues and
// loops, mixing, time scale, slot colours, listeners, re-skinning, drawing,
// poses worked out when looked at, marked poses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/SkeletonNode.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

// "turn": the arm turns 0 -> 90 degrees in 1 s.  "hop": the arm's y holds 0
// until 0.5 s (stepped), then goes linearly to 20 at 1 s.  "up"/"flat": the
// arm held at 90 / 0 degrees for 1 s.  "fade": the hand's alpha 1 -> 0.
const char* kSkeleton = R"({
  "name": "fixture",
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 10},
    {"name": "leg", "parent": "root", "y": -5}
  ],
  "slots": [
    {"name": "hand", "bone": "arm", "attachment": "box"},
    {"name": "hand", "bone": "leg"},
    {"name": "foot", "bone": "leg", "attachment": "sole"}
  ],
  "attachments": {
    "hand": {"box": {"region": "red", "width": 4, "height": 2}},
    "foot": {"sole": {"region": "blue", "width": 2, "height": 2}, "boot": {"region": "blue", "width": 4, "height": 4}}
  },
  "animations": {
    "turn": {"bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}}},
    "hop": {"bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"},
                                            {"time": 0.5, "x": 0, "y": 10}, {"time": 1, "x": 0, "y": 20}]}}},
    "up": {"bones": {"arm": {"rotate": [{"time": 0, "value": 90}, {"time": 1, "value": 90}]}}},
    "flat": {"bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 0}]}}},
    "kick": {"bones": {"leg": {"rotate": [{"time": 0, "value": 40}, {"time": 1, "value": 40}]}},
             "slots": {"foot": {"attachment": [{"time": 0, "name": "boot"}]}}},
    "fade": {"slots": {"hand": {"color": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}]}}},
    "blink": {}
  }
})";

SkeletonData* fixtureData() {
    SkeletonReader reader(Atlas::createFromString(R"({"regions": {"red": [0, 0, 4, 2], "blue": [4, 0, 2, 2]}})",
                                                  "skeleton-test/fixture.atlas"));
    SkeletonData* data = reader.readSkeletonDataFromString(kSkeleton);
    EXPECT_NE(data, nullptr) << reader.getError();
    return data;
}

class SkeletonNodeTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        data = fixtureData();
        node = SkeletonNode::createWithData(data);
    }
    void TearDown() override {
        node = nullptr;
        data = nullptr;
        EngineTest::TearDown();
    }
    float armRotation() { return node->findBone("arm")->getRotation(); }
    float armY() { return node->findBone("arm")->getY(); }
    // Records listener calls as "complete <name> <loop>" / "end <name>".
    void record(int track = 0) {
        node->setCompleteListener(track, [this](int t, const std::string& name, int loop) {
            events.push_back("complete " + name + " " + std::to_string(loop));
        });
        node->setEndListener(track, [this](int t, const std::string& name) { events.push_back("end " + name); });
    }

    RefPtr<SkeletonData> data;
    RefPtr<SkeletonNode> node;
    std::vector<std::string> events;
};

}  // namespace

TEST_F(SkeletonNodeTest, TwoBoneChainWorldTransformsFollowThePose) {
    SkeletonReader reader(nullptr);
    RefPtr<SkeletonData> chain(reader.readSkeletonDataFromString(
        R"({"bones": [{"name": "root"}, {"name": "tip", "parent": "root"}]})"));
    ASSERT_TRUE(chain);
    RefPtr<SkeletonNode> n(SkeletonNode::createWithData(chain));
    SkeletonBone* root = n->findBone("root");
    SkeletonBone* tip = n->findBone("tip");
    ASSERT_TRUE(root && tip);
    EXPECT_EQ(tip->getParent(), root);

    // Root at (10, 20) turned 90 degrees and scaled 2; tip 5 along the root's
    // x-axis, turned 30 more and scaled 1.5.
    root->setX(10);
    root->setY(20);
    root->setRotation(90);
    root->setScaleX(2);
    root->setScaleY(2);
    tip->setX(5);
    tip->setRotation(30);
    tip->setScaleX(1.5f);
    tip->setScaleY(1.5f);
    n->updateWorldTransform();
    EXPECT_NEAR(tip->getWorldX(), 10.f, 1e-4f);
    EXPECT_NEAR(tip->getWorldY(), 30.f, 1e-4f);
    EXPECT_NEAR(tip->getWorldRotation(), 120.f, 1e-3f);
    EXPECT_NEAR(tip->getWorldScaleX(), 3.f, 1e-5f);
    EXPECT_NEAR(tip->getWorldScaleY(), 3.f, 1e-5f);
    const Vec2 p = tip->localToWorld(Vec2(1, 0));  // one unit along the tip: 3 units at 120 degrees
    EXPECT_NEAR(p.x, 10.f - 1.5f, 1e-4f);
    EXPECT_NEAR(p.y, 30.f + 3.f * 0.8660254f, 1e-4f);

    // Flipped: mirrored about the node's origin.
    n->setFlipX(true);
    EXPECT_NEAR(tip->getWorldX(), -10.f, 1e-4f);
    EXPECT_NEAR(tip->getWorldY(), 30.f, 1e-4f);
    EXPECT_NEAR(tip->getWorldRotation(), 60.f, 1e-3f);
    EXPECT_NEAR(tip->getWorldScaleX(), 3.f, 1e-5f);
    n->setFlipX(false);

    // A non-uniform parent scale follows the child's axes: the tip's x-axis
    // lies along the root's y-axis (scale 1), its y-axis along the root's x (2).
    root->setRotation(0);
    root->setScaleX(2);
    root->setScaleY(1);
    tip->setRotation(90);
    tip->setScaleX(1);
    tip->setScaleY(1);
    n->updateWorldTransform();
    EXPECT_NEAR(tip->getWorldX(), 20.f, 1e-4f);
    EXPECT_NEAR(tip->getWorldRotation(), 90.f, 1e-3f);
    EXPECT_NEAR(tip->getWorldScaleX(), 1.f, 1e-5f);
    EXPECT_NEAR(tip->getWorldScaleY(), 2.f, 1e-5f);

    // The next animation step goes back to the setup pose.
    n->updateAnimation(0.f);
    EXPECT_NEAR(tip->getWorldX(), 0.f, 1e-6f);
    EXPECT_NEAR(tip->getWorldScaleY(), 1.f, 1e-6f);
}

TEST_F(SkeletonNodeTest, AnimationValuesAtChosenTimesAreReadableRightAfterTheStep) {
    ASSERT_TRUE(node->setAnimation(0, "hop", false));
    // Nothing moves before a step.
    EXPECT_FLOAT_EQ(armY(), 0.f);
    struct Step {
        float dt, y;
    } steps[] = {{0.25f, 0.f}, {0.24f, 0.f}, {0.01f, 10.f}, {0.25f, 15.f}, {0.25f, 20.f}, {5.f, 20.f}};
    for (const auto& s : steps) {
        node->updateAnimation(s.dt);
        EXPECT_NEAR(armY(), s.y, 1e-4f) << "at " << node->getTrackTime();
        EXPECT_NEAR(node->findBone("arm")->getWorldY(), s.y, 1e-4f);
    }
    // Looping wraps the time: 1.25 s is 0.25 s into the second pass.
    node->setAnimation(0, "turn", true);
    node->updateAnimation(1.25f);
    EXPECT_NEAR(armRotation(), 22.5f, 1e-3f);
    EXPECT_NEAR(node->findBone("arm")->getWorldRotation(), 22.5f, 1e-3f);
    // Values are relative to the setup pose: the arm stays at x 10.
    EXPECT_FLOAT_EQ(node->findBone("arm")->getWorldX(), 10.f);
}

TEST_F(SkeletonNodeTest, QueuedAnimationStartsWhenTheOneBeforeEnds) {
    record();
    node->setAnimation(0, "hop", false);
    node->addAnimation(0, "turn", true);
    EXPECT_EQ(node->getQueuedCount(), 1u);
    node->updateAnimation(0.9f);
    EXPECT_EQ(node->getCurrentAnimationName(0), "hop");
    EXPECT_TRUE(events.empty());
    node->updateAnimation(0.35f);  // 1.25 s: 0.25 s past the end of "hop"
    EXPECT_EQ(node->getCurrentAnimationName(0), "turn");
    EXPECT_TRUE(node->isTrackLooping(0));
    EXPECT_NEAR(node->getTrackTime(0), 0.25f, 1e-5f);
    EXPECT_NEAR(armRotation(), 22.5f, 1e-3f);
    EXPECT_NEAR(armY(), 0.f, 1e-6f);  // "turn" does not key y: back to the setup pose
    EXPECT_EQ(events, (std::vector<std::string>{"complete hop 1", "end hop"}));

    // A looping animation completes once per pass.
    events.clear();
    for (int i = 0; i < 30; ++i) node->updateAnimation(0.1f);  // 3.25 s into "turn"
    EXPECT_EQ(events, (std::vector<std::string>{"complete turn 1", "complete turn 2", "complete turn 3"}));
}

TEST_F(SkeletonNodeTest, QueueRunsThroughSeveralEntriesInOneLongStep) {
    // A taunt three times, then the idle loop.
    record();
    node->setAnimation(0, "hop", false);
    node->addAnimation(0, "hop", false);
    node->addAnimation(0, "hop", false);
    node->addAnimation(0, "flat", true);
    node->updateAnimation(3.5f);
    EXPECT_EQ(node->getCurrentAnimationName(0), "flat");
    EXPECT_NEAR(node->getTrackTime(0), 0.5f, 1e-5f);
    EXPECT_EQ(node->getQueuedCount(), 0u);
    EXPECT_EQ(events, (std::vector<std::string>{"complete hop 1", "end hop", "complete hop 1", "end hop",
                                                "complete hop 1", "end hop"}));
}

TEST_F(SkeletonNodeTest, QueueBehindALoopWaitsForTheEndOfThePassOrTheDelay) {
    node->setAnimation(0, "turn", true);
    node->updateAnimation(1.3f);
    node->addAnimation(0, "hop", false);  // after the second pass ends, at 2.0
    node->updateAnimation(0.5f);
    EXPECT_EQ(node->getCurrentAnimationName(0), "turn");
    node->updateAnimation(0.4f);
    EXPECT_EQ(node->getCurrentAnimationName(0), "hop");
    EXPECT_NEAR(node->getTrackTime(0), 0.2f, 1e-4f);

    // A positive delay counts from the start of the entry before.
    node->setAnimation(0, "turn", true);
    node->addAnimation(0, "flat", true, 0.3f);
    node->updateAnimation(0.4f);
    EXPECT_EQ(node->getCurrentAnimationName(0), "flat");
    EXPECT_NEAR(node->getTrackTime(0), 0.1f, 1e-5f);

    // On an empty track a queued entry starts at once.
    node->clearTrack(0);
    EXPECT_EQ(node->getCurrentAnimationName(0), "");
    node->addAnimation(0, "hop", false, 5.f);
    EXPECT_EQ(node->getCurrentAnimationName(0), "hop");
}

TEST_F(SkeletonNodeTest, NonLoopingAnimationHoldsItsLastPoseAndCompletesOnce) {
    record();
    node->setAnimation(0, "turn", false);
    for (int i = 0; i < 25; ++i) node->updateAnimation(0.1f);
    EXPECT_EQ(node->getCurrentAnimationName(0), "turn");
    EXPECT_NEAR(armRotation(), 90.f, 1e-4f);
    EXPECT_EQ(events, (std::vector<std::string>{"complete turn 1"}));
    // A zero-length animation completes on its first step, once.
    events.clear();
    node->setAnimation(0, "blink", false);
    node->updateAnimation(0.f);
    node->updateAnimation(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"end turn", "complete blink 1"}));
}

TEST_F(SkeletonNodeTest, MixCrossFadesBoneValues) {
    node->setMix("flat", "up", 0.2f);
    EXPECT_FLOAT_EQ(node->getMix("flat", "up"), 0.2f);
    EXPECT_FLOAT_EQ(node->getMix("up", "flat"), 0.f);  // not symmetric
    node->setAnimation(0, "flat", true);
    node->updateAnimation(0.1f);
    node->setAnimation(0, "up", true);
    EXPECT_TRUE(node->isMixing(0));
    node->updateAnimation(0.1f);
    EXPECT_NEAR(armRotation(), 45.f, 1e-3f);
    node->updateAnimation(0.05f);
    EXPECT_NEAR(armRotation(), 67.5f, 1e-3f);
    node->updateAnimation(0.05f);
    EXPECT_FALSE(node->isMixing(0));
    EXPECT_NEAR(armRotation(), 90.f, 1e-3f);

    // Without a mix for the pair the change is immediate.
    node->setAnimation(0, "flat", true);
    node->updateAnimation(0.01f);
    EXPECT_NEAR(armRotation(), 0.f, 1e-3f);

    // A value the new animation does not key fades to the setup pose, and
    // the mix also applies when a queued entry takes over.
    node->setMix("up", "hop", 0.4f);
    node->setAnimation(0, "up", false);
    node->addAnimation(0, "hop", false);
    node->updateAnimation(1.1f);
    EXPECT_EQ(node->getCurrentAnimationName(0), "hop");
    EXPECT_NEAR(armRotation(), 90.f * 0.75f, 1e-3f);
}

TEST_F(SkeletonNodeTest, TimeScaleSpeedsUpAndStops) {
    node->setAnimation(0, "turn", false);
    node->setTimeScale(2.f);
    node->updateAnimation(0.25f);
    EXPECT_NEAR(node->getTrackTime(), 0.5f, 1e-6f);
    EXPECT_NEAR(armRotation(), 45.f, 1e-3f);
    for (float bad : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN()}) {
        node->setTimeScale(bad);
        node->updateAnimation(0.25f);
        EXPECT_NEAR(node->getTrackTime(), 0.5f, 1e-6f) << bad;
    }
    // A bad step is no step.
    node->setTimeScale(1.f);
    node->updateAnimation(-1.f);
    node->updateAnimation(std::numeric_limits<float>::infinity());
    EXPECT_NEAR(node->getTrackTime(), 0.5f, 1e-6f);
}

TEST_F(SkeletonNodeTest, UnknownAnimationLogsOnceAndKeepsTheCurrentOne) {
    RefPtr<SkeletonNode> other(SkeletonNode::createWithData(data));
    node->setAnimation(0, "turn", true);
    LogCapture logs;
    EXPECT_FALSE(node->setAnimation(0, "moonwalk", true));
    EXPECT_FALSE(node->addAnimation(0, "moonwalk", true));
    EXPECT_FALSE(other->setAnimation(0, "moonwalk", false));
    EXPECT_EQ(logs.count("no animation \"moonwalk\""), 1u);
    EXPECT_EQ(node->getCurrentAnimationName(0), "turn");
    EXPECT_EQ(node->getQueuedCount(), 0u);
    EXPECT_EQ(other->getCurrentAnimationName(0), "");
    // Tracks out of range are refused with a log line.
    EXPECT_FALSE(node->setAnimation(SkeletonNode::kMaxTracks, "turn", true));
    EXPECT_FALSE(node->setAnimation(-1, "turn", true));
    EXPECT_EQ(node->getCurrentAnimationName(-1), "");
    EXPECT_TRUE(logs.contains("out of range"));
}

TEST_F(SkeletonNodeTest, HigherTracksOverrideOnlyWhatTheyKey) {
    node->setAnimation(0, "hop", false);
    node->setAnimation(1, "up", true);
    node->updateAnimation(1.f);
    EXPECT_NEAR(armY(), 20.f, 1e-4f);         // from track 0
    EXPECT_NEAR(armRotation(), 90.f, 1e-4f);  // from track 1
    EXPECT_EQ(node->getCurrentAnimationName(1), "up");
}

TEST_F(SkeletonNodeTest, SlotColourAndAttachmentStayAsSetUntilATimelineWritesThem) {
    // Two slots are named "hand": lookups find the first.
    SkeletonSlot* hand = node->findSlot("hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getBone()->getName(), "arm");
    EXPECT_EQ(hand->getAttachmentName(), "box");
    EXPECT_EQ(node->findSlot("glove"), nullptr);
    EXPECT_EQ(node->findBone("tail"), nullptr);

    hand->getColor().a = 0.f;  // hidden the way game code does it
    node->setAnimation(0, "turn", true);
    node->updateAnimation(0.5f);
    EXPECT_FLOAT_EQ(node->findSlot("hand")->getColor().a, 0.f);
    hand->setAlpha(5.f);
    EXPECT_FLOAT_EQ(hand->getColor().a, 1.f);
    hand->setAlpha(-1.f);
    EXPECT_FLOAT_EQ(hand->getColor().a, 0.f);

    // A colour timeline writes the colour while it plays.
    node->setAnimation(0, "fade", false);
    node->updateAnimation(0.25f);
    EXPECT_NEAR(hand->getColor().a, 0.75f, 1e-5f);

    // Attachment timelines switch attachments; game code can too.
    SkeletonSlot* foot = node->findSlot("foot");
    node->setAnimation(0, "kick", false);
    node->updateAnimation(0.1f);
    EXPECT_EQ(foot->getAttachmentName(), "boot");
    EXPECT_TRUE(foot->setAttachment(""));
    EXPECT_EQ(foot->getAttachment(), nullptr);
    EXPECT_FALSE(foot->setAttachment("slipper"));
    EXPECT_EQ(foot->getAttachment(), nullptr);
    node->setSlotsToSetupPose();
    EXPECT_EQ(foot->getAttachmentName(), "sole");
    EXPECT_FLOAT_EQ(hand->getColor().a, 1.f);
}

TEST_F(SkeletonNodeTest, ListenersMayChangeTracksWithoutLoopingForever) {
    int completions = 0, ends = 0;
    node->setCompleteListener(0, [&](int, const std::string&, int) {
        ++completions;
        node->setAnimation(0, "blink", false);  // completes at once, again and again
    });
    node->setEndListener(0, [&](int, const std::string&) { ++ends; });
    node->setAnimation(0, "blink", false);
    node->updateAnimation(0.1f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(ends, 0);
    node->updateAnimation(0.1f);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(ends, 1);

    // A listener may drop the last reference to the node.
    SkeletonNode* raw = SkeletonNode::createWithData(data);
    raw->retain();
    AutoreleasePool::getInstance().clear();
    raw->setEndListener(0, [raw](int, const std::string&) { raw->release(); });
    raw->setAnimation(0, "turn", false);
    raw->setAnimation(0, "hop", false);
    raw->updateAnimation(0.1f);  // ASan reports any use after the release
}

TEST_F(SkeletonNodeTest, NewSkeletonDataKeepsTracksWhoseAnimationsItHas) {
    SkeletonReader reader(nullptr);
    RefPtr<SkeletonData> other(reader.readSkeletonDataFromString(R"({
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 50}],
      "animations": {"turn": {"bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 10}]}}}}
    })"));
    ASSERT_TRUE(other);
    Node* child = Node::create();
    node->addChild(child, 5);
    node->setAnimation(0, "turn", true);
    node->setAnimation(1, "hop", true);
    node->updateAnimation(0.5f);
    node->setSkeletonData(other);
    EXPECT_EQ(node->getSkeletonData(), other.get());
    EXPECT_EQ(node->getCurrentAnimationName(0), "turn");
    EXPECT_EQ(node->getCurrentAnimationName(1), "");
    EXPECT_NEAR(node->getTrackTime(0), 0.5f, 1e-6f);
    EXPECT_NEAR(node->findBone("arm")->getWorldRotation(), 5.f, 1e-4f);  // posed at once
    EXPECT_FLOAT_EQ(node->findBone("arm")->getWorldX(), 50.f);
    EXPECT_EQ(node->findSlot("hand"), nullptr);
    EXPECT_EQ(child->getParent(), node.get());

    // Null data gives the placeholder skeleton.
    LogCapture logs;
    node->setSkeletonData(nullptr);
    EXPECT_TRUE(node->getSkeletonData()->isPlaceholder());
    EXPECT_TRUE(logs.contains("placeholder"));
    EXPECT_EQ(node->getCurrentAnimationName(0), "");  // the placeholder has no "turn"
}

TEST_F(SkeletonNodeTest, StepsOnlyWhenCalledOrScheduled) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    scene->addChild(node);
    node->setAnimation(0, "turn", false);
    Director::getInstance()->mainLoop(0.1f);
    EXPECT_FLOAT_EQ(node->getTrackTime(), 0.f);
    EXPECT_FALSE(node->isUpdateScheduled());
    node->scheduleUpdate();
    Director::getInstance()->mainLoop(0.1f);
    Director::getInstance()->mainLoop(0.1f);
    EXPECT_NEAR(node->getTrackTime(), 0.2f, 1e-5f);
    EXPECT_NEAR(armRotation(), 18.f, 1e-3f);
}

TEST_F(SkeletonNodeTest, DrawsEachAttachmentWithTheSlotColourAndBoneTransform) {
    const std::string dir = FileUtils::getInstance()->getWritablePath() + "skeleton-draw/";
    std::filesystem::create_directories(dir);
    Image sheet(6, 2, Color4B(255, 0, 0, 255));
    for (int y = 0; y < 2; ++y)
        for (int x = 4; x < 6; ++x) sheet.setPixel(x, y, Color4B(0, 0, 255, 255));
    ASSERT_TRUE(sheet.saveToFile(dir + "sheet.png"));
    std::ofstream(dir + "sheet.atlas") << R"({"regions": {"red": [0, 0, 4, 2], "blue": [4, 0, 2, 2]}})";
    std::ofstream(dir + "fixture.json") << kSkeleton;
    RefPtr<SkeletonNode> n(SkeletonNode::createWithFile(dir + "fixture.json", dir + "sheet.atlas"));
    ASSERT_FALSE(n->getSkeletonData()->isPlaceholder());
    n->setPosition(20, 20);

    auto render = [&](Node* root) {
        Renderer r(40, 40);
        r.clear(Color4B(0, 0, 0, 255));
        root->visit(r, AffineTransform::identity());
        return r.target();
    };
    // The red box (4 x 2) is centred on the arm, 10 right of the origin; the
    // blue sole (2 x 2) on the leg, 5 below it. World (x, y) is pixel
    // (x, 39 - y): rows run top down.
    const Color4B black(0, 0, 0, 255), red(255, 0, 0, 255), blue(0, 0, 255, 255);
    auto at = [](const Image& img, int x, int y) { return img.pixel(x, 39 - y); };
    Image img = render(n);
    EXPECT_EQ(at(img, 30, 20), red);
    EXPECT_EQ(at(img, 33, 20), black);
    EXPECT_EQ(at(img, 20, 15), blue);
    EXPECT_EQ(at(img, 20, 20), black);

    // Flipped, the red box moves to the left of the origin.
    n->setFlipX(true);
    img = render(n);
    EXPECT_EQ(at(img, 10, 20), red);
    EXPECT_EQ(at(img, 30, 20), black);
    n->setFlipX(false);

    // A hidden slot draws nothing; the node's opacity multiplies the slot's.
    n->findSlot("hand")->setAlpha(0.f);
    img = render(n);
    EXPECT_EQ(at(img, 30, 20), black);
    n->findSlot("hand")->setAlpha(1.f);
    n->setOpacity(128);
    img = render(n);
    EXPECT_NEAR(at(img, 30, 20).r, 128, 2);

    // Bounds of what is shown, in node space.
    const Rect b = n->getSkeletonBounds();
    EXPECT_NEAR(b.getMinX(), -1.f, 1e-4f);
    EXPECT_NEAR(b.getMaxX(), 12.f, 1e-4f);
    EXPECT_NEAR(b.getMinY(), -6.f, 1e-4f);
    EXPECT_NEAR(b.getMaxY(), 1.f, 1e-4f);
}

TEST_F(SkeletonNodeTest, MissingPictureDrawsPlaceholderBoxesOfTheAttachmentSize) {
    // The fixture atlas names a picture that does not exist.
    node->setPosition(20, 20);
    Renderer r(40, 40);
    r.clear(Color4B(0, 0, 0, 255));
    node->visit(r, AffineTransform::identity());
    auto px = [&](int x, int y) { return r.target().pixel(x, 40 - 1 - y); };
    EXPECT_NE(px(30, 20), Color4B(0, 0, 0, 255));   // the 4 x 2 box around (30, 20)
    EXPECT_EQ(px(33, 20), Color4B(0, 0, 0, 255));   // beyond its 2-unit half width
    EXPECT_NE(px(20, 15), Color4B(0, 0, 0, 255));   // the sole on the leg
    EXPECT_NE(px(30, 20), px(20, 15));              // each region its own colour
}

namespace {

// Every bone's local and world values and every slot's colour and
// attachment, bit for bit.
std::vector<uint32_t> poseBits(SkeletonNode& n) {
    std::vector<float> v;
    for (SkeletonBone& b : n.getBones()) {
        const AffineTransform& w = b.getWorldTransform();
        v.insert(v.end(), {b.getX(), b.getY(), b.getRotation(), b.getScaleX(), b.getScaleY(), w.a, w.b, w.c, w.d, w.tx,
                           w.ty});
    }
    for (SkeletonSlot& s : n.getSlots()) {
        const Color4F& c = s.getColor();
        const SkeletonAttachmentData* a = s.getAttachment();
        v.insert(v.end(), {c.r, c.g, c.b, c.a, a ? static_cast<float>(a - s.getData().attachments.data()) : -1.f});
    }
    std::vector<uint32_t> bits(v.size());
    std::memcpy(bits.data(), v.data(), v.size() * sizeof(float));
    return bits;
}

std::vector<uint32_t> bitsOf(const AffineTransform& m) {
    const float f[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    std::vector<uint32_t> bits(6);
    std::memcpy(bits.data(), f, sizeof f);
    return bits;
}

}  // namespace

// The pose is worked out only when something looks; it must come out as a
// node posed at every step would have it. `eager` is looked at after every
// call and step (and by its listener), `node` only at the end of each
// moment (and through a bone pointer kept from the start).
TEST_F(SkeletonNodeTest, APoseWorkedOutWhenLookedAtEqualsOnePosedAtEveryStep) {
    RefPtr<SkeletonNode> eager(SkeletonNode::createWithData(data));
    SkeletonBone* keptArm = node->findBone("arm");
    float listenerArmY = -1.f;
    SkeletonNode* nodes[2] = {eager.get(), node.get()};
    for (SkeletonNode* n : nodes) {
        n->setMix("turn", "hop", 0.6f);
        // When "hop" completes the listener starts "up": that step still
        // shows "hop" at its end.
        n->setCompleteListener(0, [n, &listenerArmY, looks = n == eager.get()](int, const std::string& name, int) {
            if (name != "hop") return;
            if (looks) listenerArmY = n->findBone("arm")->getWorldY();
            n->setAnimation(0, "up", false);
        });
    }
    struct Moment {
        const char* what;
        std::function<void(SkeletonNode&)> act;
        int steps;  // of 0.25 s after the act
    };
    const Moment moments[] = {
        {"steps unseen, looping past the end", [](SkeletonNode& n) { n.setAnimation(0, "turn", true); }, 5},
        {"an animation change, mixing in", [](SkeletonNode& n) { n.setAnimation(0, "hop", false); }, 2},
        {"the mix over", nullptr, 1},
        {"a listener's change at the step it completes", nullptr, 1},
        {"the listener's animation shows", nullptr, 1},
        {"flipped between steps", [](SkeletonNode& n) { n.setFlipX(true); }, 0},
        {"flipped, then a step", nullptr, 1},
        {"a second track and a colour", [](SkeletonNode& n) {
             n.addAnimation(1, "kick", true);
             n.setAnimation(0, "fade", false);
         }, 2},
        {"a bone set by hand and the world updated", [](SkeletonNode& n) {
             n.findBone("arm")->setRotation(33.f);
             n.updateWorldTransform();
         }, 0},
        {"a bone set by hand, the world not updated", [](SkeletonNode& n) { n.findBone("leg")->setX(4.f); }, 0},
        {"the next step poses it again", nullptr, 1},
        {"bones back to the setup pose", [](SkeletonNode& n) { n.setBonesToSetupPose(); }, 0},
        {"re-skinned", [](SkeletonNode& n) { n.setSkeletonData(fixtureData()); }, 2},
    };
    for (const Moment& m : moments) {
        for (SkeletonNode* n : nodes) {
            const bool looks = n == eager.get();
            if (m.act) m.act(*n);
            if (looks) poseBits(*n);
            for (int s = 0; s < m.steps; ++s) {
                n->updateAnimation(0.25f);
                if (looks) poseBits(*n);
            }
        }
        EXPECT_EQ(poseBits(*node), poseBits(*eager)) << m.what;
        if (node->getSkeletonData() == data.get())
            EXPECT_EQ(keptArm->getWorldRotation(), eager->findBone("arm")->getWorldRotation()) << m.what;
    }
    EXPECT_EQ(listenerArmY, 20.f);  // hop's end
    EXPECT_EQ(node->getSkeletonBounds().getMinX(), eager->getSkeletonBounds().getMinX());
}

// A mark keeps the pose of its moment for a few bones, however the node
// goes on afterwards.
TEST_F(SkeletonNodeTest, AMarkedPoseReadsAsTheBonesStoodWhenMarked) {
    struct Case {
        const char* what;
        bool lookedAtFirst;  // the pose worked out before the mark
        int stepsAfter;
        bool flipAfter;
        bool reskinAfter;
    } cases[] = {
        {"read before the node moves", false, 0, false, false},
        {"the node stepped on unseen", false, 3, false, false},
        {"looked at, then stepped on", true, 2, false, false},
        {"flipped after", false, 0, true, false},
        {"re-skinned after", false, 1, false, true},
    };
    for (const Case& c : cases) {
        RefPtr<SkeletonNode> twin(SkeletonNode::createWithData(data));
        RefPtr<SkeletonNode> n(SkeletonNode::createWithData(data));
        for (SkeletonNode* s : {twin.get(), n.get()}) {
            s->setAnimation(0, "turn", true);
            s->addAnimation(1, "kick", true);
            s->updateAnimation(0.3f);
        }
        if (c.lookedAtFirst) n->findBone("arm")->getWorldX();
        const std::vector<uint32_t> arm = bitsOf(twin->findBone("arm")->getWorldTransform());
        const std::vector<uint32_t> leg = bitsOf(twin->findBone("leg")->getWorldTransform());
        SkeletonPoseMark mark;
        EXPECT_EQ(bitsOf(n->markedWorld(mark, 0)), bitsOf(AffineTransform::identity())) << c.what;  // not set
        const SkeletonBone* bones[2] = {n->findBone("arm"), n->findBone("leg")};
        n->markPose(mark, bones, 2);
        for (int s = 0; s < c.stepsAfter; ++s) n->updateAnimation(0.2f);
        if (c.flipAfter) n->setFlipX(true);
        if (c.reskinAfter) n->setSkeletonData(fixtureData());
        EXPECT_EQ(bitsOf(n->markedWorld(mark, 0)), arm) << c.what;
        EXPECT_EQ(bitsOf(n->markedWorld(mark, 1)), leg) << c.what;
        EXPECT_EQ(bitsOf(n->markedWorld(mark, 2)), bitsOf(AffineTransform::identity())) << c.what;
    }
}
