#pragma once
// Folders and files for the store tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/log/log.h"
#include "tests/support/temp_dir.h"

namespace engine::test {

namespace fs = std::filesystem;

using rubout_test::TempDir;

// Keeps expected error lines off the terminal for the length of a test.
struct QuietStderr {
    QuietStderr() { log::SetStderrEnabled(false); }
    ~QuietStderr() { log::SetStderrEnabled(true); }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
};

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << p;
}

// Names in dir that start with prefix, sorted.
inline std::vector<std::string> NamesStartingWith(const fs::path& dir, std::string_view prefix) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine::test
