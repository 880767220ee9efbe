#pragma once
// Scratch folders for the app tests: data folders, and copies of the content
// folder that a test may break.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/content/content_root.h"
#include "tests/support/temp_dir.h"

namespace rubout::test {

namespace fs = std::filesystem;

using rubout_test::TempDir;

// A copy of the game's content under `into`, to break on purpose.
inline fs::path CopyContent(const fs::path& into) {
    fs::path copy = into / "content";
    fs::copy(engine::ContentRoot(), copy, fs::copy_options::recursive);
    return copy;
}

inline void WriteFile(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace rubout::test
