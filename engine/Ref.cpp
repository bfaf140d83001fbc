/*
 * Counts references in the object itself and deletes it when the count reaches zero. Each pool
 * entry stands for one release still owed, so an object added twice is released twice.
 */
#include "engine/Ref.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

namespace {
int64_t gLiveObjects = 0;
}

Ref::Ref() { ++gLiveObjects; }

Ref::~Ref() { --gLiveObjects; }

int64_t Ref::liveObjects() { return gLiveObjects; }

void Ref::retain() { ++mRefCount; }

void Ref::release() {
    if (mRefCount == 0) {
        log("Ref::release: object %p released more often than retained", static_cast<void*>(this));
        return;
    }
    if (--mRefCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) { mObjects.push_back(object); }

void AutoreleasePool::clear() {
    while (!mObjects.empty()) {
        // Swapped out first because a release can run destructors that autorelease more objects;
        // those land in mObjects for the next round without disturbing this iteration.
        std::vector<Ref*> batch;
        batch.swap(mObjects);
        for (Ref* r : batch) r->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(mObjects.begin(), mObjects.end(), object) != mObjects.end();
}

}  // namespace engine

