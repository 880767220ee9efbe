#pragma once
// Hands a stand-in's completion to the main thread after a simulated latency.
// The wait runs on the world's clock, so a headless run answers on the same
// frame every time; the completion itself goes through World::Post like any
// work finished elsewhere. A completion whose stand-in has gone meanwhile is
// dropped instead of touching freed memory.
#include <functional>
#include <memory>
#include <string>

#include "engine/time/scheduler.h"

namespace engine {
class World;
}

namespace platform {

class Deferred final : public engine::ScheduleOwner {
  public:
    Deferred(engine::World& world, std::string label);
    ~Deferred();
    Deferred(const Deferred&) = delete;
    Deferred& operator=(const Deferred&) = delete;

    // Main thread: posts fn once `seconds` of world time have passed
    // (0 or less: on the next scheduler pass).
    void After(double seconds, std::function<void()> fn);
    // Any thread: posts fn to the main thread now.
    void Post(std::function<void()> fn);

    std::string DescribeForLog() const override { return label; }

  private:
    std::function<void()> Guarded(std::function<void()> fn) const;

    engine::World& world;
    std::string label;
    std::shared_ptr<char> alive = std::make_shared<char>(0);
};

}  // namespace platform
