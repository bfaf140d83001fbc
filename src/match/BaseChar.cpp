/*
 * Moves, animates, hurts and decorates one character on the match board, be it a player, a ghost
 * or a monster. mExact, in tile units, is the leading position, and the node's board position is
 * derived from it. A move is cut into slices, each tested against the surrounding cells, and the
 * resulting change of position picks the animation. Fire on a cell leads to a stun, lost health or
 * death, and health changes feed the heart display. Timed states store their end on the game clock
 * and run out only when updateEffects is called.
 */
#include "match/BaseChar.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Utf8.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/SpineCache.h"
#include "framework/VUU.h"
#include "framework/VortLayout.h"
#include "match/GameLayer.h"
#include "match/GameModel.h"
#include "match/GameUIInterface.h"
#include "match/ModelBomb.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerCostume.h"

using engine::Vec2;

// --- EaseOutIn ----------------------------------------------------------------

EaseOutIn* EaseOutIn::create(engine::ActionInterval* action, float rate) {
    auto* e = engine::make<EaseOutIn>();
    return e->initWithAction(action, rate) ? e : nullptr;
}

// Maps action time to progress: a power curve, plus a linear part from t = 0.2 on. The result is
// not held to 1: with rate 1.5 and t = 1 it is about 0.79 + 0.8 = 1.59, so the inner action is
// driven beyond its normal end. A rate of 0 is treated as 1, which avoids the division by zero.
float EaseOutIn::curve(float t, float rate) {
    const float r = rate != 0.f ? rate : 1.f;
    float u = 0.5f * std::pow(2.f * t, 1.f / r);
    if (t >= 0.2f) u += t - 0.2f;
    return u;
}

// The inner action is cloned too, so that the copy does not drive the same inner action as the
// original.
EaseOutIn* EaseOutIn::clone() const { return mInner ? create(mInner->clone(), mRate) : nullptr; }

EaseOutIn* EaseOutIn::reverse() const {
    if (!mInner) return nullptr;
    // The reversed inner action must again be an interval action to be wrapped; if the cast fails,
    // the caller gets nullptr.
    auto* inner = dynamic_cast<engine::ActionInterval*>(mInner->reverse());
    return inner ? create(inner, mRate) : nullptr;
}

void EaseOutIn::update(float t) {
    if (mInner) mInner->update(curve(t, mRate));
}

// --- construction ---------------------------------------------------------------

namespace {

constexpr float SHIELD_WARNING_BEFORE_END = 2.0f;
constexpr float BLAST_STUN_SECONDS = 4.0f;
// Fires whose start times differ by less than this many seconds count as one blast in
// takeDamageFromBombImpl.
constexpr float ONE_HIT_WINDOW = 0.1f;

// The cache takes the atlas name before the skeleton name, the reverse of the order here. Null
// names are passed on as empty strings.
engine::SkeletonData* cachedData(const char* skeletonFile, const char* atlasFile) {
    return CACHENS::SpineCache::getSkeletonDataFromCache(1.f, atlasFile ? atlasFile : "",
                                                         skeletonFile ? skeletonFile : "");
}

// The cell a coordinate lies in, rounded to the nearest (never truncated
// towards zero): floor(v + 0.5) for the map's range of coordinates, without
// the library call (characters ask this many times a frame).
int nearestCell(float v) {
    const float shifted = v + 0.5f;
    const int whole = static_cast<int>(shifted);
    // The int conversion cuts towards zero, so a negative value with a fraction needs one step
    // down: -0.7 is shifted to -0.2 and cut to 0, then corrected to -1. For 2.6 the shifted 3.1 is
    // cut to 3 and stays.
    return shifted < static_cast<float>(whole) ? whole - 1 : whole;
}

// The process-wide text cycle of the water warning.
int gWaterCounter = 0;
// -1 means that no text has been picked yet; afterwards it runs from 1 to 6. It is shared by the
// characters, like the counter.
int gWaterIndex = -1;

}  // namespace

// A null board is allowed: screen and tile coordinates are then taken to be the same, as in
// tileToBoard.
BaseChar::BaseChar(GameLayer* board, const char* skeletonFile, const char* atlasFile, const Vec2& position,
                   bool withCostume)
    : engine::SkeletonNode(cachedData(skeletonFile, atlasFile)), mBoard(board), mPreviousPosition(position) {
    // The object enlists itself for autorelease here, so the code that creates it must not do so
    // again.
    autorelease();
    mExact = board ? board->convertScreenCoordinatesToExactTileCoordinates(position) : position;
    setPosition(position);
    // Owned by this object and deleted in the destructor. Without a costume the pointer is tested
    // before use, and several animations take another path.
    if (withCostume) mCostume = new PlayerCostume();
    mShadow = engine::Sprite::create("misc/shadow.png");
    if (mShadow) {
        mShadow->setScaleX(12.f);
        mShadow->setScaleY(6.4f);
        addChild(mShadow, -1);
    }
    // The skeleton animates whenever the character stands on a running board.
    scheduleUpdate();
}

// Builds on a placeholder skeleton and skips the other constructor's steps: no autorelease,
// position, costume, shadow or scheduled update.
BaseChar::BaseChar() : engine::SkeletonNode(engine::SkeletonData::createPlaceholder()) {}

BaseChar::~BaseChar() { delete mCostume; }

// Time of the match model, the common clock for effect, stun, hit protection and speech times.
// Without a model it stays at 0, so end times set from it are never passed.
float BaseChar::now() const {
    const GameModel* model = getGameModel();
    return model ? model->getTimeElapsed() : 0.f;
}

GameModel* BaseChar::getGameModel() const { return mBoard ? mBoard->getGameModel() : nullptr; }

Vec2 BaseChar::tileToBoard(const Vec2& exactTile) const {
    return mBoard ? mBoard->convertTileCoordinatesToScreenCoordinates(exactTile) : exactTile;
}

// Sets the tile position and the node position together. Movement code should go through here,
// because collision tests read mExact while the animation choice reads the node position.
void BaseChar::placeAtExactTile(const Vec2& exactTile) {
    mExact = exactTile;
    setPosition(tileToBoard(exactTile));
}

PointInt BaseChar::getWholeTilePosition() const {
    // Rounded to the nearest cell (never truncated towards zero).
    return PointInt(nearestCell(mExact.x), nearestCell(mExact.y));
}

// For jumps rather than steps: the previous position is moved along, so setNewAnimationAfterMove
// sees no displacement and does not start a walk.
void BaseChar::setNewTilePos(const Vec2& exactTile) {
    placeAtExactTile(exactTile);
    mPreviousPosition = getPosition();
}

// --- per frame ----------------------------------------------------------------------

void BaseChar::update_VORT_VERSION(float dt, bool flag) {
    const int row = getWholeTilePosition().y;
    // Rows lie 10 apart, so a character lower on the map is drawn in front. Row 3 gives 132, and a
    // ghost there gets 152, the value of an ordinary character two rows further down.
    const int z = 10 * row + (mGhost ? 122 : 102);
    if (getLocalZOrder() != z) setLocalZOrder(z);
    update_VORT_VERSION_COSTUMESONLY(dt);
}

void BaseChar::update_VORT_VERSION_COSTUMESONLY(float dt) {
    if (mCostume) mCostume->update(dt);
}

void BaseChar::initChar() { setContentSize(engine::Size(350.f, 512.f)); }

// The centre lies 600 skeleton units above the node position, scaled by the x scale alone. At
// scale 0.1 that is 60 above it, and getSizeInPixels gives a square of 120.
Vec2 BaseChar::getCenterPoint() { return getPosition() + Vec2(0.f, getScaleX() * 600.f); }

engine::Size BaseChar::getSizeInPixels() {
    const float side = 2.f * getScaleX() * 600.f;
    return engine::Size(side, side);
}

// --- passability -----------------------------------------------------------------

bool BaseChar::isPassableByThis(const ModelTile* cell, bool bombsBlock, int fromDirection) const {
    if (!cell) return false;
    if (!cell->isPassableByPlayer(getMoveType(), fromDirection)) return false;
    // A bomb blocks only if the caller asks for it and this character cannot pass bombs. Callers
    // that pass false look at the terrain alone.
    return !(bombsBlock && !mPassesBombs && cell->mBomb);
}

bool BaseChar::isPassableByThis(int column, int row, bool bombsBlock) const {
    const GameModel* model = getGameModel();
    // The cell may be null for coordinates off the map; the overload that takes a cell answers
    // false to that.
    return model && isPassableByThis(model->getTileForCoordinatesOrNULL(column, row), bombsBlock, JOYSTICK_NONE);
}

// Tests one cell for walking. Ordinary characters go by their move type, and bombs block them
// unless they can pass bombs. Ghosts ask the cell itself, and only bomb types that block ghosts
// stop them.
bool BaseChar::ableToWalkThroughTile(const Vec2& exactTile, int direction) {
    const GameModel* model = getGameModel();
    const int column = nearestCell(exactTile.x);
    const int row = nearestCell(exactTile.y);
    ModelTile* cell = model ? model->getTileForCoordinatesOrNULL(column, row) : nullptr;
    if (!cell) {
        // A cell off the map counts as a caller's error, so callers check the map's limits first,
        // as the loop in amountOfDistanceAbleToWalkToDirectionInTileCoordinates does.
        ENGINE_ASSERT(false, "INVALID TILE IN ableToWalkThroughTile");
        return false;
    }
    if (!mGhost) return isPassableByThis(cell, true, direction);
    if (!cell->canGhostPassThisTile()) return false;
    return !(cell->mBomb && BOMBS::PROPERTIES::shouldBombBlockGhosts(cell->mBomb->mBombType));
}

namespace {

// Rows grow downwards, so up is -1. Diagonals and JOYSTICK_NONE give (0, 0), which the distance
// method treats as no way to go.
PointInt delta(int direction) {
    switch (direction) {
        case JOYSTICK_UP: return PointInt(0, -1);
        case JOYSTICK_DOWN: return PointInt(0, 1);
        case JOYSTICK_LEFT: return PointInt(-1, 0);
        case JOYSTICK_RIGHT: return PointInt(1, 0);
        default: return PointInt(0, 0);
    }
}

}  // namespace

// Measures how far mExact can travel in a straight direction, in tiles. It adds the way to the
// edge of the own cell and 1 for each free cell beyond, then takes off 0.49, so the character
// stops about at the centre of the last free cell. At 0.2 right of a centre, with one free cell
// and then a wall, it gives 0.3 + 1 - 0.49 = 0.81. The result can be negative, which callers must
// take as blocked.
float BaseChar::amountOfDistanceAbleToWalkToDirectionInTileCoordinates(int direction, float limit) {
    const PointInt d = delta(direction);
    if (d.x == 0 && d.y == 0) return 0.f;
    const PointInt whole = getWholeTilePosition();
    const float ox = mExact.x - static_cast<float>(whole.x);
    const float oy = mExact.y - static_cast<float>(whole.y);
    float total;
    float across;  // offset across the direction
    switch (direction) {
        case JOYSTICK_UP: total = std::fabs(oy + 0.5f); across = ox; break;
        case JOYSTICK_DOWN: total = std::fabs(oy - 0.5f); across = ox; break;
        case JOYSTICK_LEFT: total = std::fabs(ox + 0.5f); across = oy; break;
        default: total = std::fabs(ox - 0.5f); across = oy; break;
    }
    const GameModel* model = getGameModel();
    // Off the centre line, the corner the character overlaps must be free.
    if (std::fabs(across) >= 0.059f) {
        // The sign of the offset tells which neighbour is overlapped. Moving up at 0.2 right of
        // the centre, the cells to the right and to the upper right must both be passable.
        const int side = across > 0.f ? 1 : -1;
        const PointInt s = d.x == 0 ? PointInt(side, 0) : PointInt(0, side);
        const int sideways = d.x == 0 ? (side > 0 ? JOYSTICK_RIGHT : JOYSTICK_LEFT) : (side > 0 ? JOYSTICK_DOWN : JOYSTICK_UP);
        const ModelTile* sideCell = model ? model->getTileForCoordinatesOrNULL(whole.x + s.x, whole.y + s.y) : nullptr;
        const ModelTile* corner =
            model ? model->getTileForCoordinatesOrNULL(whole.x + s.x + d.x, whole.y + s.y + d.y) : nullptr;
        // Bombs are ignored here, so one beside the path does not stop the character. If either
        // cell is closed, only the rest of the own cell counts: 0.01 from the centre, less than
        // nothing beyond it.
        if (!isPassableByThis(sideCell, false, sideways) || !isPassableByThis(corner, false, direction))
            return total - 0.49f;
    }
    const int width = model ? model->getMapWidth() : 0;
    const int height = model ? model->getMapHeight() : 0;
    for (int step = 1;; ++step) {
        const int x = whole.x + d.x * step;
        const int y = whole.y + d.y * step;
        // Ends the walk at the map's edge before ableToWalkThroughTile can assert. Without a model
        // both sizes are 0, so the loop ends at its first step.
        if (x < 0 || y < 0 || x >= width || y >= height) break;
        if (!ableToWalkThroughTile(Vec2(static_cast<float>(x), static_cast<float>(y)), direction)) break;
        total += 1.f;
        // Cells further on cannot change the outcome once the reach exceeds what the caller wants
        // to travel.
        if (total - 0.49f > limit) break;
    }
    return total - 0.49f;
}

// --- the move step -------------------------------------------------------------

int BaseChar::invertDirection(int direction) {
    switch (direction) {
        case JOYSTICK_UP: return JOYSTICK_DOWN;
        case JOYSTICK_DOWN: return JOYSTICK_UP;
        case JOYSTICK_RIGHT: return JOYSTICK_LEFT;
        case JOYSTICK_LEFT: return JOYSTICK_RIGHT;
        case JOYSTICK_UP_RIGHT: return JOYSTICK_DOWN_LEFT;
        case JOYSTICK_DOWN_LEFT: return JOYSTICK_UP_RIGHT;
        case JOYSTICK_DOWN_RIGHT: return JOYSTICK_UP_LEFT;
        case JOYSTICK_UP_LEFT: return JOYSTICK_DOWN_RIGHT;
        // JOYSTICK_NONE and unknown values come back unchanged, so a character at rest stays at
        // rest under the curse.
        default: return direction;
    }
}

// The curse is applied on reading and mJoystickDirection keeps the raw input, so nothing has to be
// turned back when the curse ends.
int BaseChar::getCurrentRealDirectionAfterCurses() const {
    return mEffect == ITEM_CURSE_INVERTCONTROLS ? invertDirection(mJoystickDirection) : mJoystickDirection;
}

// Walks the distance for this frame in slices of at most MOVE_SLICE, so that a long frame cannot
// jump over a blocking cell untested. The direction parameter is an output: it receives the input
// after curses, which the caller can pass on to the animation choice.
bool BaseChar::moveAndCollideImpl_trueIfMoved(float dt, int& direction) {
    const float distance = getSpeed() * dt;
    const PointInt whole = getWholeTilePosition();
    // The cell and the offsets are taken once, before the first slice. Later slices get the same
    // values although mExact has moved on, so code using them must not assume that they are
    // current.
    const float ox = mExact.x - static_cast<float>(whole.x);
    const float oy = mExact.y - static_cast<float>(whole.y);
    direction = getCurrentRealDirectionAfterCurses();
    bool result = false;
    float left = distance;
    // The small limit keeps a rounding remainder of the subtractions from causing one more,
    // practically empty slice.
    while (left > 1.0e-6f) {
        const float slice = std::min(MOVE_SLICE, left);
        left -= slice;
        if (direction == JOYSTICK_NONE) continue;
        if (direction == JOYSTICK_UP || direction == JOYSTICK_DOWN || direction == JOYSTICK_LEFT ||
            direction == JOYSTICK_RIGHT)
            moveStraightSlice(direction, slice, ox, oy, whole.x, whole.y, result);
        else
            moveDiagonalSlice(direction, slice, whole.y, result);
    }
    return result;
}

// Tries three things in order: walk on, line up with the centre of the row or column, slide round
// a corner. The outcome is reported through result; the return value is true on every path.
bool BaseChar::moveStraightSlice(int direction, float slice, float ox, float oy, int c, int r, bool& result) {
    const float reach = amountOfDistanceAbleToWalkToDirectionInTileCoordinates(direction, slice);
    const float m = std::min(slice, reach);
    Vec2 p = mExact;
    // A tiny or negative reach counts as blocked and leads on to the helping moves below.
    if (m > 0.01f * slice) {
        switch (direction) {
            case JOYSTICK_UP: p.y -= m; break;
            case JOYSTICK_DOWN: p.y += m; break;
            case JOYSTICK_LEFT: p.x -= m; break;
            default: p.x += m; break;
        }
        placeAtExactTile(p);
        result = true;
        return true;
    }
    // A dying character may finish a free step but gets no help round obstacles.
    if (mDying) {
        result = false;
        return true;
    }
    const GameModel* model = getGameModel();
    auto cell = [&](int x, int y) { return model ? model->getTileForCoordinatesOrNULL(x, y) : nullptr; };
    const bool vertical = direction == JOYSTICK_UP || direction == JOYSTICK_DOWN;
    const PointInt d = delta(direction);
    const ModelTile* ahead = cell(c + d.x, r + d.y);

    // Passable for this character; ghosts ask the cell itself.
    auto free = [&](const ModelTile* t, bool bombsBlock, int from) {
        if (!mGhost) return isPassableByThis(t, bombsBlock, from);
        // Ghosts ignore both the bomb switch and the direction here.
        return t != nullptr && t->canGhostPassThisTile();
    };

    bool moved = false;
    bool decided = false;
    // Line up with the centre of the row or column ahead when it is free. A
    // pull never carries the character past the centre.
    if (free(ahead, false, direction)) {
        // A reference into p: the coordinate across the direction of travel, x when moving up or
        // down and y otherwise.
        float& axis = vertical ? p.x : p.y;
        const float centre = static_cast<float>(vertical ? c : r);
        const float offset = vertical ? ox : oy;
        if (std::fabs(offset) > slice) {
            const float gap = centre - axis;
            // The clamp uses the gap from the current position, because offset dates from the
            // start of the frame. With slices of 0.05 and 0.02 left to the centre, it moves by
            // just 0.02.
            axis += std::clamp(gap, -slice, slice);
            moved = true;
        } else {
            // Within one slice of the centre the character snaps onto it, and this is not reported
            // as movement. Someone pushing against a bomb from the centre line therefore gets the
            // idle pose.
            axis = centre;
        }
        placeAtExactTile(p);
        decided = true;
        // An ordinary character is done after lining up; a ghost goes on to the corner rules from
        // its new position.
        if (!mGhost) {
            result = moved;
            return true;
        }
    }

    // Corner help: slide sideways round the corner of a blocking cell.
    const float hi = mGhost ? -0.05f : 0.1f;   // threshold of the positive side
    // Ordinary characters need an offset of at least 0.1 to be helped. For ghosts the two ranges
    // overlap between -0.05 and 0.05, so near the centre both sides are tried, in table order.
    const float lo = mGhost ? 0.05f : -0.1f;   // threshold of the negative side
    // One way round a corner: (dx1, dy1) is the cell diagonally ahead, (dx2, dy2) the one beside
    // the character, and (mx, my) the sideways step. Moving up with an offset of 0.3 selects the
    // first rule: if the cells at (1, -1) and (1, 0) are free, x grows by one slice.
    struct Rule {
        int dir;
        bool positive;  // which side of the offset
        int dx1, dy1, dx2, dy2;
        float mx, my;
    };
    const Rule rules[8] = {
        {JOYSTICK_UP, true, 1, -1, 1, 0, slice, 0.f},       {JOYSTICK_UP, false, -1, -1, -1, 0, -slice, 0.f},
        {JOYSTICK_DOWN, true, 1, 1, 1, 0, slice, 0.f},      {JOYSTICK_DOWN, false, -1, 1, -1, 0, -slice, 0.f},
        {JOYSTICK_RIGHT, false, 1, -1, 0, -1, 0.f, -slice}, {JOYSTICK_RIGHT, true, 1, 1, 0, 1, 0.f, slice},
        {JOYSTICK_LEFT, false, -1, -1, 0, -1, 0.f, -slice}, {JOYSTICK_LEFT, true, -1, 1, 0, 1, 0.f, slice},
    };
    const float offset = vertical ? ox : oy;
    for (const Rule& rule : rules) {
        if (rule.dir != direction) continue;
        if (rule.positive ? !(offset >= hi) : !(offset <= lo)) continue;
        const int sideways = vertical ? (rule.dx2 > 0 ? JOYSTICK_RIGHT : JOYSTICK_LEFT)
                                      : (rule.dy2 > 0 ? JOYSTICK_DOWN : JOYSTICK_UP);
        // The diagonal cell is tested without bombs, but the side cell with them, because the
        // character is about to slide into that one.
        if (!free(cell(c + rule.dx1, r + rule.dy1), false, direction)) continue;
        if (!free(cell(c + rule.dx2, r + rule.dy2), true, sideways)) continue;
        // Read afresh, since a ghost may have been lined up above and that shift must not be lost.
        Vec2 q = mExact;
        q.x += rule.mx;
        q.y += rule.my;
        placeAtExactTile(q);
        result = true;
        return true;
    }
    // Every blocked ghost slice reports movement, so its walk animation goes on.
    result = mGhost ? true : (decided ? moved : false);
    return true;
}

bool BaseChar::moveDiagonalSlice(int direction, float slice, int r, bool& result) {
    int horizontal, vertical;
    switch (direction) {
        case JOYSTICK_UP_RIGHT: horizontal = JOYSTICK_RIGHT; vertical = JOYSTICK_UP; break;
        case JOYSTICK_DOWN_RIGHT: horizontal = JOYSTICK_RIGHT; vertical = JOYSTICK_DOWN; break;
        case JOYSTICK_DOWN_LEFT: horizontal = JOYSTICK_LEFT; vertical = JOYSTICK_DOWN; break;
        default: horizontal = JOYSTICK_LEFT; vertical = JOYSTICK_UP; break;
    }
    // Both reaches are measured from the same position, before either axis is moved.
    const float reachH = amountOfDistanceAbleToWalkToDirectionInTileCoordinates(horizontal, slice);
    const float reachV = amountOfDistanceAbleToWalkToDirectionInTileCoordinates(vertical, slice);
    bool any = false;
    Vec2 p = mExact;
    if (reachH > 0.f) {
        const float m = std::min(slice, reachH);
        p.x += horizontal == JOYSTICK_RIGHT ? m : -m;
        any = true;
    }
    if (reachV > 0.f) {
        const float m = std::min(slice, reachV);
        p.y += vertical == JOYSTICK_DOWN ? m : -m;
        any = true;
    }
    if (any) {
        placeAtExactTile(p);
        result = true;
    } else {
        // Blocked on both axes, the character is set to the centre of the row it had at the start
        // of the frame. result is left alone, so movement from an earlier slice still counts.
        p.y = static_cast<float>(r);
        placeAtExactTile(p);
    }
    return true;
}

// --- animation ----------------------------------------------------------------------

const char* BaseChar::getAnimationNameForState(int state) const {
    // The fallback lets characters without a name table play something, and keeps a bad state from
    // reading outside the table.
    if (!mAnimationNames || state < 0 || state >= ANIMATION_STATE_COUNT) return "idlefront";
    return mAnimationNames[state];
}

void BaseChar::applyAnimationForState(bool loop) {
    setAnimation(0, getAnimationNameForState(mAnimationState), loop);
    // Walk and idle states of the same view lie four apart, so the remainder selects the same
    // costume picture for both.
    if (mCostume) mCostume->setVisibleSprite(mAnimationState % 4);
}

// An invalid state is ignored and the old one goes on. A valid one sets the animation again even
// if it is already playing, so per-frame callers compare first.
void BaseChar::setAnimationState(int state, bool loop) {
    if (state < 0 || state >= ANIMATION_STATE_COUNT) return;
    mAnimationState = state;
    applyAnimationForState(loop);
}

// Goes by the actual displacement before the input, so a slide round a corner shows the sideways
// walk although up is pressed. Sideways displacement wins over vertical. Only without displacement
// does the pressed direction pick an idle pose.
void BaseChar::setNewAnimationAfterMove(int direction, bool moved) {
    const Vec2 now = getPosition();
    const float dx = now.x - mPreviousPosition.x;
    const float dy = now.y - mPreviousPosition.y;
    constexpr float TOLERANCE = 0.001f;
    // These characters have no views to choose from; movement merely ends a taunt.
    if (!mCostume && !mDirectionalAnimations) {
        if (moved && mAnimationState == ANIM_TAUNT) setAnimationState(ANIM_WALK_FRONT, true);
        return;
    }
    // Board y grows upwards: moving up the map raises y.
    int walk = -1;
    if (dx > TOLERANCE) walk = ANIM_WALK_RIGHT;
    else if (dx < -TOLERANCE) walk = ANIM_WALK_LEFT;
    else if (dy > TOLERANCE) walk = ANIM_WALK_BACK;
    else if (dy < -TOLERANCE) walk = ANIM_WALK_FRONT;
    if (walk >= 0) {
        if (mAnimationState != walk) setAnimationState(walk, true);
        return;
    }
    if (direction != JOYSTICK_NONE) {
        // Movement reported without displacement, as for a blocked ghost, keeps the current
        // animation running.
        if (moved) return;
        int face = -1;
        switch (direction) {
            case JOYSTICK_UP: face = ANIM_IDLE_BACK; break;
            case JOYSTICK_DOWN: face = ANIM_IDLE_FRONT; break;
            case JOYSTICK_LEFT: face = ANIM_IDLE_LEFT; break;
            case JOYSTICK_RIGHT: face = ANIM_IDLE_RIGHT; break;
            default: break;
        }
        if (face >= 0 && face != mAnimationState) setAnimationState(face, true);
        return;
    }
    if (mAnimationState >= ANIM_WALK_BACK && mAnimationState <= ANIM_WALK_RIGHT)
        setAnimationState(mAnimationState + 4, true);
}

// --- effects -------------------------------------------------------------------------

float BaseChar::getPowerupTimeRemaining() const { return mEffectEnd - now(); }

// Ends timed states, so it must run regularly. With an effect end of 30 the shield warning starts
// after 28 and the effect is removed after 30.
void BaseChar::updateEffects() {
    const float t = now();
    if (mEffect == ITEM_IMMORTAL && t > mEffectEnd - SHIELD_WARNING_BEFORE_END && !mShieldWarningShown) {
        showImmortalEffect(3.0f, true, true);
        // Must come after the call above, which clears the flag through setToNormalEffect. In the
        // other order the effect would be rebuilt on every call during the last two seconds.
        mShieldWarningShown = true;
    }
    if (t > mEffectEnd && mEffect != 0) {
        mEffect = 0;
        setToNormalEffect();
    }
    if (mAnimationState == ANIM_STUNNED && t > mStunEnd) {
        // A kick borrows the stunned state for a moment, so its end restores only the pose. A
        // blast stun also has its tint and pictures cleared.
        if (mStunKind == STUN_KIND_KICK) {
            setAnimationState(ANIM_IDLE_FRONT, true);
        } else {
            setNormalAnimation();
            setToNormalEffect();
        }
    }
}

void BaseChar::setImmortalHax(float seconds) {
    mEffect = ITEM_IMMORTAL;
    mEffectEnd = now() + seconds;
    // Set in advance, so updateEffects does not put up the ending warning for this shield.
    mShieldWarningShown = true;
}

void BaseChar::setCurseHax(float seconds) {
    mEffect = ITEM_CURSE_FASTBOMB;
    mEffectEnd = now() + seconds;
    mShieldWarningShown = true;
}

void BaseChar::removeEffectNodes() {
    if (mGlowNode) {
        mGlowNode->removeFromParent();
        // The parent drops the node on removal, so the pointer is cleared to keep later calls from
        // touching it.
        mGlowNode = nullptr;
    }
    if (mOrbitNode) {
        mOrbitNode->removeFromParent();
        mOrbitNode = nullptr;
    }
}

// Common reset before another effect is shown. It stops every action on the character's own node,
// not just tints, so new actions have to be started after it.
void BaseChar::setToNormalEffect() {
    removeEffectNodes();
    stopAllActions();
    setColor(mBaseColor);
    setOpacity(mGhost ? 200 : 255);
    mShieldWarningShown = false;
}

// Changes only the looks; mEffect and its end time are set elsewhere. speed affects the circling
// pictures, not the pulsing light.
void BaseChar::showImmortalEffect(float speed, bool glow, bool orbit) {
    setToNormalEffect();
    if (glow) {
        auto* holder = engine::make<engine::Node>();
        holder->setPosition(Vec2(0.f, 275.f));
        addChild(holder, -10);
        mGlowNode = holder;
        if (engine::Sprite* light = engine::Sprite::create("misc/hohteli.png")) {
            light->setScaleX(5.4f);
            light->setScaleY(4.9f);
            holder->addChild(light);
            light->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::ScaleTo::create(0.3f, 5.f, 4.5f), engine::ScaleTo::create(0.3f, 5.8f, 5.3f))));
        }
    }
    if (orbit) showPowerupEffect("levels/shield.png", 275.f, speed, 2.1f, 150, 225);
}

void BaseChar::showCurseEffect(bool orbit) {
    setToNormalEffect();
    runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::TintTo::create(0.3f, 255, 0, 0), engine::TintTo::create(0.3f, 255, 255, 255))));
    if (orbit) showPowerupEffect("levels/skull.png", 450.f, 1.0f, 2.5f, 50, 225);
}

// The reset comes first because it would stop the tint started below. endTime is a point on the
// game clock, not a duration, and updateEffects acts on it only while the state is ANIM_STUNNED.
void BaseChar::showStunEffect(bool setAnimation, float endTime) {
    setToNormalEffect();
    mStunEnd = endTime;
    mStunKind = STUN_KIND_BLAST;
    if (setAnimation) setStunAnimation();
    runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::TintTo::create(0.3f, 255, 0, 0), engine::TintTo::create(0.3f, 255, 255, 255))));
    showPowerupEffect("misc/tahtiPartikkeli.png", 450.f, 1.0f, RandomEngine::randomFloat(2.5f, 3.5f), 50, 225);
}

void BaseChar::showPowerupEffect(const char* picture, float height, float speed, float scale, unsigned char opacityA,
                                 unsigned char opacityB) {
    auto* holder = engine::make<engine::Node>();
    holder->setPosition(Vec2(0.f, height));
    addChild(holder, 10);
    // There is one holder at a time; a previous one goes together with its pictures.
    if (mOrbitNode) mOrbitNode->removeFromParent();
    mOrbitNode = holder;
    // Seconds for one of the two path pieces: speed 2 gives 0.5. Zero or a negative speed falls
    // back to 1 second.
    const float piece = speed > 0.f ? 1.f / speed : 1.f;
    const Vec2 points[3] = {Vec2(-200.f, 0.f), Vec2(150.f, 80.f), Vec2(150.f, -80.f)};
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* s = engine::Sprite::create(picture ? picture : "");
        if (!s) continue;
        s->setScale(scale);
        s->setPosition(points[i]);
        s->setOpacity(opacityA);
        holder->addChild(s);
        s->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeTo::create(0.5f, opacityB), engine::FadeTo::create(0.5f, opacityA))));
        // Two bezier pieces through the other two points and back.
        const Vec2 a = points[(i + 1) % 3] - points[i];
        const Vec2 b = points[(i + 2) % 3] - points[(i + 1) % 3];
        const Vec2 home = points[i] - points[(i + 2) % 3];
        engine::BezierConfig first{a * 0.5f + Vec2(0.f, 60.f), a, a + b};
        engine::BezierConfig second{b * 0.5f + Vec2(0.f, -60.f), b, b + home};
        s->runAction(engine::RepeatForever::create(engine::Sequence::create(engine::BezierBy::create(piece, first),
                                                                            engine::BezierBy::create(piece, second))));
    }
}

void BaseChar::startTauntManually(int taunt, bool loop) {
    if (isStunned()) return;
    mAnimationState = ANIM_TAUNT;
    // Clears the stored input, so that the old direction does not carry the character out of the
    // taunt.
    mJoystickDirection = JOYSTICK_NONE;
    if (mCostume) {
        setAnimation(0, TAUNTS::getTauntAnimName(taunt), loop);
        mCostume->setVisibleSprite(taunt == 7 ? 3 : 1);
    } else if (mGhost && taunt > 0) {
        setAnimation(0, TAUNTS::getTauntAnimName(taunt), loop);
    } else {
        setAnimation(0, getAnimationNameForState(ANIM_TAUNT), loop);
    }
    // A taunt played once is followed by the idle loop, but mAnimationState stays ANIM_TAUNT until
    // something else changes it.
    if (!loop) addAnimation(0, "idlefront", true);
}

void BaseChar::showKickAnimation(int direction) {
    if (isStunned() || !mCostume) return;
    // Read before the kick replaces it, so that the same animation can be queued to follow.
    const std::string playing = getCurrentAnimationName(0);
    // The stunned state blocks taunts and further kicks for 0.35 seconds; the kind tells
    // updateEffects that this was no real stun.
    mAnimationState = ANIM_STUNNED;
    mStunEnd = now() + 0.35f;
    mStunKind = STUN_KIND_KICK;
    const char* kick = "kickfront";
    switch (direction) {
        case JOYSTICK_LEFT: kick = "kickleft"; break;
        case JOYSTICK_RIGHT: kick = "kickright"; break;
        case JOYSTICK_UP: kick = "kickback"; break;
        default: break;
    }
    setAnimation(0, kick, false);
    if (!playing.empty()) addAnimation(0, playing, true);
}

// The picture removes itself after 0.3 + 3 + 0.3 = 3.6 seconds. An earlier one is not taken away,
// so quick repeats overlap.
void BaseChar::showTextTaunt(int greeting) {
    engine::Sprite* picture = engine::Sprite::create("characters/greetings/" + GREETINGS::getGreetingSprite(greeting));
    if (!picture) return;
    picture->setScale(1.5f);
    picture->setAnchorPoint(Vec2(0.f, 0.f));
    picture->setPosition(Vec2(90.f, 380.f));
    picture->setOpacity(0);
    addChild(picture, 2000);
    picture->runAction(engine::Sequence::create(engine::FadeIn::create(0.3f), engine::DelayTime::create(3.f),
                                                engine::FadeOut::create(0.3f), engine::RemoveSelf::create()));
}

// --- health ---------------------------------------------------------------------------

void BaseChar::setHealth(float value, bool updateBar, bool showLost) {
    const float change = value - mHealth;
    // Remainders up to 0.01 count as dead and are stored as -0.1, clearly below zero, so that
    // rounding errors cannot keep a character alive.
    mHealth = value <= 0.01f ? -0.1f : value;
    // Rounding up means that only whole lost hearts are shown: -1.5 gives -1, and -0.5 gives 0 and
    // no heart.
    const int rounded = static_cast<int>(std::ceil(change));
    if (updateBar) updateHealthBar(rounded);
    if (showLost) showHeartLostAnimation(rounded);
}

void BaseChar::modifyHealth(float delta, bool updateBar, bool showLost) {
    mHealth += delta;
    if (mHealth <= 0.01f) {
        mHealth = -0.1f;
    } else if (delta < 0.f && showLost) {
        // Only a survivor of a visible loss gets the protection time and the hurt animation;
        // healing and death skip this branch.
        mHitProtectionUntil = now() + mHitProtectionDuration;
        setAnimation(0, getAnimationNameForState(ANIM_TAKEDAMAGE), false);
        // Being hurt breaks off a taunt. Without this the taunt's default animation would be
        // queued as the one to return to.
        if (mAnimationState == ANIM_TAUNT) mAnimationState = ANIM_IDLE_FRONT;
        addAnimation(0, getAnimationNameForState(mAnimationState), true);
    }
    const int rounded = static_cast<int>(std::ceil(delta));
    if (updateBar) updateHealthBar(rounded);
    if (showLost) showHeartLostAnimation(rounded);
}

void BaseChar::takeDamage(float amount, int attackerId, int damageType, bool dieFlag, bool unused, bool updateBar) {
    if (isImmortal() || !isAliveByHealth()) return;
    // The amount is added as it stands, so harm has to be given as a negative number.
    modifyHealth(amount, updateBar, true);
    // Reached only by a character that was alive before the hit, so one death does not call die
    // twice from here.
    if (!isAliveByHealth()) die(attackerId, dieFlag);
}

void BaseChar::checkExplosionsImpl(ModelTile* cell) {
    if (!cell) return;
    bool canBeHit = true;
    // Ghosts of dead players are hit only by the bombs that destroy ghosts;
    // ghost monsters take blasts like any monster.
    if (mGhost && getMonsterTypeOrNoneIfPlayerChar() == 0)
        canBeHit = BOMBS::PROPERTIES::shouldBombDestroyGhosts(cell->mFireBombType) && !mGhostKilled;
    if (cell->mFireTimeLeft <= 0.f || isImmortal() || !canBeHit) return;
    // Stunning is asked first, so a bomb type with both properties stuns and does no damage.
    if (BOMBS::PROPERTIES::shouldBombStunPlayers(cell->mFireBombType)) setAsStunned(BLAST_STUN_SECONDS);
    else if (BOMBS::PROPERTIES::shouldBombDestroyPlayers(cell->mFireBombType)) takeDamageFromBombImpl(cell);
}

// Applies one blast and returns true if it counted, even when the character survives. False means
// no cell, or a blast that has already hurt this character.
bool BaseChar::takeDamageFromBombImpl(ModelTile* cell) {
    if (!cell) return false;
    // Compares the start times of fires, not the present time, so walking through several cells of
    // one blast hurts once. After a fire started at 12.00, one from 12.05 is ignored and one from
    // 12.20 hurts again.
    if (std::fabs(cell->mFireStartTime - mLastDamagingExplosion) < ONE_HIT_WINDOW) return false;
    mLastDamagingExplosion = cell->mFireStartTime;
    const int attacker = cell->mBurner ? cell->mBurner->mPlayerId : -1;
    GameModel* model = getGameModel();
    // Outside these modes, or without a model, a hit kills at once and health is not consulted.
    if (!model || !model->isCampaignOrChallengeOrQuest()) {
        setAsDied(cell, attacker);
        return true;
    }
    int damage;
    // With a burner, its attack power decides, at least 1. Without one, the bomb type picks a
    // figure by level, by challenge stage or by world.
    if (cell->mBurner) {
        damage = cell->mBurner->getItemCount(ITEM_ATTACKPOWER);
        if (damage < 1) {
            ENGINE_ASSERT(false, "NO DAMAGE IN BOMS, IS THIS OK?");
            damage = 1;
        }
    } else if (cell->mFireBombType == 15) {
        const int level = model->getSinglePlayerLevel();
        // Level 30 still gives 1, 31 gives 2, 61 gives 3, 111 gives 4, and anything above 160
        // gives 5.
        damage = level <= 30 ? 1 : level <= 60 ? 2 : level <= 110 ? 3 : level <= 160 ? 4 : 5;
    } else if (cell->mFireBombType == 24) {
        damage = model->isChallenge() ? model->getChallengeStageNo() : 5;
    } else {
        damage = model->getDefaultDamageAmountForThisWorld();
    }
    const int monster = getMonsterTypeOrNoneIfPlayerChar();
    // For these two monster types the amount worked out above is replaced by 1, whatever its
    // source.
    if (monster == 20 || monster == 21) damage = 1;
    modifyHealth(-static_cast<float>(damage), true, true);
    if (mHealth <= 0.f) setAsDied(cell, attacker);
    return true;
}

// Returns true only if a bomb stood there and was set off. Lighting the cell returns false, as
// does a cell that fire cannot enter.
bool BaseChar::putFireToTile(PointInt p) {
    GameModel* model = getGameModel();
    ModelTile* cell = model ? model->getTileForCoordinatesOrNULL(p.x, p.y) : nullptr;
    if (!cell) return false;
    if (cell->mBomb) {
        model->explodeAndRemoveBombFromTile(cell);
        return true;
    }
    if (cell->isPassableByFire(JOYSTICK_NONE)) {
        cell->mFireTimeLeft = 0.25f;
        cell->mFireStartTime = model->getTimeElapsed();
        // With no burner and type 15, takeDamageFromBombImpl takes its damage from the
        // single-player level.
        cell->mBurner = nullptr;
        cell->mFireBombType = 15;
        // The fire destroys an item lying in the cell.
        cell->setTileItem(ITEM_EMPTY);
        cell->mRedrawExplosion = true;
    }
    return false;
}

void BaseChar::resetHatAndHeadAndHairAndAccessories(const CostumeIDs& costume) {
    if (mCostume) mCostume->resetHatAndHeadAndHairAndAccessoryIDs(costume);
}

void BaseChar::updateHealthBar(int change) {
    // Adds 0.49 and cuts off the fraction: 2.6 shows 3, 2.5 shows 2, and the dead value -0.1 shows
    // 0.
    const std::string text = std::to_string(static_cast<int>(mHealth + 0.49f));
    if (!mHeartSprite) {
        mHeartSprite = VUU::addSprite(this, "singleplay/heartfull.png", Vec2(0.f, 0.9f), Vec2(0.5f, 0.f),
                                      engine::Size(0.8f, 0.6f), 10000);
        if (mHeartSprite) {
            // The original scale is remembered because the heart is later reused and its animation
            // changes the scale; reading it again in mid-animation would make the heart shrink.
            mHeartScale = engine::Size(mHeartSprite->getScaleX(), mHeartSprite->getScaleY());
            mHeartLabel = VUU::addLabel(mHeartSprite, text, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), engine::Size(0.6f, 0.5f));
        }
    } else if (mHeartLabel) {
        mHeartLabel->setString(text);
    }
    if (mHeartSprite) {
        // Stops the fade and hide left from an earlier change, which would otherwise make the
        // heart vanish too soon.
        mHeartSprite->stopAllActions();
        mHeartSprite->setVisible(true);
        mHeartSprite->setOpacity(255);
        if (mHeartLabel) {
            mHeartLabel->stopAllActions();
            mHeartLabel->setVisible(true);
            mHeartLabel->setOpacity(255);
        }
        const float sx = mHeartScale.width;
        const float sy = mHeartScale.height;
        mHeartSprite->setScaleX(sx * 0.01f);
        mHeartSprite->setScaleY(sy * 0.01f);
        const float stay = isAliveByHealth() ? 2.0f : 0.8f;
        mHeartSprite->runAction(engine::Sequence::create(
            engine::EaseInOut::create(engine::ScaleTo::create(0.3f, sx * 1.1f, sy * 1.1f), 2.f),
            engine::EaseInOut::create(engine::ScaleTo::create(0.1f, sx, sy), 2.f), engine::DelayTime::create(stay),
            engine::FadeOut::create(0.3f), engine::Hide::create()));
        if (mHeartLabel)
            mHeartLabel->runAction(engine::Sequence::create(engine::DelayTime::create(0.4f + stay),
                                                            engine::FadeOut::create(0.3f), engine::Hide::create()));
    }
    charJustLostHearts_OverrideThisIfNeeded(change);
}

void BaseChar::showHeartLostAnimation(int change) {
    // Gains and losses rounded to 0 show nothing; change is the already rounded, negative number
    // of hearts.
    if (change >= 0 || !mBoard) return;
    GameUIInterface* ui = mBoard->getGameUI();
    engine::Node* layer = ui ? ui->getFullscreenUINodeOrNULL() : nullptr;
    if (!layer) return;
    const int hearts = -change;
    // The hearts fly on the full-screen layer, not on the character, so they are independent of
    // its scale and its removal. The start point has to be converted for that.
    const Vec2 origin = layer->convertToNodeSpace(convertToWorldSpace(Vec2(0.f, 0.f)));
    const int first = RandomEngine::randomBool() ? -1 : 1;
    for (int i = 0; i < hearts; ++i) {
        engine::Sprite* heart = engine::Sprite::create("singleplay/heartfull.png");
        if (!heart) continue;
        const float spread = static_cast<float>(std::min(i, 2)) * 20.f;
        heart->setPosition(origin + Vec2(spread, 0.f));
        layer->addChild(heart, 20000);
        // A single heart takes a random side. Of several, the first half goes left and the rest
        // right: with 3, one left and two right.
        const int side = hearts == 1 ? first : (i < hearts / 2 ? -1 : 1);
        const float w = WIN_WIDTH * 0.1f * static_cast<float>(side);
        engine::BezierConfig path{Vec2(w * 0.3f, WIN_HEIGHT * 0.15f), Vec2(w * 0.8f, WIN_HEIGHT * 0.1f),
                                  Vec2(w, -WIN_HEIGHT * 0.05f)};
        // The flight lasts 1.313 seconds, but the fading sequence below removes the heart after
        // 0.1 + 0.84 = 0.94, so the end of the path is never seen.
        heart->runAction(EaseOutIn::create(engine::BezierBy::create(1.313f, path), 1.5f));
        const float s = heart->getScaleX();
        heart->runAction(engine::Sequence::create(engine::ScaleTo::create(0.26f, s * 1.5f),
                                                  engine::ScaleTo::create(0.91f, s * 0.01f)));
        heart->runAction(engine::RotateBy::create(1.313f, 520.f * RandomEngine::randomFloat(0.7f, 1.5f)));
        heart->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), engine::FadeOut::create(0.84f),
                                                  engine::RemoveSelf::create()));
    }
}

// --- speech -------------------------------------------------------------------------

void BaseChar::showSpeechTextOnChar(const std::string& text, float seconds, float yOffset, float textScale) {
    showSpeechTextOnCharImpl(false, text, seconds, yOffset, textScale, 1.f);
}

void BaseChar::showSpeechTextLongOnChar(const std::string& text, float seconds, float yOffset, float textScale) {
    showSpeechTextOnCharImpl(true, text, seconds, yOffset, textScale, 1.f);
}

void BaseChar::clearSpeechNodeIfExists() {
    if (engine::Node* bubble = getSpeechNodeIfExists()) bubble->removeFromParent();
}

void BaseChar::showSpeechTextOnCharImpl(bool longBubble, const std::string& text, float seconds, float yOffset,
                                        float textScale, float bubbleScale) {
    // A text of "-" means no speech. The method leaves before the clearing below, so a bubble
    // already on show stays.
    if (text == "-") return;
    mLastSpeechTime = now();
    clearSpeechNodeIfExists();
    // Counts characters rather than bytes, so accented or non-Latin text does not get a bigger
    // bubble than it needs.
    const size_t length = engine::utf8::length(text);
    const int step = length <= 26 ? 0 : (length <= 47 ? 1 : 2);
    static const engine::Size LONG_SIZES[3] = {{3.5f, 0.8f}, {4.f, 0.9f}, {4.5f, 1.f}};
    static const engine::Size LONG_TEXT[3] = {{0.95f, 0.25f}, {0.95f, 0.24f}, {0.95f, 0.23f}};
    static const engine::Size SHORT_SIZES[3] = {{2.5f, 1.f}, {2.75f, 1.4f}, {3.5f, 1.8f}};
    static const engine::Size SHORT_TEXT[3] = {{0.93f, 0.25f}, {0.93f, 0.21f}, {0.93f, 0.2f}};
    engine::Size size = longBubble ? LONG_SIZES[step] : SHORT_SIZES[step];
    engine::Size area = longBubble ? LONG_TEXT[step] : SHORT_TEXT[step];
    // Very short texts get a higher text area in both kinds of bubble, but only the long kind also
    // shrinks.
    if (length <= 4) {
        if (longBubble) size = {2.8f, 0.7f};
        area = {0.92f, 0.5f};
    } else if (longBubble && length <= 17) {
        size = {2.9f, 0.7f};
        area = {0.92f, 0.35f};
    }
    if (std::fabs(textScale - 1.f) >= 0.0001f) area = engine::Size(area.width * textScale, area.height * textScale);
    const engine::Size own = getSizeInPixels();
    // Enlarges the bubble for small characters until the text area is at least 10 high. The limit
    // of 21 steps caps the growth at about 1.23 times the width and 2.8 times the height.
    for (int i = 0; i < 21 && own.height * size.height * area.height < 10.f; ++i) {
        size.width *= 1.01f;
        size.height *= 1.05f;
    }
    auto* bubble = engine::make<engine::Node>();
    bubble->setAnchorPoint(Vec2(0.5f, 1.f));
    bubble->setContentSize(engine::Size(350.f * size.width, 512.f * size.height));
    bubble->setPosition(Vec2(90.f, 450.f + yOffset));
    addChild(bubble, 1001, SPEECH_NODE_TAG);
    engine::Label* label = VUU::addLabelMultiLine(bubble, text, Vec2(0.5f, 0.55f), Vec2(0.5f, 0.5f), area, 1);
    if (label) {
        label->setTag(100);
        // A word is never broken between its letters; the line grows instead
        // (and the text is scaled down below when that is too wide).
        if (VUU::keepWordsWhole(label)) VUU::calculatePosition(bubble, label, Vec2(0.5f, 0.55f), Vec2(0.5f, 0.5f),
                                                               Vec2(0.5f, 0.5f), false, false);
    }
    // The picture is 1.1 bubbles wide and as high as the text needs: the
    // bubble's height while the text fills less than 95 % of it, else the
    // text's share and 0.4 more.
    const float textShare = label ? label->getBoundingBox().size.height / std::max(1.f, bubble->getContentSize().height)
                                  : 0.f;
    // A share of 0.9 keeps the height at 1, while a share of 1.0 gives 1.4.
    const float backHeight = textShare < 0.95f ? 1.f : textShare + 0.4f;
    engine::Sprite* back = VUU::addSpriteStreched(bubble, "singleplay/puhekupla2.png", Vec2(0.5f, 0.5f),
                                                  Vec2(0.5f, 0.5f), engine::Size(1.1f, backHeight), 0);
    if (back) back->setTag(101);
    // A text wider than 95 % of the bubble is scaled down to fit.
    if (label) {
        const float width = label->getBoundingBox().size.width;
        const float room = 0.95f * bubble->getContentSize().width;
        // Both scales take the same factor, so letters keep their shape: a width of 200 with room
        // for 150 multiplies them by 0.75.
        if (width > room && width > 0.f) label->setScale(label->getScaleX() * room / width, label->getScaleY() * room / width);
    }
    const float target = std::fabs(bubbleScale - 1.f) >= 0.0001f ? bubbleScale : 1.f;
    // Starts almost invisible and grows in 0.3 seconds; the bubble then stays for the given time
    // and removes itself.
    bubble->setScale(0.01f * target);
    bubble->runAction(engine::Sequence::create(engine::ScaleTo::create(0.3f, target), engine::DelayTime::create(seconds),
                                               engine::RemoveSelf::create()));
}

void BaseChar::resetWaterWarningCycleForTests() {
    gWaterCounter = 0;
    gWaterIndex = -1;
}

void BaseChar::showDontGoToWaterAnimation() {
    // The flag lets the warning start once; this method does not clear it, so that has to happen
    // elsewhere before the next warning.
    if (!mCostume || isStunned() || mWaterWarningShowing) return;
    mWaterWarningShowing = true;
    startTauntManually(2, true);
    // The taunt has started by now, so shortly after another speech the character gestures without
    // talking, and the text cycle does not advance.
    if (now() - mLastSpeechTime <= 1.5f) return;
    clearSpeechNodeIfExists();
    if (gWaterIndex < 0) gWaterIndex = RandomEngine::randomInt(1, 6);
    // Six texts are shown in turn from a random start, for example 4, 5, 6, 1, 2, 3. Then come
    // texts 7, 8 and 9, and the round begins again with the same first text.
    if (gWaterCounter <= 5) {
        showSpeechTextOnChar(Localization::getStr("dontgotowater" + std::to_string(gWaterIndex)), 3.f, 0.f, 1.f);
        gWaterIndex = gWaterIndex >= 6 ? 1 : gWaterIndex + 1;
        ++gWaterCounter;
    } else if (gWaterCounter == 6) {
        showSpeechTextOnChar(Localization::getStr("dontgotowater7"), 3.f, 0.f, 1.f);
        ++gWaterCounter;
    } else if (gWaterCounter == 7) {
        showSpeechTextLongOnChar(Localization::getStr("dontgotowater8"), 3.f, 0.f, 1.f);
        ++gWaterCounter;
    } else {
        showSpeechTextOnChar(Localization::getStr("dontgotowater9"), 3.f, 0.f, 1.f);
        gWaterCounter = 0;
    }
}
