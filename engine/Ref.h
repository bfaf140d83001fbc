// Intrusive reference counting.
//
// Every engine object derives from Ref. A new object starts with a count of 1
// owned by its creator. The usual way to create one is `T::create(...)` (or
// `engine::make<T>(...)`), which hands that first reference to the autorelease
// pool: the pool releases it when the frame ends, so an object nobody retained
// by then is deleted. Containers (a node's children, the action manager, the
// scheduler) retain what they hold. `RefPtr<T>` is an owning handle.
//
// Guarantee relied on by game code: an object removed from its parent inside a
// call chain is not deleted before the frame ends if it was autoreleased in
// this frame; and anything the caller retains explicitly lives until released.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    // Hands one reference to the current autorelease pool; returns this.
    Ref* autorelease();
    uint32_t getReferenceCount() const { return mRefCount; }

    // Number of Ref objects alive in the process (for leak checks in tests).
    static int64_t liveObjects();

private:
    uint32_t mRefCount = 1;
};

class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();
    void addObject(Ref* object);
    // Releases every object handed to the pool so far. Objects autoreleased
    // while draining are released in the same drain.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return mObjects.size(); }

private:
    std::vector<Ref*> mObjects;
};

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : mPtr(p) { if (mPtr) mPtr->retain(); }
    RefPtr(const RefPtr& o) : mPtr(o.mPtr) { if (mPtr) mPtr->retain(); }
    RefPtr(RefPtr&& o) noexcept : mPtr(o.mPtr) { o.mPtr = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& o) : mPtr(o.get()) { if (mPtr) mPtr->retain(); }
    ~RefPtr() { if (mPtr) mPtr->release(); }

    RefPtr& operator=(const RefPtr& o) { reset(o.mPtr); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = mPtr;
            mPtr = o.mPtr;
            o.mPtr = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* p) { reset(p); return *this; }
    RefPtr& operator=(std::nullptr_t) { reset(nullptr); return *this; }

    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = mPtr;
        mPtr = p;
        if (old) old->release();
    }
    T* get() const { return mPtr; }
    T* operator->() const { return mPtr; }
    T& operator*() const { return *mPtr; }
    explicit operator bool() const { return mPtr != nullptr; }
    operator T*() const { return mPtr; }

private:
    T* mPtr = nullptr;
};

// Creates an autoreleased object: `make<Node>()`.
template <class T, class... Args>
T* make(Args&&... args) {
    T* p = new T(std::forward<Args>(args)...);
    p->autorelease();
    return p;
}

}  // namespace engine
