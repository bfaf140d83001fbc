#include "app/MatchAutopilot.h"

#include <cmath>
#include <cstdlib>

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/TouchDispatcher.h"
#include "framework/RandomEngine.h"
#include "framework/VortButton.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "matchscreen/GameUI.h"
#include "matchscreen/Joystick.h"

using engine::Vec2;

namespace {

// The pad's buttons in the joystick's order: right, down, left, up.
int padIndexFor(int direction) {
    switch (direction) {
        case JOYSTICK_RIGHT: return 0;
        case JOYSTICK_DOWN: return 1;
        case JOYSTICK_LEFT: return 2;
        case JOYSTICK_UP: return 3;
        default: return -1;
    }
}

// A window-point step for a direction (y up; map rows grow downwards).
Vec2 unitFor(int direction) {
    switch (direction) {
        case JOYSTICK_RIGHT: return Vec2(1.f, 0.f);
        case JOYSTICK_LEFT: return Vec2(-1.f, 0.f);
        case JOYSTICK_UP: return Vec2(0.f, 1.f);
        case JOYSTICK_DOWN: return Vec2(0.f, -1.f);
        default: return Vec2(0.f, 0.f);
    }
}

}  // namespace

MatchAutopilot::MatchAutopilot(GameModel* model, GameUI* hud) : mModel(model), mHud(hud), mMap(model, false) {}

MatchAutopilot::~MatchAutopilot() { lift(); }

void MatchAutopilot::update() {
    ModelCharacter* me = mModel ? mModel->getOurPlayer() : nullptr;
    GameChar* character = me ? me->mCharacter : nullptr;
    if (!character || !mHud || mModel->getGameState() != GAMESTATE_RUNNING) {
        // The HUD stops reading moves once the match ends: no thumb may be
        // left holding a direction.
        lift();
        return;
    }
    if (!me->mAlive) {
        chase(character);
        return;
    }
    const PointInt own = character->getWholeTilePosition();
    const int items = me->getItemCount(ITEM_BOMBAMOUNT) + me->getItemCount(ITEM_BOMBPOWER);
    mMap.refreshAll(own, items);
    const bool inDanger = isDangerous(own);
    // A route whose next cell is no longer beside ours (the character was
    // still moving when it was planned) is planned again from here.
    if (!mRoute.empty() && std::abs(mRoute.front().x - own.x) + std::abs(mRoute.front().y - own.y) > 1) mRoute.clear();
    const bool targetUnsafe = !mRoute.empty() && isDangerous(mRoute.back());
    // A way out already taken is kept while it leads to a safe cell: the
    // nearest safe cells change from frame to frame (the search order is
    // random), and a thumb that turned after each would stay in the blast.
    if (targetUnsafe || (inDanger && mRoute.empty())) {
        planTo([&](PointInt p) { return !isDangerous(p); });
    } else if (!inDanger) {
        // From a safe cell the thumb never walks through a blast's line.
        if (crossesDanger(mRoute)) mRoute.clear();
        if (mRoute.empty() && !chooseGoal(own, me, character)) planFromSafety(character, me, own);
    }
    follow(character);
}

bool MatchAutopilot::isDangerous(PointInt cell) const { return mMap.getBombValueForPos(cell) >= 0; }

// Standing safe with nothing to do: a bomb where it clears something and a
// way out exists, else an item, a cell to bomb from, or any cell, reached
// without crossing a blast's line.
void MatchAutopilot::planFromSafety(GameChar* character, ModelCharacter* me, PointInt own) {
    if (character->hasNormalBombsRemaining() && mMap.getThisTileScoreForBombing(own) > 0 && wayOut(own, me)) {
        if (tapBombButton(character)) planTo([&](PointInt p) { return !isDangerous(p) && p != own; });
        return;
    }
    if (planTo([&](PointInt p) { return !isDangerous(p) && mMap.getScoreForPos(p) > 9; }, true)) return;
    if (planTo([&](PointInt p) { return p != own && !isDangerous(p) && mMap.getThisTileScoreForBombing(p) > 0; },
               true))
        return;
    const auto& sorted = mMap.getSortedList();
    if (sorted.empty()) return;
    const PointInt p = sorted[static_cast<size_t>(RandomEngine::randomInt(0, static_cast<int>(sorted.size()) - 1))];
    if (isDangerous(p) || !mMap.getRouteToTile(p, mRoute, false)) return;
    if (crossesDanger(mRoute)) mRoute.clear();
}

bool MatchAutopilot::planTo(const std::function<bool(PointInt)>& accept, bool avoidDanger) {
    std::vector<PointInt> route;
    for (const PointInt& p : mMap.getSortedList()) {
        if (!accept(p) || !mMap.getRouteToTile(p, route, false)) continue;
        bool deadly = false;
        for (const PointInt& step : route) deadly = deadly || isDeadly(step);
        if (deadly || (avoidDanger && crossesDanger(route))) continue;
        mRoute = route;
        return true;
    }
    return false;
}

bool MatchAutopilot::crossesDanger(const std::vector<PointInt>& route) const {
    for (const PointInt& p : route)
        if (isDangerous(p)) return true;
    return false;
}

// A blast from this cell would leave a safe cell to run to.
bool MatchAutopilot::wayOut(PointInt own, ModelCharacter* me) {
    ModelTile* cell = mModel->getTileForCoordinatesOrNULL(own.x, own.y);
    if (!cell || cell->mBomb) return false;
    ModelBomb pretend;
    pretend.mRange = me->getItemCount(ITEM_BOMBPOWER) + 2;
    cell->mBomb = &pretend;
    mMap.refreshAll(own, 0);
    // A safe cell with a route to it that crosses nothing deadly (the
    // blast's own cells it must cross).
    const std::vector<PointInt> kept = mRoute;
    const bool safe = planTo([&](PointInt p) { return !isDangerous(p); });
    mRoute = kept;
    cell->mBomb = nullptr;
    mMap.refreshAll(own, 0);
    return safe;
}

void MatchAutopilot::follow(GameChar* character) {
    const Vec2 at = character->getExactTilePosition();
    while (!mRoute.empty()) {
        const PointInt next = mRoute.front();
        if (std::fabs(next.x - at.x) <= 0.1f && std::fabs(next.y - at.y) <= 0.1f) mRoute.erase(mRoute.begin());
        else break;
    }
    if (mRoute.empty()) {
        steer(JOYSTICK_NONE);
        return;
    }
    const PointInt next = mRoute.front();
    const ModelTile* cell = mModel->getTileForCoordinatesOrNULL(next.x, next.y);
    if (cell && (cell->mFireTimeLeft > 0.f || cell->mBomb)) {
        mRoute.clear();
        steer(JOYSTICK_NONE);
        return;
    }
    const int wanted = direction(static_cast<float>(next.x) - at.x, static_cast<float>(next.y) - at.y);
    // Under the inverted-controls curse the thumb pushes the other way.
    steer(character->getEffect() == ITEM_CURSE_INVERTCONTROLS ? BaseChar::invertDirection(wanted) : wanted);
}

void MatchAutopilot::chase(GameChar* ghost) {
    const Vec2 at = ghost->getExactTilePosition();
    const ModelCharacter* best = nullptr;
    float bestDistance = 0.f;
    for (const ModelCharacter* other : mModel->getModelCharacters()) {
        if (!other->mAlive) continue;
        const float d = (other->mX - at.x) * (other->mX - at.x) + (other->mY - at.y) * (other->mY - at.y);
        if (!best || d < bestDistance) {
            best = other;
            bestDistance = d;
        }
    }
    steer(best ? direction(best->mX - at.x, best->mY - at.y) : JOYSTICK_NONE);
}

int MatchAutopilot::direction(float dx, float dy) {
    if (dx == 0.f && dy == 0.f) return JOYSTICK_NONE;
    if (std::fabs(dx) > std::fabs(dy)) return dx > 0.f ? JOYSTICK_RIGHT : JOYSTICK_LEFT;
    return dy > 0.f ? JOYSTICK_DOWN : JOYSTICK_UP;
}

// --- the thumb ----------------------------------------------------------------------------

void MatchAutopilot::sendTouch(int phase, int id, const Vec2& windowPoint) {
    // The dispatcher takes view points, as the host hands them over.
    const float height = engine::Director::getInstance()->getWinSize().height;
    const std::vector<int> ids{id};
    const std::vector<Vec2> points{Vec2(windowPoint.x, height - windowPoint.y)};
    const double now = engine::Clock::monotonicSeconds();
    engine::TouchDispatcher* touches = engine::TouchDispatcher::getInstance();
    switch (static_cast<engine::TouchDispatcher::Phase>(phase)) {
        case engine::TouchDispatcher::Phase::BEGAN: touches->touchesBegan(ids, points, now); break;
        case engine::TouchDispatcher::Phase::MOVED: touches->touchesMoved(ids, points, now); break;
        case engine::TouchDispatcher::Phase::ENDED: touches->touchesEnded(ids, points, now); break;
        case engine::TouchDispatcher::Phase::CANCELLED: touches->touchesCancelled(ids, points, now); break;
    }
}

bool MatchAutopilot::stickPointFor(int wanted, Vec2* point) const {
    Joystick* stick = mHud ? mHud->getJoystick() : nullptr;
    if (!stick || !stick->getParent()) return false;
    if (stick->isDefaultJoystick()) {
        // The analog stick floats: a drag counts from where it began, so the
        // thumb lands on the stick and leans towards the direction.
        const Vec2 centre = mHolding ? stick->getOrigin() : stick->getParent()->convertToWorldSpace(stick->getPosition());
        *point = centre + unitFor(wanted) * (DRAG * Joystick::MAX_DISTANCE_FROM_CENTER);
        return true;
    }
    // The pad: the thumb rests on the button of the direction.
    engine::Sprite* button = stick->getPadButton(padIndexFor(wanted));
    if (!button) return false;
    const engine::Rect box = button->getBoundingBox();
    *point = stick->convertToWorldSpace(Vec2(box.getMidX(), box.getMidY()));
    return true;
}

void MatchAutopilot::steer(int wanted) {
    Joystick* stick = mHud ? mHud->getJoystick() : nullptr;
    // The HUD let go of the thumb (a dialog came and went, the application
    // went to the background): that touch is over, a new one starts.
    if (mHolding && (!stick || !stick->getTrackedTouch() || stick->getTrackedTouch()->getId() != STICK_TOUCH_ID))
        lift();
    if (wanted == JOYSTICK_NONE) {
        lift();
        return;
    }
    if (mHolding && wanted == mHeldDirection) return;
    if (!mHolding) {
        // On the analog stick's centre, or on the pad's button.
        Vec2 start;
        if (!stick || !stickPointFor(stick->isDefaultJoystick() ? JOYSTICK_NONE : wanted, &start)) return;
        sendTouch(static_cast<int>(engine::TouchDispatcher::Phase::BEGAN), STICK_TOUCH_ID, start);
        mThumb = start;
        mHolding = true;
        mHeldDirection = JOYSTICK_NONE;
    }
    Vec2 target;
    if (!stickPointFor(wanted, &target)) {
        lift();
        return;
    }
    sendTouch(static_cast<int>(engine::TouchDispatcher::Phase::MOVED), STICK_TOUCH_ID, target);
    mThumb = target;
    mHeldDirection = wanted;
}

void MatchAutopilot::lift() {
    if (!mHolding) return;
    mHolding = false;
    mHeldDirection = JOYSTICK_NONE;
    sendTouch(static_cast<int>(engine::TouchDispatcher::Phase::ENDED), STICK_TOUCH_ID, mThumb);
}

bool MatchAutopilot::tapBombButton(GameChar* character) {
    VortButton* bomb = mHud ? mHud->getBombButton() : nullptr;
    if (!bomb || !bomb->getParent() || !bomb->isVisible()) return false;
    // A button's node origin is the centre of its look.
    const Vec2 at = bomb->convertToWorldSpace(Vec2(0.f, 0.f));
    sendTouch(static_cast<int>(engine::TouchDispatcher::Phase::BEGAN), TAP_TOUCH_ID, at);
    sendTouch(static_cast<int>(engine::TouchDispatcher::Phase::ENDED), TAP_TOUCH_ID, at);
    return character->getPendingButton() == GameChar::BUTTON_BOMB;
}
