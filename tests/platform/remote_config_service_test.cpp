/*
 * Drives the remote-configuration service through fetch, activate and read, with documents from a
 * temporary folder or a local HTTP server. Completions arrive during the world's frames, so a test
 * starts an asynchronous call and then runs frames until the callback has set a local variable.
 * World time passes without real waiting; tests that depend on another thread also sleep a little
 * in each frame. Fetched values become readable only after an activation.
 */
#include "platform/remote_config_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "tests/platform/loopback_server.h"
#include "tests/platform/silent_resolver.h"
#include "tests/platform/test_world.h"

namespace {

using platform::FetchFailureReason;
using platform::FetchTaskStatus;
using platform::ForcedFetch;
using platform::LastFetchStatus;
using testing_support::LoopbackServer;
using testing_support::RunFrames;
using testing_support::RunUntil;
using testing_support::SilentResolver;
using testing_support::TempDir;

// 2025-01-01 00:00:00 UTC.
const platform::WallTime kStart = std::chrono::system_clock::from_time_t(1735689600);

// Members are destroyed in reverse order, so the service goes before the folder and before the
// world whose clock its time callback reads. Keep the service declared last.
class RemoteConfigServiceTest : public ::testing::Test {
  protected:
    RemoteConfigServiceTest() : dir("remote-config") {}

    // Puts a new service in place of the current one, which is destroyed once its successor
    // exists, so a reference from an earlier call is dead after the next. A plain file name as
    // source is looked up in the temporary folder.
    platform::RemoteConfigService& Make(
        std::string source, int throttleLimit = 0,
        const std::function<void(platform::RemoteConfigOptions&)>& tweak = {}) {
        platform::RemoteConfigOptions options;
        options.source = std::move(source);
        options.contentRoot = dir.Path();
        options.latencySeconds = 0.1;
        options.throttleLimit = throttleLimit;
        options.throttleWindowSeconds = 600;
        // Runs last, so a test can override any option set above.
        if (tweak) tweak(options);
        // The wall clock is kStart plus the world's time, which makes dates in results exact: 600
        // s into the world is 00:10:00.
        service = std::make_unique<platform::RemoteConfigService>(world, options, [this] {
            return kStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                std::chrono::duration<double>(world.clock().Time()));
        });
        return *service;
    }

    // Fetches and waits for the completion; nullopt when none came.
    std::optional<FetchTaskStatus> Fetch(double cacheExpiry = 0, bool realSleep = false) {
        std::optional<FetchTaskStatus> got;
        service->FetchAsync(cacheExpiry, [&](FetchTaskStatus s) { got = s; });
        // A frame is about 1/60 s, so 120 frames give 2 s of world time against a latency of 0.1
        // s. Work on another thread needs real time instead: 5000 frames that each sleep at least
        // 1 ms allow 5 s or more.
        RunUntil(
            world, [&] { return got.has_value(); }, realSleep ? 5000 : 120, realSleep);
        return got;
    }

    // A failing ASSERT_TRUE leaves just this helper, which must return void for it; the calling
    // test carries on.
    void Activate() {
        bool done = false;
        service->ActivateAsync([&](bool) { done = true; });
        ASSERT_TRUE(RunUntil(world, [&] { return done; }));
    }

    engine::World world;
    TempDir dir;
    std::unique_ptr<platform::RemoteConfigService> service;
};

TEST_F(RemoteConfigServiceTest, FetchedValuesShowOnlyOnceActivatedAndDefaultsFillTheRest) {
    // The keys end in different layers: the file overrides two of the three defaults,
    // CHECK_INTERNET is left to its default, and HELD_NOWHERE is in neither and reads as the
    // static 0.
    dir.Write("rc.json", R"({"parameters": {"TIME_FOR_INTER_112": 45, "LEVEL_CMP": "3,7"}})");
    auto& rc = Make("rc.json");
    bool defaultsSet = false;
    rc.SetDefaultsAsync(
        {{"TIME_FOR_INTER_112", int64_t{30}}, {"CHECK_INTERNET", true}, {"LEVEL_CMP", std::string("-1")}},
        [&] { defaultsSet = true; });
    ASSERT_TRUE(RunUntil(world, [&] { return defaultsSet; }));

    EXPECT_EQ(Fetch(), FetchTaskStatus::Completed);
    EXPECT_EQ(rc.Info().status, LastFetchStatus::Success);
    EXPECT_EQ(rc.GetLong("TIME_FOR_INTER_112"), 30) << "fetched, but not active yet";

    Activate();
    EXPECT_EQ(rc.GetLong("TIME_FOR_INTER_112"), 45);
    EXPECT_EQ(rc.GetValue("TIME_FOR_INTER_112").Source(), platform::ValueSource::Remote);
    EXPECT_EQ(rc.GetString("LEVEL_CMP"), "3,7");
    EXPECT_TRUE(rc.GetBool("CHECK_INTERNET"));
    EXPECT_EQ(rc.GetValue("CHECK_INTERNET").Source(), platform::ValueSource::Default);
    EXPECT_EQ(rc.GetValue("HELD_NOWHERE").Source(), platform::ValueSource::Static);
    EXPECT_EQ(rc.GetLong("HELD_NOWHERE"), 0);
}

TEST_F(RemoteConfigServiceTest, AThirtyTwoBitReadTakesOnlyWhatFits) {
    auto& rc = Make("");
    bool defaultsSet = false;
    // The first two values are the ends of the 32-bit range and the next two lie one outside it.
    // 4294967326 is 2^32 + 30, which plain truncation would turn into a believable 30.
    rc.SetDefaultsAsync({{"MAX", int64_t{2147483647}},
                         {"MIN", int64_t{-2147483648LL}},
                         {"ONE_PAST", int64_t{2147483648LL}},
                         {"ONE_BELOW", int64_t{-2147483649LL}},
                         {"WRAPS_TO_30", int64_t{4294967326LL}}},
                        [&] { defaultsSet = true; });
    ASSERT_TRUE(RunUntil(world, [&] { return defaultsSet; }));
    EXPECT_EQ(rc.GetInt32("MAX"), 2147483647);
    EXPECT_EQ(rc.GetInt32("MIN"), -2147483647 - 1);
    EXPECT_EQ(rc.GetInt32("HELD_NOWHERE"), 0);
    for (const char* key : {"ONE_PAST", "ONE_BELOW", "WRAPS_TO_30"}) {
        SCOPED_TRACE(key);
        try {
            rc.GetInt32(key);
            ADD_FAILURE() << "read as " << rc.GetInt32(key);
        } catch (const platform::ConfigValueError& e) {
            // rfind with position 0 can match only at the start, so this checks that the message
            // begins with the key.
            EXPECT_EQ(std::string(e.what()).rfind(std::string(key) + ": the remote value ", 0), 0u)
                << e.what();
        }
    }
}

TEST_F(RemoteConfigServiceTest, CompletionsWaitForTheLatencyOnTheWorldClock) {
    dir.Write("rc.json", R"({"parameters": {}})");
    auto& rc = Make("rc.json");
    rc.SetLatency(0.5);
    std::optional<FetchTaskStatus> got;
    rc.FetchAsync(0, [&](FetchTaskStatus s) { got = s; });
    RunFrames(world, 29);  // 0.48 s
    EXPECT_FALSE(got);
    // 32 frames are about 0.53 s, just past the 0.5 s latency.
    RunFrames(world, 3);
    EXPECT_TRUE(got);
}

TEST_F(RemoteConfigServiceTest, ACacheStillFreshSkipsTheServer) {
    dir.Write("rc.json", R"({"parameters": {"A": "1"}})");
    auto& rc = Make("rc.json");
    ASSERT_EQ(Fetch(), FetchTaskStatus::Completed);
    ASSERT_EQ(rc.ServerRequestCount(), 1);
    // The file changes while the cache is fresh, so the value read later tells which one was used:
    // "1" from the cached fetch, "2" once an expiry of 0 forces a request.
    dir.Write("rc.json", R"({"parameters": {"A": "2"}})");

    EXPECT_EQ(Fetch(3600), FetchTaskStatus::Completed);
    EXPECT_EQ(rc.ServerRequestCount(), 1);
    Activate();
    EXPECT_EQ(rc.GetString("A"), "1");

    EXPECT_EQ(Fetch(0), FetchTaskStatus::Completed);
    EXPECT_EQ(rc.ServerRequestCount(), 2);
    Activate();
    EXPECT_EQ(rc.GetString("A"), "2");
}

TEST_F(RemoteConfigServiceTest, FetchesBeyondTheThrottleLimitFailUntilTheWindowHasPassed) {
    dir.Write("rc.json", R"({"parameters": {}})");
    auto& rc = Make("rc.json", /*throttleLimit=*/2);
    // The first fetch goes out at clock 0, so the window ends 600 s after the start.
    ASSERT_EQ(Fetch(), FetchTaskStatus::Completed);
    ASSERT_EQ(Fetch(), FetchTaskStatus::Completed);
    // The third fetch inside the window is refused without a request: the count below stays at 2.
    EXPECT_EQ(Fetch(), FetchTaskStatus::Faulted);
    platform::FetchInfo info = rc.Info();
    EXPECT_EQ(info.status, LastFetchStatus::Failure);
    EXPECT_EQ(info.reason, FetchFailureReason::Throttled);
    EXPECT_EQ(platform::FormatWallTime(info.throttledUntil), "2025-01-01 00:10:00");
    EXPECT_EQ(rc.ServerRequestCount(), 2);
}

TEST_F(RemoteConfigServiceTest, ForcedOutcomesSetTheTaskAndTheLastFetchInformation) {
    struct Case {
        ForcedFetch forced;
        FetchTaskStatus task;
        LastFetchStatus status;
        FetchFailureReason reason;
    };
    // One service runs all the cases in this order, and the last row depends on it: Cancel expects
    // the Pending status left by the row before. Moving rows changes what Cancel should find.
    const Case cases[] = {
        {ForcedFetch::FailInvalid, FetchTaskStatus::Faulted, LastFetchStatus::Failure,
         FetchFailureReason::Invalid},
        {ForcedFetch::FailThrottled, FetchTaskStatus::Faulted, LastFetchStatus::Failure,
         FetchFailureReason::Throttled},
        {ForcedFetch::FailError, FetchTaskStatus::Faulted, LastFetchStatus::Failure,
         FetchFailureReason::Error},
        {ForcedFetch::Pending, FetchTaskStatus::Completed, LastFetchStatus::Pending,
         FetchFailureReason::None},
        // A cancelled fetch leaves the information of the one before it.
        {ForcedFetch::Cancel, FetchTaskStatus::Canceled, LastFetchStatus::Pending, FetchFailureReason::None},
    };
    dir.Write("rc.json", R"({"parameters": {}})");
    auto& rc = Make("rc.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.forced));
        rc.ForceFetch(c.forced);
        EXPECT_EQ(Fetch(), c.task);
        EXPECT_EQ(rc.Info().status, c.status);
        EXPECT_EQ(rc.Info().reason, c.reason);
    }
    // A forced outcome takes the place of the request, so nothing is asked of the server although
    // rc.json could be read.
    EXPECT_EQ(rc.ServerRequestCount(), 0);
    rc.SetInfoUnreadable(true);
    EXPECT_THROW(rc.Info(), std::runtime_error);
}

TEST_F(RemoteConfigServiceTest, ServersThatCannotBeUsedFailTheFetchWithAReason) {
    struct Case {
        std::string source;
        FetchFailureReason reason;
        const char* detail;
    };
    dir.Write("broken.json", R"({"parameters": {"A": )");
    dir.Write("wrong.json", R"({"parameters": {"A": null}})");
    const Case cases[] = {
        {"", FetchFailureReason::Invalid, "no remote-configuration server is set"},
        {"ftp://example.org/rc.json", FetchFailureReason::Invalid, "only http:// URLs can be fetched"},
        {"https://example.org/rc.json", FetchFailureReason::Error, "https needs a TLS library"},
        {"missing.json", FetchFailureReason::Error, "is not a readable file"},
        {"broken.json", FetchFailureReason::Error, "the document: invalid JSON at line 1"},
        {"wrong.json", FetchFailureReason::Error, "/parameters/A: expected a text, a number or a boolean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        auto& rc = Make(c.source);
        // Created after Make and anew in each round, so the warning it finds comes from this fetch
        // and not from an earlier case.
        engine::log::Capture capture;
        EXPECT_EQ(Fetch(), FetchTaskStatus::Faulted);
        EXPECT_EQ(rc.Info().status, LastFetchStatus::Failure);
        EXPECT_EQ(rc.Info().reason, c.reason);
        EXPECT_NE(rc.Info().detail.find(c.detail), std::string::npos) << rc.Info().detail;
        EXPECT_TRUE(capture.HasFragment(engine::log::Level::Warning, c.detail));
    }
}

TEST_F(RemoteConfigServiceTest, FetchesADocumentOverHttp) {
    // The replies are used up in order, one per connection: the first fetch gets the document and
    // the second the 500.
    LoopbackServer server({LoopbackServer::Ok(R"({"parameters": {"LEVEL_LIST_112": "5,9,1"}})"),
                           "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"});
    auto& rc = Make(server.Url());
    EXPECT_EQ(Fetch(0, /*realSleep=*/true), FetchTaskStatus::Completed);
    Activate();
    EXPECT_EQ(rc.GetString("LEVEL_LIST_112"), "5,9,1");

    EXPECT_EQ(Fetch(0, /*realSleep=*/true), FetchTaskStatus::Faulted);
    EXPECT_EQ(rc.Info().reason, FetchFailureReason::Error);
    EXPECT_NE(rc.Info().detail.find("status 500"), std::string::npos);
    EXPECT_EQ(rc.GetString("LEVEL_LIST_112"), "5,9,1") << "a failed fetch keeps the active values";
}

TEST_F(RemoteConfigServiceTest, AServiceThatGoesAwayDropsItsPendingCompletions) {
    dir.Write("rc.json", R"({"parameters": {}})");
    LoopbackServer server({LoopbackServer::kHold});
    bool called = false;
    Make("rc.json").FetchAsync(0, [&](FetchTaskStatus) { called = true; });
    // Three frames are 0.05 s, half the latency, so the first completion is still pending when the
    // next Make destroys its service.
    RunFrames(world, 3);
    Make(server.Url()).FetchAsync(0, [&](FetchTaskStatus) { called = true; });
    RunFrames(world, 3);
    service.reset();  // stops the held http request; its worker is left to end by itself
    // A full second of world time, ten times the latency, in which a surviving completion would
    // have run.
    RunFrames(world, 60);
    EXPECT_FALSE(called);
}

TEST_F(RemoteConfigServiceTest, AFetchWhoseNameLookupNeverAnswersFailsWithinItsTimeBound) {
    SilentResolver silent;
    // The lookup stays blocked until silent is destroyed at the end of the test, so the fault has
    // to come from the 300 ms limit, well inside the 5 s or more that Fetch waits.
    auto& rc = Make("http://config.invalid/rc.json", 0, [&](platform::RemoteConfigOptions& o) {
        o.resolve = silent.Resolver();
        o.http.timeoutMs = 300;
    });
    EXPECT_EQ(Fetch(0, /*realSleep=*/true), FetchTaskStatus::Faulted);
    EXPECT_EQ(rc.Info().reason, FetchFailureReason::Error);
    EXPECT_NE(rc.Info().detail.find("while resolving config.invalid"), std::string::npos) << rc.Info().detail;
}

// Quitting destroys the service; with a DNS server that never answers it used
// to wait for the system's resolver to give up.
TEST_F(RemoteConfigServiceTest, GoingAwayNeverWaitsForANameLookup) {
    SilentResolver silent;
    bool called = false;
    Make("http://config.invalid/rc.json", 0, [&](platform::RemoteConfigOptions& o) {
        o.resolve = silent.Resolver();
        // Far above the 5 s checked below, so a quick destruction cannot be put down to the
        // request timing out.
        o.http.timeoutMs = 60000;
    }).FetchAsync(0, [&](FetchTaskStatus) { called = true; });
    // The lookup must have begun before the service goes; otherwise there would be nothing to wait
    // for and the test would pass without proving anything.
    ASSERT_TRUE(RunUntil(
        world, [&] { return silent.Asked() == 1; }, 5000, /*realSleep=*/true));

    const auto start = std::chrono::steady_clock::now();
    service.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(silent.Asked(), 1);
    RunFrames(world, 30);
    EXPECT_FALSE(called);
}

}  // namespace
