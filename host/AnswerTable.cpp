#include "host/AnswerTable.h"

namespace host {

void AnswerTable::set(const std::string& classPath, const std::string& methodName, Responder responder) {
    mAnswers[{classPath, methodName}] = std::move(responder);
}

void AnswerTable::remove(const std::string& classPath, const std::string& methodName) {
    mAnswers.erase({classPath, methodName});
}

const AnswerTable::Responder* AnswerTable::find(const std::string& classPath, const std::string& methodName) const {
    auto it = mAnswers.find({classPath, methodName});
    return it == mAnswers.end() ? nullptr : &it->second;
}

bool AnswerTable::hasClass(const std::string& classPath) const {
    // Keys are ordered by class first: the first key not below (classPath, "")
    // belongs to the class when the class has any entry.
    auto it = mAnswers.lower_bound({classPath, std::string()});
    return it != mAnswers.end() && it->first.first == classPath;
}

}  // namespace host
