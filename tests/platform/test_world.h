#pragma once
// Helpers for tests that drive stand-ins through a world's frames.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/world.h"

namespace testing_support {

// Runs frames until done() or maxFrames. With realSleep each frame also
// waits a millisecond of real time, for work on other threads.
inline bool RunUntil(engine::World& world, const std::function<bool()>& done, int maxFrames = 600,
                     bool realSleep = false) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        world.Frame();
        if (realSleep) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

inline void RunFrames(engine::World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.Frame();
}

// A folder of its own under the system's temporary folder, removed at the end.
class TempDir {
  public:
    explicit TempDir(const std::string& name) {
        path = std::filesystem::temp_directory_path() /
               ("rubout-" + name + "-" + std::to_string(::getpid()) + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
        return path / name;
    }

  private:
    std::filesystem::path path;
};

}  // namespace testing_support
