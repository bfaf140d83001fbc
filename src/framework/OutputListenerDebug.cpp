/*
 * Converts wide text to UTF-8 and passes it to the logs: debugReturn goes to standard output and
 * the platform log, write and writeLine to the engine log. The object holds no state, so calls are
 * independent of one another.
 */
#include "framework/OutputListenerDebug.h"

#include <cstdio>

#include "engine/Log.h"
#include "engine/Utf8.h"

namespace {
constexpr const char* kTag = "Photon Demo";
}

std::string OutputListenerDebug::toUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    // Each wide character is taken as one whole code point. The reserve above is only a first
    // guess, since non-ASCII characters need more than one byte.
    for (wchar_t c : text) engine::utf8::append(out, static_cast<char32_t>(c));
    return out;
}

void OutputListenerDebug::debugReturn(int level, const std::wstring& text) {
    const std::string utf8 = toUtf8(text);
    std::fputs(utf8.c_str(), stdout);
    std::fputc('\n', stdout);
    int priority;
    switch (level) {
        case 0: priority = engine::LOG_FATAL; break;
        case 1: priority = engine::LOG_ERROR; break;
        case 2: priority = engine::LOG_WARN; break;
        case 3: priority = engine::LOG_INFO; break;
        case 4: priority = engine::LOG_DEBUG; break;
        default:
            engine::platformLog(engine::LOG_FATAL, kTag, "unknown log level");
            priority = engine::LOG_FATAL;
            break;
    }
    // The text is passed as an argument and not as the format, so a percent sign in it is printed
    // and not interpreted.
    engine::platformLog(priority, kTag, "%s", utf8.c_str());
}

void OutputListenerDebug::write(const std::wstring& text) { engine::log("OUTPUT: %s", toUtf8(text).c_str()); }

void OutputListenerDebug::writeLine(const std::wstring& text) { engine::log("%s", toUtf8(text).c_str()); }
