// The touch dispatcher: takes touches from the host and hands them to
// delegates (usually layers).
//
// Two kinds of delegates:
//  - targeted (one touch at a time): onTouchBegan answers whether the
//    delegate claims the touch; only a claimer gets that touch's moves and
//    its end or cancel;
//  - standard (set-based): every phase arrives as one set of touches.
//
// Order and swallowing, for each host call:
//  1. Every touch of the call goes to the targeted delegates first, in
//     priority order: lower number first; among equal priorities the delegate
//     added most recently comes first (a child layer registers after its
//     parent, so it sees touches before the parent).
//  2. At began, a targeted delegate that claims a touch and swallows touches
//     (the default for targeted delegates) ends the search: later targeted
//     delegates and all standard delegates never see that touch, neither its
//     began nor anything after. A claim without swallowing lets the touch go
//     on to the next delegates.
//  3. Moves, ends and cancels go to the targeted delegates that claimed the
//     touch, in the same order.
//  4. Then the standard delegates get, as one set in the order of the host
//     call, the touches of the call that nobody swallowed, in priority order
//     (lower first; equal: most recent first). An empty set is not delivered.
//
// Changes during a dispatch: delegates added while a dispatch runs take part
// from the next host call on; a delegate removed while a dispatch runs is not
// called again, not even in the rest of that dispatch. A targeted delegate
// that is removed while it holds claimed touches gets no further calls for
// them (no cancel); a touch it swallowed stays withheld from the others.
// A delegate derived from Ref is retained while registered, so it stays alive
// until the dispatch that removed it has returned.
//
// Host entries take view points (pixels, origin top-left, y down) and
// convert them to window points (y up) with the director's window height.
// Moves, ends and cancels for ids that are not down are ignored with a log
// line. A began for an id that is already down first cancels the old touch
// (its lift was lost, so where it ended is unknown; a cancel never counts as
// a press). Lists of ids and points of different lengths, repeated ids within
// one call and non-finite coordinates are logged and the bad entries dropped;
// a non-finite timestamp is replaced by the last good one.
//
// setDispatchEvents(false) drops all input: no delegate is called. Touches
// that end or are cancelled meanwhile are still forgotten (and released).
//
// Everything runs on the main thread, between frames.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace engine {

class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    // True claims the touch: its moves and its end or cancel come here.
    virtual bool onTouchBegan(Touch* touch, Event* event) = 0;
    virtual void onTouchMoved(Touch* touch, Event* event) {}
    virtual void onTouchEnded(Touch* touch, Event* event) {}
    virtual void onTouchCancelled(Touch* touch, Event* event) {}
};

class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event) {}
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event) {}
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) {}
};

// The registry behind the input dispatchers. Entries are kept either in
// priority order (lower first, equal: most recent first) or in registration
// order. While a dispatch runs (between beginDispatch and the matching
// endDispatch) the entry list does not change shape: additions wait in a
// pending list and removals only mark the entry dead; both are applied when
// the outermost dispatch ends. A delegate that is a Ref is retained from add
// until its entry is dropped.
template <class T>
class DelegateList {
public:
    struct Entry {
        T* delegate;
        Ref* ref;
        uint64_t serial;
        int priority;
        bool swallows;
        bool dead;
    };

    explicit DelegateList(bool byPriority) : mByPriority(byPriority) {}
    DelegateList(const DelegateList&) = delete;
    DelegateList& operator=(const DelegateList&) = delete;
    ~DelegateList() { clear(); }

    // False (and no change) when `delegate` is null or already registered.
    bool add(T* delegate, int priority = 0, bool swallows = false) {
        if (!delegate || contains(delegate)) return false;
        Entry e{delegate, dynamic_cast<Ref*>(delegate), mNextSerial++, priority, swallows, false};
        if (e.ref) e.ref->retain();
        if (mDepth > 0)
            mPending.push_back(e);
        else
            insert(e);
        return true;
    }

    // False when `delegate` is not registered.
    bool remove(const T* delegate) {
        for (size_t i = 0; i < mPending.size(); ++i) {
            if (mPending[i].delegate == delegate) {
                Ref* ref = mPending[i].ref;
                mPending.erase(mPending.begin() + static_cast<std::ptrdiff_t>(i));
                if (ref) ref->release();
                return true;
            }
        }
        for (size_t i = 0; i < mEntries.size(); ++i) {
            Entry& e = mEntries[i];
            if (e.dead || e.delegate != delegate) continue;
            if (mDepth > 0) {
                e.dead = true;
                mHasDead = true;
            } else {
                Ref* ref = e.ref;
                mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(i));
                if (ref) ref->release();
            }
            return true;
        }
        return false;
    }

    // The live entry of `delegate` (pending ones included), or null.
    const Entry* find(const T* delegate) const {
        for (const Entry& e : mEntries)
            if (!e.dead && e.delegate == delegate) return &e;
        for (const Entry& e : mPending)
            if (e.delegate == delegate) return &e;
        return nullptr;
    }
    bool contains(const T* delegate) const { return find(delegate) != nullptr; }

    size_t size() const {
        size_t n = mPending.size();
        for (const Entry& e : mEntries)
            if (!e.dead) ++n;
        return n;
    }

    void beginDispatch() { ++mDepth; }
    void endDispatch() {
        if (mDepth > 0 && --mDepth == 0) applyChanges();
    }
    // Stable (no reallocation) between beginDispatch and endDispatch; skip
    // dead entries.
    const std::vector<Entry>& entries() const { return mEntries; }

    // Drops every delegate (releasing the retained ones). During a dispatch
    // the entries are only marked dead.
    void clear() {
        std::vector<Entry> drop;
        drop.swap(mPending);
        if (mDepth > 0) {
            for (Entry& e : mEntries) e.dead = true;
            mHasDead = true;
        } else {
            drop.insert(drop.end(), mEntries.begin(), mEntries.end());
            mEntries.clear();
            mHasDead = false;
        }
        for (Entry& e : drop)
            if (e.ref) e.ref->release();
    }

private:
    void insert(const Entry& e) {
        size_t pos = mEntries.size();
        if (mByPriority) {
            // The newest entry goes before every entry of its own priority.
            pos = 0;
            while (pos < mEntries.size() && mEntries[pos].priority < e.priority) ++pos;
        }
        mEntries.insert(mEntries.begin() + static_cast<std::ptrdiff_t>(pos), e);
    }

    void applyChanges() {
        if (mHasDead) {
            std::vector<Entry> dead;
            std::vector<Entry> live;
            for (Entry& e : mEntries) (e.dead ? dead : live).push_back(e);
            mEntries.swap(live);
            mHasDead = false;
            for (Entry& e : dead)
                if (e.ref) e.ref->release();
        }
        std::vector<Entry> pending;
        pending.swap(mPending);
        for (const Entry& e : pending) insert(e);
    }

    bool mByPriority;
    std::vector<Entry> mEntries;
    std::vector<Entry> mPending;
    uint64_t mNextSerial = 1;
    int mDepth = 0;
    bool mHasDead = false;
};

class TouchDispatcher {
public:
    enum class Phase { BEGAN, MOVED, ENDED, CANCELLED };
    // The space of the points handed to handleTouches.
    enum class PointSpace { VIEW, WINDOW };

    static TouchDispatcher* getInstance();

    // Registering a delegate twice is refused with a log line.
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches = true);
    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    void removeTargetedDelegate(TargetedTouchDelegate* delegate);
    void removeStandardDelegate(StandardTouchDelegate* delegate);
    void removeAllDelegates();
    bool hasTargetedDelegate(const TargetedTouchDelegate* delegate) const { return mTargeted.contains(delegate); }
    bool hasStandardDelegate(const StandardTouchDelegate* delegate) const { return mStandard.contains(delegate); }
    size_t targetedDelegateCount() const { return mTargeted.size(); }
    size_t standardDelegateCount() const { return mStandard.size(); }

    void setDispatchEvents(bool on) { mDispatchEvents = on; }
    bool isDispatchEvents() const { return mDispatchEvents; }

    // Host entries: ids and view points (pixels, y down), timestamp in seconds.
    void touchesBegan(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints, double timestamp);
    void touchesMoved(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints, double timestamp);
    void touchesEnded(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints, double timestamp);
    void touchesCancelled(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints, double timestamp);
    // The same with the space of the points chosen (the frame driver passes
    // window points so that they reach the delegates unchanged).
    void handleTouches(Phase phase, const std::vector<int>& ids, const std::vector<Vec2>& points, double timestamp,
                       PointSpace space);

    // The touch that is down with this id, or null.
    Touch* findTouch(int id) const;
    size_t activeTouchCount() const { return mActive.size(); }

    // Test support: forgets every delegate and touch, dispatch on.
    void reset();

private:
    struct TouchState {
        RefPtr<Touch> touch;
        std::vector<uint64_t> claimers;  // serials of the targeted entries that claimed it
        bool swallowed = false;
    };
    using StatePtr = std::shared_ptr<TouchState>;

    TouchDispatcher() = default;
    void dispatch(Phase phase, const std::vector<StatePtr>& states, double timestamp);
    StatePtr takeState(int id);
    StatePtr findState(int id) const;

    DelegateList<TargetedTouchDelegate> mTargeted{true};
    DelegateList<StandardTouchDelegate> mStandard{true};
    std::vector<StatePtr> mActive;  // in the order the fingers went down
    bool mDispatchEvents = true;
    double mLastTimestamp = 0.0;  // stands in for a non-finite timestamp
};

}  // namespace engine
