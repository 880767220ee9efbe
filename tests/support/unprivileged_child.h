#pragma once
// Permission tests run as root show nothing: root reads and writes whatever it
// likes. These helpers run a test body in a forked child as an ordinary user
// ("nobody" when the tests run as root, else the user running them), and
// bring back what the body found.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace rubout_test {

struct TestUser {
    uid_t uid;
    gid_t gid;
};

// Who the child runs as; empty when the tests run as root and there is no
// "nobody" to become.
inline std::optional<TestUser> UnprivilegedUser() {
    if (::geteuid() != 0) return TestUser{::geteuid(), ::getegid()};
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr || nobody->pw_uid == 0) return std::nullopt;
    return TestUser{nobody->pw_uid, nobody->pw_gid};
}

// Gives a file or folder to the test user (a no-op when that is us).
inline void GiveTo(const TestUser& user, const std::filesystem::path& p) {
    if (::geteuid() != 0) return;
    ASSERT_EQ(::chown(p.c_str(), user.uid, user.gid), 0) << p << ": " << std::strerror(errno);
}

// What the body checks; each failed check comes back as a test failure.
class ChildChecks {
  public:
    void Expect(bool ok, const std::string& what) {
        if (!ok) failures.push_back(what);
    }
    std::vector<std::string> failures;
};

// Runs body in a child process as `user` and reports its failed checks (and
// a child that crashed or could not drop its rights) as failures here.
inline void RunAs(const TestUser& user, const std::function<void(ChildChecks&)>& body) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0) << std::strerror(errno);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << "fork: " << std::strerror(errno);
    if (pid == 0) {
        ::close(fds[0]);
        std::string report;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0)) {
            report = std::string("cannot drop root rights: ") + std::strerror(errno) + "\n";
        } else if (::geteuid() == 0) {
            report = "still root after setuid\n";
        } else {
            ChildChecks checks;
            body(checks);
            for (std::string line : checks.failures) {
                for (char& c : line)
                    if (c == '\n') c = ' ';
                report += line + "\n";
            }
        }
        for (size_t done = 0; done < report.size();) {
            ssize_t n = ::write(fds[1], report.data() + done, report.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        // No exit handlers: they belong to the parent's test run.
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string report;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        report.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the child as uid " << user.uid << " ended with status " << status;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) ADD_FAILURE() << "as uid " << user.uid << ": " << line;
}

}  // namespace rubout_test
