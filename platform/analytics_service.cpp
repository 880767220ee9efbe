/*
 * Turns each logged event into one JSON record for the file and one entry in a bounded in-memory
 * queue, both made from the same event object so that they carry the same time.
 */
#include "platform/analytics_service.h"

#include "engine/core/world.h"

namespace platform {

AnalyticsService::AnalyticsService(engine::World& world, const std::filesystem::path& dataDir,
                                   JsonlRotation rotation)
    : world(world), file(dataDir, "analytics.jsonl", rotation) {}

void AnalyticsService::LogEvent(const std::string& name) { LogEvent(name, {}); }

void AnalyticsService::LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters) {
    AnalyticsEvent event{world.clock().Time(), name, std::move(parameters)};
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // A name given twice keeps its later value in the JSON object, while the event in memory keeps
    // both.
    for (const auto& p : event.parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    file.Append({{"time", event.time}, {"name", event.name}, {"parameters", std::move(params)}});
    events.push_back(std::move(event));
    // The 4097th event pushes out the oldest.
    if (events.size() > kMemoryEvents) events.pop_front();
}

}  // namespace platform
