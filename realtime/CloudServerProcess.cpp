/*
 * Launches a server program as a child process and learns its address from what it prints. `start`
 * forks with the child's stdout on a pipe, then collects lines until one reads "ready"; a name
 * server address must have come before it. `stop` ends and reaps the child, closes the pipe and
 * forgets the lines, and also serves `start` as clean-up when start-up fails after the fork. CPU
 * time comes from /proc, so it must be read before `stop`.
 */
#include "realtime/CloudServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace realtime {

CloudServerProcess::~CloudServerProcess() { stop(); }

bool CloudServerProcess::start(const std::string& executable, const std::vector<std::string>& extraArguments,
                               std::string& error, int timeoutMs) {
    stop();
    std::vector<std::string> arguments = {executable, "--host", "127.0.0.1", "--port", "0"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    // These pointers aim into the strings of `arguments`, which must not change or go away before
    // `execv`.
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Both ends close on exec, but the copy `dup2` puts on stdout does not inherit that flag, so
    // the program keeps just that one.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = "cannot make a pipe";
        return false;
    }
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        error = "cannot fork";
        return false;
    }
    if (pid == 0) {
        // The server goes away with the process that started it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before `prctl` took effect, no signal would come; the changed parent
        // id reveals that.
        if (getppid() != parent) _exit(127);
        dup2(pipeFds[1], STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(pipeFds[1]);
    mPid = pid;
    mOutput = pipeFds[0];

    std::string pending;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Recomputed on each pass, so output arriving in pieces cannot extend the total wait.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            error = "the cloud server did not report ready in time";
            stop();
            return false;
        }
        pollfd fd{mOutput, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[512];
        ssize_t n = ::read(mOutput, buffer, sizeof buffer);
        if (n <= 0) {
            error = "the cloud server ended before it was ready";
            stop();
            return false;
        }
        pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        // A read may end mid-line: "rea" stays in `pending` until "dy\n" completes it.
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            mLines.push_back(line);
            if (line.rfind("name-server ", 0) == 0) mNameServer = line.substr(12);
            if (line == "ready") {
                if (mNameServer.empty()) {
                    error = "the cloud server gave no name server address";
                    stop();
                    return false;
                }
                return true;
            }
        }
    }
}

void CloudServerProcess::stop() {
    if (mPid > 0) {
        kill(mPid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 300; ++i) {
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                mPid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (mPid > 0) {
            kill(mPid, SIGKILL);
            waitpid(mPid, &status, 0);
            mPid = -1;
        }
    }
    if (mOutput >= 0) {
        ::close(mOutput);
        mOutput = -1;
    }
    mNameServer.clear();
    mLines.clear();
}

int64_t CloudServerProcess::cpuMicros() const {
    if (mPid <= 0) return 0;
    std::ifstream file("/proc/" + std::to_string(mPid) + "/stat");
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The name in parentheses may itself hold spaces or ")", so the last ")" marks its end.
    size_t close = content.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(content.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    long ticks = sysconf(_SC_CLK_TCK);
    // Multiplying first keeps fractions of a second: 150 + 50 ticks at 100 per second give
    // 2000000.
    return ticks > 0 ? (utime + stime) * 1000000LL / ticks : 0;
}

}  // namespace realtime
