// The base of every bridge to a service of the host, and the direct calls on
// the host's common class.
//
// Two call styles exist side by side:
//  - Direct static calls on "com/quillmoor/common/Common" (the static
//    members here and in URLHelper): each call looks the method up on the
//    installed host and calls it; nothing is kept between calls, so they need
//    no set-up and survive pause and resume. A method the host does not offer
//    logs an assertion and the call does nothing (operations with a result
//    answer their documented default).
//  - Calls through a bridge object: the bridge holds an environment and its
//    own host class, acquired once, and looks its methods up on that class
//    (GetStaticMethodIDBase). The find-class step, initRopeClass, does
//    nothing in this edition, so a bridge that relies on it never holds a
//    class and every call through it answers its default with a log line.
//    A bridge that acquires its class by itself (the games service) calls
//    acquireClass.
//
// The host layer (host/Host.h) stands in for the native interface: "the
// environment" is the installed host, "the class reference" the class path
// the host answered for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/Value.h"

class BaseClassAndroid {
public:
    static constexpr const char* COMMON_CLASS = "com/quillmoor/common/Common";

    // A static method of the bridge's class found by the lookup.
    struct MethodID {
        std::string classPath;
        std::string name;
        std::string signature;
    };

    BaseClassAndroid() = default;
    // Runs pause() first.
    virtual ~BaseClassAndroid();
    BaseClassAndroid(const BaseClassAndroid&) = delete;
    BaseClassAndroid& operator=(const BaseClassAndroid&) = delete;

    // Releases the class when both it and the environment are held; forgets
    // the environment in every case.
    virtual void pause();
    // With a stored class name of 3 or more characters, the find-class step
    // runs again (it does nothing in this edition).
    virtual void resume();

    // Stores the host class path, then runs the find-class step.
    void initAndroidClass(const std::string& name);
    // The find-class step; does nothing in this edition.
    void initRopeClass(bool flag);
    // The method of the bridge's class, or nothing (with its log lines) when
    // the class or the environment is not held or the host has no such method.
    std::optional<MethodID> GetStaticMethodIDBase(const std::string& name, const std::string& signature);
    // True while the bridge holds no class.
    bool isPausedByStaticPause() const { return mRopeClass.empty(); }
    // The host activity through the bridge's class ("getAndroidActivity").
    // The host layer carries no host objects, so the answer is always null;
    // the lookups and their log lines are made as on the phone.
    void* getAndroidActivity();

    const std::string& getClassName() const { return mClassName; }
    bool holdsEnvironment() const { return mJNIEnv; }
    const std::string& getHeldClass() const { return mRopeClass; }

    // --- direct static calls on the common class -----------------------------
    static void launchEmail(const std::string& to, const std::string& subject);
    // Only the first pair goes to the host.
    static void launchEmailBothPlatforms(const std::string& to, const std::string& subject, const std::string& to2,
                                         const std::string& subject2);
    static void launchEmailContent(const std::string& to, const std::string& subject, const std::string& body);
    // Only the first three go to the host.
    static void launchEmailBothPlatformsContent(const std::string& a, const std::string& b, const std::string& c,
                                                const std::string& d, const std::string& e, const std::string& f);
    static void setPropertyToPlatform(const std::string& key, const std::string& value);
    // The host's text; "-1" when the host has no "getProperty", "-2" when it
    // answered null, "-3" when its text yields no characters (not valid UTF-8).
    static std::string getPropertyFromPlatform(const std::string& key);

    // The direct call itself: the method looked up on the common class and
    // called; false (after the assertion) when the host does not offer it.
    static bool callCommonVoid(const std::string& method, const std::string& signature,
                               const std::vector<host::Value>& args);
    static std::string callCommonString(const std::string& method, const std::string& signature,
                                        const std::vector<host::Value>& args, const std::string& fallback);

protected:
    // Takes the environment and the class itself (the games-service bridge);
    // false, holding no class, when the host has no such class.
    bool acquireClass(const std::string& classPath);

    // Calls through the bridge's class; each answers `fallback` (false for
    // callVoid) when the method is not available.
    bool callVoid(const std::string& name, const std::string& signature, const std::vector<host::Value>& args = {});
    bool callBool(const std::string& name, const std::string& signature, const std::vector<host::Value>& args,
                  bool fallback);
    int32_t callInt(const std::string& name, const std::string& signature, const std::vector<host::Value>& args,
                    int32_t fallback);
    std::string callString(const std::string& name, const std::string& signature,
                           const std::vector<host::Value>& args, const std::string& fallback);

    // The environment is held (the host layer is always there; it is taken
    // when a class is acquired and dropped by pause).
    bool mJNIEnv = false;
    // The held class path; empty when none is held.
    std::string mRopeClass;
    std::string mClassName;
};

// The process-wide instance of a bridge, made as `Concrete` on first use,
// and the pause and resume the scene fans out to it (nothing while there is
// none). Each bridge's static accessors forward here.
template <class Bridge, class Concrete = Bridge>
class BridgeInstance {
public:
    static Bridge* get() {
        if (!sInstance) sInstance = new Concrete();
        return sInstance;
    }
    static bool exists() { return sInstance != nullptr; }
    static void destroy() {
        delete sInstance;
        sInstance = nullptr;
    }
    static void pause() {
        if (sInstance) sInstance->pause();
    }
    static void resume() {
        if (sInstance) sInstance->resume();
    }

private:
    static inline Bridge* sInstance = nullptr;
};
