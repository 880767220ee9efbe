#include "sdk/services/firebase_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "sdk/services/config_errors.h"
#include "tests/platform/loopback_server.h"
#include "tests/services/services_harness.h"

namespace {

using engine::log::Level;
using platform::ForcedFetch;
using testing_support::LoopbackServer;
using testing_support::ServicesHarness;
using Vexlor::Scripts::FirebaseManager;
using Vexlor::Scripts::FormatException;
using Vexlor::Scripts::RemoteConfigFetchState;
using Vexlor::Scripts::RemoteConfigRequest;

using Lines = std::vector<std::string>;

TEST(FirebaseManagerCycle, EachFetchOutcomeLogsItsLinesAndSetsTheFetchState) {
    struct Case {
        const char* name;
        ForcedFetch forced;
        bool unreadable;
        Lines lines;
        RemoteConfigFetchState state;
        int failed;
        int complete;
    };
    const Case cases[] = {
        {"success",
         ForcedFetch::None,
         false,
         {"Fetch completed successfully!"},
         RemoteConfigFetchState::Success,
         0,
         1},
        {"invalid",
         ForcedFetch::FailInvalid,
         false,
         {"Fetch encountered an error."},
         RemoteConfigFetchState::Failure,
         1,
         0},
        {"throttled",
         ForcedFetch::FailThrottled,
         false,
         {"Fetch encountered an error.", "Fetch throttled until 2025-01-01 01:00:01"},
         RemoteConfigFetchState::Failure,
         1,
         0},
        {"error",
         ForcedFetch::FailError,
         false,
         {"Fetch encountered an error.", "Fetch failed for unknown reason"},
         RemoteConfigFetchState::Failure,
         1,
         0},
        {"pending",
         ForcedFetch::Pending,
         false,
         {"Fetch completed successfully!", "Latest Fetch call still pending."},
         RemoteConfigFetchState::Waiting,
         1,
         0},
        {"canceled", ForcedFetch::Cancel, false, {"Fetch canceled."}, RemoteConfigFetchState::Waiting, 0, 0},
        {"unreadable",
         ForcedFetch::None,
         true,
         {"Fetch completed successfully!"},
         RemoteConfigFetchState::Failure,
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServicesHarness h;
        h.services->remoteConfig().ForceFetch(c.forced);
        h.services->remoteConfig().SetInfoUnreadable(c.unreadable);
        h.Create();
        engine::log::Capture capture;
        EXPECT_FALSE(h.manager->RemoteConfigSettled());
        h.RunCycle();

        EXPECT_EQ(ServicesHarness::CycleLines(capture), c.lines);
        EXPECT_TRUE(h.manager->RemoteConfigSettled()) << "the loading scene waits for this";
        EXPECT_EQ(FirebaseManager::FetchState, c.state);
        EXPECT_TRUE(FirebaseManager::InitComplete);
        EXPECT_EQ(h.fetchFailed, c.failed);
        EXPECT_EQ(h.fetchComplete, c.complete);
        const bool success = c.state == RemoteConfigFetchState::Success;
        EXPECT_EQ(h.ads->InitLoadAdsCalls(), success ? 1 : 0);
        EXPECT_EQ(h.ads->desTimeWaitInters, success ? 45 : 30);
        EXPECT_EQ(h.ads->SettingShowCMP, (success ? std::vector<int>{3, 7} : std::vector<int>{}));
        EXPECT_EQ(h.ads->CheckNoInternet, !success);
    }
}

// One cycle is enough for the whole start-up: the notification channel, two messaging handlers and
// a single fetch.
TEST(FirebaseManagerCycle, StartUpRegistersTheChannelAndBothMessagingHandlers) {
    ServicesHarness h;
    h.Create();
    // Create alone must not start the services. This has to be checked before RunCycle, which sets
    // the flag.
    EXPECT_FALSE(FirebaseManager::InitComplete) << "nothing happens before the first frame";
    h.RunCycle();
    EXPECT_EQ(h.channels, std::vector<std::string>{"22"});
    EXPECT_EQ(h.services->messaging().HandlerCount(), 2u);
    EXPECT_EQ(h.services->remoteConfig().FetchCount(), 1);
}

// Whatever the reason, failed dependencies stop start-up before InitComplete is set, so there is
// no fetch, handler or channel, and FetchState stays Waiting rather than Failure.
TEST(FirebaseManagerCycle, UnavailableDependenciesLeaveEveryServiceOff) {
    for (auto status : {platform::DependencyStatus::Missing, platform::DependencyStatus::UpdateRequired,
                        platform::DependencyStatus::Other}) {
        const std::string name(platform::DependencyStatusName(status));
        SCOPED_TRACE(name);
        ServicesHarness h(platform::ServicesOptions{.dependencies = status});
        // The key is listed with 3 while the read below passes 1 as its fallback, so the answer
        // shows that the scene list was used.
        h.Create({{"LEVEL_START_INTERS_112", "3"}});
        engine::log::Capture capture;
        h.RunCycle();

        EXPECT_TRUE(capture.Has(Level::Error, "Could not resolve all Firebase dependencies: " + name));
        EXPECT_FALSE(FirebaseManager::InitComplete);
        EXPECT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Waiting);
        EXPECT_EQ(h.services->remoteConfig().FetchCount(), 0);
        EXPECT_EQ(h.services->messaging().HandlerCount(), 0u);
        EXPECT_TRUE(h.channels.empty());
        EXPECT_TRUE(ServicesHarness::CycleLines(capture).empty());
        EXPECT_EQ(h.manager->GetRemoteConfigIntValue("LEVEL_START_INTERS_112", 1), 3)
            << "reads use the scene lists";
    }
}

// A key may be registered as a default once, counting the manager's built-in keys. The error names
// the entry by its zero-based index: in A, B, A the repeat is entry 2.
TEST(FirebaseManagerCycle, ARepeatedDefaultKeyStopsTheCycleBeforeAnythingIsHandedOver) {
    struct Case {
        const char* name;
        std::vector<RemoteConfigRequest> list;
        const char* fragment;
    };
    const Case cases[] = {
        {"built-in key",
         {{"A", "1"}, {"CHECK_INTERNET", "false"}},
         "the default key \"CHECK_INTERNET\" of listRequest entry 1 is already registered"},
        {"earlier entry",
         {{"A", "1"}, {"B", "2"}, {"A", "3"}},
         "the default key \"A\" of listRequest entry 2 is already registered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServicesHarness h;
        h.Create(c.list);
        engine::log::Capture capture;
        h.RunCycle();
        EXPECT_TRUE(capture.HasFragment(Level::Error, c.fragment));
        // InitComplete is already set when the repeat is found, unlike the case of unavailable
        // dependencies. It therefore does not promise that a fetch was started.
        EXPECT_TRUE(FirebaseManager::InitComplete);
        EXPECT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Waiting);
        EXPECT_EQ(h.services->remoteConfig().FetchCount(), 0);
        // A is a valid first entry in both cases, yet the service has no default for it: the
        // defaults are handed over together or not at all.
        EXPECT_EQ(h.services->remoteConfig().GetValue("A").Source(), platform::ValueSource::Static);
        EXPECT_TRUE(h.channels.empty());
        EXPECT_EQ(h.services->messaging().HandlerCount(), 0u);
    }
}

// Repeats are tolerated in the ads list, both against listRequest (A) and within itself (B),
// because that list does not reach the service. A keeps the value 1 from listRequest, and B has no
// value there.
TEST(FirebaseManagerCycle, AnAdsListRepeatIsNeverHandedOverAndStopsNothing) {
    ServicesHarness h;
    h.Create({{"A", "1"}}, {{"A", "2"}, {"B", "x"}, {"B", "y"}});
    h.RunCycle();
    EXPECT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Success);
    EXPECT_EQ(h.services->remoteConfig().GetString("A"), "1");
    EXPECT_EQ(h.services->remoteConfig().GetValue("B").Source(), platform::ValueSource::Static);
}

// CheckReloadRemoteConfig acts on FetchState: it fetches again in Failure and does nothing in
// Success. The forced result is changed between calls to walk the manager from one state to the
// other.
TEST(FirebaseManagerReload, RetriesOnlyAfterAFailure) {
    ServicesHarness h;
    auto& rc = h.services->remoteConfig();
    rc.ForceFetch(ForcedFetch::FailError);
    h.Create();
    h.RunCycle();
    ASSERT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Failure);

    // Still failing, then pending: a pending answer leaves Failure, so the next call retries again.
    h.manager->CheckReloadRemoteConfig();
    h.RunCycle();
    rc.ForceFetch(ForcedFetch::Pending);
    h.manager->CheckReloadRemoteConfig();
    h.RunCycle();
    EXPECT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Failure);
    // The start-up fetch, the retry that failed and the retry left pending make three.
    EXPECT_EQ(rc.FetchCount(), 3);

    // A retry that succeeds does all that a successful first fetch does: settings handed over, ads
    // started once and the completion listener told once.
    rc.ForceFetch(ForcedFetch::None);
    h.manager->CheckReloadRemoteConfig();
    h.RunCycle();
    EXPECT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Success);
    EXPECT_EQ(h.ads->InitLoadAdsCalls(), 1);
    EXPECT_EQ(h.fetchComplete, 1);
    EXPECT_EQ(h.ads->desTimeWaitInters, 45);

    // The state is now Success, so this call must leave the count at the four fetches already
    // made.
    h.manager->CheckReloadRemoteConfig();
    h.RunCycle();
    EXPECT_EQ(rc.FetchCount(), 4) << "nothing is fetched again after a success";
}

// A pending answer does not change the state, so here it stays Waiting, where the test above kept
// Failure. Since a retry needs Failure, the reload call makes no second fetch, even though the
// failure listener was told.
TEST(FirebaseManagerReload, APendingFirstFetchIsNotRetried) {
    ServicesHarness h;
    h.services->remoteConfig().ForceFetch(ForcedFetch::Pending);
    h.Create();
    h.RunCycle();
    ASSERT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Waiting);
    EXPECT_EQ(h.fetchFailed, 1);
    h.manager->CheckReloadRemoteConfig();
    h.RunCycle();
    EXPECT_EQ(h.services->remoteConfig().FetchCount(), 1);
}

TEST(FirebaseManagerActivation, AValueTheServiceCannotReadStopsTheStepThere) {
    struct Case {
        const char* name;
        const char* document;
        int wait;
        std::vector<int> levels;
        bool check;
    };
    const Case cases[] = {
        {"time",
         R"({"parameters": {"TIME_FOR_INTER_112": "soon", "LEVEL_CMP": "3", "CHECK_INTERNET": false}})",
         30,
         {},
         true},
        {"levels",
         R"({"parameters": {"TIME_FOR_INTER_112": 45, "LEVEL_CMP": "3,,7", "CHECK_INTERNET": false}})",
         45,
         {},
         true},
        {"check",
         R"({"parameters": {"TIME_FOR_INTER_112": 45, "LEVEL_CMP": "3", "CHECK_INTERNET": "perhaps"}})",
         45,
         {3},
         true},
        // A time that does not fit 32 bits is never cut down to its low bits.
        {"time past 2^31 - 1",
         R"({"parameters": {"TIME_FOR_INTER_112": 2147483648, "LEVEL_CMP": "3", "CHECK_INTERNET": false}})",
         30,
         {},
         true},
        {"time of 2^32 + 30",
         R"({"parameters": {"TIME_FOR_INTER_112": 4294967326, "LEVEL_CMP": "3", "CHECK_INTERNET": false}})",
         30,
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir("activation");
        ServicesHarness h(
            platform::ServicesOptions{.remoteConfigSource = dir.Write("rc.json", c.document).string()});
        h.Create();
        engine::log::Capture capture;
        h.RunCycle();
        EXPECT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Success);
        EXPECT_EQ(h.ads->desTimeWaitInters, c.wait);
        EXPECT_EQ(h.ads->SettingShowCMP, c.levels);
        EXPECT_EQ(h.ads->CheckNoInternet, c.check);
        EXPECT_EQ(h.ads->InitLoadAdsCalls(), 0);
        EXPECT_EQ(h.fetchComplete, 0);
        EXPECT_EQ(capture.Count(Level::Error), 1u);
    }
}

TEST(FirebaseManagerActivation, ANegativeTimeIsRefusedForTheDefaultAndTheStepGoesOn) {
    testing_support::TempDir dir("negative");
    ServicesHarness h(platform::ServicesOptions{
        .remoteConfigSource =
            dir.Write("rc.json", R"({"parameters": {"TIME_FOR_INTER_112": -5, "LEVEL_CMP": "4"}})")
                .string()});
    h.Create();
    h.ads->desTimeWaitInters = 12;
    engine::log::Capture capture;
    h.RunCycle();
    EXPECT_EQ(h.ads->desTimeWaitInters, 30);
    EXPECT_EQ(h.ads->SettingShowCMP, std::vector<int>{4});
    EXPECT_EQ(h.ads->InitLoadAdsCalls(), 1);
    EXPECT_EQ(h.fetchComplete, 1);
    EXPECT_EQ(capture.Count(Level::Error), 1u);
    EXPECT_TRUE(capture.HasFragment(Level::Error, "TIME_FOR_INTER_112 is -5 s")) << "the key is named";
}

TEST(FirebaseManagerActivation, WithoutAnAdsHolderTheSettingsAreSkippedButListenersStillHear) {
    ServicesHarness h;
    // Create returns the manager, so the link to the ads holder is cut before the first cycle. The
    // harness still has its holder, which lets the test see that it was not touched.
    h.Create().adsUtilities = nullptr;
    engine::log::Capture capture;
    h.RunCycle();
    EXPECT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Success);
    EXPECT_EQ(h.fetchComplete, 1);
    EXPECT_EQ(h.ads->InitLoadAdsCalls(), 0);
    // The skipped settings cost one warning, not an error, and the completion listener is still
    // told.
    EXPECT_EQ(capture.Count(Level::Warning), 1u);
}

TEST(FirebaseManagerDocuments, AMalformedDocumentFailsTheFetch) {
    testing_support::TempDir dir("malformed");
    ServicesHarness h(
        platform::ServicesOptions{.remoteConfigSource = dir.Write("rc.json", "{\"parameters\": {").string()});
    h.Create();
    engine::log::Capture capture;
    h.RunCycle();
    EXPECT_EQ(ServicesHarness::CycleLines(capture),
              (Lines{"Fetch encountered an error.", "Fetch failed for unknown reason"}));
    EXPECT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Failure);
    EXPECT_TRUE(capture.HasFragment(Level::Warning, "the document: invalid JSON at line 1"));
}

TEST(FirebaseManagerDocuments, ADocumentServedOverLoopbackHttpIsFetchedAndActivated) {
    LoopbackServer server({LoopbackServer::Ok(ServicesHarness::kServerDocument)});
    ServicesHarness h(platform::ServicesOptions{.remoteConfigSource = server.Url()});
    h.Create();
    // The answer comes over a real socket, so the wait sleeps in real time instead of just
    // stepping frames. Either listener ends it, so a failed fetch shows up in the checks below and
    // not as a run to the limit.
    testing_support::RunUntil(
        h.world, [&] { return h.fetchComplete + h.fetchFailed > 0; }, 5000, /*realSleep=*/true);
    EXPECT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Success);
    EXPECT_EQ(h.ads->SettingShowCMP, (std::vector<int>{3, 7}));
    EXPECT_EQ(h.manager->GetRemoteConfigStringValue("LEVEL_LIST_112"), "5,9,1,2,7,3");
    // A single request shows that the document was not fetched twice on the way to being
    // activated.
    EXPECT_EQ(server.Requests().size(), 1u);
}

// No cycle is run, so no fetch has succeeded. A read looks in listRequest, then in listAdsRequest,
// and the integer read then takes the caller's fallback.
TEST(FirebaseManagerReads, BeforeASuccessfulFetchTheSceneListsAnswer) {
    ServicesHarness h;
    auto& m = h.Create({{"K", "1"},
                        {"FLAG", "On"},
                        {"RATE", "0.25"},
                        {"CMP", " 4, -2"},
                        {"GAPS", "1,,2"},
                        {"WORDS", "alpha,,beta"},
                        {"BAD_BOOL", "maybe"}},
                       {{"K", "2"}, {"ADS_ONLY", "7"}});
    EXPECT_EQ(m.GetRemoteConfigIntValue("K", 9), 1) << "listRequest wins over listAdsRequest";
    EXPECT_EQ(m.GetRemoteConfigIntValue("ADS_ONLY", 9), 7);
    EXPECT_EQ(m.GetRemoteConfigIntValue("NOWHERE", 7), 7);
    EXPECT_TRUE(m.GetRemoteConfigBooleanValue("FLAG"));
    EXPECT_DOUBLE_EQ(m.GetRemoteConfigDoubleValue("RATE"), 0.25);
    EXPECT_EQ(m.GetRemoteConfigStringValue("CMP"), " 4, -2");
    // The same entry read as a string keeps its spaces, while the integer list ignores white space
    // around each number.
    EXPECT_EQ(m.GetRemoteConfigIntArrayValue("CMP"), (std::vector<int>{4, -2}));
    EXPECT_THROW(m.GetRemoteConfigIntArrayValue("GAPS"), FormatException);
    EXPECT_EQ(m.GetRemoteConfigStringArrayValue("WORDS"), (std::vector<std::string>{"alpha", "", "beta"}));
    // Caught by hand rather than with EXPECT_THROW, because the message must name the offending
    // text.
    try {
        m.GetRemoteConfigBooleanValue("BAD_BOOL");
        ADD_FAILURE() << "maybe read as a boolean";
    } catch (const FormatException& e) {
        EXPECT_STREQ(e.what(), "ConfigValue 'maybe' is not a boolean value");
    }
}

// Of these reads only the integer one is given a fallback; the others throw a FormatException that
// names the key, so a caller must be ready for it.
TEST(FirebaseManagerReads, AKeyHeldNowhereIsAnErrorForAllButTheIntegerRead) {
    ServicesHarness h;
    auto& m = h.Create({{"K", "1"}});
    // Returning normally counts as a failure, and an exception of another type is not caught here,
    // so it fails the test too.
    auto expectMissing = [](auto read, const char* message = "Key NOWHERE not exist") {
        try {
            read();
            ADD_FAILURE() << "a key held nowhere was read";
        } catch (const FormatException& e) {
            EXPECT_STREQ(e.what(), message);
        }
    };
    expectMissing([&] { m.GetRemoteConfigStringValue("NOWHERE"); });
    expectMissing([&] { m.GetRemoteConfigBooleanValue("NOWHERE"); });
    expectMissing([&] { m.GetRemoteConfigDoubleValue("NOWHERE"); });
    expectMissing([&] { m.GetRemoteConfigIntArrayValue("NOWHERE"); });
    expectMissing([&] { m.GetRemoteConfigStringArrayValue("NOWHERE"); });
    expectMissing([&] { m.GetRemoteConfigStringValue("k"); },
                  "Key k not exist");  // keys match exactly, case included
}

TEST(FirebaseManagerReads, AfterASuccessfulFetchTheServiceAnswers) {
    ServicesHarness h;
    auto& m = h.Create({{"LEVEL_LIST_112", ""}, {"LIST_ONLY", "11"}}, {{"ADS_ONLY", "7"}});
    h.RunCycle();
    ASSERT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Success);
    EXPECT_EQ(m.GetRemoteConfigStringValue("LEVEL_LIST_112"), "5,9,1,2,7,3");
    EXPECT_EQ(m.GetRemoteConfigIntArrayValue("LEVEL_LIST_112"), (std::vector<int>{5, 9, 1, 2, 7, 3}));
    EXPECT_EQ(m.GetRemoteConfigIntValue("LIST_ONLY", 7), 11) << "an in-app default the server lacks";
    EXPECT_EQ(m.GetRemoteConfigIntValue("NOWHERE", 7), 0) << "the service's own default, not the fallback";
    EXPECT_EQ(m.GetRemoteConfigStringValue("ADS_ONLY"), "") << "the ad list is never handed to the service";
    try {
        m.GetRemoteConfigIntValue("BIG_112", 7);
        ADD_FAILURE() << "2^32 + 1 was read as a 32-bit integer";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(
            std::string(e.what()).find("BIG_112: the remote value 4294967297 does not fit a 32-bit integer"),
            std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(m.GetRemoteConfigBooleanValue("CHECK_INTERNET"));
    EXPECT_THROW(m.GetRemoteConfigBooleanValue("LEVEL_LIST_112"), std::invalid_argument);
}

TEST(FirebaseManagerMessaging, TheTokenIsCopiedOnlyWhenAsked) {
    for (bool copy : {true, false}) {
        SCOPED_TRACE(copy);
        ServicesHarness h;
        auto& m = h.Create();
        // The flag and the toast callback are set between Create and RunCycle, because the token
        // is dealt with during the cycle.
        m.getTokenFirebase = copy;
        std::vector<std::pair<std::string, float>> toasts;
        m.showToast = [&](const std::string& text, float seconds) { toasts.emplace_back(text, seconds); };
        h.RunCycle();
        EXPECT_EQ(h.services->clipboard().GetText(), copy ? h.services->messaging().Token() : "");
        EXPECT_EQ(toasts.size(), copy ? 1u : 0u);
        if (copy) {
            EXPECT_EQ(toasts[0], (std::pair<std::string, float>{"copied Token Firebase to Clipboard", 1.0f}));
        }
    }
}

TEST(FirebaseManagerMessaging, AMessageIsLoggedWithItsSender) {
    ServicesHarness h;
    h.Create();
    h.RunCycle();
    engine::log::Capture capture;
    // The message is injected after the first cycle, which registered the handlers, and the next
    // cycle brings it to the log.
    h.services->messaging().InjectMessage({"1234567890", "m-1", {{"promo", "spring"}}});
    h.RunCycle();
    EXPECT_TRUE(capture.Has(Level::Info, "Received a new message from: 1234567890"));
}

// Instance stays with the manager created first. A later copy takes its whole game object with it,
// so nothing else should be put on an object that may hold a second manager.
TEST(FirebaseManagerCreation, ASecondCopyRemovesItsWholeObject) {
    ServicesHarness h;
    auto& first = h.Create();
    engine::GameObject* second = h.world.CreateObject("Services 2");
    second->AddComponent<FirebaseManager>();
    // The reference turns false when the object is destroyed; the raw pointer could not be tested
    // after that.
    engine::Ref<engine::GameObject> secondRef(second);
    h.RunCycle();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(FirebaseManager::Instance, &first);
    EXPECT_EQ(h.services->remoteConfig().FetchCount(), 1) << "only the first copy starts the services";
}

// Leaving the block destroys the harness and its manager, which must reset all three static
// members. Without this a later test would start with the state Success and an Instance that no
// longer exists.
TEST(FirebaseManagerCreation, TheClassStateEndsWithTheLiveManager) {
    {
        ServicesHarness h;
        h.Create();
        h.RunCycle();
        ASSERT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Success);
    }
    EXPECT_EQ(FirebaseManager::Instance, nullptr);
    EXPECT_FALSE(FirebaseManager::InitComplete);
    EXPECT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Waiting);
}

}  // namespace
