#pragma once
// The host application's background-work scheduler as a desktop stand-in.
// On the phone the app's Android side keeps work items that fire an
// analytics event when they come due; here each call is recorded in memory
// and as a line of <dataDir>/notifications.jsonl (kinds "work_scheduled" and
// "work_cancelled"), which is all a desktop run can show of them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/jsonl_file.h"
#include "platform/wall_time.h"

namespace engine {
class World;
}

namespace platform {

struct WorkItem {
    std::string eventName;
    std::string title;
    std::string description;
    int64_t delay = 0;
    std::string unit;  // "Seconds", "Minutes", "Hours", "Days" or "Months"
    WallTime due{};
};

class WorkScheduler {
  public:
    WorkScheduler(engine::World& world, JsonlFile& file, std::function<WallTime()> wallNow);

    // The host activity the scheduler works for; needed before scheduling.
    void SetContext(std::string activity) { context = std::move(activity); }
    const std::string& Context() const { return context; }

    // False, with a warning, without a context or with a unit name the host
    // does not know; nothing is kept then.
    bool Schedule(std::string eventName, std::string title, std::string description, int64_t delay,
                  std::string_view unitName);
    void CancelAll();

    const std::vector<WorkItem>& Items() const { return items; }

  private:
    engine::World& world;
    JsonlFile& file;
    std::function<WallTime()> wallNow;
    std::string context;
    std::vector<WorkItem> items;
};

}  // namespace platform
