#include "app/data_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace rubout::app {

std::optional<std::string> PrepareDataDir(const std::filesystem::path& dataDir) {
    namespace fs = std::filesystem;
    if (dataDir.empty()) return "no data folder: set --data-dir, XDG_DATA_HOME or HOME";
    const std::string name = "data folder " + dataDir.string();
    // Only the error_code forms: a path the system cannot even look at (a
    // name too long, a loop of links) is the player's mistake to hear about,
    // not an exception for the catch-all.
    std::error_code made, looked;
    fs::create_directories(dataDir, made);
    const bool folder = fs::is_directory(dataDir, looked);
    if (made && !folder) return "cannot make the " + name + ": " + made.message();
    if (looked) return "cannot use the " + name + ": " + looked.message();
    if (!folder) return "the " + name + " is not a folder";
    // The store quietly falls back to memory when it cannot write; at start-up
    // the player (or the script's author) would rather hear it now.
    if (access(dataDir.c_str(), W_OK | X_OK) != 0)
        return "cannot write in the " + name + ": " + std::strerror(errno);
    return std::nullopt;
}

}  // namespace rubout::app
