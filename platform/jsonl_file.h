#pragma once
// An output file in the data folder with one JSON record a line, appended
// and flushed record by record so a killed run keeps what it reported. A
// file that cannot be written is reported once; the run goes on without it.
//
// A file given a rotation is rotated before a record would take it past its
// size: analytics.jsonl becomes analytics.1.jsonl, the one before becomes
// analytics.2.jsonl, and so on, the oldest beyond keptFiles deleted. Records
// are never split between two files.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

struct JsonlRotation {
    size_t maxBytes = 0;  // 0: the file is never rotated
    size_t keptFiles = 3;
};

class JsonlFile {
  public:
    // Empty dataDir: nothing is written (tests that only look in memory).
    JsonlFile(const std::filesystem::path& dataDir, std::string fileName, JsonlRotation rotation = {});

    void Append(const nlohmann::ordered_json& record);
    // Where the lines go; empty when nothing is written.
    const std::filesystem::path& Path() const { return path; }
    // The n-th older file (n >= 1) as rotation names it.
    std::filesystem::path RotatedPath(size_t n) const;

  private:
    bool Open();
    void Rotate();

    std::filesystem::path path;
    JsonlRotation rotation;
    std::ofstream out;
    size_t size = 0;  // of the file being written
    bool failed = false;
};

}  // namespace platform
