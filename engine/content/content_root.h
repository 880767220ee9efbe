#pragma once
// Where the game's content folder is.
#include <filesystem>

namespace engine {

// RUBOUT_CONTENT when it is set (tests, installed builds), else the content
// folder of the source tree this was built from.
std::filesystem::path ContentRoot();

}  // namespace engine
