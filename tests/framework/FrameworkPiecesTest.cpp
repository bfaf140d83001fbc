// The smaller framework pieces: the task rotation and its stored states, the
// touch recorder, the parallax settings reader, the loadable sprite and the
// glow sprite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"
#include "engine/Renderer.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "framework/ParallaxItem.h"
#include "framework/ShaderedSprite.h"
#include "framework/TaskManager.h"
#include "framework/TouchHistory.h"
#include "framework/VUU.h"
#include "framework/VortLoadableSprite.h"
#include "tests/framework/ScreenFixture.h"

namespace {

using screentest::ScreenTest;

// A task whose per-frame check answers what the test says.
class FlagTask : public Task {
public:
    // The 3 is the goal of the task, the second number in the "(4/3)" progress text below.
    explicit FlagTask(const int* done) : Task(3, "task", TASK_MULTI_ROUND), mDone(done) {}
    bool updateTask(float) override { return *mDone != 0; }

private:
    // Not owned: points at an element of the fixture's `done`, so that vector must not be resized
    // or destroyed while the task lives.
    const int* mDone;
};

// The task manager is a single instance that loads its states from the user store when it is
// created. Each test therefore starts and ends with no manager, no task source and no store file.
class TaskManagerTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        wipeStore();
    }
    void TearDown() override {
        // The manager goes first because its tasks point into `done`; the source captures this
        // fixture and must not outlive it. The store is wiped once nothing is left that could use
        // it.
        TaskManager::destroyInstance();
        TaskManager::setTaskSource(nullptr);
        wipeStore();
        ScreenTest::TearDown();
    }
    static void wipeStore() {
        // Dropping the instance before and after asking for the path keeps values held in memory
        // from surviving the file. The result of the removal is ignored, since there may be no
        // file yet.
        engine::UserDefault::destroyInstance();
        const std::string path = engine::UserDefault::getInstance()->getFilePath();
        engine::UserDefault::destroyInstance();
        std::remove(path.c_str());
    }
    // `count` tasks of the given difficulties, all answering `done[i]`.
    void defineTasks(const std::vector<int>& difficulties) {
        // Sized before the source can run, so the addresses handed to the tasks stay valid.
        done.assign(difficulties.size(), 0);
        // The source runs later, when the manager is created, so it copies the difficulties; only
        // `done` is reached through this fixture.
        TaskManager::setTaskSource([this, difficulties] {
            std::vector<std::pair<std::unique_ptr<Task>, int>> tasks;
            for (size_t i = 0; i < difficulties.size(); ++i)
                tasks.emplace_back(std::make_unique<FlagTask>(&done[i]), difficulties[i]);
            return tasks;
        });
    }
    // Reading the active list is not passive: it also fills the list, up to three tasks, from
    // those not yet completed. Tests call this where they need that to happen.
    static std::vector<int> activeIds(TaskManager* m) {
        std::vector<int> ids;
        for (Task* t : m->getActiveTasks()) ids.push_back(t->getID());
        return ids;
    }
    // Holds int rather than bool because FlagTask needs the address of a single element, which
    // vector<bool> cannot give.
    std::vector<int> done;
};

TEST_F(TaskManagerTest, StoredStatesLoadIntoTheirTasks) {
    defineTasks({0, 0, 0, 1, 1});
    // Entries are id=state, separated by semicolons, with the progress as a third part for an
    // active task. State 1 is completed, 2 waiting for the others, 3 active, 0 not completed. The
    // text has to be stored before getInstance, which loads it.
    engine::UserDefault::getInstance()->setStringForKey(TaskManager::STORE_KEY, "0=1;1=3=4;2=2");
    EXPECT_FALSE(TaskManager::isTaskManagerInitialized());
    TaskManager* m = TaskManager::getInstance();
    const auto& tasks = m->getAllTasks();
    EXPECT_EQ(tasks[0]->getTaskState(), TASKSTATE_COMPLETED);
    EXPECT_EQ(tasks[1]->getTaskState(), TASKSTATE_ACTIVE);
    EXPECT_EQ(tasks[1]->getActiveTaskInternalStatus(), 4);
    EXPECT_EQ(tasks[1]->getCurrentValueAchieved(), 4);
    EXPECT_EQ(tasks[2]->getTaskState(), ACTIVE_WAITING_FOR_OTHERS_TASKS);
    // Tasks 1 and 2 were active; the list is filled with the easiest left.
    EXPECT_EQ(activeIds(m), (std::vector<int>{1, 2, 3}));
    std::string progress;
    EXPECT_TRUE(tasks[1]->tryGetMultiTaskState(progress));
    // Progress is not capped at the goal: the stored 4 is shown against 3.
    EXPECT_EQ(progress, "(4/3)");
    // Filling the list has already saved the new states: task 3 joined as active with progress 0,
    // while task 4 of the same difficulty stays out.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(TaskManager::STORE_KEY, ""),
              "0=1;1=3=4;2=2;3=3=0;4=0");
}

TEST_F(TaskManagerTest, BadStoredStatesCountAsNotCompleted) {
    defineTasks({0, 0});
    // One fault per entry: an unknown state 7, an active task whose progress is no number, and a
    // third entry when only two tasks are defined.
    engine::UserDefault::getInstance()->setStringForKey(TaskManager::STORE_KEY, "0=7;1=3=zz;2=1");
    engine::LogCapture log;
    TaskManager* m = TaskManager::getInstance();
    EXPECT_TRUE(log.contains("INVALID STATE OF TASK WHEN LOADING TASK!"));
    EXPECT_TRUE(log.contains("error in tasks, too many tasks in disk."));
    EXPECT_EQ(m->getAllTasks()[0]->getTaskState(), TASKSTATE_NOT_COMPLETED);
    // The unreadable progress counts as 0.
    EXPECT_EQ(m->getAllTasks()[1]->getActiveTaskInternalStatus(), 0);
}

TEST_F(TaskManagerTest, ThreeDoneTasksCompleteTogetherAndTheMultiplierGrows) {
    defineTasks({0, 0, 0, 1, 1, 1});
    TaskManager* m = TaskManager::getInstance();
    struct Listener : ITaskListener {
        int one = 0, all = 0;
        void taskCompleted(Task*) override { ++one; }
        void allActiveTasksCompleted() override { ++all; }
    } listener;
    m->setTaskListener(&listener);
    EXPECT_EQ(activeIds(m), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m->getCurrentMultiplier(), 1);
    // The flags of all six tasks are set, including those not active yet, so the later updates
    // need no further change.
    std::fill(done.begin(), done.end(), 1);
    // A single update moves just one finished task on, although three are ready; it then waits for
    // the other two.
    m->updateTasks(0.1f);  // one a frame
    EXPECT_EQ(listener.one, 1);
    EXPECT_EQ(m->getAllTasks()[0]->getTaskState(), ACTIVE_WAITING_FOR_OTHERS_TASKS);
    m->updateTasks(0.1f);
    // The third update finishes the set: the three waiting tasks become completed together, the
    // listener hears of it once and the multiplier goes from 1 to 2.
    m->updateTasks(0.1f);
    EXPECT_EQ(listener.all, 1);
    EXPECT_EQ(m->getCompletedCount(), 3);
    EXPECT_EQ(m->getCurrentMultiplier(), 2);
    EXPECT_EQ(activeIds(m), (std::vector<int>{3, 4, 5}));
    // The second set takes three updates again and raises the multiplier to 3.
    for (int i = 0; i < 3; ++i) m->updateTasks(0.1f);
    // Nothing is left to bring in.
    EXPECT_TRUE(activeIds(m).empty());
    EXPECT_TRUE(m->allTasksInWholeGameCompleted());
    EXPECT_EQ(m->getCurrentMultiplier(), 3);
}

TEST_F(TaskManagerTest, TheSceneOnlyTouchesAManagerThatExists) {
    defineTasks({0, 0, 0});
    // Going to the background must not create the manager just to save it.
    VortScene::applicationDidEnterBackground();
    EXPECT_FALSE(TaskManager::isTaskManagerInitialized());
    TaskManager::getInstance();
    VortScene::applicationDidEnterBackground();  // the states are saved
    // The states are still 0 because creating the manager does not activate tasks; that waits for
    // the first read of the active list.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(TaskManager::STORE_KEY, ""), "0=0;1=0;2=0");
    // Called only for its effect: it makes the tasks active, so that the next frame checks them.
    TaskManager::getInstance()->getActiveTasks();
    done[0] = 1;
    // The scene's frame drives the manager's update; the test does not call it directly.
    driver.step();
    EXPECT_EQ(TaskManager::getInstance()->getAllTasks()[0]->getTaskState(), ACTIVE_WAITING_FOR_OTHERS_TASKS);
}

class FrameworkPiecesTest : public ScreenTest {
protected:
    void TearDown() override {
        // The particle file is kept outside the single recorder, so it would carry over into the
        // next test.
        TouchHistory::resetParticleFileForTests();
        ScreenTest::TearDown();
    }
    // Puts settings.txt into a folder below the writable path and adds that path to the search
    // paths, so readItems finds it by the returned folder name alone.
    static std::string writeSettings(const std::string& folder, const std::string& text) {
        const std::string dir = engine::FileUtils::getInstance()->getWritablePath() + folder;
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is read.
        std::ofstream(dir + "/settings.txt") << text;
        engine::FileUtils::getInstance()->addSearchPath(engine::FileUtils::getInstance()->getWritablePath());
        return folder;
    }
};

TEST_F(FrameworkPiecesTest, TheTouchRecorderKeepsTwoHundredPointsAndAFadingTrail) {
    TouchHistory* history = TouchHistory::create(true, false, "particles/explosion.json");
    scene->addChild(history);
    history->touchBegan(engine::Vec2(10.f, 10.f));
    // With the point from touchBegan this makes 251 points for 200 places. Move i lands at index i
    // up to 199; each later move replaces the last place.
    for (int i = 1; i <= 250; ++i) history->touchMoved(engine::Vec2(10.f + i * 5.f, 10.f));
    EXPECT_EQ(history->getAmountOfValidTouches(), TouchHistory::MAX_POINTS);
    EXPECT_EQ(history->getTouchesArray()[198].x, 10.f + 198 * 5.f);  // the first 199 kept
    EXPECT_EQ(history->getTouchesArray()[199].x, 10.f + 250 * 5.f);  // the last place overwritten
    EXPECT_GT(history->trailSpriteCount(), 0);
    EXPECT_TRUE(history->isTouching());
    history->touchEnded(engine::Vec2(30.f, 10.f));
    // Asking clears the flag, so only the first caller learns that the touch ended.
    EXPECT_TRUE(history->isTouchEndedJustNow());
    EXPECT_FALSE(history->isTouchEndedJustNow());
    // 1.6 seconds is longer than the trail takes to fade, so its sprites are gone after one
    // update.
    history->updateTouchHistory(1.6f);
    EXPECT_EQ(history->trailSpriteCount(), 0);
    history->touchHandled_ResetToStart();
    // The count after a reset is 1, not 0.
    EXPECT_EQ(history->getAmountOfValidTouches(), 1);
}

TEST_F(FrameworkPiecesTest, ParallaxSettingsReadInGroupsOfFive) {
    float master = 7.f;
    // STOP on the first line ends the reading before the master value, so the caller's 7 is left
    // alone.
    const std::string onlyStop = writeSettings("parallax_stop", "STOP\n0.5\n");
    EXPECT_TRUE(readItems(onlyStop, master).empty());
    EXPECT_FLOAT_EQ(master, 7.f);

    const std::string folder =
        writeSettings("parallax_two", "# layers\r\n0.75\r\nsky.png\r\n-2\r\n1.5\r\n0.1 0.2\r\n3 4\r\nhill.png\n1\n\n0.5 0.5\n0 -8\nSTOP\nx.png\n");
    // The first line carries no value and the second sets the master; then each layer takes five
    // lines: file, z, scale, ratio, offset. Windows and Unix line ends are mixed, and the name
    // after STOP must not start a third layer.
    const std::vector<ParallaxItem> items = readItems(folder, master);
    EXPECT_FLOAT_EQ(master, 0.75f);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].spriteFile, "assets/parallax_two/sky.png");
    EXPECT_EQ(items[0].z, -2);
    EXPECT_FLOAT_EQ(items[0].scale, 1.5f);
    EXPECT_FLOAT_EQ(items[0].ratio.y, 0.2f);
    EXPECT_FLOAT_EQ(items[0].offset.x, 3.f);
    EXPECT_EQ(items[1].z, 1);
    EXPECT_FLOAT_EQ(items[1].scale, 0.f);  // an empty line is a value
    EXPECT_FLOAT_EQ(items[1].offset.y, -8.f);
    EXPECT_EQ(readItemsPtr(folder, master).size(), 2u);
}

TEST_F(FrameworkPiecesTest, ALoadableSpriteShowsItsPictureWhenItArrives) {
    engine::Node* parent = VUU::addNode_FillParent(scene, 0);
    VortLoadableSprite* sprite = VUU::addLoadableSprite(
        parent, "bg/bg_test.png", VortLayout(engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f), engine::Size(0.5f, 0.5f)));
    ASSERT_NE(sprite, nullptr);
    // Until the picture arrives the sprite holds the loading picture at opacity 0, so it takes its
    // place in the tree without being seen.
    EXPECT_TRUE(sprite->isLoading());
    EXPECT_EQ(sprite->getOpacity(), 0);
    EXPECT_NE(sprite->getTexture()->getPath().find(VortLoadableSprite::LOADING_PICTURE), std::string::npos);
    // Two frames are enough for the picture to arrive and be swapped in.
    driver.step(2);
    EXPECT_FALSE(sprite->isLoading());
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_NE(sprite->getTexture()->getPath().find("bg/bg_test.png"), std::string::npos);
    // Laid out again for the picture's own size: it fills its box on one side.
    EXPECT_NEAR(std::max(VUU::getWTotal(sprite) / VUU::getWTotal(parent), VUU::getHTotal(sprite) / VUU::getHTotal(parent)),
                0.5f, 0.01f);
    // A picture already cached shows at once.
    VortLoadableSprite* second = VortLoadableSprite::create(VortLayout(), "bg/bg_test.png", false);
    EXPECT_FALSE(second->isLoading());
}

TEST_F(FrameworkPiecesTest, TheGlowSpriteKeepsOnlyTheBrightPartsBlurred) {
    engine::Image picture(32, 8, engine::Color4B(40, 40, 40, 255));
    // A white column at x = 16 on dark grey: the only part bright enough to pass into the glow.
    for (int y = 0; y < 8; ++y) picture.setPixel(16, y, engine::Color4B(255, 255, 255, 255));
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(picture, "glow-test");
    ShaderedSprite* sprite = ShaderedSprite::create(texture, engine::BlendMode::Additive);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->programsLoaded());
    EXPECT_FLOAT_EQ(sprite->getTexelSize().x, 1.f / 32.f);
    scene->addChild(sprite);
    engine::Renderer renderer(64, 64);
    // The glow is produced while the sprite is drawn, so this has to come before its pixels are
    // read.
    renderer.render(scene);
    const engine::Image& glow = sprite->getGlow();
    // The dark picture is gone, the bright line spread over its neighbours.
    EXPECT_EQ(glow.pixel(2, 4).a, 0);
    EXPECT_GT(glow.pixel(16, 4).r, glow.pixel(14, 4).r);
    EXPECT_GT(glow.pixel(14, 4).r, 0);
    // Five columns away the blur has ended, while two columns away it still shows.
    EXPECT_EQ(glow.pixel(11, 4).r, 0);
    // A missing texture gives null instead of a sprite.
    EXPECT_EQ(ShaderedSprite::create(nullptr, engine::BlendMode::Normal), nullptr);
}

}  // namespace
