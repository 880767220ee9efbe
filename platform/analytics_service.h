#pragma once
// The analytics service: named events with an optional ordered list of
// parameters. Each event goes to <dataDir>/analytics.jsonl as
//   {"time":12.5,"name":"ad_impression","parameters":{"ad_platform":"AdMob","value":1.5}}
// where time is the run's clock in seconds, and is kept in memory too. The
// file is rotated at 5 MB, keeping three older ones (analytics.1.jsonl is
// the newest of them), so years of play do not fill the device.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "platform/jsonl_file.h"

namespace engine {
class World;
}

namespace platform {

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;
};

struct AnalyticsEvent {
    double time = 0;
    std::string name;
    std::vector<AnalyticsParameter> parameters;
};

class AnalyticsService {
  public:
    // The newest events kept in memory; the file keeps them all.
    static constexpr size_t kMemoryEvents = 4096;

    static constexpr JsonlRotation kRotation{.maxBytes = 5 * 1024 * 1024, .keptFiles = 3};

    AnalyticsService(engine::World& world, const std::filesystem::path& dataDir,
                     JsonlRotation rotation = kRotation);

    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters);

    const std::deque<AnalyticsEvent>& Events() const { return events; }
    const std::filesystem::path& FilePath() const { return file.Path(); }

  private:
    engine::World& world;
    JsonlFile file;
    std::deque<AnalyticsEvent> events;
};

}  // namespace platform
