// realtime-cloud: the local cloud over UDP, for development, tests and play
// on one machine or a LAN. A stand-in for the hosted realtime cloud.
//
//   realtime-cloud [--host 127.0.0.1] [--port 5058] [--public-host NAME]
//                  [--regions eu,usw,asia,sa,cn]
//
// The name server listens on --port; region i's master server on
// port + 1 + 2i and its game server on port + 2 + 2i (--port 0: free ports).
// On start it prints one line per server ("name-server host:port",
// "master eu host:port", "game eu host:port") and then "ready". SIGINT or
// SIGTERM stops it. With ARENA_CLOUD_AUTH_PARAMETERS set in its environment,
// the name server lets in only clients whose custom authentication carries
// exactly those parameters (the environment keeps them off the command line).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "realtime/EnetCloudServer.h"

namespace {

std::atomic<bool> gStop{false};

void onSignal(int) { gStop = true; }

void usage() {
    std::fprintf(stderr,
                 "usage: realtime-cloud [--host ADDRESS] [--port PORT] [--public-host NAME] [--regions A,B,...]\n"
                 "  --host         address to listen on (default 127.0.0.1; 0.0.0.0 for a LAN)\n"
                 "  --port         name server port (default 5058; 0 picks free ports)\n"
                 "  --public-host  host name given to clients in server addresses (default: the listen address)\n"
                 "  --regions      region codes (default eu,usw,asia,sa,cn)\n");
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty()) out.push_back(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    realtime::EnetCloudServerOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--host") {
            options.bindHost = value();
        } else if (arg == "--port") {
            std::string port = value();
            char* end = nullptr;
            long number = std::strtol(port.c_str(), &end, 10);
            if (!end || *end || number < 0 || number > 65535 - 2 * 16) {
                std::fprintf(stderr, "realtime-cloud: bad port %s\n", port.c_str());
                return 2;
            }
            options.port = static_cast<int>(number);
        } else if (arg == "--public-host") {
            options.publicHost = value();
        } else if (arg == "--regions") {
            options.cloud.regions = split(value());
            if (options.cloud.regions.empty() || options.cloud.regions.size() > 16) {
                std::fprintf(stderr, "realtime-cloud: give between 1 and 16 regions\n");
                return 2;
            }
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "realtime-cloud: unknown argument %s\n", arg.c_str());
            usage();
            return 2;
        }
    }

    if (const char* parameters = std::getenv("ARENA_CLOUD_AUTH_PARAMETERS")) options.cloud.customAuthParameters = parameters;

    realtime::EnetCloudServer server(options);
    std::string error;
    if (!server.start(error)) {
        std::fprintf(stderr, "realtime-cloud: %s\n", error.c_str());
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    const realtime::CloudOptions& cloud = server.cloudOptions();
    std::printf("name-server %s\n", cloud.nameServerAddress.c_str());
    for (size_t i = 0; i < cloud.regions.size(); ++i) {
        std::printf("master %s %s\n", cloud.regions[i].c_str(), cloud.masterAddresses[i].c_str());
        std::printf("game %s %s\n", cloud.regions[i].c_str(), cloud.gameAddresses[i].c_str());
    }
    std::printf("ready\n");
    std::fflush(stdout);
    server.run(gStop);
    return 0;
}
