// Answers of a host, keyed by (class path, method name). Shared by the
// desktop host and the scriptable test host.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/Host.h"

namespace host {

class AnswerTable {
public:
    // Computes the answer of one call from its arguments, which already match
    // the call's signature.
    using Responder = std::function<CallResult(const std::vector<Value>& args)>;

    // Replaces any earlier answer for (classPath, methodName).
    void set(const std::string& classPath, const std::string& methodName, Responder responder);
    void remove(const std::string& classPath, const std::string& methodName);
    // Null when nothing answers (classPath, methodName).
    const Responder* find(const std::string& classPath, const std::string& methodName) const;
    // True when at least one method of the class has an answer.
    bool hasClass(const std::string& classPath) const;
    void clear() { mAnswers.clear(); }

private:
    std::map<std::pair<std::string, std::string>, Responder> mAnswers;
};

}  // namespace host
