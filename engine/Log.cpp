/*
 * Turns printf-style messages into finished lines and sends each to stderr, unless switched off,
 * and to the live captures. Both log calls meet in emitLine(), and a failed assertion goes through
 * each of them once.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace engine {

namespace {
bool gToStderr = true;
std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> c;
    return c;
}

std::string vformat(const char* format, va_list args) {
    // Measuring consumes a va_list, so it runs on a copy and leaves args fresh for the writing
    // pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A formatting error still logs something: the raw format text.
    if (n < 0) return format;
    std::string out(static_cast<size_t>(n), '\0');
    // The extra byte is the string's own terminator: "42" has n = 2 and passes 3.
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}
}  // namespace

void emitLine(const std::string& line) {
    if (gToStderr) std::fprintf(stderr, "%s\n", line.c_str());
    for (LogCapture* c : captures()) c->mLines.push_back(line);
}

void setLogToStderr(bool on) { gToStderr = on; }

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    emitLine(line);
}

void platformLog(int priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string body = vformat(format, args);
    va_end(args);
    static const char* names[] = {"?", "?", "V", "D", "I", "W", "E", "F"};
    const char* p = (priority >= 0 && priority <= 7) ? names[priority] : "?";
    emitLine(std::string(p) + "/" + (tag ? tag : "") + ": " + body);
}

void assertFailed(const char* message, const char* file, const char* function, int line) {
    log("Assert failed: %s", message ? message : "");
    platformLog(LOG_ERROR, "assert", "%s function:%s line:%d", file, function, line);
}

LogCapture::LogCapture() { captures().push_back(this); }
LogCapture::~LogCapture() {
    auto& c = captures();
    // Removal is by address, so captures may end in any order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }

// Counts lines, not occurrences: a line holding the fragment twice adds one, and an empty fragment
// matches every line.
size_t LogCapture::count(const std::string& fragment) const {
    return static_cast<size_t>(std::count_if(mLines.begin(), mLines.end(), [&](const std::string& l) {
        return l.find(fragment) != std::string::npos;
    }));
}

}  // namespace engine
