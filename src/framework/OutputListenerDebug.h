// The log sink for the realtime network layer's debug text: it gets the
// layer's wide-character texts and writes them to standard output, the
// platform log and the engine log.
//
// Levels follow the network layer's numbering: 0 fatal, 1 error, 2 warning,
// 3 information, 4 debug.
#pragma once

#include <string>

class OutputListenerDebug {
public:
    virtual ~OutputListenerDebug() = default;

    // Writes the text and a line end to standard output, then its UTF-8 form
    // to the platform log (tag "Photon Demo") at the level's priority: 0 -> 7,
    // 1 -> 6, 2 -> 5, 3 -> 4, 4 -> 3. Any other level first writes "unknown
    // log level" and then the text, both at priority 7.
    virtual void debugReturn(int level, const std::wstring& text);
    // One engine log line "OUTPUT: <text>".
    virtual void write(const std::wstring& text);
    // The text as one engine log line.
    virtual void writeLine(const std::wstring& text);

    // The UTF-8 form of a wide text (invalid code points become U+FFFD).
    static std::string toUtf8(const std::wstring& text);
};
