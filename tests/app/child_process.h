#pragma once
// Runs a program as a child with a time limit, collecting what it writes, so
// a hanging program fails its test instead of hanging the test run.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rubout::test {

struct ChildResult {
    bool timedOut = false;
    int exitCode = -1;  // when it exited
    int signal = 0;     // when a signal ended it
    std::string out, err;
};

class ChildProcess {
  public:
    // Starts `program` with `args`; `env` entries are added to (or replace
    // those of) this process's environment; an empty value removes one.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env = {});
    ~ChildProcess();  // kills a child still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid > 0; }
    void Signal(int sig);
    // Waits for the end, reading its output meanwhile; kills it past the limit.
    ChildResult Wait(std::chrono::milliseconds limit);
    // Reads output for a while without waiting for the end; returns stderr so far.
    const std::string& ReadFor(std::chrono::milliseconds time);

  private:
    bool Pump(int timeoutMs);

    pid_t pid = -1;
    int outFd = -1, errFd = -1;
    ChildResult result;
};

// Starts, waits and returns in one go.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env = {},
                     std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace rubout::test
