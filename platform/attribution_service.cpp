/*
 * Stamps each revenue record with the world's clock, writes it to the file and keeps it in memory.
 */
#include "platform/attribution_service.h"

#include "engine/core/world.h"

namespace platform {

AttributionService::AttributionService(engine::World& world, const std::filesystem::path& dataDir)
    : world(world), file(dataDir, "attribution.jsonl") {}

void AttributionService::TrackAdRevenue(const AdRevenue& revenue) {
    AttributionRecord record{world.clock().Time(), revenue};
    file.Append({{"time", record.time},
                 {"source", revenue.source},
                 {"revenue", revenue.revenue},
                 {"currency", revenue.currency}});
    // Moved only now, because Append above still reads the record's fields.
    records.push_back(std::move(record));
}

}  // namespace platform
