#include "GameServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <memory>

namespace gameserver {

namespace {

// Requests larger than this are refused; the biggest the game sends (the
// worn costume) is well under a kilobyte.
constexpr size_t kMaxBody = 256 * 1024;

// The game code of a reply text ("code" or "errno"), for the request log.
std::string replyCode(const std::string& body) {
    for (const char* name : {"\"code\":", "\"errno\":"}) {
        const size_t at = body.find(name);
        if (at == std::string::npos) continue;
        size_t end = at + std::string(name).size();
        std::string code;
        while (end < body.size() && (std::isdigit(static_cast<unsigned char>(body[end])) || body[end] == '-'))
            code += body[end++];
        return code;
    }
    return "-";
}

}  // namespace

GameServer::GameServer(ServerOptions options) : mOptions(std::move(options)) {}

GameServer::~GameServer() { stop(); }

std::string GameServer::baseUrl() const { return "http://" + mOptions.host + ":" + std::to_string(mPort) + "/"; }

bool GameServer::start(std::string* error) {
    if (mRunning) return true;
    mService = std::make_unique<GameService>(mOptions.config, mOptions.database);
    if (!mService->isOpen()) {
        if (error) *error = "cannot open the database " + mOptions.database + ": " + mService->openError();
        return false;
    }
    mHttp = std::make_unique<httplib::Server>();
    mHttp->set_payload_max_length(kMaxBody);
    // One request per connection: an idle kept-alive connection would hold
    // a worker (and stop()) for the keep-alive time.
    mHttp->set_keep_alive_max_count(1);
    auto serve = [this](const httplib::Request& req, httplib::Response& res) {
        const std::string_view target(req.target);
        const ServiceRequest request =
            serviceRequestFor(req.method, target.substr(target.empty() || target[0] != '/' ? 0 : 1), req.body);
        const ServiceReply reply = mService->handle(request);
        res.status = reply.status;
        res.set_content(reply.body, replyContentType(reply.status));
        if (mOptions.requestLog)
            mOptions.requestLog(req.method + " /" + request.path + " " + std::to_string(reply.status) + " " +
                                replyCode(reply.body));
    };
    mHttp->Get(".*", serve);
    mHttp->Post(".*", serve);
    // The HTTP library listens with a backlog of 5 connections: the game's
    // start-up sync opens about twenty at once, and those that overflow the
    // queue come again only when their connect is retried, a second later.
    // The listening socket is noted when it is made and its queue made
    // longer once it listens.
    auto listening = std::make_shared<socket_t>(INVALID_SOCKET);
    mHttp->set_socket_options([listening](socket_t sock) {
        httplib::default_socket_options(sock);
        *listening = sock;
    });
    if (mOptions.port == 0) {
        mPort = mHttp->bind_to_any_port(mOptions.host);
        if (mPort <= 0) {
            if (error) *error = "cannot listen on " + mOptions.host;
            return false;
        }
    } else {
        if (!mHttp->bind_to_port(mOptions.host, mOptions.port)) {
            if (error) *error = "cannot listen on " + mOptions.host + ":" + std::to_string(mOptions.port);
            return false;
        }
        mPort = mOptions.port;
    }
    if (*listening != INVALID_SOCKET) ::listen(*listening, SOMAXCONN);
    mRunning = true;
    mListenEnded = false;
    mThread = std::thread([this] {
        mHttp->listen_after_bind();
        mListenEnded = true;
    });
    return true;
}

void GameServer::stop() {
    if (!mRunning) return;
    // A stop that comes before the thread began to listen would be lost (the
    // server only stops what is listening), and the join would wait forever.
    while (!mHttp->is_running() && !mListenEnded) std::this_thread::yield();
    mHttp->stop();
    if (mThread.joinable()) mThread.join();
    mRunning = false;
}

}  // namespace gameserver
