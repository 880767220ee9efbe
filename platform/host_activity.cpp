/*
 * Records each requested activity and, when allowed, opens a desktop settings program for it.
 * StartActivity keeps the Intent in memory, lets Launch decide the outcome, then writes that
 * outcome to the JSON lines file and the log. Launch tries the programs in order and remembers the
 * process id of the one it started; ReapChildren later collects those that have exited.
 */
#include "platform/host_activity.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/core/world.h"
#include "engine/log/log.h"

extern char** environ;

namespace platform {
namespace {

// The program's full path when it is on PATH (or given with a "/").
std::string FindProgram(const std::string& name) {
    // A name with a slash is taken as a path and not searched for; an empty result means it cannot
    // be run.
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace

std::vector<SettingsProgram> NetworkSettingsPrograms() {
    return {
        {{"gnome-control-center", "wifi"}},
        {{"systemsettings", "kcm_networkmanagement"}},
        {{"kcmshell5", "kcm_networkmanagement"}},
        {{"nm-connection-editor"}},
    };
}

ActivityHost::ActivityHost(engine::World& world, const std::filesystem::path& dataDir, bool systemOpen,
                           std::vector<SettingsProgram> programs)
    : world(world),
      file(dataDir, "activities.jsonl"),
      systemOpen(systemOpen),
      programs(std::move(programs)) {}

// Collects what has already ended; a program still open is neither waited for nor closed.
ActivityHost::~ActivityHost() { ReapChildren(); }

void ActivityHost::StartActivity(const Intent& intent) {
    ReapChildren();
    started.push_back(intent);
    const std::string outcome = Launch(intent);
    file.Append({{"time", world.clock().Time()},
                 {"action", intent.action},
                 {"categories", intent.categories},
                 {"flags", intent.flags},
                 {"outcome", outcome}});
    engine::log::Info("host activity: {} ({})", intent.action, outcome);
}

std::string ActivityHost::Launch(const Intent& intent) {
    if (!systemOpen) return "recorded";
    if (intent.action != kActionWifiSettings) return "no screen for this action";
    for (const SettingsProgram& program : programs) {
        if (program.argv.empty()) continue;
        const std::string found = FindProgram(program.argv.front());
        if (found.empty()) continue;
        // posix_spawn wants writable char pointers, so they point into this copy, which must stay
        // unchanged until the call returns. The null pointer marks the end of the list.
        std::vector<std::string> args = program.argv;
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int err = posix_spawn(&pid, found.c_str(), nullptr, nullptr, argv.data(), environ);
        // posix_spawn returns the error number itself rather than setting errno. A failed start
        // moves on to the next program.
        if (err != 0) {
            engine::log::Warning("host activity: could not start {}: {}", found, std::strerror(err));
            continue;
        }
        children.push_back(pid);
        return "opened " + program.argv.front();
    }
    return "no settings program";
}

// Settings programs stay open as long as the player likes; collect the ones
// that ended without waiting, so no zombie is left behind.
void ActivityHost::ReapChildren() {
    std::erase_if(children, [](pid_t pid) {
        int status = 0;
        // With WNOHANG, 0 means still running and keeps the entry; ECHILD means there is nothing
        // left to collect, so the entry goes.
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

}  // namespace platform
