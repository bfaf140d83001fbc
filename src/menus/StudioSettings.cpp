/*
 * Looks up settings by name and builds web addresses from the configured host, logging each lookup
 * that comes back empty.
 */
#include "menus/StudioSettings.h"

#include "engine/Log.h"
#include "publisher/PublisherSettings.h"

namespace StudioSettings {

std::string value(const char* name) {
    std::string v = PublisherSettings::get().value(name);
    if (v.empty()) engine::log("StudioSettings: %s is not configured", name);
    return v;
}

// Host and path are joined as they are, with no slash put between them.
std::string pageOnWebHost(const std::string& path) {
    const std::string host = value(WEB_HOST);
    return host.empty() ? std::string() : host + path;
}

}  // namespace StudioSettings
