/*
 * Sets up ENet once, converts addresses between text and ENet's form, and supplies the clock for
 * ping and disconnect timeouts. Initialise before parsing, since parsing may look up a host name.
 */
#include "realtime/EnetSupport.h"

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace realtime {
namespace enet {

bool initialise() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok) std::atexit(enet_deinitialize);
    });
    return ok;
}

bool parseAddress(const std::string& text, ENetAddress& address) {
    // The last colon splits the text; an empty host or port is refused.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    std::string host = text.substr(0, colon);
    std::string port = text.substr(colon + 1);
    // Five digits at most keep strtol from overflowing, and signs and spaces fail here; 70000
    // passes but fails the range test below.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    long number = std::strtol(port.c_str(), nullptr, 10);
    if (number <= 0 || number > 65535) return false;
    if (enet_address_set_host(&address, host.c_str()) != 0) return false;
    address.port = static_cast<enet_uint16>(number);
    return true;
}

std::string formatAddress(const ENetAddress& address) {
    char host[64] = {};
    if (enet_address_get_host_ip(&address, host, sizeof host) != 0) return "?";
    return std::string(host) + ":" + std::to_string(address.port);
}

// Wraps after about 49.7 days, so times are compared by unsigned subtraction.
uint32_t nowMs() {
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace enet
}  // namespace realtime
