// Logging and the non-fatal assertion.
//
// `log` writes one line to the engine log (stderr by default). `platformLog`
// writes a line with a priority (3 debug ... 7 fatal, 6 error) and a tag, like
// the phone's platform log. Tests can capture lines with `LogCapture`.
//
// ENGINE_ASSERT never stops the program: a failed condition writes
// "Assert failed: <message>" to the engine log and an error-priority platform
// line "<file> function:<function> line:<line>", and execution goes on.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum LogPriority { LOG_DEBUG = 3, LOG_INFO = 4, LOG_WARN = 5, LOG_ERROR = 6, LOG_FATAL = 7 };

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void platformLog(int priority, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
void assertFailed(const char* message, const char* file, const char* function, int line);

// Quiet mode drops lines written to stderr (captures still see them).
void setLogToStderr(bool on);

// While alive, every engine and platform log line is also appended to lines().
// Captures nest; the innermost and all outer ones receive each line.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return mLines; }
    bool contains(const std::string& fragment) const;
    size_t count(const std::string& fragment) const;
    void clear() { mLines.clear(); }

private:
    friend void emitLine(const std::string& line);
    std::vector<std::string> mLines;
};

void emitLine(const std::string& line);

}  // namespace engine

#define ENGINE_ASSERT(cond, msg)                                                   \
    do {                                                                           \
        if (!(cond)) ::engine::assertFailed((msg), __FILE__, __func__, __LINE__); \
    } while (0)
