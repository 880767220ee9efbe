#include "engine/content/text_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::error_code ec;
    // A folder opens as a stream on Linux and reads as nothing; say what it is.
    if (std::filesystem::is_directory(path, ec)) return fail("is a folder, not a file");
    if (!std::filesystem::exists(path, ec)) return fail("no such file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::string("cannot open the file: ") + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return fail("cannot read the file");
    return std::move(text).str();
}

}  // namespace engine
