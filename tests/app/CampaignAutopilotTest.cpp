// The campaign autopilot's choices on small hand-made levels with the real
// rules, monsters, board and HUD: where an unshielded hero goes (or stays)
// and when it drops a bomb, next to bombs about to go off and monsters
// coming in. The thumb is recorded and handed on to the HUD, so the hero
// walks as the autopilot steers it.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CampaignAutopilot.h"
#include "match/ModelBomb.h"
#include "tests/levels/LevelFixture.h"

namespace leveltest {
namespace {

class RecordingPilot : public CampaignAutopilot {
public:
    using CampaignAutopilot::CampaignAutopilot;
    std::vector<int> steered;  // one entry a frame
    int bombs = 0;

protected:
    void steer(int direction) override {
        steered.push_back(direction);
        CampaignAutopilot::steer(direction);
    }
    bool tapBombButton(GameChar* character) override {
        ++bombs;
        return CampaignAutopilot::tapBombButton(character);
    }
};

// A level on the rows: the hero on 'H', an orc on each 'M', a robot mini on
// each 'S' and an executioner on each 'E' (standing still: the tests set
// where they head), the open door on 'O' as the one objective left.
class CampaignAutopilotTest : public LevelTest {
protected:
    void makeBoard(const std::vector<std::string>& rows, float health, int gameType = GAMETYPE_CAMPAIGN,
                   int level = 50) {
        makeLevel(rows, gameType, level);
        for (int y = 0; y < static_cast<int>(rows.size()); ++y)
            for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(y)].size()); ++x) {
                const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
                if (c == 'M') rules()->createMonsterToStartOfGame(PointInt(x, y), MONSTERTYPE_ORC, -1);
                if (c == 'S') rules()->createMonsterToStartOfGame(PointInt(x, y), MONSTERTYPE_ROBOTMINI, -1);
                if (c == 'E') rules()->createMonsterToStartOfGame(PointInt(x, y), MONSTERTYPE_EXECUTIONER, -1);
            }
        rules()->addGameObjective(GOTO_DOOR, 1, 0);
        start();
        for (MonsterChar* m : rules()->getMonsters()) m->setSpeedAndOriginalSpeed(0.f);
        ASSERT_TRUE(runUntil([&] { return model->getGameState() == GAMESTATE_RUNNING; }));
        // The HUD takes the bomb button from a quarter second on.
        run(0.3);
        hero()->setHealth(health, true, false);
        pilot = std::make_unique<RecordingPilot>(model.get(), hud);
    }
    void head(int direction) {
        for (MonsterChar* m : rules()->getMonsters()) m->setJoystickDirection(direction);
    }
    // Frames of the autopilot; the hero's cells on the way.
    std::vector<PointInt> play(double seconds, const std::function<void()>& eachFrame = {}) {
        std::vector<PointInt> cells;
        for (double t = 0.0; t < seconds && endState() == ENDSTATE_PLAYING; t += FRAME) {
            if (eachFrame) eachFrame();
            pilot->update();
            driver.step(1, FRAME);
            cells.push_back(heroRecord()->getPosInt());
        }
        return cells;
    }
    int firstSteer() const {
        for (int d : pilot->steered)
            if (d != JOYSTICK_NONE) return d;
        return JOYSTICK_NONE;
    }

    std::unique_ptr<RecordingPilot> pilot;
};

// The first choices next to monsters that stand still, heading where the
// case says: the way the hero takes (none: it waits) and whether it drops a
// bomb.
TEST_F(CampaignAutopilotTest, NextToMonstersItStepsAwayWaitsOrBombsWithNowhereToRun) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        float health;
        int heading;  // of the monsters
        int steer;    // the first way taken
        bool bombs;
    };
    const Case cases[] = {
        // Its neighbour's touch costs more than any other cell: away, and no
        // bomb that would leave it no cell out of the blast.
        {"monster beside it in a dead end", {"#######", "#.MH..#", "#######"}, 3.f, JOYSTICK_NONE, JOYSTICK_RIGHT,
         false},
        // Cornered: the cell towards the monster is its neighbour, so the
        // monster gets a bomb; the hero's blast costs one point.
        {"cornered with health to spare", {"######", "#.M.H#", "######"}, 3.f, JOYSTICK_NONE, JOYSTICK_NONE, true},
        {"cornered on its last point", {"######", "#.M.H#", "######"}, 1.f, JOYSTICK_NONE, JOYSTICK_NONE, false},
        // A robot mini's stunning burst reaches along its row: out of it.
        {"in a robot mini's row", {"#######", "#H...S#", "#.#####", "#.....#", "#######"}, 3.f, JOYSTICK_NONE,
         JOYSTICK_DOWN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeBoard(c.rows, c.health);
        play(0.2, [&] { head(c.heading); });
        EXPECT_EQ(firstSteer(), c.steer);
        EXPECT_EQ(pilot->bombs > 0, c.bombs);
        for (MonsterChar* m : rules()->getMonsters())
            EXPECT_NE(heroRecord()->getPosInt(), m->getTilePosInt()) << "never onto a monster";
    }
}

// A bomb about to go off lies between the hero and the open door: the hero
// keeps out of its reach until it has burst, then walks out.
TEST_F(CampaignAutopilotTest, ABombBetweenTheHeroAndTheDoorIsWaitedOut) {
    makeBoard({"#########", "#H.....O#", "#########"}, 3.f);
    ModelTile* under = cell(4, 1);
    ASSERT_TRUE(model->addBombToTile(heroRecord(), 4, 1, 0, 1, model->getTimeElapsed() + 1.5f, false));
    bool burst = false;
    const std::vector<PointInt> cells = play(12.0, [&] {
        if (under->mBomb) EXPECT_LE(heroRecord()->getPosInt().x, 1) << "out of the bomb's reach while it lies";
        burst = burst || under->mFireTimeLeft > 0.f;
    });
    EXPECT_TRUE(burst);
    EXPECT_EQ(endState(), ENDSTATE_WON);
    EXPECT_FLOAT_EQ(hero()->getHealth(), 3.f) << "never burnt";
}

// In the line of its own bomb, with a monster at one end of the corridor:
// it runs to the other end, out of the blast and away from the monster.
TEST_F(CampaignAutopilotTest, ARunFromABlastLeadsAwayFromTheMonster) {
    makeBoard({"##########", "#M...H...#", "##########"}, 3.f);
    ModelTile* under = cell(5, 1);
    ASSERT_TRUE(model->addBombToTile(heroRecord(), 5, 1, 0, 1, model->getTimeElapsed() + 2.f, false));
    PointInt atBurst(-1, -1);
    play(3.0, [&] {
        if (atBurst.x < 0 && under->mFireTimeLeft > 0.f) atBurst = heroRecord()->getPosInt();
    });
    EXPECT_EQ(atBurst, PointInt(8, 1));
    EXPECT_FLOAT_EQ(hero()->getHealth(), 3.f);
}

// A power-up lies in a blind alley: fetched while no monster is near, left
// while one four steps off would shut the alley behind the hero. Near is
// counted in the monster's steps: one walled in beside the alley shuts
// nothing.
TEST_F(CampaignAutopilotTest, APowerUpInABlindAlleyIsLeftWhileAMonsterCanWalkNear) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        bool fetched;
    } cases[] = {
        {"no monster", {"#########", "#..H....#", "####p####", "####.####", "#########"}, true},
        {"a monster four steps off", {"#########", "#..H...M#", "####p####", "####.####", "#########"}, false},
        {"a monster walled in beside the alley", {"#########", "#..H....#", "####p####", "####.#M##", "#########"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeBoard(c.rows, 3.f);
        bool entered = false;
        play(3.0, [&] { entered = entered || heroRecord()->getPosInt().y > 1; });
        EXPECT_EQ(entered, c.fetched);
        EXPECT_EQ(cell(4, 2)->getTileItem() == ITEM_BOMBPOWER, !c.fetched);
    }
}

// A power-up three steps from a monster standing still: fetched while the
// monster's touch leaves the hero some health, left when it would take the
// last of it.
TEST_F(CampaignAutopilotTest, AMonsterWhoseTouchWouldKillIsGivenAWiderBerth) {
    for (const float health : {3.f, 1.f}) {
        SCOPED_TRACE(health);
        makeBoard({"#########", "#H..p...#", "######M##", "#########"}, health);
        ASSERT_LT(static_cast<float>(rules()->getMonsters().front()->getDamage()), 3.f);
        play(3.0);
        EXPECT_EQ(cell(4, 1)->getTileItem() == ITEM_BOMBPOWER, health == 1.f);
        EXPECT_FLOAT_EQ(hero()->getHealth(), health);
    }
}

// Spikes lie between the hero and the open door, linked to the lever below
// the hero. Lowered spikes are crossed unless an executioner minds their
// lever (it would raise them under the hero), and the lever is left alone
// while its flip would raise them; raised spikes are lowered by walking over
// the lever, then crossed.
TEST_F(CampaignAutopilotTest, SpikesAreCrossedWhenNoSwitchCanRaiseThemUnderTheHero) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        bool won;
        bool leverFlipped;
    } cases[] = {
        {"lowered, nobody at the lever", {"#########", "#H..^..O#", "#L#######", "#.#######", "#########"}, true,
         false},
        {"lowered, an executioner at the lever", {"#########", "#H..^..O#", "#L#######", "#E#######", "#########"},
         false, false},
        {"raised, nobody at the lever", {"#########", "#H..v..O#", "#L#######", "#.#######", "#########"}, true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeBoard(c.rows, 3.f);
        cell(1, 2)->addLinkedModelTile(cell(4, 1));
        int farthest = 0;
        play(12.0, [&] { farthest = std::max(farthest, heroRecord()->getPosInt().x); });
        EXPECT_EQ(endState() == ENDSTATE_WON, c.won);
        EXPECT_EQ(cell(1, 2)->getTileState() != TILESTATE_LEVER_ON, c.leverFlipped);
        if (!c.won) EXPECT_LT(farthest, 4) << "never onto the watched spikes";
        EXPECT_FLOAT_EQ(hero()->getHealth(), 3.f);
    }
}

// The way to the door crosses the cells a monster walks into next: the hero
// keeps off them while the monster heads there, and walks out when it
// heads away.
TEST_F(CampaignAutopilotTest, TheCellsAMonsterHeadsForAreKeptOffUntilItTurnsAway) {
    for (int heading : {JOYSTICK_UP, JOYSTICK_DOWN}) {
        SCOPED_TRACE(heading);
        makeBoard({"#########", "#H....O.#", "###.#####", "###M#####", "###.#####", "#########"}, 3.f);
        int farthest = 0;
        play(4.0, [&] {
            head(heading);
            farthest = std::max(farthest, heroRecord()->getPosInt().x);
        });
        if (heading == JOYSTICK_UP) {
            EXPECT_LT(farthest, 3) << "never over the monster's way";
            EXPECT_EQ(endState(), ENDSTATE_PLAYING);
        } else {
            EXPECT_EQ(endState(), ENDSTATE_WON);
        }
    }
}

// On a challenge stage whose time to leave has come, bricks wall the open
// door in: the hero digs through them to the door, not through the bricks
// nearer to it.
TEST_F(CampaignAutopilotTest, LeavingAChallengeStageItDigsToTheDoor) {
    makeBoard({"###########", "#bbbH...bO#", "#####.#####", "#####.#####", "###########"}, 3.f, GAMETYPE_CHALLENGE,
              20001);
    ASSERT_TRUE(model->isChallenge());
    model->setTimeElapsedForTests(CampaignAutopilot::CHALLENGE_STAY_SECONDS);
    play(10.0);
    EXPECT_EQ(endState(), ENDSTATE_WON);
    EXPECT_EQ(cell(3, 1)->getTileState(), TILESTATE_BRICK) << "the bricks away from the door are left";
}

}  // namespace
}  // namespace leveltest
