// The host of the desktop program: it answers what a desktop can offer and
// says "absent" for everything else.
//
// All answers live in one table keyed by (class path, method name), filled in
// the constructor; a class exists when the table answers at least one of its
// methods. The table is empty: every class is missing and every call
// answers absent.
#pragma once

#include "host/AnswerTable.h"
#include "host/Host.h"

namespace host {

class DesktopHost : public HostInterface {
public:
    DesktopHost();
    bool hasClass(const std::string& classPath) override { return mAnswers.hasClass(classPath); }

protected:
    CallResult invokeStatic(const std::string& classPath, const std::string& methodName, const Signature& signature,
                            const std::vector<Value>& args) override;

private:
    AnswerTable mAnswers;
};

}  // namespace host
