// What the local game server needs to know: the signing key of the game
// server's requests, the data platform's salt, the redeem service's query
// key, the port the program listens on and the switches the feature switcher
// answers. The values come from the publisher's configuration file (the one
// the game reads, res/config/publisher.json) or are set by the caller; none
// is built in.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gameserver {

struct ServerConfig {
    std::string signingKey;
    std::string dataPlatformSalt;
    std::string redeemQueryKey;
    std::string redeemSalt;
    int port = 0;
    // Days the day-based rules (the sign-in calendar, the daily flags) run
    // ahead of the wall clock ("localServer" "clockOffsetDays").
    int clockOffsetDays = 0;
    // Switcher members ("Redeemcode", "Interstitial", "LPVideo", "smhy").
    std::map<std::string, bool> switches;
    // Redeem codes and what each grants: (item name, count) in order.
    std::map<std::string, std::vector<std::pair<std::string, int>>> redeemCodes;
    // The limited-time event the switcher describes (its "collect" member:
    // "Activitiesid", "count", the picture names and addresses, the texts,
    // "coin", "gold" and the "costume" set); empty: no event.
    std::string eventJson;

    // Reads the members of the configuration file's text: "gameServer"
    // "signingKey", "dataPlatform" "salt", "redeem" "queryKey" and "salt",
    // "localServer" "port", "clockOffsetDays", "switches", "redeemCodes" and "event". Missing members stay empty; a text
    // that is not a JSON object fails with a reason in `error`.
    static std::optional<ServerConfig> fromJsonText(const std::string& text, std::string* error);
    static std::optional<ServerConfig> fromFile(const std::string& path, std::string* error);
};

}  // namespace gameserver
