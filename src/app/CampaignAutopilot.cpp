#include "app/CampaignAutopilot.h"

#include <algorithm>
#include <cstdlib>

#include "campaign/SingleplayController.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "monsters/Executioner.h"
#include "monsters/MonsterAI.h"
#include "monsters/MonsterChar.h"
#include "monsters/MonsterTypes.h"
#include "monsters/SingleplayRules.h"

namespace {
const int STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

bool isCyborg(int kind) { return kind == MONSTERTYPE_CYBORG || kind == MONSTERTYPE_CYBORGBOSS; }

bool isPowerUp(int item) {
    switch (item) {
        case ITEM_BOMBAMOUNT:
        case ITEM_BOMBPOWER:
        case ITEM_SPEEDUP:
        case ITEM_HEALTH:
        case ITEM_ATTACKPOWER:
        case ITEM_BOMBPIERCING:
        case ITEM_IMMORTAL: return true;
        default: return item >= ITEM_SPECIAL_TNT && item <= ITEM_SPECIAL_FLYINGTNT;
    }
}
}  // namespace

CampaignAutopilot::CampaignAutopilot(GameModel* model, GameUI* hud)
    : MatchAutopilot(model, hud), mDigMap(model, true), mPersonMap(model, true) {
    // The whole board, and no walking into spikes, lava or beams.
    grid().mCellCap = 1 << 20;
    grid().mDangerousAsWalls = true;
    mPersonMap.mCellCap = 1 << 20;
    mPersonMap.mBombsBlock = false;
    mDigMap.mCellCap = 1 << 20;
    mDigMap.mBombsBlock = false;
    mDigMap.mSkipDestroyables = MapHelper::SKIP_DESTROYABLE_BLOCKS;
}

void CampaignAutopilot::setShielded(bool shielded) {
    mShielded = shielded;
    // A shielded hero's routes may cross what only hurts.
    grid().mDangerousAsWalls = !shielded;
}

void CampaignAutopilot::update() {
    markBombReach();
    markMonsters();
    mPlateHeld = findPlateHeld();
    if (!mShielded) {
        markPockets();
        markWatchedTraps();
    }
    // A monster coming along a row or column within reach gets a bomb
    // before the hero runs, danger or not, when a way out is left.
    GameModel* model = getModel();
    ModelCharacter* me = model && model->getGameState() == GAMESTATE_RUNNING ? model->getOurPlayer() : nullptr;
    GameChar* character = me && me->mAlive ? me->mCharacter : nullptr;
    if (!mShielded && character) {
        const PointInt own = character->getWholeTilePosition();
        const int reach = std::min(me->getItemCount(ITEM_BOMBPOWER) + 2, NEAR_MONSTER_STEPS);
        if (monsterInLineOfFire(own, reach) && bombHere(own, me, character)) markBombReach();
        // Cornered by monsters: run where they are fewest.
        const bool stepsOnMonster = !route().empty() && std::find(mMonsterCells.begin(), mMonsterCells.end(),
                                                                  route().front()) != mMonsterCells.end();
        if (monsterNearness(own) >= 1 && (route().empty() || stepsOnMonster || monsterNearness(route().back()) >= 1)) {
            grid().invalidate();
            grid().updateTilesDistancesIfNeeded(own);
            // With nowhere to run, a bomb at the monster coming in: the
            // hero's own blast costs less than the monster's touch, while
            // the hero has the health for it.
            if (!safeCellReachable() && !flee(own) && monsterInLineOfFire(own, reach) &&
                character->getHealth() > static_cast<float>(std::max(1, me->getItemCount(ITEM_ATTACKPOWER))) &&
                bombHere(own, me, character, false, true))
                markBombReach();
        }
    }
    MatchAutopilot::update();
}

void CampaignAutopilot::markPockets() {
    // Blind alleys: cells with one way on are cut off, then the cells that
    // are left with one, up to the alley's length.
    GameModel* model = getModel();
    const int height = model ? model->getMapHeight() : 0;
    mPocket.assign(static_cast<size_t>(mWidth * height), 0);
    std::vector<int> ways(mPocket.size(), 0);
    auto open = [&](int x, int y) {
        const ModelTile* c = model->getTileForCoordinatesOrNULL(x, y);
        return c && c->isPassableByWalking(JOYSTICK_NONE);
    };
    std::vector<PointInt> ends;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < mWidth; ++x) {
            if (!open(x, y)) continue;
            int& n = ways[static_cast<size_t>(y * mWidth + x)];
            for (const auto& d : STEPS) n += open(x + d[0], y + d[1]) ? 1 : 0;
            if (n <= 1) ends.push_back(PointInt(x, y));
        }
    for (int depth = 0; depth < POCKET_DEPTH && !ends.empty(); ++depth) {
        std::vector<PointInt> next;
        for (const PointInt& p : ends) mPocket[static_cast<size_t>(p.y * mWidth + p.x)] = static_cast<char>(depth + 1);
        for (const PointInt& p : ends)
            for (const auto& d : STEPS) {
                const int x = p.x + d[0];
                const int y = p.y + d[1];
                if (!open(x, y)) continue;
                const size_t i = static_cast<size_t>(y * mWidth + x);
                if (mPocket[i]) continue;
                if (--ways[i] == 1) next.push_back(PointInt(x, y));
            }
        ends = next;
    }
}

void CampaignAutopilot::markMonsters() {
    GameModel* model = getModel();
    const int height = model ? model->getMapHeight() : 0;
    mMonsterNear.assign(static_cast<size_t>(mWidth * height), 0);
    mMonsterCells.clear();
    mHostileCells.clear();
    SingleplayRules* rules = model ? model->getSingleplayRules() : nullptr;
    if (!rules) return;
    const ModelCharacter* me = model->getOurPlayer();
    const float heroHealth = me && me->mCharacter ? me->mCharacter->getHealth() : 1.f;
    for (const MonsterChar* monster : rules->getMonsters()) {
        // A merchant (a person to save) does no harm.
        if (!monster || !monster->isAlive() || monster->getMonsterType() == MONSTERTYPE_MERCHANT) continue;
        const PointInt m = monster->getTilePosInt();
        mMonsterCells.push_back(m);
        // One that is not (yet) hostile does not touch: an executioner
        // minding its lever.
        const MonsterAI* ai = monster->getMonsterAI_HAX();
        if (ai && !ai->isCurrentlyHostileTowardsPlayer()) continue;
        mHostileCells.push_back(m);
        auto mark = [&](int x, int y, int nearness) {
            if (x < 0 || y < 0 || x >= mWidth || y >= height) return;
            char& near = mMonsterNear[static_cast<size_t>(y * mWidth + x)];
            near = static_cast<char>(std::max(static_cast<int>(near), nearness));
        };
        // One whose touch takes the hero's last health is given a wider berth.
        const int berth = monster->getDamage() >= heroHealth ? KILLER_BERTH : 2;
        for (int dy = -berth; dy <= berth; ++dy)
            for (int dx = -berth; dx <= berth; ++dx) {
                const int d = std::abs(dx) + std::abs(dy);
                if (d <= berth) mark(m.x + dx, m.y + dy, d <= 1 ? 2 : 1);
            }
        // Where it walks to: the cells ahead of it are reached before the
        // hero could pass them.
        const PointInt heading = headingOf(monster);
        PointInt ahead = m;
        for (int step = 1; step <= AHEAD_STEPS && (heading.x || heading.y); ++step) {
            ahead = PointInt(ahead.x + heading.x, ahead.y + heading.y);
            const ModelTile* c = model->getTileForCoordinatesOrNULL(ahead.x, ahead.y);
            if (!c || !c->isPassableByWalking(JOYSTICK_NONE)) break;
            mark(ahead.x, ahead.y, step < AHEAD_STEPS ? 2 : 1);
        }
    }
    markHostileSteps();
}

void CampaignAutopilot::markHostileSteps() {
    // Steps from the nearest hostile monster, as it walks (a flyer as the
    // crow flies), up to the reach of a trap.
    GameModel* model = getModel();
    const int height = model ? model->getMapHeight() : 0;
    constexpr int FAR = TRAP_MONSTER_STEPS + 1;
    mHostileSteps.assign(static_cast<size_t>(mWidth * height), static_cast<char>(FAR));
    SingleplayRules* rules = model ? model->getSingleplayRules() : nullptr;
    if (!rules) return;
    auto at = [&](int x, int y) { return static_cast<size_t>(y * mWidth + x); };
    std::vector<PointInt> front;
    for (const MonsterChar* monster : rules->getMonsters()) {
        if (!monster || !monster->isAlive() || monster->getMonsterType() == MONSTERTYPE_MERCHANT) continue;
        const MonsterAI* ai = monster->getMonsterAI_HAX();
        if (ai && !ai->isCurrentlyHostileTowardsPlayer()) continue;
        const PointInt m = monster->getTilePosInt();
        if (m.x < 0 || m.y < 0 || m.x >= mWidth || m.y >= height) continue;
        if (monster->isFlyingMonster()) {
            for (int y = std::max(0, m.y - FAR); y <= std::min(height - 1, m.y + FAR); ++y)
                for (int x = std::max(0, m.x - FAR); x <= std::min(mWidth - 1, m.x + FAR); ++x) {
                    const int d = std::abs(x - m.x) + std::abs(y - m.y);
                    char& s = mHostileSteps[at(x, y)];
                    if (d < s) s = static_cast<char>(d);
                }
            continue;
        }
        mHostileSteps[at(m.x, m.y)] = 0;
        front.push_back(m);
    }
    // The walkers' steps, breadth first (the flyers' cells join as they are).
    for (int depth = 1; depth < FAR && !front.empty(); ++depth) {
        std::vector<PointInt> next;
        for (const PointInt& p : front)
            for (const auto& d : STEPS) {
                const int x = p.x + d[0];
                const int y = p.y + d[1];
                const ModelTile* c = model->getTileForCoordinatesOrNULL(x, y);
                if (!c || !c->isEmptyOrCurrentlyDestroying() || mHostileSteps[at(x, y)] <= depth) continue;
                mHostileSteps[at(x, y)] = static_cast<char>(depth);
                next.push_back(PointInt(x, y));
            }
        front = std::move(next);
    }
}

void CampaignAutopilot::markWatchedTraps() {
    // Lowered spikes rise only when a switch linked to them flips: an
    // executioner minding its lever pulls it as the hero steps on, a monster
    // walking over a lever or a plate flips it, and a plate held down by a
    // bomb springs back when the bomb goes off. Spikes no such switch
    // threatens are floor.
    GameModel* model = getModel();
    const int height = model ? model->getMapHeight() : 0;
    mWatchedTrap.assign(static_cast<size_t>(mWidth * height), 0);
    SingleplayRules* rules = model ? model->getSingleplayRules() : nullptr;
    if (!rules) return;
    auto markLinked = [&](const ModelTile* lever) {
        if (!lever) return;
        for (const ModelTile* t : lever->getLinkedModelTiles()) {
            const PointInt p = t->getTileCoords();
            if (p.x >= 0 && p.y >= 0 && p.x < mWidth && p.y < height)
                mWatchedTrap[static_cast<size_t>(p.y * mWidth + p.x)] = 1;
        }
    };
    for (MonsterChar* monster : rules->getMonsters()) {
        if (!monster || !monster->isAlive()) continue;
        const auto* executioner = dynamic_cast<const Executioner*>(monster->getMonsterAI_HAX());
        if (!executioner || executioner->isCurrentlyHostileTowardsPlayer()) continue;
        markLinked(executioner->getLever());
        markLinked(executioner->getLeverToWalkTo());
        const PointInt m = monster->getTilePosInt();
        for (const auto& d : STEPS) {
            const ModelTile* c = model->getTileForCoordinatesOrNULL(m.x + d[0], m.y + d[1]);
            if (c && c->isLever()) markLinked(c);
        }
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < mWidth; ++x) {
            const ModelTile* c = model->getTileForCoordinatesOrNULL(x, y);
            if (!c || !c->isLever() || c->getLinkedModelTiles().empty()) continue;
            bool watched = c->getTileState() == TILESTATE_PLATE_PRESSED;
            for (const PointInt& m : mHostileCells)
                watched = watched || std::abs(m.x - x) + std::abs(m.y - y) <= SWITCH_MONSTER_STEPS;
            if (watched) markLinked(c);
        }
    // The routes cross lowered spikes and closed trapdoors only while none
    // of them on the board hurts: the way search cannot tell them apart.
    bool anyDeadly = false;
    for (int y = 0; y < height && !anyDeadly; ++y)
        for (int x = 0; x < mWidth && !anyDeadly; ++x) {
            const ModelTile* c = model->getTileForCoordinatesOrNULL(x, y);
            anyDeadly = c && c->isPotentiallyDangerousTile(MOVETYPE_WALKING) && isDeadlyGround(PointInt(x, y));
        }
    grid().mDangerousAsWalls = anyDeadly;
}

PointInt CampaignAutopilot::headingOf(const MonsterChar* monster) {
    switch (monster->getCurrentJoystickDirection()) {
        case JOYSTICK_UP: return PointInt(0, -1);
        case JOYSTICK_DOWN: return PointInt(0, 1);
        case JOYSTICK_LEFT: return PointInt(-1, 0);
        case JOYSTICK_RIGHT: return PointInt(1, 0);
        default: return PointInt(0, 0);
    }
}

bool CampaignAutopilot::safeCellReachable() {
    std::vector<PointInt> kept = route();
    const bool found = planTo([&](PointInt p) { return !isDangerous(p); });
    route() = kept;
    return found;
}

int CampaignAutopilot::monsterNearness(PointInt cell) const {
    if (cell.x < 0 || cell.y < 0 || cell.x >= mWidth) return 0;
    const size_t at = static_cast<size_t>(cell.y * mWidth + cell.x);
    return at < mMonsterNear.size() ? mMonsterNear[at] : 0;
}

bool CampaignAutopilot::nextToMonster(PointInt cell) const { return monsterNearness(cell) >= 2; }

void CampaignAutopilot::markBombReach() {
    GameModel* model = getModel();
    mWidth = model ? model->getMapWidth() : 0;
    const int height = model ? model->getMapHeight() : 0;
    mBombReach.assign(static_cast<size_t>(mWidth * height), 0);
    mBurnAt.assign(static_cast<size_t>(mWidth * height), NO_BURN);
    struct Lying {
        PointInt cell;
        int reach;
        float at;  // when it goes off, sooner when another's blast sets it off
    };
    std::vector<Lying> bombs;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < mWidth; ++x) {
            const ModelTile* cell = model->getTileForCoordinatesOrNULL(x, y);
            if (cell && cell->mBomb) bombs.push_back({PointInt(x, y), cell->mBomb->mRange + 1, cell->mBomb->mExplodeTime});
        }
    // A blast that reaches another bomb sets it off at once.
    for (bool changed = true; changed;) {
        changed = false;
        for (const Lying& a : bombs)
            for (Lying& b : bombs)
                if (a.at < b.at && inLine(a.cell, b.cell, a.reach)) {
                    b.at = a.at;
                    changed = true;
                }
    }
    for (const Lying& b : bombs) markBlastLines(b.cell, b.reach, b.at);
    // A robot mini bursts into a stunning blast when it reaches the hero or
    // its count runs out: stunned, the hero stands for the others to take.
    SingleplayRules* rules = model && !mShielded ? model->getSingleplayRules() : nullptr;
    if (rules)
        for (const MonsterChar* monster : rules->getMonsters())
            if (monster && monster->isAlive() && monster->getMonsterType() == MONSTERTYPE_ROBOTMINI)
                markBlastLines(monster->getTilePosInt(), ROBOT_MINI_REACH);
}

void CampaignAutopilot::markBlastLines(PointInt from, int reach, float at) {
    GameModel* model = getModel();
    const int height = model->getMapHeight();
    if (from.x < 0 || from.y < 0 || from.x >= mWidth || from.y >= height) return;
    auto mark = [&](int x, int y) {
        const size_t i = static_cast<size_t>(y * mWidth + x);
        mBombReach[i] = 1;
        mBurnAt[i] = std::min(mBurnAt[i], at);
    };
    mark(from.x, from.y);
    for (const auto& d : STEPS)
        for (int s = 1; s <= reach; ++s) {
            const int cx = from.x + d[0] * s;
            const int cy = from.y + d[1] * s;
            const ModelTile* t = model->getTileForCoordinatesOrNULL(cx, cy);
            if (!t || !t->isPassableByFire(JOYSTICK_NONE)) break;
            mark(cx, cy);
        }
}

bool CampaignAutopilot::burnsOnTheWay(PointInt cell) const {
    if (cell.x < 0 || cell.y < 0 || cell.x >= mWidth) return false;
    const size_t i = static_cast<size_t>(cell.y * mWidth + cell.x);
    if (i >= mBurnAt.size() || mBurnAt[i] >= NO_BURN) return false;
    // The hero reaches a cell of a route after about as many steps as the
    // cell lies from it; a blast that burns it then (or a little before or
    // after) cannot be crossed.
    const ModelCharacter* me = getModel()->getOurPlayer();
    const float speed = me && me->mCharacter ? std::max(1.f, me->mCharacter->getSpeed()) : 3.f;
    const int steps = std::max(0, grid().getDistance(cell));
    const float arrival = getModel()->getTimeElapsed() + static_cast<float>(steps) / speed;
    return arrival >= mBurnAt[i] - CROSSING_MARGIN && arrival <= mBurnAt[i] + BURN_SECONDS + CROSSING_MARGIN;
}

bool CampaignAutopilot::isDeadly(PointInt cell) const {
    if (isDeadlyGround(cell)) return true;
    // A monster's touch hurts, and so does a blast that burns the cell as
    // the hero passes.
    return !mShielded && (nextToMonster(cell) || burnsOnTheWay(cell));
}

bool CampaignAutopilot::isDeadlyGround(PointInt cell) const {
    const ModelTile* tile = getModel() ? getModel()->getTileForCoordinatesOrNULL(cell.x, cell.y) : nullptr;
    if (!tile) return true;
    if ((tile->isLava() && !mCrossLava) || tile->isBeamOrIsBeamOffTemporarily(1.f) || tile->mFireTimeLeft > 0.f)
        return true;
    if (tile->getTileState() == TILESTATE_TRAPDOOR_CLOSED) return !plateHeld();
    // Lowered spikes rise when a switch flips them.
    if (mShielded || tile->getTileState() != TILESTATE_SPIKES_DOWN) return false;
    const size_t at = static_cast<size_t>(cell.y * mWidth + cell.x);
    return at >= mWatchedTrap.size() || mWatchedTrap[at];
}

bool CampaignAutopilot::flee(PointInt own) {
    // Every safe cell is cut off by the monsters around: the hero runs to
    // the cell within reach that lies farthest from them, through cells
    // next to them if it must but never onto one, and out of the bombs'
    // lines where it can.
    auto score = [&](PointInt p) {
        int nearest = FLEE_SCORE_STEPS;
        for (const PointInt& m : mHostileCells) nearest = std::min(nearest, std::abs(m.x - p.x) + std::abs(m.y - p.y));
        const size_t at = static_cast<size_t>(p.y * mWidth + p.x);
        const bool blast = at < mBombReach.size() && mBombReach[at];
        return nearest * 2 - (blast ? 3 * FLEE_SCORE_STEPS : 0) - (trapWithMonsterNear(p) ? 3 : 0);
    };
    const int stay = score(own);
    int best = stay;
    std::vector<PointInt> way;
    std::vector<PointInt> chosen;
    for (const PointInt& p : grid().getSortedList()) {
        const int steps = grid().getDistance(p);
        if (steps > FLEE_STEPS) break;
        // A monster's neighbour is no refuge, however far from the others.
        if (p == own || isDeadlyGround(p) || nextToMonster(p)) continue;
        const int s = score(p) - steps / 3;
        if (s <= best || !grid().getRouteToTile(p, way, false)) continue;
        bool blocked = false;
        for (const PointInt& step : way)
            blocked = blocked || isDeadlyGround(step) ||
                      std::find(mMonsterCells.begin(), mMonsterCells.end(), step) != mMonsterCells.end();
        if (blocked) continue;
        best = s;
        chosen = way;
    }
    if (chosen.empty()) return false;
    route() = chosen;
    return true;
}

bool CampaignAutopilot::isDangerous(PointInt cell) const {
    if (isDeadly(cell)) return true;
    if (mShielded) return false;
    if (MatchAutopilot::isDangerous(cell)) return true;
    const size_t at = static_cast<size_t>(cell.y * mWidth + cell.x);
    if (cell.x >= 0 && cell.x < mWidth && at < mBombReach.size() && mBombReach[at]) return true;
    return !mBlastsOnly && (monsterNearness(cell) >= 1 || trapWithMonsterNear(cell));
}

bool CampaignAutopilot::trapWithMonsterNear(PointInt cell) const {
    // A dead end, or a short blind alley, is a trap while a monster roams
    // near: it comes in by the one way out. An open door is the way out of
    // the level.
    const ModelTile* here = getModel()->getTileForCoordinatesOrNULL(cell.x, cell.y);
    if (!here || here->getTileState() == TILESTATE_DOOR_OPEN) return false;
    const size_t at = static_cast<size_t>(cell.y * mWidth + cell.x);
    if (cell.x < 0 || cell.y < 0 || cell.x >= mWidth || at >= mPocket.size() || !mPocket[at]) return false;
    // The deeper in an alley, the nearer a monster that shuts it; a cell
    // that only leads to a dead end is shut by one that is nearer yet.
    const int steps = mPocket[at] == 1 ? TRAP_MONSTER_STEPS : POCKET_MONSTER_STEPS;
    return at < mHostileSteps.size() && mHostileSteps[at] <= steps;
}

// --- what the level asks for ------------------------------------------------------------------

std::vector<CampaignAutopilot::Target> CampaignAutopilot::targets(bool* waiting) const {
    std::vector<Target> out;
    GameModel* model = getModel();
    SingleplayController* rules = model->getSPController_DontAssertIfNull();
    if (!rules) return out;
    for (const GameObjective& o : rules->getGameObjectives()) {
        if (o.remaining <= 0) continue;
        if (o.type == KILL_MONSTERS)
            for (MonsterChar* m : rules->getMonsters())
                if (m->isAlive() && m->getMonsterType() == o.parameter)
                    out.push_back({m->getTilePosInt(), isCyborg(o.parameter)});
        if (o.type == COLLECT_ITEMS && o.parameter == ITEM_KEY && !rules->getTileWithItemOrNull(ITEM_KEY))
            for (MonsterChar* m : rules->getMonsters()) {
                const int kind = m->getMonsterType();
                if (m->isAlive() && MonsterChar::getItemsToDropWhenDeadStatic(model->getQuest(),
                                                                             model->getSinglePlayerLevel(), kind)
                                            .first == ITEM_KEY)
                    out.push_back({m->getTilePosInt(), isCyborg(kind)});
            }
        if (o.type == DESTROY)
            for (int y = 0; y < model->getMapHeight(); ++y)
                for (int x = 0; x < model->getMapWidth(); ++x) {
                    const ModelTile* c = model->getTileForCoordinatesOrNULL(x, y);
                    if (c && c->getTileState() == TILESTATE_POWER_SOURCE && c->getLinkedTag() > 99)
                        out.push_back({{x, y}});
                }
    }
    if (!out.empty()) return out;
    // Then a key that lies where no walk reaches it.
    if (rules->getTileWithItemOrNull(ITEM_KEY) && rules->hasObjectiveRemaining(COLLECT_ITEMS, ITEM_KEY))
        for (int y = 0; y < model->getMapHeight(); ++y)
            for (int x = 0; x < model->getMapWidth(); ++x) {
                const ModelTile* c = model->getTileForCoordinatesOrNULL(x, y);
                if (c && c->getTileItem() == ITEM_KEY) out.push_back({{x, y}, false, true});
            }
    if (!out.empty()) return out;
    // Then the persons to save that cannot walk to the open door, dug out;
    // when all can, the hero waits and keeps its blasts away.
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
    for (int y = 0; y < model->getMapHeight(); ++y)
        for (int x = 0; x < model->getMapWidth(); ++x) {
            const ModelTile* c = model->getTileForCoordinatesOrNULL(x, y);
            if (c && c->isTileStateAnyOf(TILESTATE_DOOR_OPEN, TILESTATE_DOOR_CLOSED)) out.push_back({{x, y}, false, true});
        }
    return out;
}

bool CampaignAutopilot::inLine(PointInt from, PointInt target, int reach) const {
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

bool CampaignAutopilot::findPlateHeld() const {
    GameModel* model = getModel();
    if (!model) return false;
    for (int y = 0; y < model->getMapHeight(); ++y)
        for (int x = 0; x < model->getMapWidth(); ++x) {
            const ModelTile* c = model->getTileForCoordinatesOrNULL(x, y);
            if (c && c->getTileState() == TILESTATE_PLATE_PRESSED && c->mBomb &&
                c->mBomb->mExplodeTime > model->getTimeElapsed() + 0.6f)
                return true;
        }
    return false;
}

bool CampaignAutopilot::lowersSpikes(const ModelTile* lever) {
    int raised = 0;
    int lowered = 0;
    for (const ModelTile* t : lever->getLinkedModelTiles()) {
        raised += t->getTileState() == TILESTATE_SPIKES_UP ? 1 : 0;
        lowered += t->getTileState() == TILESTATE_SPIKES_DOWN ? 1 : 0;
    }
    return raised >= lowered;
}

bool CampaignAutopilot::isPlate(PointInt p) const {
    const ModelTile* c = getModel()->getTileForCoordinatesOrNULL(p.x, p.y);
    return c && c->getTileState() == TILESTATE_PLATE_RELEASED;
}

bool CampaignAutopilot::onMerchant(PointInt cell) const {
    SingleplayController* rules = getModel()->getSPController_DontAssertIfNull();
    if (!rules) return false;
    for (MonsterChar* m : rules->getMonsters())
        if (m->isAlive() && m->getMonsterType() == MONSTERTYPE_MERCHANT && m->getTilePosInt() == cell) return true;
    return false;
}

bool CampaignAutopilot::walkTo(const std::function<bool(PointInt)>& accept, bool nearMonsters) {
    if (mShielded) return planTo(accept);
    // Unshielded, no way crosses a blast's line; the monsters' cells and
    // their neighbours are deadly anyway, and a way that kept farther from
    // them would leave the hero nowhere to go on crowded boards. The cell
    // it ends on is judged in full, as the next frames judge it: a goal
    // they would run from at once (a dead end near a monster) leaves the
    // hero pacing between two cells.
    mBlastsOnly = true;
    const bool found = planTo(
        [&](PointInt p) {
            if (!accept(p)) return false;
            // A cell to bomb a monster from lies near it: the bomb goes down
            // as the hero gets there, and it runs with the rest.
            if (nearMonsters) return true;
            mBlastsOnly = false;
            const bool dangerous = isDangerous(p);
            mBlastsOnly = true;
            return !dangerous;
        },
        true);
    mBlastsOnly = false;
    return found;
}

bool CampaignAutopilot::bombHere(PointInt own, ModelCharacter* me, GameChar* character, bool tnt, bool cornered) {
    const ModelTile* cell = getModel()->getTileForCoordinatesOrNULL(own.x, own.y);
    if (!cell || cell->mBomb || onMerchant(own)) return false;
    const bool special = tnt && me->getItemCount(ITEM_SPECIAL_TNT) > 0;
    if (!special && !character->hasNormalBombsRemaining()) return false;
    if (!mShielded && !cornered) {
        // The bomb lands on the cell the hero stands on when it steps next:
        // only from the middle of a cell is that the cell reckoned with.
        const engine::Vec2 at = character->getExactTilePosition();
        if (std::abs(at.x - static_cast<float>(own.x)) > 0.25f || std::abs(at.y - static_cast<float>(own.y)) > 0.25f)
            return false;
        // One reckoning a frame and cell: it walks the whole board twice.
        const float now = getModel()->getTimeElapsed();
        if (now != mWayOutTime || own != mWayOutCell) {
            mWayOutTime = now;
            mWayOutCell = own;
            mWayOut = wayOut(own, me);
        }
        if (!mWayOut) return false;
    }
    if (special) character->setBombButtonPressed(GameChar::BUTTON_SPECIAL_FIRST);
    else if (!tapBombButton(character)) return false;
    if (!mShielded) planTo([&](PointInt p) { return !isDangerous(p) && p != own; });
    return true;
}

// --- digging --------------------------------------------------------------------------------------

int CampaignAutopilot::digScore(PointInt p, const std::vector<Target>& all, bool* trapdoor, bool pits) const {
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

bool CampaignAutopilot::digTowards(PointInt own, ModelCharacter* me, const std::vector<Target>& all,
                                   GameChar* character, bool pits) {
    int best = -1;
    bool trapdoor = false;
    for (const PointInt& p : grid().getSortedList()) {
        bool pit = false;
        const int score = digScore(p, all, &pit, pits);
        if (score >= 0 && (best < 0 || score < best) && !isDangerous(p)) {
            best = score;
            trapdoor = pit;
        }
    }
    if (best < 0) return false;
    const ModelTile* cell = getModel()->getTileForCoordinatesOrNULL(own.x, own.y);
    if (trapdoor) {
        if (isPlate(own) || (cell && cell->getTileState() == TILESTATE_PLATE_PRESSED && !cell->mBomb)) {
            return bombHere(own, me, character) || !character->hasNormalBombsRemaining();
        }
        if (walkTo([&](PointInt p) { return isPlate(p) && !isDangerous(p); })) return true;
        std::vector<Target> plates;
        for (int y = 0; y < getModel()->getMapHeight(); ++y)
            for (int x = 0; x < getModel()->getMapWidth(); ++x)
                if (isPlate({x, y})) plates.push_back({{x, y}});
        if (!plates.empty()) return digTowards(own, me, plates, character, false);
    }
    if (digScore(own, all, nullptr, pits) == best) {
        return bombHere(own, me, character) || !character->hasNormalBombsRemaining();
    }
    if (walkTo([&](PointInt p) { return digScore(p, all, nullptr, pits) == best && !isDangerous(p); })) return true;
    // The way there crosses trapdoors that a plate holds shut: a bomb on the
    // plate keeps them shut while the hero crosses.
    if (pits && cell && cell->getTileState() == TILESTATE_PLATE_PRESSED && !cell->mBomb) {
        return bombHere(own, me, character) || !character->hasNormalBombsRemaining();
    }
    return pits && walkTo([&](PointInt p) { return isPlate(p) && !isDangerous(p); });
}

bool CampaignAutopilot::digAlong(PointInt own, ModelCharacter* me, PointInt target, GameChar* character) {
    // mDigMap holds the distances from `own` (the caller measured them).
    std::vector<PointInt> way;
    if (!mDigMap.getRouteToTile(target, way, false) || way.empty()) return false;
    PointInt stand = own;
    bool blocked = false;
    for (const PointInt& p : way) {
        const ModelTile* c = getModel()->getTileForCoordinatesOrNULL(p.x, p.y);
        if (!c) return false;
        if (c->isCurrentlyDestroying()) return true;  // burning away: wait
        if (!c->isPassableByWalking(JOYSTICK_NONE)) {
            blocked = true;
            break;
        }
        stand = p;
    }
    if (!blocked || onMerchant(stand) || isDangerous(stand)) return false;
    if (stand == own) {
        return bombHere(own, me, character) || !character->hasNormalBombsRemaining();
    }
    return walkTo([&](PointInt p) { return p == stand; });
}

bool CampaignAutopilot::monsterInLineOfFire(PointInt own, int reach) const {
    SingleplayRules* rules = getModel()->getSingleplayRules();
    if (!rules) return false;
    for (const MonsterChar* monster : rules->getMonsters()) {
        if (!monster || !monster->isAlive() || monster->getMonsterType() == MONSTERTYPE_MERCHANT) continue;
        if (inLine(own, monster->getTilePosInt(), reach)) return true;
    }
    return false;
}

// --- the choice -----------------------------------------------------------------------------------

bool CampaignAutopilot::wantsToLeave(GameChar* character) const {
    const GameModel* model = getModel();
    if (!model || !model->isChallenge()) return true;
    // A challenge stage's door is open from the start: the score is made
    // before leaving, while the hero lasts.
    return model->getTimeElapsed() >= CHALLENGE_STAY_SECONDS || character->getHealth() <= CHALLENGE_LEAVE_HEALTH;
}

bool CampaignAutopilot::chooseGoal(PointInt own, ModelCharacter* me, GameChar* character) {
    GameModel* model = getModel();
    auto open = [&](PointInt p) {
        const ModelTile* c = model->getTileForCoordinatesOrNULL(p.x, p.y);
        return c && c->getTileState() == TILESTATE_DOOR_OPEN;
    };
    // On a merchant the bomb button opens the shop, and the door counts when
    // it is stepped on: step off first.
    if (onMerchant(own) || open(own))
        if (walkTo([&](PointInt p) { return p != own && !open(p) && !isDangerous(p); })) return true;
    SingleplayController* rules = model->getSPController_DontAssertIfNull();
    // Persons to save walk out through the door on their own: until they
    // have, the hero stays in to clear their way.
    const bool saving = rules && rules->hasObjectiveRemaining(SAVE_PERSON, -1);
    if (wantsToLeave(character) && !saving && walkTo([&](PointInt p) { return open(p) && !isDangerous(p); }))
        return true;
    if (walkTo([&](PointInt p) {
            const ModelTile* c = model->getTileForCoordinatesOrNULL(p.x, p.y);
            return c && c->getTileItem() == ITEM_KEY && c->getTileState() == TILESTATE_FLOOR && !isDangerous(p);
        }))
        return true;
    // A power-up a few steps away is worth the detour: health, more or
    // stronger bombs, speed, the shield, a special bomb to hold, to a hero
    // that can be hurt. (Not on a challenge stage: its monsters keep coming,
    // and a detour among them costs more than it brings.)
    if (!mShielded && !model->isChallenge() && walkTo([&](PointInt p) {
            const ModelTile* c = model->getTileForCoordinatesOrNULL(p.x, p.y);
            return c && c->getTileState() == TILESTATE_FLOOR && isPowerUp(c->getTileItem()) &&
                   grid().getDistance(p) <= POWER_UP_STEPS && !isDangerous(p);
        }))
        return true;
    bool waiting = false;
    std::vector<Target> all = targets(&waiting);
    if (waiting) return true;
    // A challenge stage asks for no target: score on what comes, until it
    // is time to leave (and dig to the door, if bricks wall it in).
    if (model->isChallenge() && !wantsToLeave(character)) all.clear();
    const int reach = me->getItemCount(ITEM_BOMBPOWER) + 2;
    std::vector<Target> bombed;
    for (const Target& t : all)
        if (!t.reachOnly) bombed.push_back(t);
    // In line with a target: a bomb, or a wait while the bombs are out.
    const ModelTile* here = model->getTileForCoordinatesOrNULL(own.x, own.y);
    for (const Target& t : bombed)
        if (inLine(own, t.cell, reach) && here && !here->mBomb &&
            (bombHere(own, me, character, t.tnt) || !character->hasNormalBombsRemaining()))
            return true;
    if (!bombed.empty() && walkTo(
                               [&](PointInt p) {
                                   if (isDangerous(p)) return false;
                                   for (const Target& t : bombed)
                                       if (p != t.cell && inLine(p, t.cell, reach)) return true;
                                   return false;
                               },
                               true))
        return true;
    if (!all.empty()) {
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
                if (digAlong(own, me, t.cell, character)) return true;
        } else if (digTowards(own, me, all, character)) {
            return true;
        }
    }
    // What the level asks for is out of reach: a lever walked over may lower
    // the spikes or close the trapdoors in the way (now and then, so that
    // the switches get a while to show what they changed). Unshielded, one
    // that would raise more spikes than it lowers is left alone (a shielded
    // hero tries them all: which lever opens its way is not known).
    if (!all.empty() && model->getTimeElapsed() >= mNextLeverTime &&
        walkTo([&](PointInt p) {
            const ModelTile* c = model->getTileForCoordinatesOrNULL(p.x, p.y);
            return c && c->isTileStateAnyOf(TILESTATE_LEVER_OFF, TILESTATE_LEVER_ON) && (mShielded || lowersSpikes(c)) &&
                   !isDangerous(p);
        })) {
        mNextLeverTime = model->getTimeElapsed() + LEVER_PAUSE_SECONDS;
        return true;
    }
    // A monster that guards a lever (stands beside it) is bombed from its
    // row or column first.
    if (!all.empty() && model->getTimeElapsed() >= mNextLeverTime) {
        std::vector<PointInt> guards;
        for (const PointInt& m : mMonsterCells)
            for (const auto& d : STEPS) {
                const ModelTile* c = model->getTileForCoordinatesOrNULL(m.x + d[0], m.y + d[1]);
                if (c && c->isTileStateAnyOf(TILESTATE_LEVER_OFF, TILESTATE_LEVER_ON)) guards.push_back(m);
            }
        for (const PointInt& g : guards)
            if (inLine(own, g, reach) && bombHere(own, me, character)) return true;
        if (!guards.empty() && walkTo(
                                   [&](PointInt p) {
                                       if (isDangerous(p)) return false;
                                       for (const PointInt& g : guards)
                                           if (p != g && inLine(p, g, reach)) return true;
                                       return false;
                                   },
                                   true))
            return true;
    }
    // Nothing asked for in reach: a monster in the line of fire, then what
    // any match offers (bricks to bomb, items to fetch).
    if (monsterInLineOfFire(own, reach) && bombHere(own, me, character)) return true;
    return false;
}
