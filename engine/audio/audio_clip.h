#pragma once
// A loaded sound. Clips come from AudioSystem::LoadClip, which keeps one per
// content path; a clip that failed to load is still a clip (Loaded() is
// false) so holders need no null checks, and playing it is silent.
#include <string>

namespace engine {

class AudioSystem;

class AudioClip {
  public:
    // The path it was loaded by, as the content names it ("sfx/click.wav").
    const std::string& Path() const { return path; }
    // Seconds one pass takes; 0 for a clip that did not load.
    double Length() const { return length; }
    bool Loaded() const { return handle >= 0; }

  private:
    friend class AudioSystem;
    AudioClip(const AudioSystem* owner, std::string path, double length, int handle)
        : owner(owner), path(std::move(path)), length(length), handle(handle) {}

    const AudioSystem* owner;  // handles mean nothing to another system's device
    std::string path;
    double length;
    int handle;
};

}  // namespace engine
