// The studio's settings the menus use: its web host (the version file and
// the licence, privacy and other pages live under it), its support address,
// the game's social page (app link and web address) and the games
// service's leaderboard. They are read from the game's configuration file
// (the "studio" section of config/publisher.json, see PublisherSettings);
// a missing value is empty, and what needs it does nothing (with a log
// line).
#pragma once

#include <string>

namespace StudioSettings {

constexpr const char* WEB_HOST = "studio.webHost";
constexpr const char* SUPPORT_MAIL = "studio.supportMail";
constexpr const char* SOCIAL_APP_LINK = "studio.socialAppLink";
constexpr const char* SOCIAL_PAGE = "studio.socialPage";

// The value of a setting; empty when it is not configured.
std::string value(const char* name);
// The web host followed by `path`; empty when no host is configured.
std::string pageOnWebHost(const std::string& path);

}  // namespace StudioSettings
