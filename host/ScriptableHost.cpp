/*
 * Answers host calls from scripted responders and records the calls. The answer methods wrap a
 * value, a function or an absence into a responder stored by class and method; invokeStatic
 * records the call, looks the responder up and runs it. One mutex guards the class set, the
 * missing-method set, the answers and the call list. It is released before a responder runs,
 * because it is not recursive. Queries for recorded calls return copies, which stay valid while
 * further calls are added.
 */
#include "host/ScriptableHost.h"

#include <algorithm>

namespace host {

void ScriptableHost::declareClass(const std::string& classPath) {
    std::lock_guard<std::mutex> lock(mMutex);
    mClasses.insert(classPath);
}

void ScriptableHost::removeClass(const std::string& classPath) {
    std::lock_guard<std::mutex> lock(mMutex);
    mClasses.erase(classPath);
}

bool ScriptableHost::hasClass(const std::string& classPath) {
    std::lock_guard<std::mutex> lock(mMutex);
    return mClasses.count(classPath) != 0;
}

// The missing mark is needed because answerAbsent stores a responder too, which the table lookup
// alone would take for an existing method.
bool ScriptableHost::hasMethod(const std::string& classPath, const std::string& methodName) {
    std::lock_guard<std::mutex> lock(mMutex);
    return mClasses.count(classPath) != 0 && mAnswers.find(classPath, methodName) != nullptr &&
           mMissingMethods.count({classPath, methodName}) == 0;
}

// Scripting a method also declares its class and lifts an earlier missing mark, so a method made
// absent exists again after a later answer. The changes share one lock, so another thread does not
// see the class without its answer.
void ScriptableHost::script(const std::string& classPath, const std::string& methodName,
                            AnswerTable::Responder responder) {
    std::lock_guard<std::mutex> lock(mMutex);
    mClasses.insert(classPath);
    mMissingMethods.erase({classPath, methodName});
    mAnswers.set(classPath, methodName, std::move(responder));
}

// The responder owns the value and copies it out on each call, so one scripted answer serves
// repeated calls. Its type is not compared with a signature here; a mismatch shows when callStatic
// checks the result.
void ScriptableHost::answer(const std::string& classPath, const std::string& methodName, Value value) {
    script(classPath, methodName, [value = std::move(value)](const std::vector<Value>&) { return CallResult::of(value); });
}

// `compute` runs on the thread that makes the host call. If several threads call the method, it
// can run on them at the same time.
void ScriptableHost::answerWith(const std::string& classPath, const std::string& methodName,
                                std::function<Value(const std::vector<Value>& args)> compute) {
    script(classPath, methodName,
           [compute = std::move(compute)](const std::vector<Value>& args) { return CallResult::of(compute(args)); });
}

// script() comes first because it erases the missing mark, so a mark set earlier would be lost.
// The lock is taken after script() has returned, as script() locks the same mutex.
void ScriptableHost::answerAbsent(const std::string& classPath, const std::string& methodName) {
    script(classPath, methodName, [](const std::vector<Value>&) { return CallResult::absent(); });
    std::lock_guard<std::mutex> lock(mMutex);
    mMissingMethods.insert({classPath, methodName});
}

CallResult ScriptableHost::invokeStatic(const std::string& classPath, const std::string& methodName,
                                        const Signature& signature, const std::vector<Value>& args) {
    AnswerTable::Responder responder;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Recorded before the lookups, so tests also see calls to missing classes and to methods
        // without a script.
        mCalls.push_back(RecordedCall{classPath, methodName, signature.text, args});
        if (!mClasses.count(classPath)) return CallResult::absent();
        // Copied rather than pointed to: once the lock is released, another thread may script this
        // method anew.
        if (const AnswerTable::Responder* r = mAnswers.find(classPath, methodName)) responder = *r;
    }
    // Run outside the lock: a scripted function may call the host again.
    return responder ? responder(args) : CallResult::absent();
}

std::vector<RecordedCall> ScriptableHost::calls() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
}

// Compares the method name alone, so methods of the same name on different classes are returned
// together, in call order.
std::vector<RecordedCall> ScriptableHost::callsTo(const std::string& methodName) const {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<RecordedCall> out;
    std::copy_if(mCalls.begin(), mCalls.end(), std::back_inserter(out),
                 [&](const RecordedCall& c) { return c.methodName == methodName; });
    return out;
}

size_t ScriptableHost::countCalls(const std::string& methodName) const {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<size_t>(std::count_if(mCalls.begin(), mCalls.end(),
                                             [&](const RecordedCall& c) { return c.methodName == methodName; }));
}

// Walks from the newest call backwards, so the first match is the latest one; the copy is made
// while the lock is held.
std::optional<RecordedCall> ScriptableHost::lastCallTo(const std::string& methodName) const {
    std::lock_guard<std::mutex> lock(mMutex);
    for (auto it = mCalls.rbegin(); it != mCalls.rend(); ++it)
        if (it->methodName == methodName) return *it;
    return std::nullopt;
}

void ScriptableHost::clearCalls() {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.clear();
}

}  // namespace host
