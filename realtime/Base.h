// The common roots of the realtime layer: `Base` (everything that renders
// itself as text for logs), `BaseListener` (the receiver of debug text) and
// `Logger` (printf-style lines filtered by a debug level).
#pragma once

#include "realtime/JString.h"

namespace ExitGames {
namespace Common {

// Levels of debug text: a line is written when its level is at least 1 and
// at most the logger's level.
namespace DebugLevel {
enum : int { OFF = 0, ERRORS = 1, WARNINGS = 2, INFO = 3, ALL = 4 };
}

class BaseListener {
public:
    virtual ~BaseListener() = default;
    virtual void debugReturn(int debugLevel, const JString& string) = 0;
};

class Base {
public:
    virtual ~Base() = default;
    // The class name as logs show it.
    virtual JString typeToString() const;
    // The value as text; with types, every value carries its type in brackets.
    virtual JString toString(bool withTypes = false) const = 0;

    // The process-wide debug level of the realtime layer (WARNINGS at start):
    // the level below which the layer's own diagnostics are written.
    static int getDebugOutputLevel();
    static bool setDebugOutputLevel(int level);
};

class Logger {
public:
    explicit Logger(int debugLevel = DebugLevel::WARNINGS);
    void setListener(BaseListener& listener) { mListener = &listener; }
    void clearListener() { mListener = nullptr; }
    int getDebugOutputLevel() const { return mLevel; }
    // Accepts OFF to ALL; returns false and keeps the level for anything else.
    bool setDebugOutputLevel(int level);
    bool isEnabled(int level) const { return level > DebugLevel::OFF && level <= mLevel; }
    // Formats with vswprintf ("%ls" for JString::cstr()) and passes the line
    // to the listener when the level is enabled.
    void log(int level, const wchar_t* format, ...) const;
    void log(int level, const JString& text) const;

private:
    BaseListener* mListener = nullptr;
    int mLevel;
};

}  // namespace Common
}  // namespace ExitGames
