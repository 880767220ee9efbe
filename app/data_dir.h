#pragma once
// The folder a run keeps its store, log and service outputs in.
#include <filesystem>
#include <optional>
#include <string>

namespace rubout::app {

// Creates the folder (and its parents) when missing. Returns what is wrong
// when it cannot be used: it cannot be made, it is a file, or it cannot be
// written to.
std::optional<std::string> PrepareDataDir(const std::filesystem::path& dataDir);

}  // namespace rubout::app
