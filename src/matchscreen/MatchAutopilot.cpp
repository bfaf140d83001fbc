/*
 * Each update reads the board afresh, chooses a destination if one is needed and turns the first
 * cell of the route into one joystick direction. mRoute lives on between updates and is replanned
 * when it is empty or when danger touches either end of it. Fleeing comes before bombing, bombing
 * before fetching items, and a random walk is the last resort. Throughout, a bomb value below zero
 * marks a cell that no blast threatens. A dead player skips all this and steers straight at the
 * nearest living character.
 */
#include "matchscreen/MatchAutopilot.h"

#include <cmath>

#include "framework/RandomEngine.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "matchscreen/MinimalHud.h"

MatchAutopilot::MatchAutopilot(GameModel* model, MinimalHud* hud) : mModel(model), mHud(hud), mMap(model, false) {}

void MatchAutopilot::update() {
    ModelCharacter* me = mModel ? mModel->getOurPlayer() : nullptr;
    GameChar* character = me ? me->mCharacter : nullptr;
    if (!character || !mHud || mModel->getGameState() != GAMESTATE_RUNNING) return;
    if (!me->mAlive) {
        chase(character);
        return;
    }
    const PointInt own = character->getWholeTilePosition();
    const int items = me->getItemCount(ITEM_BOMBAMOUNT) + me->getItemCount(ITEM_BOMBPOWER);
    // The maps are measured from our own cell and bombs change constantly, so they are dropped and
    // rebuilt, distances first, before anything below reads them.
    mMap.invalidate();
    mMap.updateTilesDistancesIfNeeded(own);
    mMap.updateBombs(items);
    const bool inDanger = mMap.getBombValueForPos(own) >= 0;
    // Only the destination is tested here; follow checks the next cell for fire or a bomb just
    // before stepping on it.
    const bool targetUnsafe = !mRoute.empty() && mMap.getBombValueForPos(mRoute.back()) >= 0;
    if (inDanger || targetUnsafe) {
        planTo([&](PointInt p) { return mMap.getBombValueForPos(p) < 0; });
    } else if (mRoute.empty()) {
        // wayOut comes last because it rebuilds the maps twice; the cheaper tests spare that work
        // in most frames.
        if (character->hasNormalBombsRemaining() && mMap.getThisTileScoreForBombing(own) > 0 && wayOut(own, me)) {
            // The maps were built before this press, so our own cell still reads as unthreatened
            // and must be excluded by hand. If the chosen cell lies in the new blast, a later
            // update sees that and replans.
            if (mHud->pressBombButton()) planTo([&](PointInt p) { return mMap.getBombValueForPos(p) < 0 && p != own; });
        } else if (!planTo([&](PointInt p) { return mMap.getBombValueForPos(p) < 0 && mMap.getScoreForPos(p) > 9; }) &&
                   !planTo([&](PointInt p) {
                       // Our own cell is left out: if it scores at all here, we had no bomb left
                       // or no way out, and staying would not help.
                       return p != own && mMap.getBombValueForPos(p) < 0 && mMap.getThisTileScoreForBombing(p) > 0;
                   })) {
            const auto& sorted = mMap.getSortedList();
            if (!sorted.empty()) {
                const PointInt p =
                    sorted[static_cast<size_t>(RandomEngine::randomInt(0, static_cast<int>(sorted.size()) - 1))];
                // A threatened pick is dropped; the route stays empty, follow lets go of the stick
                // and the next update draws again.
                if (mMap.getBombValueForPos(p) < 0) mMap.getRouteToTile(p, mRoute, false);
            }
        }
    }
    follow(character);
}

template <class Accept>
bool MatchAutopilot::planTo(Accept accept) {
    // The first accepted cell in the list's order wins. When none is accepted, mRoute keeps its
    // old content.
    for (const PointInt& p : mMap.getSortedList())
        if (accept(p)) {
            mMap.getRouteToTile(p, mRoute, false);
            return true;
        }
    return false;
}

// A blast from this cell would leave a safe cell to run to.
bool MatchAutopilot::wayOut(PointInt own, ModelCharacter* me) {
    ModelTile* cell = mModel->getTileForCoordinatesOrNULL(own.x, own.y);
    // A cell that already holds a bomb is refused, so the pointer swap below can't lose a real
    // one.
    if (!cell || cell->mBomb) return false;
    ModelBomb pretend;
    pretend.mRange = me->getItemCount(ITEM_BOMBPOWER) + 2;
    // The trial bomb is a local variable, so the tile must let go of it before this method
    // returns. With a power count of 1 its range is 3.
    cell->mBomb = &pretend;
    mMap.invalidate();
    mMap.updateTilesDistancesIfNeeded(own);
    mMap.updateBombs(0);
    bool safe = false;
    for (const PointInt& p : mMap.getSortedList())
        if (mMap.getBombValueForPos(p) < 0) safe = true;
    cell->mBomb = nullptr;
    // update goes on planning with the same mMap, so the maps are rebuilt without the trial bomb.
    mMap.invalidate();
    mMap.updateTilesDistancesIfNeeded(own);
    mMap.updateBombs(0);
    return safe;
}

void MatchAutopilot::follow(GameChar* character) {
    const engine::Vec2 at = character->getExactTilePosition();
    while (!mRoute.empty()) {
        const PointInt next = mRoute.front();
        // A cell counts as reached within 0.1 tile on both axes: at (3.95, 2) the cell (4, 2) is
        // dropped and the one after it becomes the aim.
        if (std::fabs(next.x - at.x) <= 0.1f && std::fabs(next.y - at.y) <= 0.1f) mRoute.erase(mRoute.begin());
        else break;
    }
    if (mRoute.empty()) {
        mHud->setJoystickDirection(JOYSTICK_NONE);
        return;
    }
    const PointInt next = mRoute.front();
    const ModelTile* cell = mModel->getTileForCoordinatesOrNULL(next.x, next.y);
    if (cell && (cell->mFireTimeLeft > 0.f || cell->mBomb)) {
        // Dropping the whole route makes the next update plan a new one around the obstacle.
        mRoute.clear();
        mHud->setJoystickDirection(JOYSTICK_NONE);
        return;
    }
    mHud->setJoystickDirection(direction(static_cast<float>(next.x) - at.x, static_cast<float>(next.y) - at.y));
}

void MatchAutopilot::chase(GameChar* ghost) {
    const engine::Vec2 at = ghost->getExactTilePosition();
    const ModelCharacter* best = nullptr;
    float bestDistance = 0.f;
    for (const ModelCharacter* other : mModel->getModelCharacters()) {
        // This also rules out ourselves, as chase runs only while our player is dead.
        if (!other->mAlive) continue;
        // Squared distance is enough for comparing: offsets of 3 and 4 give 25, and no root is
        // needed.
        const float d = (other->mX - at.x) * (other->mX - at.x) + (other->mY - at.y) * (other->mY - at.y);
        if (!best || d < bestDistance) {
            best = other;
            bestDistance = d;
        }
    }
    mHud->setJoystickDirection(best ? direction(best->mX - at.x, best->mY - at.y) : JOYSTICK_NONE);
}

int MatchAutopilot::direction(float dx, float dy) {
    if (dx == 0.f && dy == 0.f) return JOYSTICK_NONE;
    // The longer axis wins and a tie goes to the vertical one, so (2, -2) steers up. Rows grow
    // downwards, hence a positive dy means down.
    if (std::fabs(dx) > std::fabs(dy)) return dx > 0.f ? JOYSTICK_RIGHT : JOYSTICK_LEFT;
    return dy > 0.f ? JOYSTICK_DOWN : JOYSTICK_UP;
}
