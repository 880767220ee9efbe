// The ad network's configuration file: what it sets, and how a bad one is
// reported by file and member while the rest keeps its defaults.
#include "platform/ad_network/ad_network_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using platform::AdFormat;
using platform::AdNetworkConfig;

// The file name passed here is only the label that errors carry, so nothing is read from disk. The
// text must be valid JSON, because nlohmann's parse throws on bad syntax before any member is
// checked.
AdNetworkConfig Parse(const char* text, std::vector<engine::ContentError>& errors) {
    return platform::ParseAdNetworkConfig(nlohmann::json::parse(text), "services/ad_network.json", errors);
}

// Settings resolve member by member. For rewarded "u1" the unit's own fillRate 0 wins over the
// format's 0.5, while rewardDelay 9 and the upper latency 2 come from the format. The unit entry
// is not tied to a format, so asking for "u1" as an interstitial gives fill rate 0 as well.
TEST(AdNetworkConfig, AUnitEntryOverridesOnlyItsOwnMembersOverItsFormat) {
    std::vector<engine::ContentError> errors;
    auto c = Parse(R"({"formats": {"rewarded": {"fillRate": 0.5, "rewardDelay": 9, "latency": [1, 2]}},
                       "units": {"u1": {"fillRate": 0}}})",
                   errors);
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    auto unit = c.For(AdFormat::Rewarded, "u1");
    EXPECT_EQ(unit.fillRate, 0);
    EXPECT_EQ(unit.rewardDelay, 9);
    EXPECT_EQ(unit.latencyMax, 2);
    EXPECT_EQ(c.For(AdFormat::Rewarded, "other").fillRate, 0.5);
    EXPECT_EQ(c.For(AdFormat::Interstitial, "u1").fillRate, 0);
}

TEST(AdNetworkConfig, BadMembersAreNamedAndKeepTheirDefaults) {
    struct Case {
        const char* text;
        const char* path;
    };
    // Each text holds one bad member, so exactly one error is expected. The path is a JSON
    // pointer: array entries appear by index, as in loadErrors/0/code, and the empty pointer
    // stands for the whole document when its root is not an object.
    const Case cases[] = {
        {R"({"formats": {"interstitial": {"fillRate": 1.5}}})", "/formats/interstitial/fillRate"},
        {R"({"formats": {"interstitial": {"fillRate": "high"}}})", "/formats/interstitial/fillRate"},
        {R"({"formats": {"interstitial": {"latency": [3, 1]}}})", "/formats/interstitial/latency"},
        {R"({"formats": {"interstitial": {"latency": [0, 100000]}}})", "/formats/interstitial/latency"},
        {R"({"formats": {"splash": {}}})", "/formats/splash"},
        {R"({"formats": {"rewarded": {"loadErrors": []}}})", "/formats/rewarded/loadErrors"},
        {R"({"formats": {"rewarded": {"loadErrors": [{"code": "3"}]}}})",
         "/formats/rewarded/loadErrors/0/code"},
        {R"({"formats": {"rewarded": {"paid": {"minMicros": 10, "maxMicros": 5}}}})",
         "/formats/rewarded/paid/maxMicros"},
        {R"({"formats": {"rewarded": {"paid": {"precision": 9}}}})", "/formats/rewarded/paid/precision"},
        {R"({"formats": {"rewarded": {"fillrate": 1}}})", "/formats/rewarded/fillrate"},
        {R"({"adapters": [{"ready": true}]})", "/adapters/0/name"},
        {R"({"adapters": [{"name": "x", "ready": "yes"}]})", "/adapters/0/ready"},
        {R"({"units": {"u1": {"showFailureRate": -1}}})", "/units/u1/showFailureRate"},
        {R"({"initLatency": -2})", "/initLatency"},
        {R"([1, 2])", ""},
    };
    const AdNetworkConfig defaults;
    for (const Case& c : cases) {
        std::vector<engine::ContentError> errors;
        auto config = Parse(c.text, errors);
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_EQ(errors[0].jsonPath, c.path) << c.text;
        EXPECT_EQ(errors[0].file, "services/ad_network.json");
        // The parsed side is indexed by the enum and the default side by the literal 1, so the
        // comparison means something only while both name the same format.
        const auto& f = config.formats[static_cast<size_t>(AdFormat::Interstitial)];
        EXPECT_EQ(f.fillRate, defaults.formats[1].fillRate) << c.text;
        EXPECT_EQ(f.latencyMax, defaults.formats[1].latencyMax) << c.text;
        // This also holds for the "u1" case: a unit whose only member is bad leaves no entry
        // behind.
        EXPECT_TRUE(config.units.empty()) << c.text;
    }
}

TEST(AdNetworkConfig, TheShippedFileReadsWithoutErrors) {
    const char* root = std::getenv("RUBOUT_CONTENT");
    // The path below is built from this pointer, and a null one must not reach it, so the test
    // stops here when the variable is unset.
    ASSERT_NE(root, nullptr);
    std::vector<engine::ContentError> errors;
    auto c = platform::LoadAdNetworkConfig(std::filesystem::path(root) / "services/ad_network.json",
                                           "services/ad_network.json", errors);
    EXPECT_TRUE(errors.empty()) << errors[0].ToString();
    EXPECT_GE(c.adapters.size(), 2u);
}

TEST(AdNetworkConfig, AMissingOrMalformedFileIsReportedWithItsName) {
    std::vector<engine::ContentError> errors;
    // The first argument is the path to open and the second is the name to report, which is why
    // the error shows the short name and not the full path.
    platform::LoadAdNetworkConfig("/nonexistent/ad_network.json", "ad_network.json", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "ad_network.json");
}

}  // namespace
