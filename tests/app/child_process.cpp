/*
 * Starts a program with its stdout and stderr on two pipes and gathers both until it ends or its
 * time is up. The constructor forks; ReadFor and Wait then drain the pipes through Pump, which
 * appends to `result`, so output read early is still in what Wait returns. Wait reads while it
 * waits, because a child blocked on a full pipe would never exit. A pid or descriptor of -1 marks
 * what was never opened or is already finished with.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace rubout::test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env) {
    int outPipe[2], errPipe[2];
    // Close-on-exec keeps the pipe ends themselves out of the new program; the copies dup2 makes
    // do not carry the flag. On an early return `pid` stays -1, which Wait reports as a failed
    // start.
    if (pipe2(outPipe, O_CLOEXEC) != 0) return;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return;
    }

    // Everything the child needs is built before fork: only async-signal-safe calls after it.
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers reach into `argStrings`, which must not change from here on.
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string key = entry.substr(0, entry.find('='));
        // An inherited entry that `env` names is left out here and added below only if its new
        // value is not empty, which is how an empty value removes it.
        if (!env.count(key)) envStrings.push_back(entry);
    }
    for (const auto& [key, value] : env)
        if (!value.empty()) envStrings.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, STDIN_FILENO);
        // Test runners may block signals; the child starts from a clean mask.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(argv[0], argv.data(), envp.data());
        // Reached only if execve failed. _exit skips the exit handlers and stream buffers copied
        // from the parent, which exit would run and flush a second time.
        _exit(127);
    }
    // With a write end still open in the parent, the pipes would never report their end and Pump
    // would never return false.
    close(outPipe[1]);
    close(errPipe[1]);
    outFd = outPipe[0];
    errFd = errPipe[0];
    if (pid < 0) {
        close(outFd);
        close(errFd);
        outFd = errFd = -1;
    }
}

ChildProcess::~ChildProcess() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (outFd >= 0) close(outFd);
    if (errFd >= 0) close(errFd);
}

void ChildProcess::Signal(int sig) {
    // The guard matters: kill with a pid of -1 would signal every process this one may signal.
    if (pid > 0) kill(pid, sig);
}

// Reads what is there; false once both pipes are closed.
bool ChildProcess::Pump(int timeoutMs) {
    pollfd fds[2];
    int n = 0;
    if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
    if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
    if (n == 0) return false;
    // A timeout only means nothing was written yet, so the pipes still count as open.
    if (poll(fds, static_cast<nfds_t>(n), timeoutMs) <= 0) return true;
    for (int i = 0; i < n; ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[4096];
        ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
        bool isOut = fds[i].fd == outFd;
        if (got > 0) {
            (isOut ? result.out : result.err).append(buffer, static_cast<size_t>(got));
        } else {
            close(fds[i].fd);
            (isOut ? outFd : errFd) = -1;
        }
    }
    return true;
}

// Returns before `time` is up once both pipes are closed. The reference is to the live text, which
// later reads extend.
const std::string& ChildProcess::ReadFor(std::chrono::milliseconds time) {
    auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end && Pump(10)) {
    }
    return result.err;
}

ChildResult ChildProcess::Wait(std::chrono::milliseconds limit) {
    if (pid <= 0) {
        result.err += "the program could not be started";
        return result;
    }
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        Pump(20);
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() >= end) {
            // A child killed here ends by a signal, so `exitCode` stays -1 and `signal` becomes
            // SIGKILL.
            result.timedOut = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
    }
    // The child has been reaped and its number may be reused, so neither Signal nor the destructor
    // may use it again.
    pid = -1;
    // What is left in the pipes; bounded, in case something else holds them open.
    auto drainEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < drainEnd && Pump(50)) {
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, std::chrono::milliseconds limit) {
    ChildProcess child(program, args, env);
    return child.Wait(limit);
}

}  // namespace rubout::test
