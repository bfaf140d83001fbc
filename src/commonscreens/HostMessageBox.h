// The host's native message box (a text and a title with one button). The
// text is also written to the log; a host without a message box shows
// nothing.
#pragma once

#include <string>

void showHostMessageBox(const std::string& text, const std::string& title);
