// A host for tests: records every call that reaches it and answers from a
// script.
//
// A class exists once it is declared or one of its methods is scripted, until
// removeClass. A method exists while its class exists and it is scripted with
// an answer (answerAbsent makes it missing). Answers are scripted per (class, method): a fixed value, a
// function of the arguments, or absent. Calls to a missing class and
// unscripted calls answer absent. Every call that passed the signature check
// is recorded, in order, whether answered or not; calls refused by the check
// never reach the host and are not recorded.
//
// Thread-safe: the host may be called from any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/AnswerTable.h"
#include "host/Host.h"

namespace host {

struct RecordedCall {
    std::string classPath;
    std::string methodName;
    std::string signature;
    std::vector<Value> args;
};

class ScriptableHost : public HostInterface {
public:
    void declareClass(const std::string& classPath);
    // The class becomes missing; its scripted answers are kept for a later
    // declareClass.
    void removeClass(const std::string& classPath);
    bool hasClass(const std::string& classPath) override;
    bool hasMethod(const std::string& classPath, const std::string& methodName) override;

    // Answers `value` (empty for a void method, or a null object).
    void answer(const std::string& classPath, const std::string& methodName, Value value = {});
    void answerWith(const std::string& classPath, const std::string& methodName,
                    std::function<Value(const std::vector<Value>& args)> compute);
    void answerAbsent(const std::string& classPath, const std::string& methodName);

    std::vector<RecordedCall> calls() const;
    std::vector<RecordedCall> callsTo(const std::string& methodName) const;
    size_t countCalls(const std::string& methodName) const;
    std::optional<RecordedCall> lastCallTo(const std::string& methodName) const;
    void clearCalls();

protected:
    CallResult invokeStatic(const std::string& classPath, const std::string& methodName, const Signature& signature,
                            const std::vector<Value>& args) override;

private:
    void script(const std::string& classPath, const std::string& methodName, AnswerTable::Responder responder);

    mutable std::mutex mMutex;
    std::set<std::string> mClasses;
    std::set<std::pair<std::string, std::string>> mMissingMethods;
    AnswerTable mAnswers;
    std::vector<RecordedCall> mCalls;
};

}  // namespace host
