// The single-player HUD: objectives from the level's rules object, the
// challenge score, the stats column, the three zoom levels and the position
// slider whose drag stops the match until every way out gives the time
// scale back.
#include "engine/Director.h"
#include "monsters/SeasonalController.h"
#include "tests/matchscreen/HudFixture.h"

using engine::Vec2;

namespace {

// Level 120 lies in world 4: its maps zoom in three steps.
constexpr int kWorldFourLevel = 120;

// Builds single-player matches for the tests below. The slider tests go through zoom state 1, the
// state in which the slider is shown, and use touchSlider() to start a drag. That drag sets the
// scheduler's time scale to 0, so the tests watch both the board's position and the model's clock.
class HudSingleplayTest : public hudtest::HudTest {
protected:
    // A mapWidth of 0 keeps the level's own map. Another width must replace the map before the
    // screen and board are made, so that they are built on it.
    hudtest::TestSingleplayHud* build(int gameType = GAMETYPE_CAMPAIGN, int level = kWorldFourLevel, int mapWidth = 0) {
        makeModel(gameType, level);
        if (mapWidth > 0) replaceMap(mapWidth);
        makeScreenAndBoard();
        spawnOurChar();
        return makeHud<hudtest::TestSingleplayHud>();
    }
    // Gives the live list by reference, so a test can change counts under a running HUD.
    static std::vector<GameObjective>& objectivesOf(GameModel* m) { return m->getSPController()->getGameObjectives(); }
    // A finger on the slider, at x (fraction of the window).
    void touchSlider(float x) {
        // Finger 7 stays down on return. The caller moves or lifts it with the same id, and must
        // lift it before touching the slider again in the same match.
        driver.touchBegan(7, x * W, 0.05f * H);
        driver.step();
    }
};

TEST_F(HudSingleplayTest, ObjectivesShowTheRulesObjectsRemainingCounts) {
    makeModel(GAMETYPE_CAMPAIGN, 5);
    auto& objectives = objectivesOf(model.get());
    // The list is filled before the HUD is made, which is why this test does not use build(): the
    // labels are checked straight after construction, without a frame in between.
    objectives = {go(KILL_MONSTERS, 3, 0), go(COLLECT_ITEMS, 1, ITEM_KEY), go(GOTO_DOOR, 1, 0),
                  go(DESTROY, 2, 0),       go(SAVE_PERSON, 1, 0),        go(KILL_MONSTERS, 9, 0)};
    for (GameObjective& o : objectives) o.remaining = o.amount;
    makeScreenAndBoard();
    auto* hud = makeHud<hudtest::TestSingleplayHud>();
    EXPECT_EQ(model->getSPController()->getGameUI(), hud) << "the rules object knows its HUD";

    // One entry for each objective shown, since the loop indexes this array up to MAX_OBJECTIVES.
    // The sixth objective, with its 9 monsters, has no entry.
    const char* shown[] = {"3", "1", "1", "2", "1"};
    for (int i = 0; i < GameUISingleplay::MAX_OBJECTIVES; ++i) {
        ASSERT_NE(hud->getObjectiveLabel(i), nullptr) << i;
        EXPECT_EQ(hud->getObjectiveLabel(i)->getString(), shown[i]);
    }
    EXPECT_EQ(hud->getObjectiveLabel(5), nullptr) << "a sixth objective is not shown";
    // The panel lives over the match screen's content layer, not in the HUD.
    engine::Node* panel = hud->getObjectivesPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), hud->getFullscreenUINodeOrNULL());
    EXPECT_EQ(panel->getParent()->getParent(), screen->getContentLayer());

    objectives[0].remaining = 2;
    objectives[1].remaining = 0;
    // The labels follow the changed counts in this call, with no frame run.
    hud->updateCurrentObjectives();
    EXPECT_EQ(hud->getObjectiveLabel(0)->getString(), "2");
    EXPECT_FALSE(hud->getObjectiveLabel(1)->isVisible());
    bool completed = false;
    // The completed picture is recognised by its place: a visible sibling of the count label with
    // a positive x.
    for (engine::Node* child : hud->getObjectiveLabel(1)->getParent()->getChildren())
        if (child != hud->getObjectiveLabel(1) && child->isVisible() && child->getPositionX() > 0.f) completed = true;
    EXPECT_TRUE(completed) << "the completed picture takes the count's place";

    // A rematch takes the panel off the screen.
    engine::RefPtr<engine::Node> full = hud->getFullscreenUINodeOrNULL();
    // The local reference keeps the node alive past this call, so its missing parent can still be
    // checked.
    hud->deleteUI();
    EXPECT_EQ(full->getParent(), nullptr);
    EXPECT_EQ(hud->getFullscreenUINodeOrNULL(), nullptr);
    EXPECT_EQ(model->getSPController()->getGameUI(), nullptr);
}

TEST_F(HudSingleplayTest, ChallengeLevelsShowTheCurrentScore) {
    // The score is static and outlives the match, so it is cleared before the HUD reads it and
    // again at the end for later tests.
    SeasonalController::sLastScoreAchieved = 0;
    auto* hud = build(GAMETYPE_CHALLENGE, 20000);
    ASSERT_NE(hud->getChallengeScoreLabel(), nullptr);
    EXPECT_EQ(hud->getChallengeScoreLabel()->getString(), "0");
    SeasonalController::sLastScoreAchieved = 1250;
    hud->updateCurrentChallengeScore();
    EXPECT_EQ(hud->getChallengeScoreLabel()->getString(), "1250");
    SeasonalController::sLastScoreAchieved = 0;
}

TEST_F(HudSingleplayTest, StatsShowItemCountsAndThrobOnlyWhenTheyChange) {
    auto* hud = build(GAMETYPE_CAMPAIGN, 5);
    ModelCharacter* record = model->getOurPlayer();
    run(1.0);
    engine::Node* stats = hud->getStatsNode();
    ASSERT_NE(stats, nullptr);
    // Gives null when the tag is missing or its node is not a label.
    auto label = [&](int tag) { return dynamic_cast<engine::Label*>(stats->getChildByTag(tag)); };
    EXPECT_EQ(label(10)->getString(), "1") << "bomb amount shows the count plus one";
    EXPECT_EQ(label(0)->getString(), "1") << "attack power as it is: a campaign hero starts with the gems' 1";
    // Health is rounded to the nearest whole number, but an exact half goes down: 2.5 becomes
    // 2.999 and shows 2, while 2.6 becomes 3.099 and shows 3.
    EXPECT_EQ(label(GameUISingleplay::HEALTH_ATTRIBUTE)->getString(),
              std::to_string(static_cast<int>(record->mCharacter->getHealth() + 0.499f)));

    record->setItemCount(ITEM_BOMBPOWER, 2);
    record->setItemCount(ITEM_ATTACKPOWER, 2);
    driver.step();
    // Tag 11 shows the count plus one, as the bomb amount does, so 2 reads as 3.
    EXPECT_EQ(label(11)->getString(), "3");
    EXPECT_GT(label(11)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(label(10)->getNumberOfRunningActions(), 0u) << "an unchanged stat does not throb";
    // Attack power is drawn about 1.3 times as large as the others. With label 11 at scale 1,
    // anything from 1.1 to 1.5 passes.
    EXPECT_NEAR(label(0)->getScaleX(), label(11)->getScaleX() * 1.3f, 0.2f * label(11)->getScaleX());
}

TEST(HudZoom, FullZoomGrowsWithTheMapWidth) {
    // The values lie on a line that rises 0.06 for each column: 1.4 at 13, 1.4 + 8 * 0.06 = 1.88
    // at 21 and 1.4 - 6 * 0.06 = 1.04 at 7.
    EXPECT_FLOAT_EQ(GameUISingleplay::fullZoomForMapWidth(13), 1.4f);
    EXPECT_FLOAT_EQ(GameUISingleplay::fullZoomForMapWidth(21), 1.88f);
    EXPECT_NEAR(GameUISingleplay::fullZoomForMapWidth(7), 1.04f, 1e-5f) << "narrow maps zoom less, unclamped";
}

TEST_F(HudSingleplayTest, ZoomStepsRampAndJumpOnTheBoard) {
    struct Case {
        int mapWidth;
        float full;
    };
    // On the map 9 wide the full zoom of 1.16 is below the 1.4 of state 1, so there the second
    // press zooms out.
    for (const Case c : {Case{13, 1.4f}, Case{21, 1.88f}, Case{9, 1.16f}}) {
        SCOPED_TRACE(c.mapWidth);
        dropMatch();
        auto* hud = build(GAMETYPE_CAMPAIGN, kWorldFourLevel, c.mapWidth);
        ASSERT_TRUE(hud->hasThreeZoomStates());
        EXPECT_EQ(hud->getZoomLabel()->getString(), "-");
        hud->vortButtonPressed(GameUI::BUTTON_ZOOM);  // state 1: ramps to 1.4 in 0.08 s
        // Two steps of 0.02 s are half of the 0.08 s ramp, so the zoom is halfway from 1 to 1.4;
        // the next two finish it.
        driver.step(2, 0.02f);
        EXPECT_NEAR(board->getZoomLevel(), 1.2f, 1e-4f);
        driver.step(2, 0.02f);
        EXPECT_NEAR(board->getZoomLevel(), 1.4f, 1e-4f);
        EXPECT_EQ(hud->getZoomLabel()->getString(), "--");
        EXPECT_TRUE(hud->isSliderShown());
        hud->vortButtonPressed(GameUI::BUTTON_ZOOM);  // state 2: the full zoom at once
        driver.step(1, 0.02f);
        EXPECT_NEAR(board->getZoomLevel(), c.full, 1e-4f);
        EXPECT_EQ(hud->getZoomLabel()->getString(), "+");
        EXPECT_FALSE(hud->isSliderShown());
        hud->vortButtonPressed(GameUI::BUTTON_ZOOM);  // state 0: back to 1
        driver.step(1, 0.02f);
        EXPECT_FLOAT_EQ(board->getZoomLevel(), 1.f);
        EXPECT_EQ(hud->getZoomLabel()->getString(), "-");
    }
}

TEST_F(HudSingleplayTest, DraggingTheSliderScrollsTheMapAndStopsTheMatch) {
    auto* hud = build(GAMETYPE_CAMPAIGN, kWorldFourLevel, 21);
    run(0.5);
    hud->vortButtonPressed(GameUI::BUTTON_ZOOM);
    // Longer than the 0.08 s ramp, so the zoom has settled before the finger lands.
    run(0.2);
    ASSERT_TRUE(hud->isSliderShown());
    touchSlider(0.5f);
    ASSERT_TRUE(hud->isDraggingSlider());
    EXPECT_FLOAT_EQ(timeScale(), 0.f);
    // Read after the drag has begun, so that the frames before it do not count as drift.
    const float frozenAt = model->getTimeElapsed();
    // A drag may leave the slider's area once it has begun. The knob then stops at SLIDER_MAX_X
    // and the map at its far end.
    driver.touchMoved(7, 0.9f * W, 0.05f * H);
    run(0.3);
    EXPECT_FLOAT_EQ(model->getTimeElapsed(), frozenAt) << "the match stands still";
    EXPECT_FLOAT_EQ(hud->getKnobFraction(), GameUISingleplay::SLIDER_MAX_X);
    EXPECT_NEAR(board->getMapRootPositionAsPercentage(), 1.f, 1e-3f);
    EXPECT_EQ(hud->getJoystick()->getTrackedTouch(), nullptr) << "the slider's finger does not steer";
    driver.touchMoved(7, 0.38f * W, 0.05f * H);
    driver.step();
    // The map follows the finger even though the time scale is 0, so scrolling must not depend on
    // scaled time.
    EXPECT_NEAR(board->getMapRootPositionAsPercentage(), 0.f, 1e-3f);
    driver.touchEnded(7, 0.38f * W, 0.05f * H);
    run(0.3);
    EXPECT_GT(model->getTimeElapsed(), frozenAt);
}

// Every way a drag can end gives the match its time back: the scale the
// scheduler had when the HUD was built.
TEST_F(HudSingleplayTest, TimeScaleComesBackHoweverTheDragEnds) {
    // Each interrupt runs with the finger on the slider and the match stopped, and has to end the
    // drag by itself.
    struct Case {
        const char* name;
        std::function<void(GameUISingleplay*)> interrupt;
    };
    const Case cases[] = {
        {"finger lifts", [this](GameUISingleplay*) { driver.touchEnded(7, 640.f, 36.f); }},
        {"touch cancelled, the cancel dropped by the screen",
         [this](GameUISingleplay*) { driver.touchCancelled(7, 640.f, 36.f); }},
        {"background trip without any touch event",
         [this](GameUISingleplay*) {
             // Nothing tells the HUD here that the finger is gone, so the trip to the background
             // must end the drag.
             engine::Director::getInstance()->stopAnimation();
             VortScene::applicationDidEnterBackground();
             driver.step(5);
             VortScene::applicationWillEnterForeground();
             engine::Director::getInstance()->startAnimation();
         }},
        {"the screen tells the HUD it goes to the background",
         [](GameUISingleplay* hud) { hud->applicationDidEnterBackground(); }},
        {"pause", [](GameUISingleplay* hud) { hud->handlePauseEventForUI(); }},
        {"a dialog opens over the match",
         [this](GameUISingleplay*) { screen->addChildScreen(new hudtest::Dialog()); }},
        {"the HUD leaves with its match", [this](GameUISingleplay*) { dropMatch(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous match goes before the scale is set, because a HUD that leaves can write the
        // time scale itself.
        dropMatch();
        // Half speed and not 1, so that a HUD which simply reset the scale to 1 would fail.
        engine::Director::getInstance()->getScheduler()->setTimeScale(0.5f);
        auto* hud = build();
        EXPECT_FLOAT_EQ(hud->getSavedTimeScale(), 0.5f);
        hud->vortButtonPressed(GameUI::BUTTON_ZOOM);
        driver.step();
        touchSlider(0.45f);
        ASSERT_TRUE(hud->isDraggingSlider());
        ASSERT_FLOAT_EQ(timeScale(), 0.f);
        driver.step(2);
        c.interrupt(hud);
        // Dropping the match leaves no screen, and the hud pointer must not be used after that.
        // The time scale belongs to the scheduler and is checked in every case.
        if (screen) driver.step(2);
        EXPECT_FLOAT_EQ(timeScale(), 0.5f);
        if (screen) {
            EXPECT_FALSE(hud->isDraggingSlider());
        }
    }
}

TEST_F(HudSingleplayTest, SliderShowsOnlyInTheMiddleZoomStateAndTouchesElsewhereSteer) {
    auto* hud = build(GAMETYPE_CAMPAIGN, kWorldFourLevel, 21);
    run(0.5);
    touchSlider(0.5f);
    EXPECT_FALSE(hud->isDraggingSlider()) << "no slider at zoom state 0";
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
    EXPECT_NE(hud->getJoystick()->getTrackedTouch(), nullptr) << "the finger steers instead";
    // Lifts the finger that was steering, so the same id can land afresh once the slider is shown.
    driver.touchEnded(7, 0.5f * W, 0.05f * H);
    hud->vortButtonPressed(GameUI::BUTTON_ZOOM);
    driver.step();
    // The slider is up now, so only the place of the touch keeps it from starting a drag.
    touchSlider(0.7f);
    EXPECT_FALSE(hud->isDraggingSlider()) << "outside the slider's area";
}

}  // namespace
