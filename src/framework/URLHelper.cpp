#include "framework/URLHelper.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "host/Host.h"

namespace {

void callOrLogOnce(const char* method, const char* signature, const std::vector<host::Value>& args) {
    if (host::callVoid(URLHelper::HOST_CLASS, method, signature, args)) return;
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    if (reported.insert(method).second) engine::log("URLHelper: the host has no %s", method);
}

}  // namespace

void URLHelper::setKeepScreenOn(bool on) {
    if (on) callOrLogOnce("keepScreenOnAnyThread", "()V", {});
    else callOrLogOnce("stopKeepingScreenAnyThread", "()V", {});
}
