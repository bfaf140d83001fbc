// Delayed start of an animation: the action waits (retained) until its delay
// has passed and then runs on the node.
//
// A node has at most one animation waiting. A newer request replaces the
// waiting one: the older animation is dropped and its pending start is
// cancelled, so it never starts and the newer one starts after its own delay.
// A node removed with clean-up before its delay ends drops its waiting
// animation too.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Ref.h"

class VU_INTERNAL {
public:
    static VU_INTERNAL* getInstance();

    // Runs `action` on `node` after `delay` seconds.
    static void runAnimLater(engine::Node* node, engine::Action* action, float delay);
    // Runs the waiting animation of `node` now (asserts when there is none).
    static void runAnimNow(engine::Node* node);

    // Whether an animation waits for `node`, and how many wait in all.
    bool hasPendingAnim(const engine::Node* node) const;
    size_t pendingCount() const { return mPending.size(); }

private:
    struct Pending {
        engine::RefPtr<engine::Action> action;
        engine::Action* starter = nullptr;  // the delay on the node that starts it
        uint64_t serial = 0;
    };
    friend struct VuInternalPendingGuard;

    VU_INTERNAL() = default;
    void forget(const engine::Node* node, uint64_t serial);

    std::unordered_map<const engine::Node*, Pending> mPending;
    uint64_t mNextSerial = 1;
};
