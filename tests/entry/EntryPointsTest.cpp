/*
 * Calls the entry functions a host uses, both the plain C ones and their JNI wrappers, and checks
 * what arrives in the application, the director, a touch layer and the saved pictures. Some tests
 * install a recording application before the first init and count the calls it gets; others let
 * init build the real delegate and boot to the logo screen. The first init is the turning point:
 * before it pause and resume are only logged and a screenshot answers 0, after it frames, keys and
 * touches have something to reach. The tests work on process-wide singletons, so they depend on
 * the fixture's reset and take back the observers they add.
 */
#include <jni.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "commonscreens/ExitDialog.h"
#include "engine/ShaderProgram.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "entry/arena_entry.h"
#include "framework/AppDelegate.h"
#include "framework/LoadingScreen.h"
#include "framework/VortScene.h"
#include "publisherscreens/OnlineAccount.h"
#include "tests/entry/EntryFixture.h"

extern "C" {
// Declared by hand so the exported symbols can be called directly. C linkage carries no parameter
// types, so a changed signature would still link: keep these in step with the definitions.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
JNIEXPORT void JNICALL Java_org_arena_engine_EngineRenderer_nativeInit(JNIEnv*, jobject, jint, jint);
JNIEXPORT void JNICALL Java_org_arena_engine_EngineRenderer_nativeTouchesMove(JNIEnv*, jobject, jintArray,
                                                                              jfloatArray, jfloatArray);
JNIEXPORT void JNICALL Java_org_arena_engine_EngineRenderer_nativeTouchesCancel(JNIEnv*, jobject, jintArray,
                                                                                jfloatArray, jfloatArray);
}

namespace {

using entrytest::EntryTest;

// Has to be the very name the later init posts. With another one the zero count in the first test
// would pass without proving anything.
constexpr const char* kForeground = "event_come_to_foreground";

// ---- init ----------------------------------------------------------------

TEST_F(EntryTest, FirstInitCreatesOneDelegateSizesTheViewAndLaunchesOnce) {
    useRecordingApp();
    int posted = 0;
    // Registered before the init, so that a post made during it would be counted.
    engine::NotificationCenter::getInstance()->addObserver(this, kForeground, [&](engine::Ref*) { ++posted; });

    arena_nativeInit(800, 600);

    EXPECT_EQ(created, 1);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->launches, 1);
    // The engine and the entry state must name the same object, the one the factory made.
    EXPECT_EQ(engine::Application::getInstance(), recorded);
    EXPECT_EQ(entry::application(), recorded);
    EXPECT_EQ(engine::GLView::getInstance()->getFrameSize(), engine::Size(800.f, 600.f));
    EXPECT_EQ(posted, 0);
    // The callback holds a reference to the local counter, so it has to go before the test
    // returns.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

// The second init means the graphics context was re-created: custom shader
// programs and textures are reloaded, in that order, then the notification
// goes out; the view keeps its size and nothing new is created or launched.
TEST_F(EntryTest, LaterInitOnlyReloadsGraphicsAndPostsComeToForeground) {
    useRecordingApp();
    const std::string picture = engine::FileUtils::getInstance()->getWritablePath() + "late_picture.png";
    // A picture left by an earlier run would be loaded at once, and the texture would not begin as
    // a placeholder.
    std::remove(picture.c_str());

    arena_nativeInit(800, 600);
    // The file does not exist yet, so the cache answers a placeholder. The 10 x 20 picture is
    // written only afterwards, which leaves the reload in the second init as the step that can
    // give the texture its real size.
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(picture);
    ASSERT_TRUE(texture->isPlaceholder());
    ASSERT_TRUE(engine::Image(10, 20, engine::Color4B(1, 2, 3, 255)).saveToFile(picture));

    std::vector<std::string> order;
    // The reload callback tells the order by looking at the texture: while it is still a
    // placeholder, the textures have not had their turn. The notification below uses the same sign
    // the other way round.
    engine::ShaderCache::getInstance()->addProgram(
        engine::ShaderProgram::create(), "test-program",
        [&](engine::ShaderProgram*) { order.push_back(texture->isPlaceholder() ? "shaders" : "shaders after textures"); });
    engine::NotificationCenter::getInstance()->addObserver(this, kForeground, [&](engine::Ref*) {
        order.push_back(texture->isPlaceholder() ? "posted before textures" : "posted");
    });

    // Another size on purpose: the view has to stay at 800 x 600.
    arena_nativeInit(1024, 768);

    EXPECT_EQ(created, 1);
    EXPECT_EQ(recorded->launches, 1);
    EXPECT_EQ(engine::GLView::getInstance()->getFrameSize(), engine::Size(800.f, 600.f));
    EXPECT_EQ(order, (std::vector<std::string>{"shaders", "posted"}));
    EXPECT_FALSE(texture->isPlaceholder());
    EXPECT_EQ(texture->getContentSize(), engine::Size(10.f, 20.f));

    // And again: one more post per init, still nothing created.
    Java_org_arena_engine_EngineRenderer_nativeInit(nullptr, nullptr, 320, 200);
    EXPECT_EQ(created, 1);
    // Each later init adds one shader reload and one post, so two of them give 2 + 2 = 4 entries.
    EXPECT_EQ(order.size(), 4u);
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

TEST_F(EntryTest, FirstInitWithAnUnusableSizeKeepsTheDefaultAndStillLaunches) {
    // No width, a negative height and a width far too large. The first pair sets the list's
    // element type, and the bare braces after it convert to it.
    for (auto [w, h] : {std::pair{0, 720}, {1280, -1}, {100000, 720}}) {
        // Only a first init looks at the size, so each round forgets the application of the round
        // before. The launch count of 1 then belongs to a new recorder.
        entry::resetForTests();
        useRecordingApp();
        // Puts a known size in place, so an unchanged view can be told from one that took the bad
        // size.
        engine::GLView::getInstance()->setFrameSize(1280.f, 720.f);
        engine::LogCapture log;
        arena_nativeInit(w, h);
        EXPECT_EQ(engine::GLView::getInstance()->getFrameSize(), engine::Size(1280.f, 720.f)) << w << " x " << h;
        EXPECT_TRUE(log.contains("refused")) << w << " x " << h;
        EXPECT_EQ(recorded->launches, 1);
    }
}

TEST_F(EntryTest, LoadKeepsTheVmAndAnswersVersionOnePointFour) {
    int fakeVm = 0;
    // The VM is just the address of an int, good for comparing and nothing else: loading may keep
    // the pointer but must not call through it.
    EXPECT_EQ(JNI_OnLoad(reinterpret_cast<JavaVM*>(&fakeVm), nullptr), JNI_VERSION_1_4);
    EXPECT_EQ(engine::getJavaVM(), &fakeVm);
    // Null is stored like any other value, which also keeps the address of the local from
    // outliving the test.
    EXPECT_EQ(arena_onLoad(nullptr), JNI_VERSION_1_4);
    EXPECT_EQ(engine::getJavaVM(), nullptr);
}

// ---- the delegate's launch -----------------------------------------------

TEST_F(EntryTest, DelegateLaunchSetsTheEngineUpAndBootsToTheFirstScreen) {
    arena_nativeInit(1280, 720);

    // No recording factory was installed here, so init builds the game's own delegate.
    auto* delegate = dynamic_cast<AppDelegate*>(entry::application());
    ASSERT_NE(delegate, nullptr);
    EXPECT_FALSE(delegate->isPaused());
    engine::Director* director = engine::Director::getInstance();
    EXPECT_FLOAT_EQ(director->getMaxFrameDelta(), 0.1f);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30.0);
    EXPECT_EQ(director->getOpenGLView(), engine::GLView::getInstance());
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_FALSE(director->isDepthTest());
    const auto& paths = engine::FileUtils::getInstance()->getSearchPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "res"), paths.end());

    // The one scene runs with the logo screen on it.
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getRunningScene(), VortScene::getInstance());
    EXPECT_NE(dynamic_cast<LoadingScreen*>(VortScene::getTopmostVortScreen()), nullptr);

    // A frame far too long is capped at 0.1 s.
    arena_nativeRender(0.5f);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.1f);
    // The logo's second update hands over to the account screen.
    arena_nativeRender(1.f / 30.f);
    // The entry layer and the director count frames separately; both must have seen the two
    // renders, the capped one included.
    EXPECT_EQ(arena_frameCount(), 2u);
    EXPECT_EQ(director->getTotalFrames(), 2u);
    EXPECT_NE(dynamic_cast<OnlineAccount*>(VortScene::getTopmostVortScreen()), nullptr);
}

// ---- lifecycle -----------------------------------------------------------

TEST_F(EntryTest, PauseAndResumeReachTheDelegateOnlyAfterTheFirstInit) {
    useRecordingApp();
    {
        engine::LogCapture log;
        arena_onPause();
        arena_onResume();
        EXPECT_TRUE(log.contains("pause before the first init"));
        EXPECT_TRUE(log.contains("resume before the first init"));
    }
    arena_nativeInit(1280, 720);
    // The entry layer hands on each call as it comes, so two pauses give two. Absorbing repeats is
    // the delegate's work. The calls made before the init are not replayed, or the counts would be
    // 3 and 2.
    arena_onPause();
    arena_onPause();
    arena_onResume();
    EXPECT_EQ(recorded->backgrounds, 2);
    EXPECT_EQ(recorded->foregrounds, 1);
}

TEST_F(EntryTest, DelegateStopsTheFrameLoopWhilePausedAndAbsorbsRepeatedCalls) {
    arena_nativeInit(1280, 720);
    auto* delegate = dynamic_cast<AppDelegate*>(entry::application());
    ASSERT_NE(delegate, nullptr);
    engine::Director* director = engine::Director::getInstance();

    arena_onResume();  // not paused: nothing at all
    EXPECT_TRUE(director->isAnimating());
    EXPECT_FALSE(delegate->isPaused());

    arena_onPause();
    EXPECT_TRUE(delegate->isPaused());
    EXPECT_FALSE(director->isAnimating());
    {
        engine::LogCapture log;
        arena_onPause();
        // The second pause takes the early way out: it is logged once and the work of entering the
        // background is not done again.
        EXPECT_EQ(log.count("already paused"), 1u);
        EXPECT_EQ(log.count("entering the background"), 0u);
    }
    const uint64_t frames = director->getTotalFrames();
    arena_nativeRender(1.f / 30.f);
    EXPECT_EQ(director->getTotalFrames(), frames);  // stopped loop: the frame does nothing

    arena_onResume();
    EXPECT_FALSE(delegate->isPaused());
    EXPECT_TRUE(director->isAnimating());
    arena_nativeRender(1.f / 30.f);
    // Exactly one more: the render made while paused is not caught up after the resume.
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
}

// ---- input ---------------------------------------------------------------

class InputLayer : public engine::Layer {
public:
    // One record for each touch, not for each call: a move of two fingers leaves two.
    struct Seen {
        std::string phase;
        int id;
        engine::Vec2 location;
    };
    std::vector<Seen> seen;
    int backs = 0;
    int menus = 0;

    // Copies id and location during the callback, so the checks do not depend on the Touch objects
    // afterwards.
    void record(const char* phase, const std::vector<engine::Touch*>& touches) {
        for (engine::Touch* t : touches) seen.push_back({phase, t->getId(), t->getLocation()});
    }
    void onTouchesBegan(const std::vector<engine::Touch*>& t, engine::Event*) override { record("began", t); }
    void onTouchesMoved(const std::vector<engine::Touch*>& t, engine::Event*) override { record("moved", t); }
    void onTouchesEnded(const std::vector<engine::Touch*>& t, engine::Event*) override { record("ended", t); }
    void onTouchesCancelled(const std::vector<engine::Touch*>& t, engine::Event*) override {
        record("cancelled", t);
    }
    void keyBackClicked() override { ++backs; }
    void keyMenuClicked() override { ++menus; }
};

// Puts a recording layer in the running scene. The init comes first because it sets the 720-high
// window that the y values are turned over in, and the recording application starts no scene of
// its own that could cover the layer.
class EntryInputTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        useRecordingApp();
        arena_nativeInit(1280, 720);
        engine::Scene* scene = engine::Scene::create();
        layer = engine::make<InputLayer>();
        // Touches and keys are switched on separately, and the key test later turns off just the
        // second.
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        scene->addChild(layer);
        engine::Director::getInstance()->runWithScene(scene);
    }
    InputLayer* layer = nullptr;
};

// View points (y down) arrive as window points (y up) in a 720-high window.
TEST_F(EntryInputTest, TouchesReachALayerInWindowPoints) {
    // y is turned over against the window height: 720 - 200 = 520.
    arena_touchesBegin(3, 100.f, 200.f);
    const int ids[] = {3, 4};
    const float xs[] = {110.f, 0.f};
    const float ys[] = {210.f, 0.f};
    arena_touchesBegin(4, 1.f, 2.f);
    arena_touchesMove(ids, xs, ys, 2);
    arena_touchesEnd(3, 120.f, 220.f);
    // The pointers moved on by one skip finger 3, so finger 4 is cancelled at (0, 0), which
    // arrives as (0, 720).
    arena_touchesCancel(ids + 1, xs + 1, ys + 1, 1);

    // Two began, two moved from the one list, one ended and one cancelled make six.
    ASSERT_EQ(layer->seen.size(), 6u);
    auto expect = [&](size_t i, const char* phase, int id, float x, float y) {
        EXPECT_EQ(layer->seen[i].phase, phase) << i;
        EXPECT_EQ(layer->seen[i].id, id) << i;
        EXPECT_EQ(layer->seen[i].location, engine::Vec2(x, y)) << i;
    };
    expect(0, "began", 3, 100.f, 520.f);
    expect(1, "began", 4, 1.f, 718.f);
    expect(2, "moved", 3, 110.f, 510.f);
    expect(3, "moved", 4, 0.f, 720.f);
    expect(4, "ended", 3, 120.f, 500.f);
    expect(5, "cancelled", 4, 0.f, 720.f);
}

TEST_F(EntryInputTest, BadTouchListsAreDroppedOrCutWithoutCrashing) {
    // Finger 0 is really down, so a move for it could be delivered. That the layer sees nothing
    // more is then due to the bad lists.
    arena_touchesBegin(0, 10.f, 10.f);
    const int id = 0;
    const float v = 5.f;
    engine::LogCapture log;
    arena_touchesMove(nullptr, &v, &v, 1);
    arena_touchesMove(&id, nullptr, &v, 1);
    arena_touchesMove(&id, &v, &v, -3);
    arena_touchesMove(&id, &v, &v, 0);
    EXPECT_EQ(layer->seen.size(), 1u);  // only the began

    // More than the cap: the first ARENA_MAX_TOUCHES are taken.
    std::vector<int> ids(ARENA_MAX_TOUCHES + 8);
    // Ids from 100 on keep clear of finger 0, which is still down.
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(i) + 100;
    std::vector<float> coords(ids.size(), 1.f);
    // The fingers past the cap begin too, so the count below shows where the list is cut and not
    // which ids are unknown.
    for (int i : ids) arena_touchesBegin(i, 1.f, 1.f);
    layer->seen.clear();
    arena_touchesMove(ids.data(), coords.data(), coords.data(), static_cast<int>(ids.size()));
    // The list is 8 longer than the cap, and those 8 are left out with a log line instead of the
    // whole list being refused.
    EXPECT_EQ(layer->seen.size(), static_cast<size_t>(ARENA_MAX_TOUCHES));
    EXPECT_TRUE(log.contains("only the first"));

    // The Java wrappers without an environment (the desktop has no VM).
    layer->seen.clear();
    // With no environment the wrappers have to give up before they read the arrays.
    Java_org_arena_engine_EngineRenderer_nativeTouchesMove(nullptr, nullptr, nullptr, nullptr, nullptr);
    Java_org_arena_engine_EngineRenderer_nativeTouchesCancel(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(layer->seen.empty());
}

TEST_F(EntryInputTest, BackAndMenuKeysReachTheLayerOtherKeysDoNot) {
    // The answer 1 means the key was taken. Unknown codes answer 0 and leave both counters alone.
    EXPECT_EQ(arena_keyDown(ARENA_KEY_BACK), 1);
    EXPECT_EQ(arena_keyDown(ARENA_KEY_MENU), 1);
    EXPECT_EQ(arena_keyDown(66), 0);
    EXPECT_EQ(arena_keyDown(-1), 0);
    EXPECT_EQ(layer->backs, 1);
    EXPECT_EQ(layer->menus, 1);

    layer->setKeypadEnabled(false);
    // The answer depends on a listener as well: the same key gave 1 while the keypad was on.
    EXPECT_EQ(arena_keyDown(ARENA_KEY_BACK), 0);  // nobody listens
}

// The back key on the first screen asks whether to quit; quitting there
// ends the game.
TEST_F(EntryTest, BackKeyOnTheFirstScreenAsksWhetherToEnd) {
    arena_nativeInit(1280, 720);
    arena_nativeRender(1.f / 30.f);
    arena_nativeRender(1.f / 30.f);
    EXPECT_EQ(arena_isEndRequested(), 0);
    // Taken, but it only opens the question; the end is requested by the button further down.
    EXPECT_EQ(arena_keyDown(ARENA_KEY_BACK), 1);
    EXPECT_EQ(arena_isEndRequested(), 0);
    ExitDialog* ask = nullptr;
    // The dialog may hang anywhere below the topmost screen, so the whole chain of children is
    // walked. The last one found is kept, and null means none was opened.
    for (VortScreenBase* s = VortScene::getTopmostVortScreen(); s; s = s->getChildScreen())
        if (auto* d = dynamic_cast<ExitDialog*>(s)) ask = d;
    ASSERT_NE(ask, nullptr);
    ask->vortButtonPressed(ExitDialog::BUTTON_EXIT);
    EXPECT_EQ(arena_isEndRequested(), 1);
}

// ---- pictures --------------------------------------------------------------

TEST_F(EntryTest, ScreenshotIsThePngOfTheRunningSceneAtTheWindowSize) {
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    const std::string path = dir + "shot.png";
    // A refused picture must not leave a file behind either.
    EXPECT_EQ(arena_saveScreenshot(path.c_str()), 0);  // nothing runs yet
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(path));

    arena_nativeInit(320, 240);
    arena_nativeRender(1.f / 30.f);
    arena_nativeRender(1.f / 30.f);
    ASSERT_EQ(arena_saveScreenshot(path.c_str()), 1);
    engine::Image shot;
    ASSERT_TRUE(shot.initWithFile(path));
    EXPECT_EQ(shot.width(), 320);
    EXPECT_EQ(shot.height(), 240);

    // The account screen's login page: its sky is darker at the top than at
    // the bottom.
    auto brightness = [&](int x, int y) {
        // Also checks that the pixel is opaque. EXPECT is needed here, as a failing ASSERT returns
        // no value and this lambda has to return one.
        const engine::Color4B p = shot.pixel(x, y);
        EXPECT_EQ(p.a, 255);
        return p.r + p.g + p.b;
    };
    EXPECT_LT(brightness(300, 10), brightness(300, 230));

    // The buffer render at the same size gives the same pixels.
    std::vector<uint8_t> buffer(320 * 240 * 4);
    // No frame runs between the two pictures, so size, row order and every byte of the 320 x 240 x
    // 4 can be compared.
    ASSERT_EQ(arena_renderToBuffer(buffer.data(), 320, 240), 1);
    EXPECT_EQ(buffer, shot.pixels());

    EXPECT_EQ(arena_saveScreenshot(nullptr), 0);
    EXPECT_EQ(arena_saveScreenshot(""), 0);
    // A missing folder is a failure, not something to create.
    EXPECT_EQ(arena_saveScreenshot((dir + "no/such/folder/shot.png").c_str()), 0);
}

TEST_F(EntryTest, RenderToBufferRefusesBadArgumentsAndLeavesTheBufferAlone) {
    arena_nativeInit(320, 240);
    // Just enough for 2 x 2 pixels of four bytes. The 7s would show a write by a refused call.
    std::vector<uint8_t> buffer(16, 7);
    EXPECT_EQ(arena_renderToBuffer(nullptr, 2, 2), 0);
    EXPECT_EQ(arena_renderToBuffer(buffer.data(), 0, 2), 0);
    EXPECT_EQ(arena_renderToBuffer(buffer.data(), 2, -2), 0);
    // Has to be refused before anything is drawn: 9000 x 2 pixels would need 72000 bytes and the
    // buffer has 16.
    EXPECT_EQ(arena_renderToBuffer(buffer.data(), 9000, 2), 0);
    EXPECT_EQ(buffer, std::vector<uint8_t>(16, 7));

    // A small buffer shows the whole window scaled down: the corner is
    // background, not cleared black.
    ASSERT_EQ(arena_renderToBuffer(buffer.data(), 2, 2), 1);
    // Byte 3 is the alpha of the first pixel. No frame was rendered before this, so the picture
    // does not need one.
    EXPECT_EQ(buffer[3], 255);
    EXPECT_NE(buffer[0] + buffer[1] + buffer[2], 0);
}

}  // namespace
