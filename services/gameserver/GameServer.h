// The local game server over HTTP (cpp-httplib): GameService behind a
// listening socket, on threads of its own.
//
// In-process (tests, benchmarks): start() binds the
// address (port 0: a free port) and serves until stop() or destruction.
// As a program: services/gameserver/main.cpp.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "GameService.h"

namespace httplib {
class Server;
}

namespace gameserver {

struct ServerOptions {
    ServerConfig config;
    std::string host = "127.0.0.1";
    int port = 0;                       // 0: a free port
    std::string database = ":memory:";  // or a file, created when missing
    // Called with one line per request (method, path, status, game code);
    // never with parameters or bodies.
    std::function<void(const std::string&)> requestLog;
};

class GameServer {
public:
    explicit GameServer(ServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Opens the database, binds and starts serving; false with a reason.
    bool start(std::string* error);
    void stop();
    bool isRunning() const { return mRunning; }

    int port() const { return mPort; }
    // "http://host:port/": the base of every address the game uses.
    std::string baseUrl() const;

    GameService& service() { return *mService; }

private:
    ServerOptions mOptions;
    std::unique_ptr<GameService> mService;
    std::unique_ptr<httplib::Server> mHttp;
    std::thread mThread;
    std::atomic<bool> mRunning{false};
    std::atomic<bool> mListenEnded{false};
    int mPort = 0;
};

}  // namespace gameserver
