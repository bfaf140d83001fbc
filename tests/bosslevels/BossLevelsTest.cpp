// The boss levels of the campaign and of the robot and medieval quests,
// played on their real boards with the real rules through the match screen:
// a shielded autopilot that hunts what the objectives ask for (the bosses,
// the monsters that carry the keys, the power sources of monster portals)
// and digs out the merchants to be saved wins each, and a hero that bombs
// the cell it stands on loses each.
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "campaign/CampaignMapGenerator.h"
#include "campaign/SingleplayController.h"
#include "campaignscreens/CampaignShopInLevelDialog.h"
#include "campaignscreens/LevelStartDialog.h"
#include "match/ModelBomb.h"
#include "match/ModelTile.h"
#include "app/CampaignAutopilot.h"
#include "monsters/BeamPylon.h"
#include "monsters/MerchantAI.h"
#include "monsters/MerchantBossAI.h"
#include "monsters/MonsterChar.h"
#include "monsters/MonsterPortal.h"
#include "monsters/MonsterTypes.h"
#include "monsters/RobotAI.h"
#include "monsters/SeasonalController.h"
#include "monsters/SimpleFollowerAI.h"
#include "monsters/SlimeSource.h"
#include "tests/matchscreen/MatchScreenFixture.h"
#include "tests/support/MonsterSharedState.h"

namespace matchscreentest {
namespace {

// Drives a shielded hero: walks through an open door, picks up keys, bombs
// the level's targets from their row or column (TNT for cyborgs), and digs
// through bricks, or crosses trapdoors with a bomb on a pressure plate, on
// the way to the nearest target. With no target left it digs its way to a
// key lying out of reach, to each person to save that cannot walk to the
// open door (and waits while they all can), then to the door.
class BossHunter : public CampaignAutopilot {
public:
    BossHunter(GameModel* model, GameUI* hud) : CampaignAutopilot(model, hud), mDigMap(model, true), mPersonMap(model, true) {
        grid().mDangerousAsWalls = false;
        mPersonMap.mCellCap = 1 << 20;
        mPersonMap.mBombsBlock = false;
        mDigMap.mCellCap = 1 << 20;
        mDigMap.mBombsBlock = false;
        mDigMap.mSkipDestroyables = MapHelper::SKIP_DESTROYABLE_BLOCKS;
    }
    bool isDangerous(PointInt cell) const override { return isDeadly(cell); }
    // Lava only hurts, and the shield takes that: on boards whose ways lead
    // over lava the hunter walks on it.
    void crossLava(bool on) { mCrossLava = on; }
    // Closed trapdoors and lowered spikes are crossed only while a bomb
    // holds a pressure plate down for a while yet.
    bool isDeadly(PointInt cell) const override {
        const ModelTile* tile = getModel()->getTileForCoordinatesOrNULL(cell.x, cell.y);
        if (!tile) return true;
        if ((tile->isLava() && !mCrossLava) || tile->isBeamOrIsBeamOffTemporarily(1.f) || tile->mFireTimeLeft > 0.f)
            return true;
        // Lowered spikes rise only when a switch flips them: crossed.
        return tile->getTileState() == TILESTATE_TRAPDOOR_CLOSED && !plateHeld();
    }

protected:
    // A target cell in line with `from` within the reach, nothing between.
    bool inLine(PointInt from, PointInt target, int reach) const {
        if (from.x != target.x && from.y != target.y) return false;
        const int d = std::abs(target.x - from.x) + std::abs(target.y - from.y);
        if (d > reach) return false;
        const int dx = target.x > from.x ? 1 : target.x < from.x ? -1 : 0;
        const int dy = target.y > from.y ? 1 : target.y < from.y ? -1 : 0;
        for (int i = 1; i < d; ++i) {
            const ModelTile* c = getModel()->getTileForCoordinatesOrNULL(from.x + dx * i, from.y + dy * i);
            if (!c || !c->isPassableByFire(JOYSTICK_NONE)) return false;
        }
        return true;
    }
    struct Target {
        PointInt cell;
        bool tnt;
        bool reachOnly = false;  // dug towards, never bombed
    };
    std::vector<Target> targets(bool* waiting = nullptr) const {
        std::vector<Target> out;
        SingleplayController* rules = getModel()->getSPController_DontAssertIfNull();
        if (!rules) return out;
        for (const GameObjective& o : rules->getGameObjectives()) {
            if (o.remaining <= 0) continue;
            if (o.type == KILL_MONSTERS)
                for (MonsterChar* m : rules->getMonsters())
                    if (m->isAlive() && m->getMonsterType() == o.parameter)
                        out.push_back({m->getTilePosInt(), o.parameter == MONSTERTYPE_CYBORG || o.parameter == MONSTERTYPE_CYBORGBOSS});
            if (o.type == COLLECT_ITEMS && o.parameter == ITEM_KEY && !rules->getTileWithItemOrNull(ITEM_KEY))
                for (MonsterChar* m : rules->getMonsters()) {
                    const int kind = m->getMonsterType();
                    const int quest = getModel()->getQuest();
                    const int level = getModel()->getSinglePlayerLevel();
                    if (m->isAlive() && MonsterChar::getItemsToDropWhenDeadStatic(quest, level, kind).first == ITEM_KEY)
                        out.push_back({m->getTilePosInt(), kind == MONSTERTYPE_CYBORG || kind == MONSTERTYPE_CYBORGBOSS});
                }
            if (o.type == DESTROY)
                for (int y = 0; y < getModel()->getMapHeight(); ++y)
                    for (int x = 0; x < getModel()->getMapWidth(); ++x) {
                        const ModelTile* c = getModel()->getTileForCoordinatesOrNULL(x, y);
                        if (c && c->getTileState() == TILESTATE_POWER_SOURCE && c->getLinkedTag() > 99) out.push_back({{x, y}, false});
                    }
        }
        if (!out.empty()) return out;
        // Then a key that lies where no walk reaches it.
        if (rules->getTileWithItemOrNull(ITEM_KEY) && rules->hasObjectiveRemaining(COLLECT_ITEMS, ITEM_KEY))
            for (int y = 0; y < getModel()->getMapHeight(); ++y)
                for (int x = 0; x < getModel()->getMapWidth(); ++x) {
                    const ModelTile* c = getModel()->getTileForCoordinatesOrNULL(x, y);
                    if (c && c->getTileItem() == ITEM_KEY) out.push_back({{x, y}, false, true});
                }
        if (!out.empty()) return out;
        // Then the persons to save that cannot walk to the open door, dug
        // out; when all can, the hero waits and keeps its blasts away.
        if (rules->hasObjectiveRemaining(SAVE_PERSON, -1)) {
            const ModelTile* door = rules->getTileWithStateOrNull(TILESTATE_DOOR_OPEN, -1);
            bool any = false;
            for (const GameObjective& o : rules->getGameObjectives())
                if (o.remaining > 0 && o.type == SAVE_PERSON)
                    for (MonsterChar* m : rules->getMonsters())
                        if (m->isAlive() && (o.parameter == 0 || m->getMonsterType() == o.parameter)) {
                            any = true;
                            const PointInt at = m->getTilePosInt();
                            if (door && mPersonMap.getDistanceToTile(at, door->getTileCoords()) < 0)
                                out.push_back({at, false, true});
                        }
            if (waiting) *waiting = door && any && out.empty();
            return out;
        }
        // Last the door, dug out when bricks or slime wall it in.
        for (int y = 0; y < getModel()->getMapHeight(); ++y)
            for (int x = 0; x < getModel()->getMapWidth(); ++x) {
                const ModelTile* c = getModel()->getTileForCoordinatesOrNULL(x, y);
                if (c && c->isTileStateAnyOf(TILESTATE_DOOR_OPEN, TILESTATE_DOOR_CLOSED)) out.push_back({{x, y}, false, true});
            }
        return out;
    }
    bool plateHeld() const {
        GameModel* model = getModel();
        for (int y = 0; y < model->getMapHeight(); ++y)
            for (int x = 0; x < model->getMapWidth(); ++x) {
                const ModelTile* c = model->getTileForCoordinatesOrNULL(x, y);
                if (c && c->getTileState() == TILESTATE_PLATE_PRESSED && c->mBomb &&
                    c->mBomb->mExplodeTime > model->getTimeElapsed() + 0.6f)
                    return true;
            }
        return false;
    }
    bool isPlate(PointInt p) const {
        const ModelTile* c = getModel()->getTileForCoordinatesOrNULL(p.x, p.y);
        return c && c->getTileState() == TILESTATE_PLATE_RELEASED;
    }
    // Next to a block that can burn or an open trapdoor: how near the cell
    // is to the nearest target (lower is nearer), or -1.
    int digScore(PointInt p, const std::vector<Target>& all, bool* trapdoor = nullptr, bool pits = true) const {
        static const int STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        bool block = false;
        bool pit = false;
        for (const auto& d : STEPS) {
            const ModelTile* c = getModel()->getTileForCoordinatesOrNULL(p.x + d[0], p.y + d[1]);
            block = block || (c && c->isDestroyable() && !c->isPassableByWalking(JOYSTICK_NONE));
            pit = pit || (pits && c && (c->isTileStateAnyOf(TILESTATE_TRAPDOOR_OPEN, TILESTATE_SPIKES_UP) ||
                                        (c->getTileState() == TILESTATE_TRAPDOOR_CLOSED && !plateHeld())));
        }
        if (trapdoor) *trapdoor = pit && !block;
        if (!block && !pit) return -1;
        int best = 1 << 20;
        for (const Target& t : all) best = std::min(best, std::abs(t.cell.x - p.x) + std::abs(t.cell.y - p.y));
        return best;
    }
    // No target in reach: bombs the block nearest to a target that the
    // hero can walk to; where the way on is over trapdoors or spikes, a bomb
    // on a pressure plate (dug out first when walled in) opens it.
    bool digTowards(PointInt own, const std::vector<Target>& all, GameChar* character, bool pits = true) {
        int best = -1;
        bool trapdoor = false;
        for (const PointInt& p : grid().getSortedList()) {
            bool pit = false;
            const int score = digScore(p, all, &pit, pits);
            if (score >= 0 && (best < 0 || score < best) && !isDeadly(p)) {
                best = score;
                trapdoor = pit;
            }
        }
        if (best < 0) return false;
        const ModelTile* cell = getModel()->getTileForCoordinatesOrNULL(own.x, own.y);
        if (trapdoor) {
            if (isPlate(own) || (cell && cell->getTileState() == TILESTATE_PLATE_PRESSED && !cell->mBomb)) {
                if (character->hasNormalBombsRemaining()) tapBombButton(character);
                return true;
            }
            if (planTo([&](PointInt p) { return isPlate(p); })) return true;
            std::vector<Target> plates;
            for (int y = 0; y < getModel()->getMapHeight(); ++y)
                for (int x = 0; x < getModel()->getMapWidth(); ++x)
                    if (isPlate({x, y})) plates.push_back({{x, y}, false});
            if (!plates.empty()) return digTowards(own, plates, character, false);
        }
        if (digScore(own, all, nullptr, pits) == best) {
            if (cell && !cell->mBomb && character->hasNormalBombsRemaining()) tapBombButton(character);
            return true;
        }
        if (planTo([&](PointInt p) { return digScore(p, all, nullptr, pits) == best; })) return true;
        // The way there crosses trapdoors that a plate holds shut: a bomb on
        // the plate keeps them shut while the hero crosses.
        if (pits && cell && cell->getTileState() == TILESTATE_PLATE_PRESSED && !cell->mBomb) {
            if (character->hasNormalBombsRemaining()) tapBombButton(character);
            return true;
        }
        return pits && planTo([&](PointInt p) { return isPlate(p); });
    }
    bool chooseGoal(PointInt own, ModelCharacter* me, GameChar* character) override {
        GameModel* model = getModel();
        auto open = [&](PointInt p) {
            const ModelTile* c = model->getTileForCoordinatesOrNULL(p.x, p.y);
            return c && c->getTileState() == TILESTATE_DOOR_OPEN;
        };
        // On a merchant the bomb button opens the shop, and the door counts
        // when it is stepped on: step off first.
        if (character->checkIfMerchantInSameTile() || open(own))
            if (planTo([&](PointInt p) { return p != own && !open(p); })) return true;
        // Persons to save walk out through the door on their own: until
        // they have, the hero stays in to clear their way.
        SingleplayController* rules = model->getSPController_DontAssertIfNull();
        const bool saving = rules && rules->hasObjectiveRemaining(SAVE_PERSON, -1);
        if (!saving && planTo(open)) return true;
        if (planTo([&](PointInt p) {
                const ModelTile* c = model->getTileForCoordinatesOrNULL(p.x, p.y);
                return c && c->getTileItem() == ITEM_KEY && c->getTileState() == TILESTATE_FLOOR;
            }))
            return true;
        bool waiting = false;
        std::vector<Target> all = targets(&waiting);
        if (waiting) return true;
        const int reach = me->getItemCount(ITEM_BOMBPOWER) + 2;
        std::vector<Target> bombed;
        for (const Target& t : all)
            if (!t.reachOnly) bombed.push_back(t);
        for (const Target& t : bombed)
            if (inLine(own, t.cell, reach) && !model->getTileForCoordinatesOrNULL(own.x, own.y)->mBomb) {
                if (t.tnt && me->getItemCount(ITEM_SPECIAL_TNT) > 0) character->setBombButtonPressed(GameChar::BUTTON_SPECIAL_FIRST);
                else if (character->hasNormalBombsRemaining()) tapBombButton(character);
                return true;
            }
        if (!bombed.empty() && planTo([&](PointInt p) {
                for (const Target& t : bombed)
                    if (p != t.cell && inLine(p, t.cell, reach)) return true;
                return false;
            }))
            return true;
        if (bombed.empty()) {
            // Nearest first, counting blocks as steps.
            mDigMap.invalidate();
            mDigMap.updateTilesDistancesIfNeeded(own);
            auto steps = [&](const Target& t) {
                const int d = mDigMap.getDistance(t.cell);
                return d < 0 ? 1 << 20 : d;
            };
            std::stable_sort(all.begin(), all.end(), [&](const Target& a, const Target& b) { return steps(a) < steps(b); });
            for (const Target& t : all)
                if (digAlong(own, t.cell, character)) return true;
        } else if (digTowards(own, all, character)) {
            return true;
        }
        return CampaignAutopilot::chooseGoal(own, me, character);
    }
    // Digs along the shortest way to the target that counts blocks as
    // passable: walks to the cell before the first block on it and bombs
    // there. False when no such way exists or nothing blocks it.
    bool digAlong(PointInt own, PointInt target, GameChar* character) {
        mDigMap.invalidate();
        mDigMap.updateTilesDistancesIfNeeded(own);
        std::vector<PointInt> route;
        if (!mDigMap.getRouteToTile(target, route, false) || route.empty()) return false;
        PointInt stand = own;
        bool blocked = false;
        for (const PointInt& p : route) {
            const ModelTile* c = getModel()->getTileForCoordinatesOrNULL(p.x, p.y);
            if (!c) return false;
            if (c->isCurrentlyDestroying()) return true;  // burning away: wait
            if (!c->isPassableByWalking(JOYSTICK_NONE)) {
                blocked = true;
                break;
            }
            stand = p;
        }
        if (!blocked) return false;
        // On a merchant the bomb button opens its shop instead.
        for (MonsterChar* m : getModel()->getSPController()->getMonsters())
            if (m->isAlive() && m->getMonsterType() == MONSTERTYPE_MERCHANT && m->getTilePosInt() == stand) return false;
        if (stand == own) {
            const ModelTile* cell = getModel()->getTileForCoordinatesOrNULL(own.x, own.y);
            if (cell && !cell->mBomb && character->hasNormalBombsRemaining()) tapBombButton(character);
            return true;
        }
        return planTo([&](PointInt p) { return p == stand; });
    }

private:
    // Distances that count blocks as passable, for digging.
    MapHelper mDigMap;
    // Distances from a person to save to the door.
    mutable MapHelper mPersonMap;
    bool mCrossLava = false;
};

// A hero that drops a bomb on its own cell whenever it can and never moves.
class SelfBomber : public CampaignAutopilot {
public:
    using CampaignAutopilot::CampaignAutopilot;
    void update() override {
        GameModel* model = getModel();
        if (!model || model->getGameState() != GAMESTATE_RUNNING) return;
        GameChar* hero = GameScreen::getInstance()->getGameLayer()->getOurGameChar();
        const PointInt own = hero ? hero->getWholeTilePosition() : PointInt(-1, -1);
        const ModelTile* cell = model->getTileForCoordinatesOrNULL(own.x, own.y);
        if (cell && !cell->mBomb && hero->hasNormalBombsRemaining()) tapBombButton(hero);
    }
};

struct BossLevel {
    int quest;  // 0: the campaign
    int level;
    float limit;  // seconds of match time
    bool crossLava = false;  // the hunter's way leads over lava
    int piercing = 0;        // blocks the hunter's blasts go through
};

void PrintTo(const BossLevel& b, std::ostream* os) { *os << "quest " << b.quest << " level " << b.level; }

std::string levelName(const ::testing::TestParamInfo<BossLevel>& info) {
    return (info.param.quest ? "Quest" + std::to_string(info.param.quest) + "Level" : std::string("Level")) +
           std::to_string(info.param.level);
}

class BossLevelsTest : public MatchScreenTest, public ::testing::WithParamInterface<BossLevel> {
protected:
    void SetUp() override {
        MatchScreenTest::SetUp();
        TutorialHandler::disableTutorial();
        // Each level plays as the first of the process, whatever ran before.
        testsupport::resetMonsterSharedState();
        SeasonalController::resetSharedStateForTests();
    }
    LevelStartDialog* dialog() const {
        for (VortScreenBase* s = screen(); s; s = s->getChildScreen())
            if (auto* d = dynamic_cast<LevelStartDialog*>(s)) return d;
        return nullptr;
    }
    // Taps the go button of a level-start dialog that is open.
    void tapGo() {
        if (LevelStartDialog* d = dialog())
            if (VortButton* go = d->getGoButton()) {
                const engine::Vec2 at = go->getParent()->convertToWorldSpace(go->getPosition());
                driver.tap(at.x, at.y);
            }
    }
    // Opens the level from the factory and taps through its start dialog.
    void open(const BossLevel& b) {
        srand48(3);
        GameScreen* s = b.quest ? Factory::createGameScreenQuest(b.quest, b.level) : Factory::createGameScreenCampaign(b.level);
        VortScene::replaceTopmostVortScreen(s, true);
        driver.step();
        for (int i = 0; i < 600 && model()->getGameState() != GAMESTATE_RUNNING; ++i) {
            tapGo();
            driver.step();
        }
    }
    // Frames with the player at the controls until the level ends or the
    // limit passes; a shop the hero opens is closed again at once.
    int play(CampaignAutopilot& player, float limit, bool shield) {
        SingleplayController* rules = model()->getSPController();
        GameChar* hero = board()->getOurGameChar();
        for (int i = 0; i < static_cast<int>(limit * 30) && rules->getEndState() == ENDSTATE_PLAYING; ++i) {
            if (shield && hero && !hero->isImmortal()) hero->setImmortalHax(10000.f);
            player.update();
            tapGo();
            driver.step();
            if (model()->getGameState() == GAMESTATE_PAUSED)
                if (auto* shop = dynamic_cast<CampaignShopInLevelDialog*>(screen()->getLastChildInHierarchy()))
                    shop->vortButtonPressed(CampaignShopInLevelDialog::BUTTON_CLOSE);
        }
        return rules->getEndState();
    }
    // The objectives left and the monsters alive, for failure messages.
    std::string state() const {
        SingleplayController* rules = model()->getSPController();
        std::string out = "at " + std::to_string(model()->getTimeElapsed()) + " s; objectives (type:parameter=left)";
        for (const GameObjective& o : rules->getGameObjectives())
            out += " " + std::to_string(o.type) + ":" + std::to_string(o.parameter) + "=" + std::to_string(o.remaining);
        out += "; monsters";
        for (MonsterChar* m : rules->getMonsters())
            if (m->isAlive()) out += " " + std::to_string(m->getMonsterType());
        return out + "\n" + boardRows();
    }
    // The board as rows of text: '#' wall, 'b' brick, '.' floor, 'D' door,
    // '@' the hero, 'M' a monster, 'K' a key, '*' a bomb, and for the
    // other cell states the letter 'a' + state.
    std::string boardRows() const {
        SingleplayController* rules = model()->getSPController();
        GameChar* hero = board()->getOurGameChar();
        std::string out;
        for (int y = 0; y < model()->getMapHeight(); ++y) {
            for (int x = 0; x < model()->getMapWidth(); ++x) {
                const ModelTile* c = model()->getTileForCoordinatesOrNULL(x, y);
                const int st = c ? c->getTileState() : 0;
                char ch = st == TILESTATE_WALL ? '#' : st == TILESTATE_BRICK ? 'b' : st == TILESTATE_FLOOR ? '.'
                        : st == TILESTATE_DOOR_CLOSED || st == TILESTATE_DOOR_OPEN ? 'D' : static_cast<char>('a' + st);
                if (c && c->getTileItem() == ITEM_KEY) ch = 'K';
                if (c && c->mBomb) ch = '*';
                for (MonsterChar* m : rules->getMonsters())
                    if (m->isAlive() && m->getTilePosInt() == PointInt(x, y)) ch = 'M';
                if (hero && hero->getWholeTilePosition() == PointInt(x, y)) ch = '@';
                out += ch;
            }
            out += '\n';
        }
        return out;
    }
};

using BossLevelsWon = BossLevelsTest;
using BossLevelsLost = BossLevelsTest;

TEST_P(BossLevelsWon, ShieldedHunterClearsTheObjectivesAndLeaves) {
    open(GetParam());
    ASSERT_EQ(model()->getGameState(), GAMESTATE_RUNNING);
    if (ModelCharacter* me = model()->getOurPlayer()) {
        me->addItemCount(ITEM_BOMBPOWER, 3);
        me->addItemCount(ITEM_BOMBAMOUNT, 3);
        me->addItemCount(ITEM_ATTACKPOWER, 4);
        me->addItemCount(ITEM_SPECIAL_TNT, 60);
        me->addItemCount(ITEM_BOMBPIERCING, GetParam().piercing);
    }
    BossHunter hunter(model(), screen()->getGameUI());
    hunter.crossLava(GetParam().crossLava);
    EXPECT_EQ(play(hunter, GetParam().limit, true), ENDSTATE_WON) << state();
    for (const GameObjective& o : model()->getSPController()->getGameObjectives()) {
        if (o.type != GOTO_DOOR) {
            EXPECT_LE(o.remaining, 0) << state();
        }
    }
}

TEST_P(BossLevelsLost, HeroBombingItselfLoses) {
    open(GetParam());
    ASSERT_EQ(model()->getGameState(), GAMESTATE_RUNNING);
    SelfBomber bomber(model(), screen()->getGameUI());
    EXPECT_EQ(play(bomber, 120.f, false), ENDSTATE_LOST) << state();
    EXPECT_FALSE(model()->getOurPlayer()->mAlive);
}

// The campaign's boss levels (worlds 1 to 6, the level-300 finale) and the
// boss levels of the robot quest (1) and the medieval quest (2).
const BossLevel WON[] = {
    {0, 180, 600.f}, {0, 200, 600.f, true}, {0, 220, 600.f, true}, {0, 250, 600.f, false, 4},
    {0, 10, 200.f},  {0, 30, 300.f},  {0, 40, 300.f},  {0, 60, 300.f},  {0, 70, 300.f},  {0, 90, 300.f},
    {0, 110, 400.f}, {0, 120, 400.f}, {0, 140, 400.f}, {0, 160, 450.f}, {0, 230, 300.f}, {0, 240, 400.f},
    {0, 260, 500.f}, {0, 270, 450.f}, {0, 280, 300.f}, {0, 290, 400.f}, {0, 300, 400.f}, {1, 10, 200.f},
    {1, 15, 200.f},  {1, 20, 300.f},  {1, 25, 500.f},  {1, 30, 500.f},  {2, 10, 300.f},  {2, 30, 550.f},
};
const BossLevel ALL[] = {
    {0, 10, 0.f},  {0, 30, 0.f},  {0, 40, 0.f},  {0, 60, 0.f},  {0, 70, 0.f},  {0, 90, 0.f},  {0, 110, 0.f},
    {0, 120, 0.f}, {0, 140, 0.f}, {0, 160, 0.f}, {0, 180, 0.f}, {0, 200, 0.f}, {0, 220, 0.f}, {0, 230, 0.f},
    {0, 240, 0.f}, {0, 250, 0.f}, {0, 260, 0.f}, {0, 270, 0.f}, {0, 280, 0.f}, {0, 290, 0.f}, {0, 300, 0.f},
    {1, 10, 0.f},  {1, 15, 0.f},  {1, 20, 0.f},  {1, 25, 0.f},  {1, 30, 0.f},  {2, 10, 0.f},  {2, 30, 0.f},
};
INSTANTIATE_TEST_SUITE_P(Bosses, BossLevelsWon, ::testing::ValuesIn(WON), levelName);
INSTANTIATE_TEST_SUITE_P(Bosses, BossLevelsLost, ::testing::ValuesIn(ALL), levelName);

}  // namespace
}  // namespace matchscreentest
