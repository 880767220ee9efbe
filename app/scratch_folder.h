#pragma once
// A temporary folder that goes with its owner: the recorder replays a take on
// a copy of the content in one, and a recording session keeps its progress
// in one so that the designer's own game stays as it was.
#include <filesystem>

namespace rubout::app {

class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // Empty when no folder could be made.
    const std::filesystem::path& Path() const { return path; }

  private:
    std::filesystem::path path;
};

}  // namespace rubout::app
