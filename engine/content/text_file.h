#pragma once
// Text assets (templates, tables, translations) read whole.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The file's bytes, or nullopt; then *error (when given) says why, e.g.
// "no such file". Content files are bounded (kMaxContentFileBytes), so a
// file past that is refused rather than read.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine
