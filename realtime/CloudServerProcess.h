// Starts the `realtime-cloud` program as a child process on free loopback
// ports, reads the name server's address from its start-up lines and stops
// it again. Used by the UDP tests and benchmarks, which may run in parallel:
// every server binds its own free ports.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace realtime {

class CloudServerProcess {
public:
    CloudServerProcess() = default;
    ~CloudServerProcess();
    CloudServerProcess(const CloudServerProcess&) = delete;
    CloudServerProcess& operator=(const CloudServerProcess&) = delete;

    // Runs `executable --host 127.0.0.1 --port 0` plus `extraArguments` and
    // waits up to `timeoutMs` for it to report ready.
    bool start(const std::string& executable, const std::vector<std::string>& extraArguments, std::string& error,
               int timeoutMs = 10000);
    // Asks the program to stop and waits for it (killing it after 3 s).
    void stop();
    bool running() const { return mPid > 0; }

    const std::string& nameServerAddress() const { return mNameServer; }
    // The start-up lines, "name-server host:port", "master eu host:port", ...
    const std::vector<std::string>& lines() const { return mLines; }
    pid_t pid() const { return mPid; }
    // User plus system CPU time the program has used, in microseconds.
    int64_t cpuMicros() const;

private:
    pid_t mPid = -1;
    int mOutput = -1;
    std::string mNameServer;
    std::vector<std::string> mLines;
};

}  // namespace realtime
