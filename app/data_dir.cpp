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
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec && !fs::is_directory(dataDir)) return "cannot make the " + name + ": " + ec.message();
    if (!fs::is_directory(dataDir, ec)) return "the " + name + " is not a folder";
    // The store quietly falls back to memory when it cannot write; at start-up
    // the player (or the script's author) would rather hear it now.
    if (access(dataDir.c_str(), W_OK | X_OK) != 0)
        return "cannot write in the " + name + ": " + std::strerror(errno);
    return std::nullopt;
}

}  // namespace rubout::app
