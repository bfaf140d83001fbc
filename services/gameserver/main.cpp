// gameserver: the local stand-in for the publisher's game server, data
// platform and redeem service, over HTTP, for two desktops or a team.
//
//   gameserver [--config res/config/publisher.json] [--host 127.0.0.1]
//              [--port PORT] [--database gameserver.sqlite]
//
// The signing key, the salts and the default port come from the
// configuration file, the one the game reads; --port overrides its
// "localServer" "port" (0 picks a free port). On start it prints
// "gameserver http://HOST:PORT/" and "ready", then one line per request
// (method, path, status and the reply's code; never parameters). SIGINT or
// SIGTERM stops it.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <chrono>
#include <thread>

#include "GameServer.h"

namespace {

volatile std::sig_atomic_t gStop = 0;

void onSignal(int) { gStop = 1; }

void usage() {
    std::fprintf(stderr,
                 "usage: gameserver [--config PATH] [--host ADDRESS] [--port PORT] [--database PATH]\n"
                 "  --config    the publisher configuration (default res/config/publisher.json)\n"
                 "  --host      address to listen on (default 127.0.0.1; 0.0.0.0 for a LAN)\n"
                 "  --port      port (default: the configuration's localServer port; 0 picks a free one)\n"
                 "  --database  SQLite file (default gameserver.sqlite; :memory: keeps nothing)\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string configPath = "res/config/publisher.json";
    gameserver::ServerOptions options;
    options.database = "gameserver.sqlite";
    int port = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        }
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--config") configPath = value;
        else if (arg == "--host") options.host = value;
        else if (arg == "--database") options.database = value;
        else if (arg == "--port") {
            char* end = nullptr;
            const long p = std::strtol(value.c_str(), &end, 10);
            if (!end || *end || p < 0 || p > 65535) {
                usage();
                return 2;
            }
            port = static_cast<int>(p);
        } else {
            usage();
            return 2;
        }
    }
    std::string error;
    auto config = gameserver::ServerConfig::fromFile(configPath, &error);
    if (!config) {
        std::fprintf(stderr, "gameserver: %s\n", error.c_str());
        return 1;
    }
    if (config->signingKey.empty()) {
        std::fprintf(stderr, "gameserver: %s has no gameServer signingKey\n", configPath.c_str());
        return 1;
    }
    options.config = *config;
    options.port = port >= 0 ? port : config->port;
    options.requestLog = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    gameserver::GameServer server(options);
    if (!server.start(&error)) {
        std::fprintf(stderr, "gameserver: %s\n", error.c_str());
        return 1;
    }
    std::printf("gameserver %s\nready\n", server.baseUrl().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
    return 0;
}
