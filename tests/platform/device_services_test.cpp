// The smaller stand-ins: dependency check, analytics and attribution files,
// cloud messaging, clipboard, vibrator and app information.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/analytics_service.h"
#include "platform/services.h"
#include "tests/platform/test_world.h"

namespace {

using testing_support::RunFrames;
using testing_support::RunUntil;
using testing_support::TempDir;

// Splits on newlines and drops them, so a file that ends in a newline gives no empty last entry. A
// file that cannot be opened gives an empty vector, not an error, and the callers' checks on sizes
// and contents are what notice it.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each status is turned into its name and parsed back, so a status without a name of its own, or
// with a name the parser does not know, fails here. The refusal of "missing" also means that the
// name given for Missing has to be spelled differently.
TEST(DependencyCheck, NamesRoundTripAndUnknownNamesAreRefused) {
    using platform::DependencyStatus;
    for (DependencyStatus s :
         {DependencyStatus::Available, DependencyStatus::Missing, DependencyStatus::Disabled,
          DependencyStatus::UpdateRequired, DependencyStatus::Updating, DependencyStatus::PermissionDenied,
          DependencyStatus::Invalid, DependencyStatus::Other})
        EXPECT_EQ(platform::ParseDependencyStatus(platform::DependencyStatusName(s)), s);
    EXPECT_FALSE(platform::ParseDependencyStatus("missing"));
    EXPECT_FALSE(platform::ParseDependencyStatus(""));
}

// The callback only fills got while the world runs frames. A frame is 1/60 s: 14 frames reach
// 0.233 s, short of the 0.25 s latency, and 17 reach 0.283 s, past it. The spare frames keep the
// test off the exact boundary at frame 15, where rounding of the summed time could decide.
TEST(DependencyCheck, AnswersWithTheConfiguredStatusAfterTheLatency) {
    engine::World world;
    platform::DependencyCheck check(world, platform::DependencyStatus::Disabled, 0.25);
    std::optional<platform::DependencyStatus> got;
    check.CheckAndFixAsync([&](platform::DependencyStatus s) { got = s; });
    RunFrames(world, 14);  // 0.23 s
    EXPECT_FALSE(got);
    RunFrames(world, 3);
    EXPECT_EQ(got, platform::DependencyStatus::Disabled);
}

TEST(Outputs, AnalyticsAndAttributionWriteOneRecordALineInOrder) {
    TempDir dir("outputs");
    engine::World world;
    // The world holds the services, which use its clock for their records. The 30 frames that
    // follow bring that clock to 0.5 s, the time expected in each line below.
    auto& services =
        world.AddSubsystem<platform::Services>(world, platform::ServicesOptions{.dataDir = dir.Path()});
    RunFrames(world, 30);
    services.analytics().LogEvent("OPEN_GAME_IN_LEVEL_007");
    services.analytics().LogEvent("ad_impression", {{"ad_platform", std::string("AdMob")},
                                                    {"value", 1.5},
                                                    {"count", int64_t{3}},
                                                    {"currency", std::string("USD")}});
    platform::AdRevenue revenue("admob_sdk");
    revenue.SetRevenue(1.5, "EUR");
    services.attribution().TrackAdRevenue(revenue);

    // Compared as text, so the order of the keys counts too: parameters stay in the order they
    // were passed, not sorted by name. The integer is written as 3 and the double as 1.5. The
    // files are read while the services are still alive, so a record has to be on disk without
    // waiting for a destructor.
    EXPECT_EQ(
        Lines(dir.Path() / "analytics.jsonl"),
        (std::vector<std::string>{
            R"({"time":0.5,"name":"OPEN_GAME_IN_LEVEL_007","parameters":{}})",
            R"({"time":0.5,"name":"ad_impression","parameters":{"ad_platform":"AdMob","value":1.5,"count":3,"currency":"USD"}})"}));
    EXPECT_EQ(
        Lines(dir.Path() / "attribution.jsonl"),
        (std::vector<std::string>{R"({"time":0.5,"source":"admob_sdk","revenue":1.5,"currency":"EUR"})"}));
    ASSERT_EQ(services.analytics().Events().size(), 2u);
    EXPECT_EQ(services.attribution().Records().at(0).revenue.currency, "EUR");
}

TEST(Outputs, AnotherRunAppendsAndABadByteDoesNotLoseTheRecord) {
    TempDir dir("append");
    // Each pass has its own world and services over the same folder, and both are gone before the
    // next pass starts. Two lines at the end therefore mean that the second run opened the file
    // without emptying it.
    for (int run = 0; run < 2; ++run) {
        engine::World world;
        auto& services =
            world.AddSubsystem<platform::Services>(world, platform::ServicesOptions{.dataDir = dir.Path()});
        // The byte 0xFF can never occur in valid UTF-8, so a JSON writer that is strict about its
        // strings would refuse this name.
        services.analytics().LogEvent("run\xff" + std::to_string(run));
    }
    std::vector<std::string> lines = Lines(dir.Path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    // The bad byte comes back as EF BF BD, the UTF-8 form of the replacement character U+FFFD. The
    // literal is split before the 1 because a hex escape takes in every hex digit after it, and
    // \xBD1 would be read as one number. No frame was run, so the time is 0.0.
    EXPECT_EQ(lines[1],
              "{\"time\":0.0,\"name\":\"run\xEF\xBF\xBD"
              "1\",\"parameters\":{}}");
}

// The event numbers in a file, in order; fails on a line that is not one whole record.
std::vector<int> EventNumbers(const std::filesystem::path& file) {
    std::vector<int> numbers;
    for (const std::string& line : Lines(file)) {
        // With exceptions off, a broken line gives a discarded value, which can be reported along
        // with its text while the remaining lines are still read.
        const auto record = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
        // An EXPECT and not an ASSERT, because a fatal assertion returns without a value and
        // cannot be used in a function that returns a vector. The continue below keeps the
        // discarded value from being indexed.
        EXPECT_FALSE(record.is_discarded()) << "a record was split: " << line;
        if (record.is_discarded()) continue;
        numbers.push_back(record["parameters"]["n"].get<int>());
    }
    return numbers;
}

TEST(Outputs, AnalyticsIsRotatedAtItsSizeKeepingWholeRecordsAndAFewOldFiles) {
    TempDir dir("rotate");
    // Left by an earlier run, already past the limit.
    dir.Write("analytics.jsonl",
              R"({"time":0,"name":")" + std::string(400, 'o') + R"(","parameters":{"n":-1}})" + "\n");
    engine::World world;
    // A record here takes just under 60 bytes with its newline, so 300 bytes hold five. Three
    // files then keep at most 15 of the 40 records, and the oversized line from the earlier run
    // has to be pushed out altogether, or the size check below would fail on it.
    platform::AnalyticsService analytics(world, dir.Path(), {.maxBytes = 300, .keptFiles = 2});
    for (int n = 0; n < 40; ++n) analytics.LogEvent("PLAY_LEVEL_001", {{"n", int64_t{n}}});

    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "analytics.3.jsonl")) << "more old files than asked";
    std::vector<int> seen;
    // From oldest to newest: a higher number is an older file and the plain name is the one being
    // written. Read in this order, the event numbers must rise by one across the file borders as
    // well.
    for (const char* name : {"analytics.2.jsonl", "analytics.1.jsonl", "analytics.jsonl"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(std::filesystem::exists(dir.Path() / name));
        EXPECT_LE(std::filesystem::file_size(dir.Path() / name), 300u);
        for (int n : EventNumbers(dir.Path() / name)) seen.push_back(n);
    }
    // Stops the test before back() is called on an empty vector.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 39);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i - 1] + 1) << "a record went missing";
}

TEST(Outputs, AnalyticsThatCannotBeRotatedKeepsEveryRecordAndSaysSoOnce) {
    TempDir dir("norotate");
    // Something in the way of the first older file.
    std::filesystem::create_directories(dir.Path() / "analytics.1.jsonl" / "inside");
    engine::World world;
    engine::log::Capture capture;
    engine::log::SetStderrEnabled(false);
    platform::AnalyticsService analytics(world, dir.Path(), {.maxBytes = 200, .keptFiles = 1});
    // Twenty records come to more than 1,100 bytes against a limit of 200, so the file is past its
    // limit for most of the loop. All of them must still land in the one file, with a single error
    // logged for the whole run.
    for (int n = 0; n < 20; ++n) analytics.LogEvent("PLAY_LEVEL_001", {{"n", int64_t{n}}});
    engine::log::SetStderrEnabled(true);

    const std::vector<int> seen = EventNumbers(dir.Path() / "analytics.jsonl");
    ASSERT_EQ(seen.size(), 20u);
    EXPECT_EQ(seen.back(), 19);
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 1u);
    EXPECT_TRUE(capture.HasFragment(engine::log::Level::Error, "cannot rotate"));
}

TEST(Outputs, AFolderThatCannotBeWrittenIsReportedOnceAndTheRunGoesOn) {
    TempDir dir("blocked");
    dir.Write("not-a-folder", "x");
    engine::World world;
    engine::log::Capture capture;
    // The data folder is a path to a regular file, so nothing can be created beneath it. The
    // capture is already in place here, so an error logged while the services are being built
    // would count towards the one allowed. Both events must still be found in memory.
    auto& services = world.AddSubsystem<platform::Services>(
        world, platform::ServicesOptions{.dataDir = dir.Path() / "not-a-folder"});
    services.analytics().LogEvent("A");
    services.analytics().LogEvent("B");
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 1u);
    EXPECT_EQ(services.analytics().Events().size(), 2u);
}

TEST(CloudMessaging, EveryTokenListenerHearsTheTokenAndMessagesReachTheRest) {
    engine::World world;
    platform::CloudMessaging messaging(world, "token-1", 0.1);
    std::vector<std::string> heard;
    messaging.AddTokenHandler([&](const std::string& t) { heard.push_back("a:" + t); });
    // The id returned on adding is what removes the handler again. It is removed before any frame
    // runs, so it must not hear the token even though it was registered when the wait began.
    int removed = messaging.AddTokenHandler([&](const std::string& t) { heard.push_back("b:" + t); });
    messaging.RemoveHandler(removed);
    std::vector<std::string> from;
    messaging.AddMessageHandler(
        [&](const platform::CloudMessage& m) { from.push_back(m.from + "/" + m.data.at("k")); });
    // Injected before the frames run and checked after them. Twelve frames are 0.2 s, twice the
    // 0.1 s the messaging was given, so the token has had time to arrive as well.
    messaging.InjectMessage({"sender-42", "m1", {{"k", "v"}}});
    RunFrames(world, 12);
    EXPECT_EQ(heard, std::vector<std::string>{"a:token-1"});
    EXPECT_EQ(from, std::vector<std::string>{"sender-42/v"});
}

// No token is set in the options, so each service picks its own. Two services over one folder must
// agree on it, and one over another folder must differ.
TEST(CloudMessaging, TheDefaultTokenStaysWithTheDataFolder) {
    engine::World world;
    platform::Services a(world, {.dataDir = "/data/one"});
    platform::Services b(world, {.dataDir = "/data/one"});
    platform::Services c(world, {.dataDir = "/data/two"});
    EXPECT_EQ(a.messaging().Token(), b.messaging().Token());
    EXPECT_NE(a.messaging().Token(), c.messaging().Token());
}

TEST(Clipboard, WithoutSdlVideoTheTextIsKeptInMemory) {
    // The test means nothing if SDL video is already up, since the text could then go through SDL.
    // The next test shuts video down again for the same reason, so the two can run in either
    // order.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    engine::log::Capture capture;
    platform::Clipboard clipboard;
    clipboard.SetText("token-1");
    EXPECT_EQ(clipboard.GetText(), "token-1");
    EXPECT_FALSE(clipboard.UsedSystem());
    EXPECT_EQ(capture.Count(engine::log::Level::Info), 1u) << "the fallback is told once";
}

TEST(Clipboard, WithSdlVideoButNoWindowSdlKeepsTheText) {
    // The hint has to be set before the video subsystem starts, because SDL picks its driver at
    // that moment.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video here: " << SDL_GetError();
    {
        platform::Clipboard clipboard;
        clipboard.SetText("token-2");
        EXPECT_TRUE(clipboard.UsedSystem());
        EXPECT_EQ(clipboard.GetText(), "token-2");
        // A second object that reads the first one's text shows that the text lives in SDL and not
        // in the object. The enclosing block ends both objects before SDL video is shut down.
        platform::Clipboard other;
        EXPECT_EQ(other.GetText(), "token-2") << "one clipboard for the whole app";
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(Vibrator, RecordsAndLogsEveryPulseAndIgnoresNonsense) {
    engine::World world;
    platform::VibratorService vibrator(world);
    engine::log::Capture capture;
    // Six frames at 1/60 s put the clock at 0.1 s, the time expected of the pulse. The zero and
    // negative lengths leave no record, only a warning each.
    RunFrames(world, 6);
    vibrator.Vibrate(100);
    vibrator.Vibrate(0);
    vibrator.Vibrate(-5);
    ASSERT_EQ(vibrator.Pulses().size(), 1u);
    EXPECT_EQ(vibrator.Pulses()[0].milliseconds, 100);
    EXPECT_DOUBLE_EQ(vibrator.Pulses()[0].time, 0.1);
    EXPECT_FALSE(vibrator.Pulses()[0].rumbled) << "no controller in a test";
    EXPECT_TRUE(capture.Has(engine::log::Level::Info, "vibrator: 100 ms"));
    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 2u);
}

TEST(AppInfo, NamesTheAppAndCarriesTheBuildVersion) {
    platform::AppInfo info = platform::CurrentAppInfo();
    EXPECT_EQ(info.identifier, "com.vexlor.rubout");
    EXPECT_EQ(info.productName, "Rubout");
    // regex_match has to cover the whole string, so "1.2" and "1.2.3-beta" both fail.
    EXPECT_TRUE(std::regex_match(info.version, std::regex(R"(\d+\.\d+\.\d+)"))) << info.version;
}

}  // namespace
