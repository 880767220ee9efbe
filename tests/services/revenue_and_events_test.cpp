/*
 * Checks what the game sends out as ad revenue, analytics events and vibrations, by reading the
 * records kept by the platform services in the harness's world. An AdValue can go down two paths:
 * SendRevAdjust makes an attribution record in single precision with the value's own currency, and
 * SendRevFirebase posts an ad_impression event in double precision marked USD. Analytics events
 * need the start-up cycle to have finished, so tests call Create() and RunCycle() before expecting
 * one; the attribution record does not need it. A log Capture is opened before the calls whose
 * lines are checked.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/log/log.h"
#include "sdk/services/firebase_manager.h"
#include "sdk/services/vibrator.h"
#include "tests/services/services_harness.h"

namespace {

using engine::log::Level;
using testing_support::ServicesHarness;
using Vexlor::Scripts::AdValue;
using Vexlor::Scripts::FirebaseManager;

// Reads a text file line by line. A file that cannot be opened gives an empty vector, so an output
// that was never written shows up as a failed comparison.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// One amount in millionths of a currency unit and what each path must make of it: 1500000 micros
// is 1.5. The logged text is the same for both paths.
struct Figure {
    int64_t micros;
    const char* currency;
    double adjustRevenue;  // computed in single precision
    const char* logged;
    double firebaseValue;  // computed in double precision
};

// The 1234567 row separates the two precisions, since a float cannot hold 1.234567 exactly and
// differs from the double once widened. 1.5 is exact in both, so that row could not show a mix-up.
// The 250 row also checks that a small amount is logged in plain decimals.
const Figure kFigures[] = {
    {1500000, "EUR", 1.5, "1.5", 1.5},
    {1234567, "JPY", static_cast<double>(1.234567f), "1.234567", 1.234567},
    {250, "USD", static_cast<double>(0.00025f), "0.00025", 0.00025},
    {0, "GBP", 0.0, "0", 0.0},
};

TEST(Revenue, AdjustGetsSinglePrecisionRevenueInTheValuesOwnCurrency) {
    for (const Figure& f : kFigures) {
        SCOPED_TRACE(f.micros);
        // A new harness for each figure keeps the record count at one.
        ServicesHarness h;
        h.Create();
        engine::log::Capture capture;
        FirebaseManager::SendRevAdjust(AdValue{f.micros, f.currency});
        const auto& records = h.services->attribution().Records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].revenue.source, "admob_sdk");
        // Compared exactly, without a tolerance, because a tolerance would hide the difference
        // between float and double that this test is about.
        EXPECT_EQ(records[0].revenue.revenue, f.adjustRevenue);
        EXPECT_EQ(records[0].revenue.currency, f.currency);
        EXPECT_TRUE(capture.Has(Level::Error, std::string("REVENUE: sendRevenueAdmobToAdjust: ") + f.logged));
    }
    EXPECT_NE(static_cast<double>(1.234567f), 1.234567)
        << "the figures above would not tell the precisions apart";
}

TEST(Revenue, FirebaseGetsDoublePrecisionValueAlwaysInUsd) {
    for (const Figure& f : kFigures) {
        SCOPED_TRACE(f.micros);
        ServicesHarness h;
        h.Create();
        // Without the finished cycle no event would be posted.
        h.RunCycle();
        engine::log::Capture capture;
        FirebaseManager::SendRevFirebase(AdValue{f.micros, f.currency});
        const auto& events = h.services->analytics().Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, "ad_impression");
        const auto& p = events[0].parameters;
        // Asserted first because the parameters are then read by position, so their order is part
        // of the check.
        ASSERT_EQ(p.size(), 4u);
        EXPECT_EQ(p[0].name, "ad_platform");
        EXPECT_EQ(std::get<std::string>(p[0].value), "AdMob");
        EXPECT_EQ(p[1].name, "ad_source");
        EXPECT_EQ(std::get<std::string>(p[1].value), "AdMob");
        EXPECT_EQ(p[2].name, "value");
        // std::get throws if the variant holds another type, so this checks that the value is sent
        // as a double as well as its amount.
        EXPECT_EQ(std::get<double>(p[2].value), f.firebaseValue);
        EXPECT_EQ(p[3].name, "currency");
        EXPECT_EQ(std::get<std::string>(p[3].value), "USD");
        EXPECT_TRUE(
            capture.Has(Level::Error, std::string("REVENUE: sendRevenueAdmobToFirebase: ") + f.logged));
        // The Firebase path must not make an attribution record too, or the same revenue would be
        // reported there twice when both calls are made.
        EXPECT_TRUE(h.services->attribution().Records().empty());
    }
}

TEST(Revenue, WithoutTheServicesUpOnlyAdjustIsReported) {
    // With the dependencies missing, even a full RunCycle() does not bring analytics up.
    // SendRevFirebase then leaves neither an event nor its log line, while the Adjust record is
    // still made.
    ServicesHarness h(platform::ServicesOptions{.dependencies = platform::DependencyStatus::Missing});
    h.Create();
    h.RunCycle();
    engine::log::Capture capture;
    FirebaseManager::SendRevFirebase(AdValue{1500000, "USD"});
    FirebaseManager::SendRevAdjust(AdValue{1500000, "USD"});
    EXPECT_TRUE(h.services->analytics().Events().empty());
    EXPECT_EQ(h.services->attribution().Records().size(), 1u);
    EXPECT_FALSE(capture.HasFragment(Level::Error, "sendRevenueAdmobToFirebase"));
}

TEST(TrackEvent, BeforeTheServicesAreUpTheNameIsOnlyLogged) {
    ServicesHarness h;
    h.Create();
    engine::log::Capture capture;
    FirebaseManager::TrackEvent("OPEN_GAME_IN_LEVEL_007");
    EXPECT_TRUE(capture.Has(Level::Warning, "OPEN_GAME_IN_LEVEL_007"));
    EXPECT_TRUE(h.services->analytics().Events().empty());

    h.RunCycle();
    FirebaseManager::TrackEvent("OPEN_GAME_IN_LEVEL_007");
    // The capture spans both calls, so two warnings means one for each TrackEvent and none from
    // the start-up cycle in between.
    EXPECT_EQ(capture.Count(Level::Warning), 2u);
    ASSERT_EQ(h.services->analytics().Events().size(), 1u) << "the early event is dropped, not queued";
    EXPECT_EQ(h.services->analytics().Events()[0].name, "OPEN_GAME_IN_LEVEL_007");
    EXPECT_TRUE(h.services->analytics().Events()[0].parameters.empty());
}

TEST(TrackEvent, NamesGoOutUnchanged) {
    ServicesHarness h;
    h.Create();
    h.RunCycle();
    // Spaces, non-ASCII letters and length are combined in one name, so replacing, re-encoding or
    // cutting it would break the comparison.
    const std::string odd = "a name with spaces, ünïcödé and well over forty characters in length";
    FirebaseManager::TrackEvent(odd);
    ASSERT_EQ(h.services->analytics().Events().size(), 1u);
    EXPECT_EQ(h.services->analytics().Events()[0].name, odd);
}

TEST(Outputs, TheDataFolderHoldsOneLinePerEventAndRevenueRecord) {
    // Declared before the harness so that it is destroyed after it, as the services write into
    // this folder.
    testing_support::TempDir data("data");
    ServicesHarness h(platform::ServicesOptions{.dataDir = data.Path()});
    h.Create();
    h.RunCycle();  // one second
    FirebaseManager::TrackEvent("LEVEL_WIN_012");
    FirebaseManager::SendRevFirebase(AdValue{1500000, "EUR"});
    FirebaseManager::SendRevAdjust(AdValue{1500000, "EUR"});
    // The files are read while the harness is still alive, so lines have to reach the disk as they
    // are recorded, not at shutdown. The time of 1.0 comes from the 60 frames of RunCycle(), and
    // the EUR amount appears as USD here but as EUR in the attribution file.
    EXPECT_EQ(
        Lines(data.Path() / "analytics.jsonl"),
        (std::vector<std::string>{
            R"({"time":1.0,"name":"LEVEL_WIN_012","parameters":{}})",
            R"({"time":1.0,"name":"ad_impression","parameters":{"ad_platform":"AdMob","ad_source":"AdMob","value":1.5,"currency":"USD"}})"}));
    EXPECT_EQ(
        Lines(data.Path() / "attribution.jsonl"),
        (std::vector<std::string>{R"({"time":1.0,"source":"admob_sdk","revenue":1.5,"currency":"EUR"})"}));
}

TEST(Vibrator, PulsesGoToTheWorldsVibratorWhateverTheSettings) {
    // No Create() here: the pulses need the world's services but no manager object.
    ServicesHarness h;
    Vexlor::Scripts::Vibrator::Vibrate(h.world, 100);
    Vexlor::Scripts::Vibrator::Vibrate(h.world, 200);
    const auto& pulses = h.services->vibrator().Pulses();
    ASSERT_EQ(pulses.size(), 2u);
    EXPECT_EQ(pulses[0].milliseconds, 100);
    EXPECT_EQ(pulses[1].milliseconds, 200);

    // A world without the services subsystem: the pulse is dropped with a warning that names its
    // length.
    engine::World bare;
    engine::log::Capture capture;
    Vexlor::Scripts::Vibrator::Vibrate(bare, 100);
    EXPECT_TRUE(
        capture.Has(Level::Warning, "Vibrator: no platform services; a vibration of 100 ms is dropped"));
}

}  // namespace
