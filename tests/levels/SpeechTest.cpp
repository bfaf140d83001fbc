// The hero's speech bubbles: the lines of every level in both language
// files, the bubbles one after another over the hero once the match runs,
// skipping by touch, hiding through the HUD, the language-file lines of world
// 6 and the quests, and the bubble's size and place.
#include <numeric>

#include "tests/levels/LevelFixture.h"

namespace leveltest {
namespace {

// The using-declaration makes the hiding method callable from a test, which otherwise goes through
// the HUD's own controls.
class SpeechHud : public LevelHud {
public:
    using LevelHud::LevelHud;
    using GameUISingleplay::hideSpeechBubbleInstantly;
};

class SpeechTest : public LevelTest {
protected:
    const std::vector<std::string> kRoom = {"#########", "#.......#", "#H......#", "#.......#", "#########"};

    // The rules object deletes its speeches once they have ended, so null here means that the
    // queue is over. The tests ask again after each step and do not keep the pointer.
    Speeches* speeches() const { return rules() ? rules()->getSpeechesOrNULL() : nullptr; }
    engine::Node* bubble() const { return speeches() ? speeches()->getBubbleOrNull() : nullptr; }
    static std::string textOf(engine::Node* node) {
        if (!node) return "";
        for (engine::Node* child : node->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) return label->getString();
        return "";
    }
    // Line numbers start at 1, so the first line of level 62 is levelspeech_62_1.
    static std::string key(int level, int n) { return "levelspeech_" + std::to_string(level) + "_" + std::to_string(n); }
    // The level's model and a speech queue made for it (the board and HUD
    // are not needed to queue lines).
    std::unique_ptr<Speeches> queueFor(int gameType, int level, int quest = 0) {
        // The queue made here is separate from the one the rules object holds, and belongs to the
        // caller.
        makeLevel(kRoom, gameType, level, quest);
        return std::make_unique<Speeches>(model.get());
    }
    // The centre of the bubble in window points.
    engine::Vec2 bubbleCentre() const {
        // Needs a visible bubble, as there is no check for null. The middle is worked out in the
        // bubble's own space and then converted, because touches are given in window points.
        engine::Node* b = bubble();
        return b->convertToWorldSpace(engine::Vec2(b->getContentSize().width * 0.5f, b->getContentSize().height * 0.5f));
    }
};

// The built-in table holds seconds, not texts, so a line with no entry in a language file would go
// unnoticed there. The number of seconds listed for a level is the number of keys it needs: level
// 1 has four values, so keys 1 to 4 must exist. Adding a line means changing the totals here and
// both language files.
TEST_F(SpeechTest, EveryListedLineHasATextInBothLanguageFiles) {
    const std::vector<int> levels = Speeches::getLevelsWithBuiltInLines();
    size_t lines = 0;
    for (int level : levels) lines += Speeches::getBuiltInLineSeconds(level).size();
    EXPECT_EQ(levels.size(), 123u);
    EXPECT_EQ(lines, 240u);
    EXPECT_EQ(Speeches::getBuiltInLineSeconds(1), (std::vector<float>{4, 4, 4, 3}));
    EXPECT_EQ(Speeches::getBuiltInLineSeconds(134), (std::vector<float>{2, 1, 1, 5, 5}));
    EXPECT_TRUE(Speeches::getBuiltInLineSeconds(50).empty());

    const char* others[] = {"destroychests", "destroyobjective", "collectkey",     "killthemonsters", "saveperson",
                            "objectivesfailed", "dontgotowater1", "dontgotowater6", "dontgotowater7", "dontgotowater8",
                            "dontgotowater9"};
    for (Language language : {LANGUAGE_ENGLISH, LANGUAGE_CHINESE}) {
        SCOPED_TRACE(language);
        // Loading replaces the table that all lookups use. The loop ends on Chinese, so English
        // has to be loaded again before the texts below are compared.
        Localization::loadLanguageTable(language);
        for (int level : levels)
            for (size_t n = 1; n <= Speeches::getBuiltInLineSeconds(level).size(); ++n) {
                std::string text;
                // Stops the test at the first missing key. The empty check after it catches a key
                // that exists but has no text.
                ASSERT_TRUE(Localization::tryGetStr(key(level, static_cast<int>(n)), text)) << key(level, static_cast<int>(n));
                EXPECT_FALSE(text.empty()) << key(level, static_cast<int>(n));
            }
        for (const char* k : others) {
            std::string text;
            EXPECT_TRUE(Localization::tryGetStr(k, text) && !text.empty()) << k;
        }
    }
    // The English lines the game always had.
    Localization::loadLanguageTable(LANGUAGE_ENGLISH);
    const std::pair<std::string, const char*> given[] = {
        {key(1, 1), "Curse these wretched orcs!"},
        {key(1, 4), "...but how?"},
        {key(3, 1), "Interesting! These gems seem to strengthen my abilities greatly."},
        {key(62, 1), "Yikes, I just noticed that the walls are moving!"},
        {key(114, 2), "The world sure is a strange place!"},
        {key(10001, 3), "Maybe they'll stop coming if we blow up enough of them?"},
    };
    for (const auto& [k, text] : given) EXPECT_EQ(Localization::getStr(k), text) << k;
}

TEST_F(SpeechTest, LevelOneSpeaksItsFourLinesInTurnOnceTheMatchRuns) {
    makeLevel(kRoom, GAMETYPE_CAMPAIGN, 1);
    // The match is not begun yet: the four lines are queued, but no bubble may appear until it is
    // started below.
    start(false);
    run(0.5);
    ASSERT_NE(speeches(), nullptr);
    EXPECT_EQ(bubble(), nullptr) << "nothing before the match runs";
    EXPECT_EQ(speeches()->getAmountOfSpeechesInQueue(), 4);

    model->setMatchToStartImmediately_ForCampaign();
    struct Shown {
        std::string text;
        double at;
    };
    std::vector<Shown> shown;
    engine::Node* last = nullptr;
    // Each step compares the bubble with that of the step before, and a new one is noted with its
    // text and time. The run ends when the queue is deleted. Three bubbles of 4.6 s and one of 3.6
    // s make 17.4 s, well within the 30 s allowed.
    ASSERT_TRUE(runUntil([&] {
        if (bubble() && bubble() != last) shown.push_back({textOf(bubble()), driver.now()});
        last = bubble();
        return speeches() == nullptr;
    }, 30.0));
    const double end = driver.now();
    ASSERT_EQ(shown.size(), 4u);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(shown[static_cast<size_t>(n - 1)].text, Localization::getStr(key(1, n)));
    // Each bubble: 0.3 s to grow, its seconds, 0.3 s to fade.
    EXPECT_NEAR(shown[1].at - shown[0].at, 4.6, 0.1);
    EXPECT_NEAR(shown[2].at - shown[1].at, 4.6, 0.1);
    EXPECT_NEAR(shown[3].at - shown[2].at, 4.6, 0.1);
    EXPECT_NEAR(end - shown[3].at, 3.6, 0.15) << "the queue ends with its last bubble";
}

TEST_F(SpeechTest, ATouchOnTheBubbleSkipsOneLineAndAHeldFingerNoMore) {
    makeLevel(kRoom, GAMETYPE_CAMPAIGN, 1);
    start();
    ASSERT_TRUE(runUntil([&] { return bubble() != nullptr; }));
    // Longer than the 0.3 s of growth, so the bubble has its full size when its centre is taken.
    run(0.5);
    EXPECT_EQ(textOf(bubble()), Localization::getStr(key(1, 1)));
    const engine::Vec2 at = bubbleCentre();
    driver.touchBegan(1, at.x, at.y);
    driver.step(1, FRAME);
    EXPECT_EQ(textOf(bubble()), Localization::getStr(key(1, 2))) << "skipped at once";
    // The second line stays for over 4 s by itself, so a change within this second could come only
    // from the finger still held down.
    run(1.0);
    EXPECT_EQ(textOf(bubble()), Localization::getStr(key(1, 2))) << "the finger kept down skips no more";
    driver.touchEnded(1, at.x, at.y);
    driver.step(1, FRAME);
    // The place is taken anew because the next bubble may differ in size and position from the
    // first.
    const engine::Vec2 again = bubbleCentre();
    driver.touchBegan(2, again.x, again.y);
    driver.step(1, FRAME);
    EXPECT_EQ(textOf(bubble()), Localization::getStr(key(1, 3)));
    driver.touchEnded(2, again.x, again.y);
    driver.step(1, FRAME);
    driver.touchBegan(3, 2.f, 2.f);
    run(0.5);
    driver.touchEnded(3, 2.f, 2.f);
    EXPECT_EQ(textOf(bubble()), Localization::getStr(key(1, 3))) << "a touch far from the bubble skips nothing";
}

// Hiding is stronger than a touch. A touch moves on to the next line, while this ends the whole
// queue: the bubble goes within the call, and the next frame deletes the speeches with three lines
// unspoken.
TEST_F(SpeechTest, HidingTheBubbleThroughTheHudEndsTheSpeeches) {
    makeLevel(kRoom, GAMETYPE_CAMPAIGN, 1);
    // The screen, board and HUD are put together by hand in this test, as the HUD has to be a
    // SpeechHud. The board must know its HUD before the game is set up, and the match is started
    // last.
    rules()->initStartValues();
    // The HUD of this test can hide the bubble as its slider does.
    screen = new StandInMatchScreen();
    VortScene::addTopmostVortScreen(screen, true);
    driver.step(1, 0.f);
    board = engine::make<RecordingBoard>(model.get());
    screen->addContentChild(board, 10);
    auto* speechHud = engine::make<SpeechHud>(board, screen);
    hud = speechHud;
    hud->setContentSize(board->getContentSize());
    board->setGameUI(hud);
    VUU::addExistingNodeToParentIMPL(board, hud, engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f),
                                     engine::Size(1.f, 1.f), 1000, false, true, engine::Vec2(0.5f, 0.5f), false);
    hud->init_ui();
    board->initGame();
    screen->board = board;
    screen->hud = hud;
    model->setMatchToStartImmediately_ForCampaign();
    ASSERT_TRUE(runUntil([&] { return bubble() != nullptr; }));
    speechHud->hideSpeechBubbleInstantly();
    EXPECT_EQ(bubble(), nullptr);
    driver.step(1, FRAME);
    EXPECT_EQ(speeches(), nullptr) << "the lines left are not shown";
}

// These lines have no built-in seconds; their time comes from the length of the text. The queue
// must hold exactly the keys listed, in order, so a further line for one of these levels in the
// language file needs an entry here. The empty cases show that a level without keys gets an empty
// queue and no error.
TEST_F(SpeechTest, WorldSixAndTheQuestsReadTheirLinesWhileTheKeysExist) {
    struct Case {
        int gameType, level, quest;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {GAMETYPE_CAMPAIGN, 230, 0, {"levelspeech_230_1", "levelspeech_230_2"}},
        {GAMETYPE_CAMPAIGN, 231, 0, {}},
        {GAMETYPE_CAMPAIGN, 50, 0, {}},
        {GAMETYPE_QUEST, 1, 1, {"questspeech_1_1", "questspeech_1_2"}},
        {GAMETYPE_QUEST, 1, 2, {"quest2speech_1_1", "quest2speech_1_2"}},
        {GAMETYPE_QUEST, 2, 2, {}},
        {GAMETYPE_CHALLENGE, 20001, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gameType) + "/" + std::to_string(c.level) + "/" + std::to_string(c.quest));
        std::unique_ptr<Speeches> queue = queueFor(c.gameType, c.level, c.quest);
        ASSERT_EQ(queue->getQueue().size(), c.keys.size());
        for (size_t i = 0; i < c.keys.size(); ++i) {
            const std::string& text = Localization::getStr(c.keys[i]);
            EXPECT_EQ(queue->getQueue()[i].first, text);
            EXPECT_EQ(queue->getQueue()[i].second, Speeches::getSecondsForTranslatedText(text));
        }
        EXPECT_EQ(queue->getState(), Speeches::STATE_NOT_STARTED);
    }
    // The edges lie between 32 and 33 bytes (3 s to 4 s) and between 45 and 46 (4 s to 5 s). A
    // Chinese character takes three bytes in UTF-8, so eleven of them make 33 bytes and already
    // get 4 s.
    EXPECT_EQ(Speeches::getSecondsForTranslatedText(std::string(46, 'a')), 5.f);
    EXPECT_EQ(Speeches::getSecondsForTranslatedText(std::string(45, 'a')), 4.f);
    EXPECT_EQ(Speeches::getSecondsForTranslatedText(std::string(33, 'a')), 4.f);
    EXPECT_EQ(Speeches::getSecondsForTranslatedText(std::string(32, 'a')), 3.f);
    EXPECT_EQ(Speeches::getSecondsForTranslatedText("金属地板"), 3.f) << "bytes, not characters: 12";
}

TEST_F(SpeechTest, TheTutorialHasNoLinesAndTheDebugSwitchQueuesAWholeWorld) {
    std::unique_ptr<Speeches> tutorial = queueFor(GAMETYPE_CAMPAIGN, -1);
    EXPECT_EQ(tutorial->getState(), Speeches::STATE_FINISHED);
    // True means that the speeches are over. Level -1 is finished from its creation, so the first
    // update already says so.
    EXPECT_TRUE(tutorial->update_OverrideThis(FRAME));

    // The switch is static and shared by every queue. It is read when the queue is made, so it can
    // go off right after, and it must, or later tests would queue whole worlds too.
    Speeches::sSetDebugSpeechesEnabled(true);
    std::unique_ptr<Speeches> world = queueFor(GAMETYPE_CAMPAIGN, 62);
    Speeches::sSetDebugSpeechesEnabled(false);
    size_t lines = 0;
    // Level 62 belongs to the world of levels 61 to 110, and the queue starts with the first of
    // them and not with level 62 itself.
    for (int level = 61; level <= 110; ++level) lines += Speeches::getBuiltInLineSeconds(level).size();
    ASSERT_EQ(world->getQueue().size(), lines);
    EXPECT_EQ(world->getQueue().front().first, Localization::getStr(key(61, 1)));
    EXPECT_EQ(world->getQueue().back().first, Localization::getStr(key(110, 3)));
}

TEST_F(SpeechTest, ALevelWithoutLinesPassesThroughInTwoFrames) {
    makeLevel(kRoom, GAMETYPE_CAMPAIGN, 50);
    start();
    ASSERT_TRUE(runUntil([&] { return model->getGameState() == GAMESTATE_RUNNING; }));
    ASSERT_NE(speeches(), nullptr);
    // An empty queue still goes through the speaking state, so the object lives one frame longer
    // than the start of the match, without ever showing a bubble.
    EXPECT_EQ(speeches()->getState(), Speeches::STATE_SPEAKING) << "in the frame the match began";
    EXPECT_EQ(bubble(), nullptr);
    driver.step(1, FRAME);
    EXPECT_EQ(speeches(), nullptr) << "finished and deleted in the next";
}

TEST_F(SpeechTest, TheBubbleGrowsWithTheTextAndStaysBelowTheTopOfTheWindow) {
    makeLevel({"#########", "#H......#", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#",
               "#.......#", "#.......#", "#########"},
              GAMETYPE_CAMPAIGN, 50);
    start();
    // The level's own queue, empty for level 50, has to be gone first, so that the bubbles
    // measured below come from the queue made here.
    ASSERT_TRUE(runUntil([&] { return speeches() == nullptr; }));
    Speeches queue(model.get());
    // Nothing else updates this queue, so it is driven by hand until it is finished. After that
    // the bubbles are shown by direct calls.
    ASSERT_TRUE(runUntil([&] {
        queue.update_OverrideThis(FRAME);
        return queue.getState() == Speeches::STATE_FINISHED;
    }));
    engine::Node* full = hud->getFullscreenUINodeOrNULL();
    ASSERT_NE(full, nullptr);
    struct Case {
        size_t bytes;
        float width, height;
    };
    // Sizes are shares of the full-screen node and go by bytes in four steps: up to 8, 9 to 26, 27
    // to 47, and from 48. Each pair of neighbouring values tests both sides of an edge.
    for (const Case c : {Case{8, 0.18f, 0.1f}, Case{9, 0.22f, 0.12f}, Case{26, 0.22f, 0.12f}, Case{27, 0.275f, 0.16f},
                         Case{47, 0.275f, 0.16f}, Case{48, 0.35f, 0.2f}}) {
        SCOPED_TRACE(c.bytes);
        queue.showSpeechImpl(std::string(c.bytes, 'o'), 1.f);
        engine::Node* b = queue.getBubbleOrNull();
        ASSERT_NE(b, nullptr);
        EXPECT_NEAR(b->getContentSize().width / full->getContentSize().width, c.width, 1e-4f);
        EXPECT_NEAR(b->getContentSize().height / full->getContentSize().height, c.height, 1e-4f);
        run(0.4);  // grown
        float top = 0.f;
        // The top edge is measured on the bubble's sprite in window points, after the growth,
        // since a bubble still small would pass too easily. The half point added to 0.9 of the
        // window height allows for rounding.
        for (engine::Node* child : b->getChildren())
            if (dynamic_cast<engine::Sprite*>(child)) top = child->getParent()->convertToWorldSpace(
                                                          engine::Vec2(0.f, child->getBoundingBox().getMaxY())).y;
        EXPECT_GT(top, 0.f);
        EXPECT_LE(top, 0.9f * H + 0.5f) << "the hero stands in the top row";
    }
}

}  // namespace
}  // namespace leveltest
