#include "app/CampaignAutopilot.h"

#include <cstdlib>

#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "monsters/MonsterChar.h"
#include "monsters/SingleplayRules.h"

CampaignAutopilot::CampaignAutopilot(GameModel* model, GameUI* hud) : MatchAutopilot(model, hud) {
    // The whole board, and no walking into spikes, lava or beams.
    grid().mCellCap = 1 << 20;
    grid().mDangerousAsWalls = true;
}

void CampaignAutopilot::update() {
    markBombReach();
    MatchAutopilot::update();
}

void CampaignAutopilot::markBombReach() {
    GameModel* model = getModel();
    mWidth = model ? model->getMapWidth() : 0;
    const int height = model ? model->getMapHeight() : 0;
    mBombReach.assign(static_cast<size_t>(mWidth * height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < mWidth; ++x) {
            const ModelTile* cell = model->getTileForCoordinatesOrNULL(x, y);
            if (!cell || !cell->mBomb) continue;
            mBombReach[static_cast<size_t>(y * mWidth + x)] = 1;
            const int reach = cell->mBomb->mRange + 1;
            static const int STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& d : STEPS)
                for (int s = 1; s <= reach; ++s) {
                    const int cx = x + d[0] * s;
                    const int cy = y + d[1] * s;
                    const ModelTile* t = model->getTileForCoordinatesOrNULL(cx, cy);
                    if (!t || !t->isPassableByFire(JOYSTICK_NONE)) break;
                    mBombReach[static_cast<size_t>(cy * mWidth + cx)] = 1;
                }
        }
}

bool CampaignAutopilot::isDeadly(PointInt cell) const {
    const ModelTile* tile = getModel() ? getModel()->getTileForCoordinatesOrNULL(cell.x, cell.y) : nullptr;
    if (!tile) return true;
    return tile->isLava() || tile->isBeamOrIsBeamOffTemporarily(1.f) || tile->mFireTimeLeft > 0.f ||
           tile->isPotentiallyDangerousTile(MOVETYPE_WALKING);
}

bool CampaignAutopilot::isDangerous(PointInt cell) const {
    if (MatchAutopilot::isDangerous(cell) || isDeadly(cell)) return true;
    const size_t at = static_cast<size_t>(cell.y * mWidth + cell.x);
    if (cell.x >= 0 && cell.x < mWidth && at < mBombReach.size() && mBombReach[at]) return true;
    SingleplayRules* rules = getModel() ? getModel()->getSingleplayRules() : nullptr;
    if (!rules) return false;
    for (const MonsterChar* monster : rules->getMonsters()) {
        if (!monster || !monster->isAlive()) continue;
        const PointInt at = monster->getTilePosInt();
        if (std::abs(at.x - cell.x) + std::abs(at.y - cell.y) <= 2) return true;
    }
    return false;
}

bool CampaignAutopilot::routeToCellWhere(const std::function<bool(const ModelTile*)>& accept) {
    GameModel* model = getModel();
    return planTo([&](PointInt p) {
        const ModelTile* cell = model->getTileForCoordinatesOrNULL(p.x, p.y);
        return cell && accept(cell) && !isDangerous(p);
    });
}

bool CampaignAutopilot::monsterInLineOfFire(PointInt own, int reach) const {
    SingleplayRules* rules = getModel()->getSingleplayRules();
    if (!rules) return false;
    for (const MonsterChar* monster : rules->getMonsters()) {
        if (!monster || !monster->isAlive()) continue;
        const PointInt at = monster->getTilePosInt();
        if (at.x != own.x && at.y != own.y) continue;
        const int dx = at.x > own.x ? 1 : at.x < own.x ? -1 : 0;
        const int dy = at.y > own.y ? 1 : at.y < own.y ? -1 : 0;
        const int distance = std::abs(at.x - own.x) + std::abs(at.y - own.y);
        if (distance > reach) continue;
        bool open = true;
        for (int step = 1; step < distance && open; ++step) {
            const ModelTile* cell = getModel()->getTileForCoordinatesOrNULL(own.x + dx * step, own.y + dy * step);
            open = cell && cell->isPassableByFire(JOYSTICK_NONE);
        }
        if (open) return true;
    }
    return false;
}

bool CampaignAutopilot::wantsToLeave(GameChar* character) const {
    const GameModel* model = getModel();
    if (!model || !model->isChallenge()) return true;
    // A challenge stage's door is open from the start: the score is made
    // before leaving, while the hero lasts.
    return model->getTimeElapsed() >= CHALLENGE_STAY_SECONDS || character->getHealth() <= CHALLENGE_LEAVE_HEALTH;
}

bool CampaignAutopilot::chooseGoal(PointInt own, ModelCharacter* me, GameChar* character) {
    if (wantsToLeave(character) &&
        routeToCellWhere([](const ModelTile* c) { return c->getTileState() == TILESTATE_DOOR_OPEN; }))
        return true;
    if (routeToCellWhere([](const ModelTile* c) {
            return c->getTileState() == TILESTATE_FLOOR && c->getTileItem() == ITEM_KEY;
        }))
        return true;
    const int reach = me->getItemCount(ITEM_BOMBPOWER) + 1;
    if (character->hasNormalBombsRemaining() && monsterInLineOfFire(own, reach) && wayOut(own, me)) {
        if (tapBombButton(character)) planTo([&](PointInt p) { return !isDangerous(p) && p != own; });
        return true;
    }
    return false;
}
