// A player force-quitting the game must never lose a write the store had
// already acknowledged, nor find the store damaged next time.
#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "engine/store/key_value_store.h"
#include "tests/engine/store/store_test_support.h"

extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// store_writer_child, with its acknowledgements coming in through a pipe.
class WriterChild {
  public:
    // Starts the writer with its standard output on the pipe. dup2 gives the child a copy without
    // close-on-exec, while both original ends close at exec, so standard output is the child's
    // only hold on the pipe.
    WriterChild(const fs::path& dataDir, int round) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe2: " << std::strerror(errno);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        // posix_spawn takes non-const argument pointers, so these strings provide writable storage
        // that lives until it returns.
        std::string program = STORE_WRITER_CHILD;
        std::string dirArg = dataDir.string();
        std::string roundArg = std::to_string(round);
        char* argv[] = {program.data(), dirArg.data(), roundArg.data(), nullptr};
        int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        // If the parent kept a write end, reading would never reach end of file and ReadRest would
        // wait out its deadline.
        close(fds[1]);
        out = fds[0];
        // posix_spawn returns the error number instead of setting errno. Resetting pid keeps Kill
        // from signalling a process that was never started.
        if (rc != 0) {
            pid = -1;
            ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(rc);
        }
    }
    ~WriterChild() {
        Kill();
        if (out >= 0) close(out);
    }
    WriterChild(const WriterChild&) = delete;
    WriterChild& operator=(const WriterChild&) = delete;

    bool Started() const { return pid > 0; }

    // Reads until `count` acknowledgements are in, the pipe closes or the
    // deadline passes, whichever comes first.
    void ReadAcks(size_t count, Clock::time_point deadline) {
        // One read can bring several lines, so more than count may be collected.
        while (acks.size() < count && ReadSome(deadline)) {
        }
    }

    // Everything the child wrote before it died is still in the pipe.
    void ReadRest(Clock::time_point deadline) {
        while (ReadSome(deadline)) {
        }
    }

    void Kill() {
        // A second call, such as the destructor's, does nothing: after waitpid the number could
        // belong to another process.
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid = -1;
    }

    bool DiedOfSigkill() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
    std::string DescribeEnd() const {
        if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
        if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
        return "status " + std::to_string(status);
    }

    std::vector<long> acks;
    // Lines that were not the next index in order.
    std::vector<std::string> garbled;

  private:
    // Returns true while another try may bring more, and false at the deadline, at end of file or
    // on an error. An interrupted call returns true, and the next one works out the remaining time
    // anew.
    bool ReadSome(Clock::time_point deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{out, POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) return true;
        if (ready <= 0) return false;
        char buf[4096];
        ssize_t n = read(out, buf, sizeof buf);
        if (n < 0 && errno == EINTR) return true;
        if (n <= 0) return false;
        partial.append(buf, static_cast<size_t>(n));
        // Takes whole lines only. After "12\n1" the 12 is handled and the 1 stays in partial until
        // "3\n" completes 13.
        for (size_t end; (end = partial.find('\n')) != std::string::npos; partial.erase(0, end + 1)) {
            std::string line = partial.substr(0, end);
            // After 0, 1 and 2 the next line must be 3; a 4 goes to garbled and 3 is still
            // awaited.
            if (line == std::to_string(acks.size())) {
                acks.push_back(static_cast<long>(acks.size()));
            } else {
                garbled.push_back(line);
            }
        }
        return true;
    }

    pid_t pid = -1;
    int out = -1;
    int status = 0;
    std::string partial;
};

TEST(StoreKillTest, EveryAcknowledgedWriteSurvivesSigkill) {
    test::TempDir dir;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    // The rounds share one folder, so from the second on each child opens a store whose last
    // writer was killed.
    for (int round = 1; round <= 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const size_t target = std::uniform_int_distribution<size_t>(100, 600)(rng);
        WriterChild child(dir.Path(), round);
        ASSERT_TRUE(child.Started());
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        child.ReadAcks(target, deadline);
        if (child.acks.size() < target) {
            child.Kill();
            FAIL() << "child stopped after " << child.acks.size() << " of " << target
                   << " acknowledgements; it " << child.DescribeEnd();
        }
        // The child runs ahead of what has been read, so this lands at an
        // arbitrary point of its write loop.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng)));
        child.Kill();
        EXPECT_TRUE(child.DiedOfSigkill()) << child.DescribeEnd();
        // The list is final only after the kill: acknowledgements printed between the last read
        // and the signal count as promises too.
        child.ReadRest(deadline);
        EXPECT_TRUE(child.garbled.empty()) << "first odd line: " << child.garbled.front();

        log::Capture capture;
        auto store = KeyValueStore::Open(dir.Path());
        EXPECT_FALSE(store->IsInMemory());
        // Whatever the killed child left in the WAL must be taken in without a complaint.
        EXPECT_EQ(capture.Count(log::Level::Error), 0u);
        EXPECT_TRUE(test::NamesStartingWith(dir.Path(), "prefs.sqlite3.corrupt-").empty());
        size_t wrong = 0;
        std::string firstWrong;
        for (long i : child.acks) {
            const std::string key = fmt::format("k{}", i);
            const int value = store->GetInt(key, -1);
            // The round is part of the value, so k250 must be 3000250 in round 3. A leftover
            // 2000250 from round 2 would be a lost write even though the key exists; -1 means the
            // key is missing.
            if (value == round * 1000000 + i) continue;
            if (wrong++ == 0) firstWrong = key + " = " + std::to_string(value);
        }
        EXPECT_EQ(wrong, 0u) << "of " << child.acks.size() << " acknowledged writes; first: " << firstWrong;
    }
}

}  // namespace
}  // namespace engine
