// The merchant on small boards: hostility when its chest is blown up, its
// lines and the index merchants share, the lines of the robot world, the
// robot world's fights and chases, what bombs and beams do to it, waiting
// for the hero and on pressure plates, the escort to the door, and the
// robot quest's scripted walks.
#include <algorithm>

#include "framework/Localization.h"
#include "tests/monsters/MonsterFixture.h"
#include "wardrobe/PlayerData.h"

namespace monstertest {
namespace {

using engine::Vec2;

const std::vector<std::string> ROOM = {"#########", "#.......#", "#.......#", "#.......#", "#########"};

class MerchantTest : public MonsterTest {
protected:
    // A failed spawn and a monster whose behaviour is not a MerchantAI both come back as null,
    // since dynamic_cast on a pointer gives null instead of throwing. The tests mostly use the
    // result unchecked, so a merchant must go on a free cell of the board just made.
    MerchantAI* merchant(int x, int y, int tag = -1) {
        MonsterChar* m = spawn(MONSTERTYPE_MERCHANT, x, y, tag);
        return m ? dynamic_cast<MerchantAI*>(m->getMonsterAI_HAX()) : nullptr;
    }
    // The lines the monster says over the seconds, each once in a row.
    std::vector<std::string> linesOver(const MonsterChar* m, float seconds) {
        // The speech is read after each frame, and a line is noted when it differs from what was
        // said one frame earlier. Silence resets the comparison, so the same line said again after
        // a pause counts a second time: A, A, silence, A gives two entries.
        std::vector<std::string> lines;
        std::string last;
        for (float t = 0.f; t < seconds; t += FRAME) {
            frame();
            const std::string now = speech(m);
            if (!now.empty() && now != last) lines.push_back(now);
            last = now;
        }
        return lines;
    }
    static std::string text(const char* key) { return Localization::getStr(key); }
};

TEST_F(MerchantTest, BlowingUpItsChestTurnsOnlyItsMerchantsHostileInTheCampaign) {
    const struct {
        const char* what;
        int gameType, level, quest;
        bool turns;
    } cases[] = {
        {"campaign world 4", GAMETYPE_CAMPAIGN, 170, 0, true},
        {"robot world", GAMETYPE_CAMPAIGN, 260, 0, false},
        {"robot quest", GAMETYPE_QUEST, 5, 1, false},
    };
    for (const auto& c : cases) {
        // The chest C is at (6, 1). Tag 7 links it to the merchant at (2, 1), while the merchant
        // with tag 8 shows that hostility does not spread to a neighbour with another tag.
        makeLevel({"#########", "#.....C.#", "#.......#", "#########"}, c.gameType, c.level, c.quest);
        cell(6, 1)->setLinkedTag(7);
        MerchantAI* own = merchant(2, 1, 7);
        MerchantAI* other = merchant(2, 2, 8);
        ASSERT_TRUE(own && other) << c.what;
        // The long wait timer keeps the merchant at (2, 1), three cells from the bomb at (5, 1),
        // so that a change of mood comes from the chest and not from a blast on the merchant
        // itself.
        own->setWaitTimer(1000.f);
        // The bomb lies right beside the chest. Its last argument, 0.01, is less than the length
        // of a frame, so two frames are enough to see the chest gone and the merchant's answer to
        // it.
        AIHelper::dropBombIfPossible(model.get(), cell(5, 1), 0, 1, 0.01f);
        frame();
        frame();
        EXPECT_NE(cell(6, 1)->getTileState(), TILESTATE_MERCHANT_CHEST) << c.what;
        EXPECT_EQ(own->isCurrentlyHostileTowardsPlayer(), c.turns) << c.what;
        EXPECT_EQ(own->getMonster()->isFriendlyMerchantWithItems(), !c.turns) << c.what;
        EXPECT_FALSE(other->isCurrentlyHostileTowardsPlayer()) << c.what;
        if (c.turns) {
            EXPECT_EQ(speech(own->getMonster()), text("merchantHostileSpeech1")) << c.what;
        } else {
            // Where the merchant is spared from turning it still complains with its hostile line,
            // so speech alone does not tell whether it is hostile. The unlinked merchant must not
            // say anything here.
            EXPECT_EQ(speech(own->getMonster()), text("questmerchanthostile")) << c.what;
            EXPECT_EQ(speech(other->getMonster()), "") << c.what;
        }
    }
}

TEST_F(MerchantTest, MerchantsShareOneIndexIntoTheirOfferLines) {
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 170, 0);
    MerchantAI* one = merchant(2, 1);
    // With pauses of 5 to 10 s, 40 s of listening gives at least 40 / 10 = 4 lines and at most 40
    // / 5 = 8, which are the two bounds checked below.
    const std::vector<std::string> alone = linesOver(one->getMonster(), 40.f);
    ASSERT_GE(alone.size(), 4u);
    EXPECT_EQ(alone[0], text("merchantOfferSpeech1"));
    EXPECT_EQ(alone[1], text("merchantOfferSpeech2"));
    EXPECT_EQ(alone[2], text("merchantOfferSpeech3"));
    // The fourth line is the first one again: the index wraps round after three.
    EXPECT_EQ(alone[3], text("merchantOfferSpeech1"));
    // 5 to 10 s between two lines.
    EXPECT_LE(alone.size(), 8u);

    // Two merchants: what one says the other skips.
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 170, 0);
    // Both merchants take their lines from one running index. The order heard is therefore 1, 2,
    // 3, 1 whichever of them speaks, and it must begin at 1 again on this new board, wherever the
    // first half of the test left the index.
    MerchantAI* a = merchant(2, 1);
    MerchantAI* b = merchant(6, 3);
    std::vector<std::string> heard;
    std::string lastA, lastB;
    for (int i = 0; i < 30 * 40; ++i) {
        frame();
        const std::string sa = speech(a->getMonster()), sb = speech(b->getMonster());
        // Each merchant needs its own last line. With one shared variable, two merchants speaking
        // at once would seem to change their line on every frame and flood the list.
        if (!sa.empty() && sa != lastA) heard.push_back(sa);
        if (!sb.empty() && sb != lastB) heard.push_back(sb);
        lastA = sa;
        lastB = sb;
    }
    ASSERT_GE(heard.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(heard[i], text(i % 3 == 0 ? "merchantOfferSpeech1" : i % 3 == 1 ? "merchantOfferSpeech2" : "merchantOfferSpeech3"))
            << i;
    // Level 192 has lines of its own.
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 192, 0);
    EXPECT_EQ(merchant(2, 1)->getOfferLines().front(), text("merchantOfferSpeech192"));
}

TEST_F(MerchantTest, RobotWorldMerchantsReadTheirLevelsNumberedLines) {
    const struct {
        int level;
        std::vector<std::string> lines;
    } cases[] = {
        {221, {text("worldmerchant_221_1"), text("worldmerchant_221_2")}},
        {260, {text("questmerchant18_1")}},  // no lines of its own
        {270, {}},
    };
    // Level 221 has numbered lines of its own, 260 falls back on a quest line, and 270 gives an
    // empty list. The hostile line is the same in each case, so an empty offer list does not leave
    // a merchant without an answer to a blown-up chest.
    for (const auto& c : cases) {
        makeLevel(ROOM, GAMETYPE_CAMPAIGN, c.level, 0);
        MerchantAI* m = merchant(2, 1);
        EXPECT_EQ(m->getOfferLines(), c.lines) << c.level;
        EXPECT_EQ(m->getHostileLines(), std::vector<std::string>{text("questmerchanthostile")});
    }
    // A merchant without lines stays silent.
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 270, 0);
    MerchantAI* silent = merchant(2, 1);
    // The timer keeps the merchant in place. Ten seconds is the longest pause between two offers,
    // so a merchant that had a line would be expected to speak in that time.
    silent->setWaitTimer(1000.f);
    EXPECT_TRUE(linesOver(silent->getMonster(), 10.f).empty());
    // Quest lines: "questmerchant<level>_<n>" in the robot quest.
    makeLevel(ROOM, GAMETYPE_QUEST, 1, 1);
    // The extra parentheses around the expected vector are needed: the preprocessor does not treat
    // braces as grouping, so the commas in the list would otherwise split the macro's arguments.
    EXPECT_EQ(merchant(2, 1)->getOfferLines(),
              (std::vector<std::string>{text("questmerchant1_1"), text("questmerchant1_2"), text("questmerchant1_3")}));
    makeLevel(ROOM, GAMETYPE_QUEST, 7, 2);
    // The expected text is the literal "..." and not a localized string, so it must not go through
    // text().
    EXPECT_EQ(merchant(2, 1)->getOfferLines(), std::vector<std::string>{"..."});
}

TEST_F(MerchantTest, ARobotWorldMerchantKillsSmallMonstersOnItsCellAndIsPushedBackByBigOnes) {
    const struct {
        int kind;
        bool dies;
        float stun;
    } cases[] = {{MONSTERTYPE_ZOMBIE, true, 5.f}, {MONSTERTYPE_CYBORG, false, 2.f}, {MONSTERTYPE_ROBOTTV, false, 2.f}};
    for (const auto& c : cases) {
        // Both monsters are put on the same cell, so the very first frame has to settle the
        // meeting. A new level for each kind keeps an earlier stun or body from reaching the next
        // case.
        makeLevel(ROOM, GAMETYPE_CAMPAIGN, 260, 0);
        MerchantAI* m = merchant(3, 2);
        MonsterChar* other = spawn(c.kind, 3, 2);
        // Sounds from the spawning are thrown away here, so that the thud checked below can only
        // come from the one frame that follows.
        takeSounds();
        frame();
        EXPECT_EQ(other->isAlive(), !c.dies) << c.kind;
        EXPECT_TRUE(m->getMonster()->isStunned()) << c.kind;
        // The killer is stunned too, for 5 s after a kill and 2 s when it is pushed back. The
        // tolerance of 0.05 s is a little more than one frame, so it does not matter at which
        // point of the frame the stun was set.
        EXPECT_NEAR(m->getMonster()->getStunEnd(), model->getTimeElapsed() + c.stun, 0.05f) << c.kind;
        EXPECT_EQ(played(takeSounds(), "cyborg_thud"), c.dies) << c.kind;
    }
}

TEST_F(MerchantTest, ARobotWorldMerchantChasesAMonsterNearbyAndKillsIt) {
    makeLevel({"##########", "#........#", "##########"}, GAMETYPE_CAMPAIGN, 260, 0);
    MerchantAI* m = merchant(2, 1);
    MonsterChar* orc = spawn(MONSTERTYPE_ORC, 5, 1);
    // The orc is held at column 5, three cells from the merchant, so it is the merchant that has
    // to close the distance.
    orc->getMonsterAI_HAX()->setWaitTimer(1000.f);
    bool chased = false;
    // The loop ends on the frame in which the orc dies. A dead monster leaves the level once its
    // fade is over, so the pointer should not be read for long after that.
    for (int i = 0; i < 30 * 10 && orc->isAlive(); ++i) {
        frame();
        // The target is remembered as soon as it is seen, because the merchant need not keep a
        // target after the kill.
        chased = chased || m->getTargetMonster() == orc;
    }
    EXPECT_TRUE(chased);
    EXPECT_FALSE(orc->isAlive());
}

TEST_F(MerchantTest, BombsAndBeamsStunTheMerchantInsteadOfHurtingItInTheRobotWorldAndScriptedQuestLevels) {
    const struct {
        const char* what;
        int gameType, level, quest, bombType;
        bool hit;
        float stun;  // 0: not stunned
    } cases[] = {
        {"campaign", GAMETYPE_CAMPAIGN, 170, 0, 0, true, 0.f},
        {"robot world", GAMETYPE_CAMPAIGN, 260, 0, 0, false, 2.5f},
        {"robot world, robot bomb", GAMETYPE_CAMPAIGN, 260, 0, 28, false, 0.f},
        {"robot quest 20", GAMETYPE_QUEST, 20, 1, 0, false, 5.5f},
    };
    // The campaign merchant is hit and not stunned. In the robot world a plain bomb stuns it for
    // 2.5 s, while bomb type 28 does nothing at all, and level 20 of the robot quest makes the
    // stun 5.5 s.
    for (const auto& c : cases) {
        makeLevel(ROOM, c.gameType, c.level, c.quest);
        MerchantAI* m = merchant(3, 2);
        burn(3, 2, c.bombType);
        // This check has a side effect: it answers whether the bomb may hurt the merchant and also
        // sets the stun. It therefore has to run before isStunned() is read, and a caller must not
        // use it as a plain question.
        EXPECT_EQ(m->checkIfMonsterCanBeHitWithBomb(cell(3, 2)), c.hit) << c.what;
        EXPECT_EQ(m->getMonster()->isStunned(), c.stun > 0.f) << c.what;
        if (c.stun > 0.f) {
            // No frame runs between the check and this line, so the clock has not moved and the
            // tolerance can be smaller than a frame.
            EXPECT_NEAR(m->getMonster()->getStunEnd(), model->getTimeElapsed() + c.stun, 0.01f) << c.what;
        }
    }
    const struct {
        int gameType, level, quest;
        bool hit, stunned;
    } beams[] = {{GAMETYPE_CAMPAIGN, 170, 0, true, false}, {GAMETYPE_CAMPAIGN, 260, 0, false, true},
                 {GAMETYPE_QUEST, 29, 1, false, false}};
    // The beam check stuns as a side effect in the same way. Level 29 of the robot quest is the
    // case in between, where the merchant is neither hurt nor stunned.
    for (const auto& c : beams) {
        makeLevel(ROOM, c.gameType, c.level, c.quest);
        MerchantAI* m = merchant(3, 2);
        EXPECT_EQ(m->checkIfMonsterCanBeHitWithBeam(cell(3, 2)), c.hit) << c.level;
        EXPECT_EQ(m->getMonster()->isStunned(), c.stunned) << c.level;
    }
}

TEST_F(MerchantTest, TheMerchantWaitsForAShopperAndHoldsAPressurePlateForTheHero) {
    makeLevel({"#######", "#.P.^.#", "#######"}, GAMETYPE_CAMPAIGN, 170, 0);
    // The common tag 5 ties the plate at (2, 1) to the trap at (4, 1). This link is how the
    // merchant on the plate can tell that the hero is on the trap it holds open.
    cell(2, 1)->setLinkedTag(5);
    cell(4, 1)->setLinkedTag(5);
    MerchantAI* m = merchant(2, 1);
    m->setWaitTimer(1000.f);
    // The frame lets the merchant's weight press the plate. The wait tested below depends on that
    // state, so it is asserted before the counting begins.
    frame();
    ASSERT_EQ(cell(2, 1)->getTileState(), TILESTATE_PLATE_PRESSED);
    // The method adds up the time it is given, so calling it in a loop passes the time without
    // running the game. The limit of 300 calls stops the loop if the wait never ends.
    int held = 0;
    while (m->shouldWeWaitForPlayer(FRAME) && held < 300) ++held;
    // Two seconds are about 60 calls at 30 frames a second, give or take two frames for rounding.
    EXPECT_NEAR(held * FRAME, 2.f, 2 * FRAME);
    // The hero crosses the trap the plate holds open: it keeps waiting.
    hero.touched = cell(4, 1);
    EXPECT_TRUE(m->shouldWeWaitForPlayer(FRAME));
    // Cell (5, 1) is past the trap. The wait ends on the first call, which shows that the hero's
    // crossing did not start the two seconds afresh.
    hero.touched = cell(5, 1);
    EXPECT_FALSE(m->shouldWeWaitForPlayer(FRAME));
    // The hero on its cell to shop.
    makeLevel(ROOM, GAMETYPE_CAMPAIGN, 170, 0);
    MerchantAI* shop = merchant(3, 2);
    frame();
    hero.touched = cell(3, 2);
    EXPECT_TRUE(shop->shouldWeWaitForPlayer(FRAME));
    hero.touched = cell(4, 2);
    EXPECT_FALSE(shop->shouldWeWaitForPlayer(FRAME));
}

TEST_F(MerchantTest, AnEscortWaitsForTheDoorToOpenThenWalksOutThroughIt) {
    rules.objectiveRemaining = true;
    makeLevel({"##########", "#........#", "##########"}, GAMETYPE_CAMPAIGN, 175, 0);
    // The board text has a plain floor here, and the door is set by hand before the merchant is
    // made. The second half of the test leaves this out to get a level without a door.
    cell(8, 1)->setState(TILESTATE_DOOR_CLOSED);
    MerchantAI* m = merchant(1, 1);
    EXPECT_TRUE(m->isEscort());
    // Four seconds with the door closed must pass without a step, although the merchant already
    // knows which cell the door is on.
    frames(30 * 4);
    EXPECT_FALSE(m->isWalking());
    EXPECT_TRUE(rules.escaped.empty());
    EXPECT_EQ(m->getDoorTile(), cell(8, 1));
    cell(8, 1)->setState(TILESTATE_DOOR_OPEN);
    // The merchant has seven cells to walk, from column 1 to column 8. The loop stops at the
    // escape, when the merchant is still fading on the door cell and its position can be read.
    for (int i = 0; i < 30 * 15 && rules.escaped.empty(); ++i) frame();
    ASSERT_EQ(rules.escaped.size(), 1u);
    EXPECT_EQ(rules.escaped.front(), m->getMonster());
    EXPECT_EQ(m->getMonster()->getTilePosInt(), PointInt(8, 1));

    // Without a door the merchant says so once and stays.
    makeLevel({"##########", "#........#", "##########"}, GAMETYPE_CAMPAIGN, 175, 0);
    // The capture starts before the merchant is made, so that a message from its creation would be
    // counted too. A count of 1 after 150 frames shows that the missing door is not reported again
    // on each frame.
    engine::LogCapture log;
    MerchantAI* lost = merchant(1, 1);
    frames(30 * 5);
    EXPECT_EQ(log.count("DOORTILE NULL"), 1);
    EXPECT_EQ(lost->getMonster()->getTilePosInt(), PointInt(1, 1));
    rules.objectiveRemaining = false;
}

TEST_F(MerchantTest, OnTheRobotQuestsFirstLevelTheMerchantThanksTheHeroAndLeavesAtItsPoint) {
    makeLevel({"############################", "#..........................#", "#..........................#",
               "#..........................#", "#..........................#", "#..........................#",
               "############################"},
              GAMETYPE_QUEST, 1, 1);
    MerchantAI* m = merchant(20, 5);
    // No key is left to collect.
    rules.objectiveRemaining = false;
    // The thanks are recognised by the player's name inside the spoken line, so the test does not
    // depend on the wording around it.
    const std::string name = PlayerData::getInstance()->getPlayerName();
    bool thanked = false;
    for (int i = 0; i < 30 * 30 && rules.escaped.empty(); ++i) {
        frame();
        // The line disappears again before the walk is over, so hearing it once has to be
        // remembered.
        if (speech(m->getMonster()).find(name) != std::string::npos) thanked = true;
    }
    EXPECT_TRUE(thanked);
    ASSERT_EQ(rules.escaped.size(), 1u);
    EXPECT_EQ(m->getMonster()->getTilePosInt(), MerchantAI::ROBOT_QUEST_POINT_LEVEL1);
}

// The scripted walks of robot-quest levels 20, 25 and 30: the merchant walks
// to its point and stands there with its new line, blasts the power source
// beside it once it has waited there, and sets off only once the spikes at
// (8, 9) are down.
TEST_F(MerchantTest, RobotQuestMerchantsWalkTheirScriptsToTheirPoints) {
    // Eleven rows of 1 + 40 + 1 = 42 characters, with the first and last then replaced by 42 wall
    // characters. The free cells are columns 1 to 40 and rows 1 to 9, which leaves room for the
    // fixed points of the three levels.
    std::vector<std::string> rows(11, "#" + std::string(40, '.') + "#");
    rows.front() = rows.back() = std::string(42, '#');

    makeLevel(rows, GAMETYPE_QUEST, 20, 1);
    MerchantAI* twenty = merchant(30, 7);
    // No frame has run yet, so the walk must be set up when the merchant is created. Without this
    // check the loop below could end at once and look like an arrival.
    ASSERT_TRUE(twenty->isWalking());
    for (int i = 0; i < 30 * 20 && twenty->isWalking(); ++i) frame();
    EXPECT_FALSE(twenty->isWalking());
    EXPECT_EQ(twenty->getMonster()->getTilePosInt(), MerchantAI::ROBOT_QUEST_POINT_LEVEL20);
    EXPECT_EQ(speech(twenty->getMonster()), text("questmerchant20_ready"));

    makeLevel(rows, GAMETYPE_QUEST, 25, 1);
    cell(6, 3)->setState(TILESTATE_POWER_SOURCE);
    MerchantAI* twentyFive = merchant(2, 3);
    for (int i = 0; i < 30 * 20 && cell(6, 3)->getTileState() == TILESTATE_POWER_SOURCE; ++i) {
        frame();
        // On each frame that finds the merchant anywhere but at (5, 3), the power source one cell
        // to the right must still be whole. This rules out a blast set off during the walk.
        if (twentyFive->getMonster()->getTilePosInt() != PointInt(5, 3)) {
            EXPECT_EQ(cell(6, 3)->getTileState(), TILESTATE_POWER_SOURCE);
        }
    }
    EXPECT_NE(cell(6, 3)->getTileState(), TILESTATE_POWER_SOURCE);
    EXPECT_EQ(twentyFive->getMonster()->getTilePosInt(), PointInt(5, 3));
    EXPECT_TRUE(rules.escaped.empty());

    makeLevel(rows, GAMETYPE_QUEST, 30, 1);
    // The spikes go up before the merchant is made, so it never sees a free way. It then has to
    // stand at its starting cell for the full eight seconds.
    cell(8, 9)->setState(TILESTATE_SPIKES_UP);
    MerchantAI* thirty = merchant(20, 8);
    frames(30 * 8);
    EXPECT_FALSE(thirty->isWalking());
    EXPECT_EQ(thirty->getMonster()->getTilePosInt(), PointInt(20, 8));
    cell(8, 9)->setState(TILESTATE_SPIKES_DOWN);
    for (int i = 0; i < 30 * 20 && thirty->getMonster()->getTilePosInt() != MerchantAI::ROBOT_QUEST_POINT_LEVEL30; ++i)
        frame();
    EXPECT_EQ(thirty->getMonster()->getTilePosInt(), MerchantAI::ROBOT_QUEST_POINT_LEVEL30);
    // The merchant was made with the default tag of -1, so a tag of 2 shows that the script gives
    // it a new link on the way to its point.
    EXPECT_EQ(thirty->getMonster()->getLinkTag(), 2);
    // Ten more frames make sure that the merchant has really stopped at the point and is not just
    // passing over it.
    frames(10);
    EXPECT_FALSE(thirty->isWalking());
}

}  // namespace
}  // namespace monstertest
