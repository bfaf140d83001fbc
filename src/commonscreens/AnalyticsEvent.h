// One analytics event of the studio's analytics bridge, also written to the
// log ("Analytics event: category / action / label / value"), since the
// bridge of this edition sends nothing.
#pragma once

#include <string>

void sendStudioAnalyticsEvent(const std::string& category, const std::string& action, const std::string& label,
                              int value);
