/*
 * Turns host touch calls into delegate callbacks. The points of a call are validated and expressed
 * in both spaces, then matched by id against the list of touches that are down, which began calls
 * fill and end or cancel calls empty. The matching states go through one dispatch, targeted
 * delegates first and standard ones after. A state is shared between that list and the running
 * dispatch, and it carries the claims and the swallowed flag from began to the later phases.
 */
#include "engine/TouchDispatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"

namespace engine {

namespace {

const char* phaseName(TouchDispatcher::Phase phase) {
    switch (phase) {
        case TouchDispatcher::Phase::BEGAN: return "began";
        case TouchDispatcher::Phase::MOVED: return "moved";
        case TouchDispatcher::Phase::ENDED: return "ended";
        case TouchDispatcher::Phase::CANCELLED: return "cancelled";
    }
    // Not reached for the four phases; it gives the log a printable string for a value outside the
    // enum.
    return "?";
}

Event::Type eventType(TouchDispatcher::Phase phase) {
    switch (phase) {
        case TouchDispatcher::Phase::BEGAN: return Event::Type::TOUCHES_BEGAN;
        case TouchDispatcher::Phase::MOVED: return Event::Type::TOUCHES_MOVED;
        case TouchDispatcher::Phase::ENDED: return Event::Type::TOUCHES_ENDED;
        case TouchDispatcher::Phase::CANCELLED: return Event::Type::TOUCHES_CANCELLED;
    }
    return Event::Type::TOUCHES_CANCELLED;
}

// A touch of a host call after validation, in both spaces.
struct Sample {
    int id;
    Vec2 window;
    Vec2 view;
};

// Keeps the order of the host call, which later becomes the order in which delegates see the
// touches. A bad entry drops only itself; the rest of the call still goes through.
std::vector<Sample> validate(TouchDispatcher::Phase phase, const std::vector<int>& ids,
                             const std::vector<Vec2>& points, TouchDispatcher::PointSpace space) {
    size_t n = ids.size();
    if (ids.size() != points.size()) {
        n = std::min(ids.size(), points.size());
        log("TouchDispatcher: touches %s with %zu ids and %zu points, using the first %zu", phaseName(phase),
            ids.size(), points.size(), n);
    }
    // Read once, so that every point of the call is flipped with the same height.
    float height = Director::getInstance()->getWinSize().height;
    std::vector<Sample> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            log("TouchDispatcher: touch %d %s at a non-finite point, ignored", ids[i], phaseName(phase));
            continue;
        }
        // Looks only at samples already accepted, so an entry dropped for a non-finite point does
        // not block a later good one with the same id.
        bool repeated = std::any_of(out.begin(), out.end(), [&](const Sample& s) { return s.id == ids[i]; });
        if (repeated) {
            log("TouchDispatcher: touch %d appears twice in one %s call, the later one ignored", ids[i],
                phaseName(phase));
            continue;
        }
        // The flip is its own inverse: y_window = height - y_view.
        Vec2 other(p.x, height - p.y);
        // With a height of 320, a point at y 100 gets y 220 in the other space, whichever space it
        // came in; only the slots differ.
        if (space == TouchDispatcher::PointSpace::VIEW)
            out.push_back({ids[i], other, p});
        else
            out.push_back({ids[i], p, other});
    }
    return out;
}

}  // namespace

// Created on first use and never deleted, so the delegate lists are not torn down, and release
// nothing, at program exit.
TouchDispatcher* TouchDispatcher::getInstance() {
    static TouchDispatcher* dispatcher = new TouchDispatcher();
    return dispatcher;
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!mTargeted.add(delegate, priority, swallowsTouches))
        log("TouchDispatcher: targeted delegate %p not added (null or already registered)",
            static_cast<void*>(delegate));
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    // The swallow flag is fixed to false because standard delegates make no claims; dispatch does
    // not read it for them.
    if (!mStandard.add(delegate, priority, false))
        log("TouchDispatcher: standard delegate %p not added (null or already registered)",
            static_cast<void*>(delegate));
}

void TouchDispatcher::removeTargetedDelegate(TargetedTouchDelegate* delegate) { mTargeted.remove(delegate); }

void TouchDispatcher::removeStandardDelegate(StandardTouchDelegate* delegate) { mStandard.remove(delegate); }

void TouchDispatcher::removeAllDelegates() {
    mTargeted.clear();
    mStandard.clear();
}

void TouchDispatcher::touchesBegan(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints,
                                   double timestamp) {
    handleTouches(Phase::BEGAN, ids, viewPoints, timestamp, PointSpace::VIEW);
}

void TouchDispatcher::touchesMoved(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints,
                                   double timestamp) {
    handleTouches(Phase::MOVED, ids, viewPoints, timestamp, PointSpace::VIEW);
}

void TouchDispatcher::touchesEnded(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints,
                                   double timestamp) {
    handleTouches(Phase::ENDED, ids, viewPoints, timestamp, PointSpace::VIEW);
}

void TouchDispatcher::touchesCancelled(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints,
                                       double timestamp) {
    handleTouches(Phase::CANCELLED, ids, viewPoints, timestamp, PointSpace::VIEW);
}

TouchDispatcher::StatePtr TouchDispatcher::findState(int id) const {
    for (const StatePtr& s : mActive)
        if (s->touch->getId() == id) return s;
    return nullptr;
}

TouchDispatcher::StatePtr TouchDispatcher::takeState(int id) {
    for (size_t i = 0; i < mActive.size(); ++i) {
        if (mActive[i]->touch->getId() == id) {
            // Copied out before the erase, so the state and its touch outlive their place in the
            // list. The erase keeps the others in the order the fingers went down.
            StatePtr s = mActive[i];
            mActive.erase(mActive.begin() + static_cast<std::ptrdiff_t>(i));
            return s;
        }
    }
    return nullptr;
}

// The pointer is borrowed: a caller that wants the touch beyond its end must retain it.
Touch* TouchDispatcher::findTouch(int id) const {
    StatePtr s = findState(id);
    return s ? s->touch.get() : nullptr;
}

void TouchDispatcher::handleTouches(Phase phase, const std::vector<int>& ids, const std::vector<Vec2>& points,
                                    double timestamp, PointSpace space) {
    bool ending = phase == Phase::ENDED || phase == Phase::CANCELLED;
    // Ends and cancels go on even with dispatch off; otherwise a finger lifted meanwhile would
    // stay in mActive as down.
    if (!mDispatchEvents && !ending) return;
    if (!std::isfinite(timestamp)) {
        log("TouchDispatcher: touches %s with a non-finite timestamp, using %f", phaseName(phase), mLastTimestamp);
        timestamp = mLastTimestamp;
    }
    // Stored after the replacement above, so the fallback value itself stays finite.
    mLastTimestamp = timestamp;
    std::vector<Sample> samples = validate(phase, ids, points, space);

    if (phase == Phase::BEGAN) {
        std::vector<StatePtr> stale;
        std::vector<StatePtr> fresh;
        for (const Sample& s : samples) {
            // Taking the old state out first keeps ids unique in mActive, which findState and
            // takeState rely on, as they stop at the first match.
            if (StatePtr old = takeState(s.id)) {
                log("TouchDispatcher: touch %d began while already down, cancelling the old one", s.id);
                stale.push_back(old);
            }
            auto state = std::make_shared<TouchState>();
            Touch* touch = new Touch(s.id, s.window, s.view, timestamp);
            // Must come before the release below: the state needs its own reference before the
            // creator's goes.
            state->touch = touch;
            touch->release();  // the state holds the only reference
            mActive.push_back(state);
            fresh.push_back(state);
        }
        // The cancel goes out first, so a delegate that tracks touches by id closes the old one
        // before the new one opens. The new touch is already in mActive by then, so findTouch
        // called from a cancel callback returns the new one.
        dispatch(Phase::CANCELLED, stale, timestamp);
        dispatch(Phase::BEGAN, fresh, timestamp);
        return;
    }

    // Ends and cancels forget the touch before the delegates run, so a touch
    // that begins again from inside a callback starts afresh; the list below
    // keeps the touch alive until the dispatch has returned.
    std::vector<StatePtr> states;
    for (const Sample& s : samples) {
        StatePtr state = ending ? takeState(s.id) : findState(s.id);
        if (!state) {
            if (mDispatchEvents) log("TouchDispatcher: touch %d %s but it is not down, ignored", s.id, phaseName(phase));
            continue;
        }
        // Ends and cancels also move the touch, so their callbacks read the final position as the
        // location and the one before it as the previous location.
        state->touch->moveTo(s.window, s.view, timestamp);
        states.push_back(state);
    }
    // With dispatch off, only ends and cancels get here; their states are already out of mActive
    // and go away with the local list.
    if (mDispatchEvents) dispatch(phase, states, timestamp);
}

void TouchDispatcher::dispatch(Phase phase, const std::vector<StatePtr>& states, double timestamp) {
    if (states.empty()) return;
    // Lives in this stack frame, so a handler must not keep the pointer after its callback
    // returns.
    Event event(eventType(phase), timestamp);
    // Both lists are frozen for the whole dispatch, so a targeted callback that changes the
    // standard delegates cannot shift the entries walked further down. The depth is counted, so a
    // dispatch started from inside a callback leaves the changes to the outermost one.
    mTargeted.beginDispatch();
    mStandard.beginDispatch();

    const auto& targeted = mTargeted.entries();
    // One touch passes through all targeted delegates before the next touch starts.
    for (const StatePtr& state : states) {
        Touch* touch = state->touch.get();
        for (size_t i = 0; i < targeted.size(); ++i) {
            const auto& e = targeted[i];
            // Checked at each step and not once up front, since any earlier callback may have
            // removed this delegate.
            if (e.dead) continue;
            if (phase == Phase::BEGAN) {
                if (e.delegate->onTouchBegan(touch, &event)) {
                    // The serial is kept and not the pointer: a delegate that claims as serial 4,
                    // is removed and then registers again as serial 9 does not inherit the old
                    // touch.
                    state->claimers.push_back(e.serial);
                    if (e.swallows) {
                        state->swallowed = true;
                        break;
                    }
                }
                continue;
            }
            // A non-swallowing claim lets later delegates claim too, so the walk goes on through
            // the whole list and may call several claimers.
            if (std::find(state->claimers.begin(), state->claimers.end(), e.serial) == state->claimers.end())
                continue;
            switch (phase) {
                case Phase::MOVED: e.delegate->onTouchMoved(touch, &event); break;
                case Phase::ENDED: e.delegate->onTouchEnded(touch, &event); break;
                case Phase::CANCELLED: e.delegate->onTouchCancelled(touch, &event); break;
                case Phase::BEGAN: break;
            }
        }
    }

    // Built after the targeted pass, because at began that pass is what sets the swallowed flag.
    // With touches 1, 2 and 3 and touch 2 swallowed, the set is 1 and 3, and it stays without 2 in
    // later phases.
    std::vector<Touch*> set;
    for (const StatePtr& state : states)
        if (!state->swallowed) set.push_back(state->touch.get());
    if (!set.empty()) {
        const auto& standard = mStandard.entries();
        for (size_t i = 0; i < standard.size(); ++i) {
            const auto& e = standard[i];
            if (e.dead) continue;
            switch (phase) {
                case Phase::BEGAN: e.delegate->onTouchesBegan(set, &event); break;
                case Phase::MOVED: e.delegate->onTouchesMoved(set, &event); break;
                case Phase::ENDED: e.delegate->onTouchesEnded(set, &event); break;
                case Phase::CANCELLED: e.delegate->onTouchesCancelled(set, &event); break;
            }
        }
    }

    // Delegates removed during the callbacks are released from here on, once no entry is in use
    // any more.
    mStandard.endDispatch();
    mTargeted.endDispatch();
}

// The entry serials keep counting, so a claim made before the reset cannot match a delegate added
// after it.
void TouchDispatcher::reset() {
    removeAllDelegates();
    mActive.clear();
    mDispatchEvents = true;
    mLastTimestamp = 0.0;
}

}  // namespace engine
