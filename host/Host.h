// The one interface for everything the game asks of the phone's host.
//
// The game reaches its host by calling a static method of a host class, named
// by class path ("com/quillmoor/common/Common"), method name and signature
// ("(Ljava/lang/String;)V"), with typed arguments; see host/Value.h. The
// installed `HostInterface` answers each call with a `CallResult`:
//
//  - present = false: "absent". The class or the method does not exist, or
//    the host refused. Callers turn this into their documented default.
//  - present = true: the call was made. `value` holds the result: empty for a
//    void method, and also empty when a method returning an object (String,
//    byte[], String[]) answered null.
//
// Before a call reaches the host, `callStatic` checks it: a malformed or
// unsupported signature, or arguments that do not match it (count or types),
// log one line and answer absent without calling. A result whose type does
// not match the signature's result type is logged and treated as absent.
//
// Implementations: `AbsentHost` (the default: nothing exists),
// `ScriptableHost` (tests), `DesktopHost` (the desktop program). A phone build
// adds one that calls the real static methods through the native interface;
// it implements `hasClass` and `invokeStatic` and needs nothing else changed.
//
// Host calls are made on the game's main thread. Answers that the host
// delivers later, on its own threads, go through `CallbackQueue`.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/Value.h"

namespace host {

struct CallResult {
    bool present = false;
    Value value;

    static CallResult absent() { return {}; }
    static CallResult of(Value value) { return {true, std::move(value)}; }
};

class HostInterface {
public:
    virtual ~HostInterface() = default;

    // True when the host offers the class (a path with '/' separators).
    virtual bool hasClass(const std::string& classPath) = 0;
    // True when the host offers the static method on the class: the lookup
    // a bridge makes before it calls. Signatures are checked at the call.
    // The default answers whether the class exists.
    virtual bool hasMethod(const std::string& classPath, const std::string& methodName) {
        (void)methodName;
        return hasClass(classPath);
    }

    // Checks the call against its signature, makes it and checks the result
    // (see the top of this file).
    CallResult callStatic(const std::string& classPath, const std::string& methodName, const std::string& signature,
                          const std::vector<Value>& args);
    CallResult callStatic(const std::string& classPath, const std::string& methodName, const Signature& signature,
                          const std::vector<Value>& args);

protected:
    // Makes a call whose arguments match `signature`. Answers absent when the
    // class or method is missing.
    virtual CallResult invokeStatic(const std::string& classPath, const std::string& methodName,
                                    const Signature& signature, const std::vector<Value>& args) = 0;
};

// Nothing exists: every class is missing and every call answers absent.
class AbsentHost : public HostInterface {
public:
    bool hasClass(const std::string&) override { return false; }
    bool hasMethod(const std::string&, const std::string&) override { return false; }

protected:
    CallResult invokeStatic(const std::string&, const std::string&, const Signature&,
                            const std::vector<Value>&) override {
        return CallResult::absent();
    }
};

// The installed host; an AbsentHost until something else is installed.
HostInterface& current();

// Installs `host` (null installs an AbsentHost) and destroys the previous
// one. Also hooks the callback queue into the frame loop (CallbackQueue::attach).
// Call on the main thread, never while a host call is in progress.
void install(std::unique_ptr<HostInterface> host);

// Creates a host of type T, installs it and answers it.
template <class T, class... Args>
T& emplace(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    install(std::move(owned));
    return ref;
}

// Test support: an AbsentHost is installed and the callback queue is emptied.
void resetForTests();

// Helpers for callers: each calls the installed host and answers the
// result, or `fallback` when the call is absent, the host answered null, or
// the signature does not return the helper's type (the last is logged and
// the call not made).
bool callVoid(const std::string& classPath, const std::string& methodName, const std::string& signature,
              const std::vector<Value>& args = {});  // true when the call was made
bool callBool(const std::string& classPath, const std::string& methodName, const std::string& signature,
              const std::vector<Value>& args, bool fallback);
int32_t callInt(const std::string& classPath, const std::string& methodName, const std::string& signature,
                const std::vector<Value>& args, int32_t fallback);
int64_t callLong(const std::string& classPath, const std::string& methodName, const std::string& signature,
                 const std::vector<Value>& args, int64_t fallback);
float callFloat(const std::string& classPath, const std::string& methodName, const std::string& signature,
                const std::vector<Value>& args, float fallback);
double callDouble(const std::string& classPath, const std::string& methodName, const std::string& signature,
                  const std::vector<Value>& args, double fallback);
std::string callString(const std::string& classPath, const std::string& methodName, const std::string& signature,
                       const std::vector<Value>& args, const std::string& fallback);

}  // namespace host
