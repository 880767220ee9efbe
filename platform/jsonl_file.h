#pragma once
// An output file in the data folder with one JSON record a line, appended
// and flushed record by record so a killed run keeps what it reported. A
// file that cannot be written is reported once; the run goes on without it.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

class JsonlFile {
  public:
    // Empty dataDir: nothing is written (tests that only look in memory).
    JsonlFile(const std::filesystem::path& dataDir, std::string fileName);

    void Append(const nlohmann::ordered_json& record);
    // Where the lines go; empty when nothing is written.
    const std::filesystem::path& Path() const { return path; }

  private:
    std::filesystem::path path;
    std::ofstream out;
    bool failed = false;
};

}  // namespace platform
