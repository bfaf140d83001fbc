// The scripted first match on a real match screen: a new player's training
// screen runs the lesson. The steps advance on the player's own actions
// through the HUD (a thumb on the stick, taps on the bomb button); failure
// restarts the match on the same screen; success lets the match end, then
// the good-luck line stays while the handler goes.
#include <functional>
#include <string>

#include "progress/SinglePlayerData.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "framework/VortLayouter.h"
#include "matchscreen/LoadingScreenSingleplay.h"
#include "tests/matchscreen/MatchScreenFixture.h"

namespace matchscreentest {
namespace {

using engine::Vec2;

class TutorialTest : public MatchScreenTest {
protected:
    // A new player's training screen on the scene: the tutorial runs.
    GameScreen* openTutorial() {
        srand48(3);
        GameScreen* s = Factory::createGameScreenTraining();
        VortScene::replaceTopmostVortScreen(s, true);
        driver.step();
        return s;
    }

    TutorialHandler* tutorial() const { return screen() ? screen()->getTutorial() : nullptr; }
    int state() const { return tutorial() ? tutorial()->getState() : -1; }
    std::string text() const {
        const engine::Label* label = tutorial() ? tutorial()->getTextLabel() : nullptr;
        return label ? label->getString() : std::string("(none)");
    }
    static std::string str(const char* key) { return Localization::getStr(key); }
    ModelCharacter* ours() const { return model() ? model()->getOurPlayer() : nullptr; }
    ModelCharacter* enemy() const { return model() ? model()->getModelCharacterForPlayerIdOrNULL(2) : nullptr; }

    // Frames until the script is in `wanted`; false at the limit.
    bool stepUntilState(int wanted, int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            if (state() == wanted) return true;
            driver.step();
        }
        return state() == wanted;
    }

    // A thumb on the stick pushed by (dx, dy) points, held until `done` or
    // the frame limit, then lifted; true when `done` came true.
    bool steer(float dx, float dy, const std::function<bool()>& done, int limit = 90) {
        const float x = WIN_WIDTH * 0.2f, y = WIN_HEIGHT * 0.3f;
        driver.touchBegan(1, x, y);
        driver.touchMoved(1, x + dx, y + dy);
        bool reached = false;
        for (int i = 0; i < limit && !(reached = done()); ++i) driver.step();
        driver.touchEnded(1, x + dx, y + dy);
        driver.step();
        return reached;
    }

    void tapBomb() {
        const VortButton* button = screen()->getGameUI()->getBombButton();
        const Vec2 at = button->convertToWorldSpace(Vec2(0.f, 0.f));
        driver.tap(at.x, at.y);
    }

    // The stick lesson, with a second of match time gone (the stick takes
    // the thumb from then on).
    void reachMove() {
        ASSERT_TRUE(stepUntilState(TutorialHandler::STATE_MOVE));
        driver.step(30);
    }
    // One cell to the right; the bomb lesson follows within 1.5 s.
    void reachDropBomb() {
        ASSERT_NO_FATAL_FAILURE(reachMove());
        ASSERT_TRUE(steer(80.f, 0.f, [&] { return ours()->mX >= 2.f; }));
        ASSERT_TRUE(stepUntilState(TutorialHandler::STATE_DROP_BOMB, 60));
    }
    // A bomb on the cell right of the start; the script moves on.
    void reachGoToSafety() {
        ASSERT_NO_FATAL_FAILURE(reachDropBomb());
        tapBomb();
        ASSERT_TRUE(stepUntilState(TutorialHandler::STATE_GO_TO_SAFETY, 5));
    }
    // Back past the start and down the first column, out of the blast; the
    // enemy lesson follows once the bomb has gone off.
    void reachBombEnemy() {
        ASSERT_NO_FATAL_FAILURE(reachGoToSafety());
        ASSERT_TRUE(steer(-80.f, 0.f, [&] { return ours()->mX <= 1.05f; }));
        ASSERT_TRUE(steer(0.f, -80.f, [&] { return ours()->mY >= 3.f; }));
        ASSERT_TRUE(stepUntilState(TutorialHandler::STATE_BOMB_ENEMY, 200));
        ASSERT_TRUE(ours()->mAlive);
    }

    engine::Label* labelOnScreen(const std::string& s) const {
        for (engine::Node* child : screen()->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                if (label->getString() == s) return label;
        return nullptr;
    }
    int startEvents() const {
        int n = 0;
        for (const std::string& e : OmbraJniCall::GetInstance()->events())
            if (e == TutorialHandler::START_EVENT) ++n;
        return n;
    }
    static float scaledHeight(const engine::Node* n) { return n->getContentSize().height * n->getScaleY(); }
};

TEST_F(TutorialTest, WaitsThreeSecondsThenPointsAtTheStickAndStandingStillKeepsTheLessonUntilTimeRunsOut) {
    GameScreen* s = openTutorial();
    TutorialHandler* t = tutorial();
    ASSERT_NE(t, nullptr);
    GameUI* hud = s->getGameUI();
    ASSERT_TRUE(hud && hud->getBombButton() && hud->getJoystick());
    EXPECT_EQ(t->getState(), TutorialHandler::STATE_WAITING);
    EXPECT_FALSE(hud->getBombButton()->isEnabled());
    EXPECT_FALSE(t->canFinishGame());
    EXPECT_EQ(startEvents(), 1);
    ASSERT_NE(t->getTextLabel(), nullptr);
    EXPECT_EQ(t->getTextLabel()->getParent(), s);

    driver.advance(2.8);
    EXPECT_EQ(t->getState(), TutorialHandler::STATE_WAITING);
    ASSERT_TRUE(stepUntilState(TutorialHandler::STATE_MOVE, 10));
    EXPECT_EQ(text(), str("howtoplay"));
    EXPECT_TRUE(hud->getBombButton()->isEnabled());

    // The arrow stands centred over the stick, its bottom 0.3 of its height
    // above the stick's top; the hint sits on the arrow.
    engine::RefPtr<engine::Sprite> arrow = t->getArrow();
    engine::RefPtr<engine::Label> hint = t->getHintLabel();
    ASSERT_TRUE(arrow && hint);
    EXPECT_EQ(arrow->getParent(), hud);
    EXPECT_EQ(hint->getParent(), hud);
    EXPECT_EQ(hint->getString(), str("move"));
    const float h = scaledHeight(arrow.get());
    const Joystick* stick = hud->getJoystick();
    EXPECT_NEAR(VortLayouter::getCenterX(arrow.get()), VortLayouter::getCenterX(stick), 0.5f);
    EXPECT_NEAR(VortLayouter::getPosOfBottomEdge(arrow.get()) - VortLayouter::getPosOfTopEdge(stick), 0.3f * h,
                0.03f * h);
    EXPECT_NEAR(VortLayouter::getPosOfBottomEdge(hint.get()), VortLayouter::getPosOfTopEdge(arrow.get()), 0.03f * h);
    // It bobs down by a quarter of its height and back.
    float low = arrow->getPositionY(), high = low;
    for (int i = 0; i < 30; ++i) {
        driver.step();
        low = std::min(low, arrow->getPositionY());
        high = std::max(high, arrow->getPositionY());
    }
    EXPECT_NEAR(high - low, 0.25f * h, 0.02f * h);

    // Standing still: the lesson stays up, far from its end.
    driver.advance(60.0);
    EXPECT_EQ(t->getState(), TutorialHandler::STATE_MOVE);
    EXPECT_GT(t->getTimer(), 30.f);
    EXPECT_EQ(text(), str("howtoplay"));

    // The match time runs out first: that is a failure, and the match does
    // not end under the lesson.
    ASSERT_TRUE(stepUntilState(TutorialHandler::STATE_FAILED, 40 * 30));
    EXPECT_TRUE(model()->isTimeElapsed());
    EXPECT_EQ(text(), str("oops"));
    EXPECT_EQ(t->getArrow(), nullptr);
    EXPECT_EQ(arrow->getParent(), nullptr);
    EXPECT_EQ(hint->getParent(), nullptr);
    EXPECT_EQ(model()->getGameState(), GAMESTATE_RUNNING);
}

TEST_F(TutorialTest, OneCellStepEndsTheStickLessonWithinOneAndAHalfSecondsAndTheArrowMovesToTheBombButton) {
    openTutorial();
    ASSERT_NO_FATAL_FAILURE(reachMove());
    TutorialHandler* t = tutorial();
    const Vec2 start = ours()->getPosition();
    // Less than a whole cell does not count.
    ASSERT_TRUE(steer(80.f, 0.f, [&] { return ours()->mX >= start.x + 0.5f; }));
    ASSERT_LT(ours()->mX, start.x + 1.f);
    EXPECT_GT(t->getTimer(), 50.f);

    ASSERT_TRUE(steer(80.f, 0.f, [&] { return ours()->mX >= start.x + 1.f; }));
    EXPECT_LE(t->getTimer(), TutorialHandler::MOVED_SECONDS);
    engine::RefPtr<engine::Sprite> stickArrow = t->getArrow();
    ASSERT_TRUE(stepUntilState(TutorialHandler::STATE_DROP_BOMB, 46));
    EXPECT_EQ(stickArrow->getParent(), nullptr);

    // The line keeps its text; the arrow stands over the bomb button's
    // centre with the two-line hint on it.
    EXPECT_EQ(text(), str("howtoplay"));
    GameUI* hud = screen()->getGameUI();
    const VortButton* bomb = hud->getBombButton();
    EXPECT_TRUE(bomb->isEnabled());
    engine::Sprite* arrow = t->getArrow();
    ASSERT_TRUE(arrow && t->getHintLabel());
    EXPECT_EQ(arrow->getParent(), hud);
    EXPECT_NEAR(VortLayouter::getCenterX(arrow), bomb->getPositionX(), 0.5f);
    const float above = 0.3f * (scaledHeight(bomb) + scaledHeight(arrow));
    EXPECT_NEAR(VortLayouter::getPosOfBottomEdge(arrow) - bomb->getPositionY(), above, 0.03f * scaledHeight(arrow));
    std::string twoLines = str("dropbomb");
    std::replace(twoLines.begin(), twoLines.end(), ' ', '\n');
    EXPECT_EQ(t->getHintLabel()->getString(), twoLines);
    EXPECT_NE(twoLines.find('\n'), std::string::npos);
}

TEST_F(TutorialTest, ABombInTheBombLessonMovesOnTheFrameTheScriptSeesIt) {
    openTutorial();
    ASSERT_NO_FATAL_FAILURE(reachDropBomb());
    TutorialHandler* t = tutorial();
    tapBomb();
    int frames = 0;
    while (ours()->mActiveBombs == 0 && frames < 5) {
        driver.step();
        ++frames;
    }
    ASSERT_GT(ours()->mActiveBombs, 0);
    // The board drops the bomb after the script's turn in that frame; the
    // script's next turn moves on, long before its timer.
    EXPECT_EQ(t->getState(), TutorialHandler::STATE_DROP_BOMB);
    driver.step();
    EXPECT_EQ(t->getState(), TutorialHandler::STATE_GO_TO_SAFETY);
    EXPECT_GT(t->getTimer(), 90.f);
    EXPECT_EQ(text(), str("gotosafety"));
    EXPECT_EQ(t->getArrow(), nullptr);
    EXPECT_EQ(t->getHintLabel(), nullptr);
}

TEST_F(TutorialTest, DyingToOnesOwnBombSaysOopsAndRestartsTheMatchThreeSecondsLater) {
    GameScreen* s = openTutorial();
    ASSERT_NO_FATAL_FAILURE(reachGoToSafety());
    TutorialHandler* t = tutorial();
    engine::RefPtr<GameLayerImpl> oldBoard = board();
    engine::RefPtr<GameUI> oldHud = s->getGameUI();

    // Standing on the bomb.
    ASSERT_TRUE(stepUntilState(TutorialHandler::STATE_FAILED, 200));
    EXPECT_FALSE(ours()->mAlive);
    EXPECT_EQ(text(), str("oops"));
    EXPECT_FALSE(t->canFinishGame());
    EXPECT_FALSE(t->isRestart());
    driver.advance(2.9);
    EXPECT_EQ(t->getState(), TutorialHandler::STATE_FAILED);
    EXPECT_EQ(model()->getGameState(), GAMESTATE_RUNNING) << "the enemy's win is held back";
    EXPECT_EQ(lobby(), nullptr);

    ASSERT_TRUE(stepUntilState(TutorialHandler::STATE_WAITING, 5));
    // The same handler on a fresh match: new board and HUD, our player back
    // at the start, the bomb button off again, the overlay says it again.
    EXPECT_EQ(s->getTutorial(), t);
    EXPECT_TRUE(t->isRestart());
    EXPECT_TRUE(s->isTutorialRestarted());
    EXPECT_NE(board(), oldBoard.get());
    EXPECT_EQ(oldBoard->getParent(), nullptr);
    GameUI* hud = s->getGameUI();
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(hud, oldHud.get());
    EXPECT_FALSE(hud->getBombButton()->isEnabled());
    ASSERT_NE(ours(), nullptr);
    EXPECT_TRUE(ours()->mAlive);
    EXPECT_EQ(ours()->getPosInt(), PointInt(1, 1));
    auto* overlay = dynamic_cast<LoadingScreenSingleplay*>(s->getChildScreen());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getTitleLabel()->getString(), str("tutorestart"));
    EXPECT_EQ(text().find_first_not_of(' '), std::string::npos) << "an empty line";
    EXPECT_EQ(startEvents(), 2);

    // The lesson starts over on the new HUD and follows the new record.
    ASSERT_TRUE(stepUntilState(TutorialHandler::STATE_MOVE, 100));
    ASSERT_NE(t->getArrow(), nullptr);
    EXPECT_EQ(t->getArrow()->getParent(), hud);
    driver.step(30);
    ASSERT_TRUE(steer(80.f, 0.f, [&] { return ours()->mX >= 2.f; }));
    EXPECT_TRUE(stepUntilState(TutorialHandler::STATE_DROP_BOMB, 60));
}

TEST_F(TutorialTest, TheMatchCannotEndBeforeSuccessEvenWhenTheEnemyDiesAnotherWay) {
    openTutorial();
    ASSERT_NO_FATAL_FAILURE(reachMove());
    ModelCharacter* bot = enemy();
    ASSERT_TRUE(bot && bot->mCharacter);
    bot->mCharacter->die(-1, true);
    driver.advance(5.0);
    EXPECT_FALSE(bot->mAlive);
    EXPECT_EQ(model()->getGameState(), GAMESTATE_RUNNING);
    EXPECT_FALSE(tutorial()->canFinishGame());
    EXPECT_EQ(lobby(), nullptr);
}

TEST_F(TutorialTest, TheWholeLessonEndsWithTheMatchThenWishesGoodLuckAndTheHandlerLeaves) {
    GameScreen* s = openTutorial();
    ASSERT_NO_FATAL_FAILURE(reachBombEnemy());
    TutorialHandler* t = tutorial();
    EXPECT_EQ(text(), str("bombenemy"));
    EXPECT_FALSE(t->canFinishGame());

    // An invisible holder in the HUD carries a flipped arrow below the
    // enemy, and follows it.
    engine::RefPtr<engine::Sprite> holder = t->getArrow();
    ASSERT_NE(holder, nullptr);
    GameUI* hud = s->getGameUI();
    EXPECT_EQ(holder->getParent(), hud);
    EXPECT_EQ(holder->getOpacity(), 0);
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    engine::RefPtr<engine::Sprite> arrow = dynamic_cast<engine::Sprite*>(holder->getChildren()[0]);
    ASSERT_NE(arrow.get(), nullptr);
    EXPECT_TRUE(arrow->isFlippedY());
    EXPECT_TRUE(arrow->isVisible());
    GameChar* bot = board()->getGameCharByPlayerId(2);
    ASSERT_NE(bot, nullptr);
    // The script runs before the board moves the characters: the holder is
    // at most one frame's walk behind.
    auto expectUnderTheEnemy = [&] {
        const Vec2 at = hud->convertToNodeSpace(bot->getParent()->convertToWorldSpace(bot->getPosition()));
        EXPECT_NEAR(holder->getPositionX(), at.x, 6.f);
        EXPECT_NEAR(holder->getPositionY(), at.y - scaledHeight(holder.get()) / 2.f, 6.f);
    };
    driver.step();
    expectUnderTheEnemy();
    driver.advance(5.5);
    ASSERT_EQ(t->getState(), TutorialHandler::STATE_BOMB_ENEMY);
    expectUnderTheEnemy();
    EXPECT_FALSE(arrow->isVisible()) << "the arrow hides after five seconds";

    // The enemy's death moves on at once: success, and the match may end.
    enemy()->mCharacter->die(-1, true);
    driver.step();
    EXPECT_EQ(t->getState(), TutorialHandler::STATE_WAITING_FOR_FINISH);
    EXPECT_TRUE(t->canFinishGame());
    EXPECT_EQ(text(), str("nice"));
    EXPECT_EQ(holder->getParent(), nullptr);
    EXPECT_EQ(model()->getSinglePlayerLevel(), 1);
    EXPECT_EQ(s->getCampaignGameLevelNo(), 1);

    // The match ends; once it has finished, good luck, and the screen lets
    // the handler go.
    driver.step();
    EXPECT_EQ(model()->getGameState(), GAMESTATE_ENDING);
    EXPECT_EQ(s->getTutorial(), t);
    for (int i = 0; i < 200 && s->getTutorial(); ++i) driver.step();
    EXPECT_EQ(s->getTutorial(), nullptr);
    EXPECT_EQ(model()->getGameState(), GAMESTATE_FINISHED);
    engine::RefPtr<engine::Label> goodLuck = labelOnScreen(str("goodluck"));
    ASSERT_NE(goodLuck.get(), nullptr);
    EXPECT_EQ(labelOnScreen(str("nice")), nullptr);
    EXPECT_FALSE(s->isTutorialRestarted());
    driver.advance(10.5);
    EXPECT_EQ(goodLuck->getParent(), s);
    driver.advance(1.0);
    EXPECT_EQ(goodLuck->getParent(), nullptr);
}

TEST_F(TutorialTest, WhoGetsTheTutorialAndSwitchingItOffKeepsLaterMatchesWithoutIt) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        bool tutorial;
    } cases[] = {
        {"new player", [] {}, true},
        {"an online round played", [] { PlayerData::getInstance()->setProperty(PD::ONLINE_ROUNDS_PLAYED, 1, false); },
         false},
        {"a campaign level completed",
         [] { engine::UserDefault::getInstance()->setIntegerForKey("lastlevelcompleted", 4); }, false},
        {"a broken completed-level count",
         [] { engine::UserDefault::getInstance()->setIntegerForKey("lastlevelcompleted", -7); }, true},
        {"a kill", [] { PlayerData::getInstance()->setProperty(PD::KILLS, 1, false); }, false},
        {"switched off", [] { TutorialHandler::disableTutorial(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wipeProfile();
        TutorialHandler::resetForTests();
        c.setUp();
        EXPECT_EQ(TutorialHandler::shouldWeShowTutorialNext(), c.tutorial);
        GameScreen* s = Factory::createGameScreenTraining();
        EXPECT_EQ(s->getTutorial() != nullptr, c.tutorial);
        s->release();
    }

    // Switched off while a tutorial runs (leaving it from the pause
    // dialog): the next match on a new screen is ordinary training.
    wipeProfile();
    TutorialHandler::resetForTests();
    openTutorial();
    ASSERT_NE(tutorial(), nullptr);
    TutorialHandler::disableTutorial();
    srand48(3);
    VortScene::replaceTopmostVortScreen(Factory::createGameScreenTraining(), true);
    driver.step();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->getTutorial(), nullptr);
    EXPECT_EQ(screen()->getCampaignGameLevelNo(), 1);
    ASSERT_NE(model(), nullptr);
    EXPECT_FALSE(model()->isTutorial());
    EXPECT_NE(lobby(), nullptr) << "training opens its lobby";
}

}  // namespace
}  // namespace matchscreentest
