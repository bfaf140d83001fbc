// Devices and monster kinds on the boards the level generator builds for
// real levels, run with the real rules on the match screen from a seeded
// generator and the frame driver's clock: portals spawn, slime grows, beams
// switch and hurt, fences hold, and every kind moves and hurts the hero it
// touches.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "monsters/Executioner.h"
#include "monsters/FenceModel.h"
#include "monsters/MonsterPortal.h"
#include "tests/matchscreen/RealLevelFixture.h"

namespace matchscreentest {
namespace {

int distance(PointInt a, PointInt b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

class RealLevelDevicesTest : public RealLevelTest {
protected:
    // The level started, the hero out of harm's way while the test watches.
    void startShielded(const std::function<GameScreen*()>& make, long seed = 5) {
        open(make, seed);
        ASSERT_TRUE(startLevel());
        hero()->setImmortalHax(10000.f);
    }
    void unshield() {
        hero()->setImmortalHax(0.f);
        driver.step();
        ASSERT_FALSE(hero()->isImmortal());
    }
    void putHero(PointInt at) {
        hero()->setNewTilePos(engine::Vec2(static_cast<float>(at.x), static_cast<float>(at.y)));
    }
    // Frames until the condition holds; false at the limit (match seconds).
    bool runUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 30.f); ++i) {
            if (done()) return true;
            driver.step();
        }
        return done();
    }
    bool heroHurtSince(float health) const { return !heroRecord()->mAlive || hero()->getHealth() < health; }
};

TEST_F(RealLevelDevicesTest, PortalsSpawnTheirMonstersBesideThem) {
    startShielded([] { return campaign(260); });
    const std::vector<PointInt> portals = cellsInState(TILESTATE_MONSTER_PORTAL);
    ASSERT_FALSE(portals.empty());
    // The level's boss summons helpers of its own: only the kinds the
    // portals make count.
    std::set<int> portalKinds;
    for (ItemController* c : rules()->getItemControllers())
        if (auto* portal = dynamic_cast<MonsterPortal*>(c)) portalKinds.insert(portal->getMonsterKind());
    ASSERT_FALSE(portalKinds.empty());
    std::set<MonsterChar*> before;
    for (MonsterChar* m : monsters()) before.insert(m);
    std::vector<MonsterChar*> spawned;
    ASSERT_TRUE(runUntil(
        [&] {
            for (MonsterChar* m : monsters())
                if (!before.count(m) && portalKinds.count(m->getMonsterType()) &&
                    std::find(spawned.begin(), spawned.end(), m) == spawned.end())
                    spawned.push_back(m);
            return spawned.size() >= 3;
        },
        30.f));
    for (MonsterChar* m : spawned) {
        int nearest = 1000;
        for (PointInt p : portals) nearest = std::min(nearest, distance(p, m->getTilePosInt()));
        EXPECT_LE(nearest, 2) << "kind " << m->getMonsterType() << " at " << m->getTilePosInt().x << ", "
                              << m->getTilePosInt().y;
    }
}

TEST_F(RealLevelDevicesTest, SlimeGrowsOutOfItsSourceCellByCell) {
    startShielded([] { return campaign(122); });
    ASSERT_FALSE(cellsInState(TILESTATE_SLIME_SOURCE).empty());
    std::vector<PointInt> slime = cellsInState(TILESTATE_SLIME);
    const size_t first = slime.size();
    std::set<PointInt> grown(slime.begin(), slime.end());
    for (PointInt p : cellsInState(TILESTATE_SLIME_SOURCE)) grown.insert(p);
    int steps = 0;
    for (int second = 0; second < 30 && steps < 3; ++second) {
        driver.step(30);
        for (PointInt p : cellsInState(TILESTATE_SLIME)) {
            if (grown.count(p)) continue;
            // Every new slime cell lies beside slime or the source.
            bool beside = false;
            for (PointInt g : grown) beside = beside || distance(g, p) == 1;
            EXPECT_TRUE(beside) << p.x << ", " << p.y;
            grown.insert(p);
            ++steps;
        }
    }
    EXPECT_GE(steps, 3);
    EXPECT_GT(cellsInState(TILESTATE_SLIME).size(), first);
}

// The cells of the level's beams, whether lit now.
std::vector<PointInt> litCells(GameModel* m) {
    std::vector<PointInt> out;
    for (int y = 0; y < m->getMapHeight(); ++y)
        for (int x = 0; x < m->getMapWidth(); ++x)
            if (m->getTileForCoordinatesOrNULL(x, y)->isBeam()) out.push_back(PointInt(x, y));
    return out;
}

TEST_F(RealLevelDevicesTest, BeamsSwitchOnAndOffAndHurtTheHeroInThem) {
    struct Case {
        const char* name;
        std::function<void()> start;
        float lit, dark;  // seconds the beam is on and off
    };
    Case cases[] = {
        // World 6 pylons switch fast: 1.5 s on, 1.5 s off.
        {"campaign pylons, level 232", [&] { startShielded([] { return campaign(232); }); }, 1.5f, 1.5f},
        {"arcade pylons, a robot arena",
         [&] {
             // Beyond three rounds any arena comes up: the first seed whose
             // training match is on a robot arena.
             for (long seed = 1; seed <= 40; ++seed) {
                 if (screen()) {
                     screen()->closeScreen();
                     driver.step();
                 }
                 wipeProfile();
                 PlayerData::getInstance()->setProperty(PD::ONLINE_ROUNDS_PLAYED, 3, false);
                 openTraining(seed);
                 tapNextMatch();
                 const int layout = model()->getMapType_FOR_DEBUG();
                 if (layout == 10 || layout == 11) break;
             }
             ASSERT_FALSE(model()->getAllPylonsForMP_HAX().empty());
             ASSERT_TRUE(stepUntilRunning());
             hero()->setImmortalHax(10000.f);
         },
         1.f, 4.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.start();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(cellsInState(TILESTATE_BEAM_PYLON).empty());
        // On, off and on again, each for about its time.
        std::vector<float> switches;
        bool lit = !litCells(model()).empty();
        for (int i = 0; i < 30 * 20 && switches.size() < 4; ++i) {
            driver.step();
            const bool now = !litCells(model()).empty();
            if (now != lit) switches.push_back(model()->getTimeElapsed());
            lit = now;
        }
        ASSERT_GE(switches.size(), 3u);
        const float firstSpan = switches[1] - switches[0];
        const float secondSpan = switches[2] - switches[1];
        const float onSpan = lit ? secondSpan : firstSpan;
        const float offSpan = lit ? firstSpan : secondSpan;
        EXPECT_NEAR(onSpan, c.lit, 0.25f);
        EXPECT_NEAR(offSpan, c.dark, 0.25f);
        // The hero stepping into the lit beam is hurt.
        ASSERT_TRUE(runUntil([&] { return !litCells(model()).empty(); }, 6.f));
        unshield();
        ASSERT_TRUE(runUntil([&] { return !litCells(model()).empty(); }, 6.f));
        const float health = hero()->getHealth();
        const PointInt beam = litCells(model()).front();
        EXPECT_TRUE(runUntil(
            [&] {
                if (heroHurtSince(health)) return true;
                putHero(beam);
                return false;
            },
            1.f));
    }
}

// A fence between two floor cells keeps the hero on its side, and one that
// stops blasts (type 0 or 2) keeps a bomb's fire on its side too.
TEST_F(RealLevelDevicesTest, FencesHoldTheHeroAndTheBlastBack) {
    struct Key {
        int side, key;
    } const keys[] = {{1, MogaKeyCode::DPAD_UP},
                      {2, MogaKeyCode::DPAD_RIGHT},
                      {4, MogaKeyCode::DPAD_DOWN},
                      {8, MogaKeyCode::DPAD_LEFT}};
    int tried = 0;
    for (int level = 1; level <= 12 && tried < 2; ++level) {
        startShielded([level] { return quest(2, level); });
        for (int y = 0; y < model()->getMapHeight() && tried < 2; ++y)
            for (int x = 0; x < model()->getMapWidth() && tried < 2; ++x)
                for (const Key& k : keys) {
                    ModelTile* from = cell(x, y);
                    FenceModel* fence = from->getFenceForDirectionOrNull(k.side);
                    if (!fence || from->getTileState() != TILESTATE_FLOOR || from->mBomb) continue;
                    ModelTile* across = fence->getOtherTileForThisFence(from);
                    if (!across || across->getTileState() != TILESTATE_FLOOR || across->mBomb) continue;
                    SCOPED_TRACE(testing::Message() << "medieval quest " << level << ", fence at " << x << ", " << y
                                                    << " side " << k.side << " type " << fence->getFenceType());
                    ++tried;
                    putHero(PointInt(x, y));
                    driver.step();
                    VortMoga::setKeyDownFromAndroid(k.key, PAD);
                    driver.step(45);
                    VortMoga::setKeyUpFromAndroid(k.key, PAD);
                    driver.step();
                    EXPECT_EQ(heroRecord()->getPosInt(), PointInt(x, y));
                    EXPECT_EQ(from->getFenceForDirectionOrNull(k.side), fence) << "the fence still stands";
                    // A bomb on the hero's side.
                    const int type = fence->getFenceType();
                    VortMoga::setKeyDownFromAndroid(MogaKeyCode::BUTTON_A, PAD);
                    driver.step(2);
                    VortMoga::setKeyUpFromAndroid(MogaKeyCode::BUTTON_A, PAD);
                    ASSERT_NE(from->mBomb, nullptr);
                    bool burnt = false, crossed = false;
                    for (int i = 0; i < 30 * 5; ++i) {
                        driver.step();
                        burnt = burnt || from->mFireTimeLeft > 0.f;
                        crossed = crossed || across->mFireTimeLeft > 0.f;
                    }
                    EXPECT_TRUE(burnt);
                    if (type == 0 || type == 2) {
                        EXPECT_FALSE(crossed) << "the blast stopped at the fence";
                    }
                    break;
                }
    }
    EXPECT_GE(tried, 1);
}

// A kind on a real level that has it: it walks off its cell, and the hero
// standing where it stands loses health.
TEST_F(RealLevelDevicesTest, EachKindMovesAndHurtsTheHeroItTouches) {
    const struct {
        const char* name;
        std::function<GameScreen*()> make;
        int kind;
    } cases[] = {
        {"orc, campaign level 1", [] { return campaign(1); }, MONSTERTYPE_ORC},
        {"spider, campaign level 4", [] { return campaign(4); }, MONSTERTYPE_SPIDER},
        {"skeleton, campaign level 26", [] { return campaign(26); }, MONSTERTYPE_SKELETON},
        {"tumbleweed, campaign level 46", [] { return campaign(46); }, MONSTERTYPE_TUMBLEWEEDMEDIUM},
        {"small tumbleweed, campaign level 70", [] { return campaign(70); }, MONSTERTYPE_TUMBLEWEEDSMALL},
        {"knight, medieval quest level 4", [] { return quest(2, 4); }, MONSTERTYPE_KNIGHT},
        {"jester, medieval quest level 13", [] { return quest(2, 13); }, MONSTERTYPE_JESTER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startShielded(c.make);
        std::map<MonsterChar*, PointInt> start;
        for (MonsterChar* m : monsters())
            if (m->getMonsterType() == c.kind) start[m] = m->getTilePosInt();
        ASSERT_FALSE(start.empty()) << "the level has the kind";
        MonsterChar* mover = nullptr;
        EXPECT_TRUE(runUntil(
            [&] {
                for (MonsterChar* m : monsters())
                    if (start.count(m) && m->getTilePosInt() != start[m]) mover = m;
                return mover != nullptr;
            },
            20.f));
        if (!mover) continue;
        unshield();
        const float health = hero()->getHealth();
        EXPECT_TRUE(runUntil(
            [&] {
                if (heroHurtSince(health)) return true;
                if (!mover->isAlive()) return true;
                hero()->setNewTilePos(mover->getTilePosExact());
                return false;
            },
            5.f));
        EXPECT_TRUE(mover->isAlive());
        EXPECT_TRUE(heroHurtSince(health));
    }
}

// Medieval quest 16: an executioner stands by the lever of the spiked gate.
// The hero lowers the spikes at the lever and steps into the gate; the
// executioner pulls its lever and the spikes come up under the hero.
TEST_F(RealLevelDevicesTest, TheExecutionerPullsItsLeverWhenTheHeroStepsOntoTheTrap) {
    startShielded([] { return quest(2, 16); });
    Executioner* executioner = nullptr;
    MonsterChar* body = nullptr;
    ASSERT_TRUE(runUntil(
        [&] {
            for (MonsterChar* m : monsters())
                if (auto* e = dynamic_cast<Executioner*>(m->getMonsterAI_HAX()); e && e->getLever()) {
                    executioner = e;
                    body = m;
                }
            return executioner != nullptr;
        },
        3.f))
        << "an executioner found its lever";
    ModelTile* lever = executioner->getLever();
    std::vector<ModelTile*> traps;
    for (ModelTile* t : lever->getLinkedModelTiles())
        if (t->getTileState() == TILESTATE_SPIKES_UP || t->getTileState() == TILESTATE_SPIKES_DOWN) traps.push_back(t);
    ASSERT_FALSE(traps.empty());
    ASSERT_EQ(traps[0]->getTileState(), TILESTATE_SPIKES_UP) << "the gate starts shut";
    const PointInt at = body->getTilePosInt();
    EXPECT_EQ(distance(at, lever->getTileCoords()), 1) << "it stands by its lever";

    // The hero at the lever: the spikes go down.
    putHero(lever->getTileCoords());
    ASSERT_TRUE(runUntil([&] { return traps[0]->getTileState() == TILESTATE_SPIKES_DOWN; }, 2.f));
    putHero(heroRecord()->getPosInt() == PointInt(1, 6) ? PointInt(1, 5) : PointInt(1, 6));
    driver.step(15);
    EXPECT_FALSE(executioner->isTrapSprung());
    unshield();
    const float health = hero()->getHealth();
    const PointInt trap = traps[0]->getTileCoords();
    EXPECT_TRUE(runUntil(
        [&] {
            if (executioner->isTrapSprung()) return true;
            putHero(trap);
            return false;
        },
        3.f));
    EXPECT_EQ(traps[0]->getTileState(), TILESTATE_SPIKES_UP);
    ASSERT_TRUE(runUntil([&] { return heroHurtSince(health); }, 1.f)) << "the spikes came up under the hero";
    EXPECT_EQ(body->getTilePosInt(), at) << "it stayed at its lever";
}

}  // namespace
}  // namespace matchscreentest
