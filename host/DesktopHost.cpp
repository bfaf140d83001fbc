#include "host/DesktopHost.h"

namespace host {

DesktopHost::DesktopHost() {
    // The desktop's answers, one entry per (class, method):
    //   mAnswers.set("com/example/Class", "method", [this](const std::vector<Value>& args) { ... });
    // Arguments reaching a responder already match the call's signature.
}

CallResult DesktopHost::invokeStatic(const std::string& classPath, const std::string& methodName,
                                     const Signature& signature, const std::vector<Value>& args) {
    const AnswerTable::Responder* responder = mAnswers.find(classPath, methodName);
    return responder ? (*responder)(args) : CallResult::absent();
}

}  // namespace host
