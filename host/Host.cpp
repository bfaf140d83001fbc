/*
 * Makes calls to host methods by name and checks them on both sides. A typed helper parses the
 * signature text, compares its result type with the helper's own and hands the parsed form to the
 * installed host. That host's callStatic compares the arguments, runs the virtual invokeStatic and
 * compares the type of the answer. A failed check is logged and becomes an absent result, which
 * the typed helpers turn into the caller's fallback. The installed host is one process-wide
 * pointer, replaced by install and resetForTests and never left null.
 */
#include "host/Host.h"

#include "engine/Log.h"
#include "host/CallbackQueue.h"

namespace host {

namespace {

const char* kTag = "host";

// A function-local static, so the AbsentHost is built on first use, even when that use comes from
// the constructor of another static. The owning pointer is returned by reference so that install
// and resetForTests can replace it in place.
std::unique_ptr<HostInterface>& installed() {
    static std::unique_ptr<HostInterface> host = std::make_unique<AbsentHost>();
    return host;
}

// Shared by the typed helpers and the text overload of callStatic, so a bad signature gives the
// same log line by either path. For example "(I" is logged with the reason "missing ')'".
std::optional<Signature> parseOrLog(const std::string& classPath, const std::string& methodName,
                                    const std::string& signature) {
    std::string error;
    std::optional<Signature> sig = Signature::parse(signature, &error);
    if (!sig)
        engine::platformLog(engine::LOG_WARN, kTag, "bad signature \"%s\" for %s.%s: %s; call not made",
                            signature.c_str(), classPath.c_str(), methodName.c_str(), error.c_str());
    return sig;
}

// An empty value passes for a void method and for String, byte[] and String[], but not for a
// primitive, since no int or bool could be read from it. Nothing is widened: an int32_t answer to
// a method with "()J" is refused.
bool resultMatches(Type expected, const Value& value) {
    Type given = typeOf(value);
    if (given == expected) return true;
    return given == Type::None && isObjectType(expected);  // a null object
}

// Parses the signature and checks that it returns `expected`; otherwise logs
// and answers absent without calling.
CallResult callReturning(Type expected, const char* helper, const std::string& classPath,
                         const std::string& methodName, const std::string& signature, const std::vector<Value>& args) {
    std::optional<Signature> sig = parseOrLog(classPath, methodName, signature);
    if (!sig) return CallResult::absent();
    // Compares the helper with the signature before the host is asked: callInt with "()J" stops
    // here, as Long is not Int. The host's answer is compared with the signature later, in
    // callStatic.
    if (sig->result != expected) {
        engine::platformLog(engine::LOG_WARN, kTag, "%s.%s%s returns %s, %s expects %s; call not made",
                            classPath.c_str(), methodName.c_str(), signature.c_str(), typeName(sig->result), helper,
                            typeName(expected));
        return CallResult::absent();
    }
    // Passes the parsed signature, which selects the overload that does not parse the text a
    // second time.
    return current().callStatic(classPath, methodName, *sig, args);
}

// T must be the alternative of Value that stands for `expected`, because std::get_if searches by
// C++ type: Type::Long goes with int64_t, not int32_t. A wrong pair would still compile and give
// the fallback even when the host had answered.
template <class T>
T callAs(Type expected, const char* helper, const std::string& classPath, const std::string& methodName,
         const std::string& signature, const std::vector<Value>& args, T fallback) {
    CallResult r = callReturning(expected, helper, classPath, methodName, signature, args);
    if (!r.present) return fallback;
    if (const T* v = std::get_if<T>(&r.value)) return *v;
    return fallback;  // a null String
}

}  // namespace

CallResult HostInterface::callStatic(const std::string& classPath, const std::string& methodName,
                                     const std::string& signature, const std::vector<Value>& args) {
    std::optional<Signature> sig = parseOrLog(classPath, methodName, signature);
    if (!sig) return CallResult::absent();
    return callStatic(classPath, methodName, *sig, args);
}

// The gate in front of invokeStatic. Implementations can rely on args agreeing with
// signature.params in count and type, and callers on a present result that has the signature's
// type or is empty for a null object.
CallResult HostInterface::callStatic(const std::string& classPath, const std::string& methodName,
                                     const Signature& signature, const std::vector<Value>& args) {
    std::string error;
    if (!argumentsMatch(signature, args, &error)) {
        engine::platformLog(engine::LOG_WARN, kTag, "%s.%s%s: %s; call not made", classPath.c_str(),
                            methodName.c_str(), signature.text.c_str(), error.c_str());
        return CallResult::absent();
    }
    CallResult result = invokeStatic(classPath, methodName, signature, args);
    // Replaced by a fresh absent result, so a value that an implementation left beside present =
    // false does not reach the caller.
    if (!result.present) return CallResult::absent();
    if (!resultMatches(signature.result, result.value)) {
        // Only types are logged: host answers may carry personal data.
        engine::platformLog(engine::LOG_WARN, kTag, "%s.%s%s: host answered %s, expected %s; treated as absent",
                            classPath.c_str(), methodName.c_str(), signature.text.c_str(),
                            typeName(typeOf(result.value)), typeName(signature.result));
        return CallResult::absent();
    }
    return result;
}

HostInterface& current() { return *installed(); }

void install(std::unique_ptr<HostInterface> host) {
    // The assignment destroys the previous host, so references obtained earlier from current() or
    // emplace() become invalid here.
    installed() = host ? std::move(host) : std::make_unique<AbsentHost>();
    CallbackQueue::getInstance().attach();
}

// Unlike install, this does not attach the callback queue. It empties it, so answers left over
// from one test do not run in the next.
void resetForTests() {
    installed() = std::make_unique<AbsentHost>();
    CallbackQueue::getInstance().clear();
}

// Has no fallback; false covers a bad signature, one that is not void such as "()Z", arguments
// that do not match, and a host without the method.
bool callVoid(const std::string& classPath, const std::string& methodName, const std::string& signature,
              const std::vector<Value>& args) {
    return callReturning(Type::None, "callVoid", classPath, methodName, signature, args).present;
}

bool callBool(const std::string& classPath, const std::string& methodName, const std::string& signature,
              const std::vector<Value>& args, bool fallback) {
    return callAs<bool>(Type::Bool, "callBool", classPath, methodName, signature, args, fallback);
}

int32_t callInt(const std::string& classPath, const std::string& methodName, const std::string& signature,
                const std::vector<Value>& args, int32_t fallback) {
    return callAs<int32_t>(Type::Int, "callInt", classPath, methodName, signature, args, fallback);
}

int64_t callLong(const std::string& classPath, const std::string& methodName, const std::string& signature,
                 const std::vector<Value>& args, int64_t fallback) {
    return callAs<int64_t>(Type::Long, "callLong", classPath, methodName, signature, args, fallback);
}

float callFloat(const std::string& classPath, const std::string& methodName, const std::string& signature,
                const std::vector<Value>& args, float fallback) {
    return callAs<float>(Type::Float, "callFloat", classPath, methodName, signature, args, fallback);
}

double callDouble(const std::string& classPath, const std::string& methodName, const std::string& signature,
                  const std::vector<Value>& args, double fallback) {
    return callAs<double>(Type::Double, "callDouble", classPath, methodName, signature, args, fallback);
}

// A null String passes callStatic as a present but empty value, and callAs then gives the
// fallback. A string of length zero is a real answer and is returned as it is.
std::string callString(const std::string& classPath, const std::string& methodName, const std::string& signature,
                       const std::vector<Value>& args, const std::string& fallback) {
    return callAs<std::string>(Type::String, "callString", classPath, methodName, signature, args, fallback);
}

}  // namespace host
