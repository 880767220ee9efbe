/*
 * Keeps scheduled work as a list in memory and mirrors each change as a line in the notifications
 * file. Schedule refuses bad requests before touching either, then works out the due time, writes
 * the line and keeps the item. Nothing here fires an item or removes it when it comes due; the
 * list empties only through CancelAll.
 */
#include "platform/work_scheduler.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/local_time.h"

namespace platform {

WorkScheduler::WorkScheduler(engine::World& world, JsonlFile& file, std::function<WallTime()> wallNow)
    : world(world), file(file), wallNow(std::move(wallNow)) {}

bool WorkScheduler::Schedule(std::string eventName, std::string title, std::string description, int64_t delay,
                             std::string_view unitName) {
    if (context.empty()) {
        engine::log::Warning(
            "work scheduler: \"{}\" asked for before the host activity was set; not scheduled", eventName);
        return false;
    }
    const std::optional<CalendarUnit> unit = ParseCalendarUnit(unitName);
    if (!unit) {
        engine::log::Warning("work scheduler: \"{}\" has the unknown time unit \"{}\"; not scheduled",
                             eventName, unitName);
        return false;
    }
    // Read once, so that the due time and inSeconds are measured from the same instant.
    const WallTime now = wallNow();
    WorkItem item{std::move(eventName),  std::move(title),           std::move(description), delay,
                  std::string(unitName), AddLocal(now, delay, *unit)};
    file.Append({{"time", world.clock().Time()},
                 {"kind", "work_scheduled"},
                 {"name", item.eventName},
                 {"title", item.title},
                 {"description", item.description},
                 {"delay", item.delay},
                 {"unit", item.unit},
                 {"dueTime", FormatLocalIso(item.due)},
                 {"inSeconds", SecondsBetween(now, item.due)},
                 {"context", context}});
    // Moved only after the line is written, because the line reads the item's fields.
    items.push_back(std::move(item));
    return true;
}

// The names are collected before the list is cleared. With nothing scheduled, a line with an empty
// names array is still written.
void WorkScheduler::CancelAll() {
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (const WorkItem& item : items) names.push_back(item.eventName);
    file.Append({{"time", world.clock().Time()}, {"kind", "work_cancelled"}, {"names", std::move(names)}});
    items.clear();
}

}  // namespace platform
