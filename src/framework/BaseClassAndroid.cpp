/*
 * Carries calls from the game to static methods of the host along two paths. The instance calls
 * (callVoid, callBool, callInt, callString) go through GetStaticMethodIDBase and need both mJNIEnv
 * and mRopeClass, which acquireClass sets and pause drops; after a pause they answer false or
 * their fallback until acquireClass succeeds again. The static calls check commonMethodExists on
 * COMMON_CLASS instead and use no object state. Neither path keeps a lookup result between calls.
 */
#include "framework/BaseClassAndroid.h"

#include "engine/Log.h"
#include "engine/Utf8.h"
#include "host/Host.h"

// The qualified call names the version that runs: inside a destructor virtual dispatch no longer
// reaches an override in a derived class, so a bridge with its own pause work must do it in its
// own destructor.
BaseClassAndroid::~BaseClassAndroid() { BaseClassAndroid::pause(); }

// mClassName is left alone, because resume tests its length to decide whether to run the
// find-class step. Repeating the call is harmless, as the class and the flag are then already
// cleared.
void BaseClassAndroid::pause() {
    if (!mRopeClass.empty() && mJNIEnv) mRopeClass.clear();
    mJNIEnv = false;
}

void BaseClassAndroid::resume() {
    if (mClassName.size() >= 3) initRopeClass(true);
}

void BaseClassAndroid::initAndroidClass(const std::string& name) {
    mClassName = name;
    initRopeClass(true);
}

void BaseClassAndroid::initRopeClass(bool) {}

// The environment counts as held before the class is looked up, so after a failure
// holdsEnvironment() is true while mRopeClass is empty, and lookups still fail on the empty class.
// A failure also drops a class held from an earlier call. mClassName is not written here, so
// resume does not depend on this path.
bool BaseClassAndroid::acquireClass(const std::string& classPath) {
    mJNIEnv = true;
    if (!host::current().hasClass(classPath)) {
        mRopeClass.clear();
        return false;
    }
    mRopeClass = classPath;
    return true;
}

// Only the name is checked against the host; the signature is passed along unverified for the call
// that follows. The result copies the class path, so it stays readable after pause clears
// mRopeClass.
std::optional<BaseClassAndroid::MethodID> BaseClassAndroid::GetStaticMethodIDBase(const std::string& name,
                                                                                 const std::string& signature) {
    if (mRopeClass.empty() || !mJNIEnv) {
        engine::log("BaseClassAndroid::GetStaticMethodID  FAIL! mRopeClass == NULL || mJNIEnv == NULL, name: %s",
                    name.c_str());
        return std::nullopt;
    }
    if (!host::current().hasMethod(mRopeClass, name)) {
        engine::log("BaseClassAndroid::GetStaticMethodID: %s", name.c_str());
        engine::log("BaseClassAndroid::GetStaticMethodID METHOD ID WAS NULL!");
        return std::nullopt;
    }
    return MethodID{mRopeClass, name, signature};
}

void* BaseClassAndroid::getAndroidActivity() {
    engine::log("BaseClassAndroid::getAndroidActivity( )");
    if (!mJNIEnv) {
        engine::log("BaseClassAndroid::getAndroidActivity( ): mJNIEnv NULL, exit");
        return nullptr;
    }
    if (mRopeClass.empty()) {
        engine::log("BaseClassAndroid::getAndroidActivity( ): mRopeClass NULL, exit");
        return nullptr;
    }
    if (!host::current().hasMethod(mRopeClass, "getAndroidActivity")) {
        engine::log("BaseClassAndroid::getAndroidActivity( ): methodID NULL, exit");
        return nullptr;
    }
    return nullptr;
}

// --- calls through the bridge's class ----------------------------------------------------------

bool BaseClassAndroid::callVoid(const std::string& name, const std::string& signature,
                                const std::vector<host::Value>& args) {
    const std::optional<MethodID> id = GetStaticMethodIDBase(name, signature);
    if (!id) return false;
    return host::callVoid(id->classPath, id->name, id->signature, args);
}

bool BaseClassAndroid::callBool(const std::string& name, const std::string& signature,
                                const std::vector<host::Value>& args, bool fallback) {
    const std::optional<MethodID> id = GetStaticMethodIDBase(name, signature);
    if (!id) return fallback;
    return host::callBool(id->classPath, id->name, id->signature, args, fallback);
}

int32_t BaseClassAndroid::callInt(const std::string& name, const std::string& signature,
                                  const std::vector<host::Value>& args, int32_t fallback) {
    const std::optional<MethodID> id = GetStaticMethodIDBase(name, signature);
    if (!id) return fallback;
    return host::callInt(id->classPath, id->name, id->signature, args, fallback);
}

std::string BaseClassAndroid::callString(const std::string& name, const std::string& signature,
                                         const std::vector<host::Value>& args, const std::string& fallback) {
    const std::optional<MethodID> id = GetStaticMethodIDBase(name, signature);
    if (!id) return fallback;
    // Calls the host directly to keep two outcomes apart: no result gives the fallback, while a
    // result that holds no string gives empty text. With fallback "x", a missing method yields "x"
    // and a null answer yields "".
    const host::CallResult r = host::current().callStatic(id->classPath, id->name, id->signature, args);
    if (!r.present) return fallback;
    // A null text from the host is empty text.
    const std::string* text = std::get_if<std::string>(&r.value);
    return text ? *text : std::string();
}

// --- direct static calls ----------------------------------------------------------------------

namespace {

bool commonMethodExists(const std::string& method) {
    if (host::current().hasMethod(BaseClassAndroid::COMMON_CLASS, method)) return true;
    const std::string message = "host method " + method + " not found on " + BaseClassAndroid::COMMON_CLASS;
    ENGINE_ASSERT(false, message.c_str());
    return false;
}

}  // namespace

bool BaseClassAndroid::callCommonVoid(const std::string& method, const std::string& signature,
                                      const std::vector<host::Value>& args) {
    if (!commonMethodExists(method)) return false;
    return host::callVoid(COMMON_CLASS, method, signature, args);
}

std::string BaseClassAndroid::callCommonString(const std::string& method, const std::string& signature,
                                               const std::vector<host::Value>& args, const std::string& fallback) {
    if (!commonMethodExists(method)) return fallback;
    return host::callString(COMMON_CLASS, method, signature, args, fallback);
}

void BaseClassAndroid::launchEmail(const std::string& to, const std::string& subject) {
    // The signature is a JNI descriptor: one Ljava/lang/String; for each argument in order, then V
    // for no return value. It must change together with the argument list.
    callCommonVoid("launchEmail", "(Ljava/lang/String;Ljava/lang/String;)V", {to, subject});
}

void BaseClassAndroid::launchEmailBothPlatforms(const std::string& to, const std::string& subject,
                                                const std::string&, const std::string&) {
    launchEmail(to, subject);
}

void BaseClassAndroid::launchEmailContent(const std::string& to, const std::string& subject,
                                          const std::string& body) {
    callCommonVoid("launchEmailContent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                   {to, subject, body});
}

void BaseClassAndroid::launchEmailBothPlatformsContent(const std::string& a, const std::string& b,
                                                       const std::string& c, const std::string&, const std::string&,
                                                       const std::string&) {
    launchEmailContent(a, b, c);
}

void BaseClassAndroid::setPropertyToPlatform(const std::string& key, const std::string& value) {
    callCommonVoid("setProperty", "(Ljava/lang/String;Ljava/lang/String;)V", {key, value});
}

std::string BaseClassAndroid::getPropertyFromPlatform(const std::string& key) {
    // The result holds the code of the stage being tried and is replaced by the text only once all
    // stages pass: method missing "-1", no text "-2", invalid UTF-8 "-3". The single fallback of
    // callCommonString could not tell these apart.
    std::string result = "-1";
    if (!commonMethodExists("getProperty")) return result;
    result = "-2";
    const host::CallResult r =
        host::current().callStatic(COMMON_CLASS, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;", {key});
    const std::string* text = r.present ? std::get_if<std::string>(&r.value) : nullptr;
    if (!text) return result;
    result = "-3";
    // Invalid bytes are stopped here, so callers receive either valid UTF-8 or one of the codes.
    if (engine::utf8::isValid(*text)) result = *text;
    return result;
}
