#pragma once
// The attribution service: ad revenue records, built from the source that
// earned them, given an amount and a currency, then submitted. Each one goes
// to <dataDir>/attribution.jsonl as
//   {"time":12.5,"source":"admob_sdk","revenue":1.5,"currency":"USD"}
#include <filesystem>
#include <string>
#include <vector>

#include "platform/jsonl_file.h"

namespace engine {
class World;
}

namespace platform {

struct AdRevenue {
    explicit AdRevenue(std::string source) : source(std::move(source)) {}
    void SetRevenue(double amount, std::string currencyCode) {
        revenue = amount;
        currency = std::move(currencyCode);
    }

    std::string source;
    double revenue = 0;
    std::string currency;
};

struct AttributionRecord {
    double time = 0;
    AdRevenue revenue;
};

class AttributionService {
  public:
    AttributionService(engine::World& world, const std::filesystem::path& dataDir);

    void TrackAdRevenue(const AdRevenue& revenue);

    const std::vector<AttributionRecord>& Records() const { return records; }
    const std::filesystem::path& FilePath() const { return file.Path(); }

  private:
    engine::World& world;
    JsonlFile file;
    std::vector<AttributionRecord> records;
};

}  // namespace platform
