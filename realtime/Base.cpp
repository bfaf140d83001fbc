/*
 * Keeps a process-wide debug level and formats debug lines for a listener. A Logger has a level of
 * its own, separate from the process-wide one, and passes a line on when that level admits it and
 * a listener is set. Both level setters refuse values outside OFF to ALL.
 */
#include "realtime/Base.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

namespace ExitGames {
namespace Common {

namespace {
int gDebugOutputLevel = DebugLevel::WARNINGS;
}

JString Base::typeToString() const { return L"Base"; }

int Base::getDebugOutputLevel() { return gDebugOutputLevel; }

bool Base::setDebugOutputLevel(int level) {
    if (level < DebugLevel::OFF || level > DebugLevel::ALL) return false;
    gDebugOutputLevel = level;
    return true;
}

// WARNINGS is set first because the setter leaves mLevel alone when debugLevel is out of range.
Logger::Logger(int debugLevel) : mLevel(DebugLevel::WARNINGS) { setDebugOutputLevel(debugLevel); }

bool Logger::setDebugOutputLevel(int level) {
    if (level < DebugLevel::OFF || level > DebugLevel::ALL) return false;
    mLevel = level;
    return true;
}

void Logger::log(int level, const wchar_t* format, ...) const {
    if (!isEnabled(level) || !mListener) return;
    std::vector<wchar_t> buffer(512);
    for (int attempt = 0; attempt < 6; ++attempt) {
        // Started anew in each attempt, since vswprintf uses the argument list up.
        va_list args;
        va_start(args, format);
        int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size()) {
            mListener->debugReturn(level, JString(std::wstring(buffer.data(), n)));
            return;
        }
        // vswprintf reports a short buffer by a negative value and not by the size it needs, so
        // sizes are tried in turn, from 512 up to 524288 characters.
        buffer.resize(buffer.size() * 4);
    }
    // Reached when no attempt worked, for example because an argument cannot be converted; the
    // bare format is sent instead.
    mListener->debugReturn(level, JString(format));
}

void Logger::log(int level, const JString& text) const {
    if (isEnabled(level) && mListener) mListener->debugReturn(level, text);
}

}  // namespace Common
}  // namespace ExitGames
