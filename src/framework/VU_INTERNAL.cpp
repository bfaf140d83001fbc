#include "framework/VU_INTERNAL.h"

#include <memory>

#include "engine/Actions.h"
#include "engine/Log.h"

// Lives inside the starting callback. When the callback goes away without
// having run (the node was cleaned up, or a newer request cancelled it), the
// waiting entry it belongs to is dropped, so no entry outlives its start.
struct VuInternalPendingGuard {
    const engine::Node* node;
    uint64_t serial;
    ~VuInternalPendingGuard() { VU_INTERNAL::getInstance()->forget(node, serial); }
};

VU_INTERNAL* VU_INTERNAL::getInstance() {
    static VU_INTERNAL* instance = new VU_INTERNAL();
    return instance;
}

void VU_INTERNAL::forget(const engine::Node* node, uint64_t serial) {
    auto it = mPending.find(node);
    if (it != mPending.end() && it->second.serial == serial) mPending.erase(it);
}

bool VU_INTERNAL::hasPendingAnim(const engine::Node* node) const { return mPending.count(node) > 0; }

void VU_INTERNAL::runAnimLater(engine::Node* node, engine::Action* action, float delay) {
    if (!node || !action) {
        ENGINE_ASSERT(false, "VU_INTERNAL::runAnimLater: node and action must exist");
        return;
    }
    VU_INTERNAL* self = getInstance();
    // Keep the new action before dropping an older entry that might hold it.
    engine::RefPtr<engine::Action> keep(action);
    auto it = self->mPending.find(node);
    if (it != self->mPending.end()) {
        engine::Action* oldStarter = it->second.starter;
        self->mPending.erase(it);
        node->stopAction(oldStarter);
    }
    const uint64_t serial = self->mNextSerial++;
    auto guard = std::make_shared<VuInternalPendingGuard>(VuInternalPendingGuard{node, serial});
    engine::Action* starter = engine::Sequence::create(
        engine::DelayTime::create(delay), engine::CallFuncN::create([guard](engine::Node* n) { runAnimNow(n); }));
    self->mPending[node] = Pending{keep, starter, serial};
    node->runAction(starter);
}

void VU_INTERNAL::runAnimNow(engine::Node* node) {
    VU_INTERNAL* self = getInstance();
    auto it = self->mPending.find(node);
    if (it == self->mPending.end()) {
        ENGINE_ASSERT(false, " Could not find anim to run later.");
        return;
    }
    engine::RefPtr<engine::Action> action = it->second.action;
    self->mPending.erase(it);
    node->runAction(action.get());
}
