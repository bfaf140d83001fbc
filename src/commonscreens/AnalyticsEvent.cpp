/*
 * Writes the log line before handing the same four values on, so the event is logged whatever the
 * analytics interface does with it.
 */
#include "commonscreens/AnalyticsEvent.h"

#include "engine/Log.h"
#include "framework/GoogleAnalyticsInterface.h"

void sendStudioAnalyticsEvent(const std::string& category, const std::string& action, const std::string& label,
                              int value) {
    engine::log("Analytics event: %s / %s / %s / %d", category.c_str(), action.c_str(), label.c_str(), value);
    GoogleAnalyticsInterface::sendEventSTATIC(category, action, label, value);
}
