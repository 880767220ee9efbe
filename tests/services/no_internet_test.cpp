/*
 * Drives a connection watch one physics step at a time and checks its popup, its lost and back
 * events, its button and the configuration fetch it can trigger. Watch builds the services, lets
 * the first fetch cycle run and only then turns the watch on; after that Step forces the network
 * state and runs a single check. FetchState and OutFromRateFlag are static, so they belong to the
 * whole program and not to one test's world.
 */
#include "sdk/services/no_internet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "sdk/services/out_from_rate.h"
#include "tests/services/services_harness.h"

namespace {

using testing_support::RunFrames;
using testing_support::ServicesHarness;
using Vexlor::Scripts::FirebaseManager;
using Vexlor::Scripts::NoInternet;
using Vexlor::Scripts::RemoteConfigFetchState;

// The services object as the loading scene has it, with the watch, its
// popup and its button, and a record of what the watch reported.
struct Watch {
    // The forced outcome has to be set before Create, since the manager wakes there and its first
    // fetch runs during RunCycle. Passing FailError or Pending therefore decides the state in
    // which the test body finds the first fetch.
    explicit Watch(platform::ForcedFetch firstFetch = platform::ForcedFetch::None) {
        h.services->remoteConfig().ForceFetch(firstFetch);
        h.Create();
        popup = h.world.CreateObject("Popup");
        popup->SetActive(false);
        button = h.world.CreateObject("Button")->AddComponent<engine::ui::Button>();
        watch = h.object->AddComponent<NoInternet>();
        watch->popup = popup;
        watch->okBtn = button;
        watch->noInternetAction.AddListener([this] { reported += "lost "; });
        watch->haveInternetAction.AddListener([this] { reported += "back "; });
        h.RunCycle();
        // Only the first fetch is forced. Clearing it here lets a later retry succeed, which the
        // failed-fetch test relies on.
        h.services->remoteConfig().ForceFetch(platform::ForcedFetch::None);
        // The harness's server document has CHECK_INTERNET false, so the tests set the flag by
        // hand, after the fetch cycle is over.
        watch->startCheck = true;
    }
    // One physics step with the device on or off the network.
    void Step(bool online) {
        // The forced state stays in place after the step. FixedUpdate is called directly and no
        // world frame runs, so a fetch started by the step needs a RunCycle to finish.
        h.services->reachability().Force(online);
        watch->FixedUpdate();
    }
    // Reads one JSON object per line. If the file does not exist the stream fails at once and the
    // result is empty; a malformed line makes parse throw.
    std::vector<nlohmann::json> Activities() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(h.services->activityHost().FilePath());
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    // Must stay declared before h: members are built in this order, and h takes its data folder
    // from data.Path(). Destruction runs the other way, so the services are gone before the folder
    // is.
    testing_support::TempDir data{"watch"};
    ServicesHarness h{platform::ServicesOptions{.dataDir = data.Path()}};
    engine::GameObject* popup = nullptr;
    engine::ui::Button* button = nullptr;
    NoInternet* watch = nullptr;
    std::string reported;
};

// The reported text accumulates over the whole table, so a repeated state must leave it unchanged:
// the second offline step still expects "lost ", not "lost lost ".
TEST(NoInternet, EachLossAndEachReturnIsReportedOnceWithThePopupFollowing) {
    Watch w;
    const struct {
        bool online;
        bool shown;
        const char* reported;
    } steps[] = {
        {true, false, ""},
        {false, true, "lost "},
        {false, true, "lost "},
        {true, false, "lost back "},
        {true, false, "lost back "},
        {false, true, "lost back lost "},
        {true, false, "lost back lost back "},
    };
    int i = 0;
    for (const auto& s : steps) {
        w.Step(s.online);
        EXPECT_EQ(w.popup->ActiveSelf(), s.shown) << "step " << i;
        EXPECT_EQ(w.reported, s.reported) << "step " << i;
        ++i;
    }
    EXPECT_EQ(NoInternet::noNet.Get(), w.watch);
}

// The loss is remembered while the flag is off. Three steps change nothing, and the first online
// step after switching on again gives a single "back ", with no trace of the loss that came and
// went in between.
TEST(NoInternet, IdleWhileStartCheckIsOffEvenInTheMiddleOfALoss) {
    Watch w;
    w.Step(false);
    w.watch->startCheck = false;
    w.Step(true);
    w.Step(false);
    w.Step(true);
    EXPECT_TRUE(w.popup->ActiveSelf()) << "the popup stays as it was";
    EXPECT_EQ(w.reported, "lost ");
    w.watch->startCheck = true;
    w.Step(true);
    EXPECT_FALSE(w.popup->ActiveSelf());
    EXPECT_EQ(w.reported, "lost back ");
}

TEST(NoInternet, TheRemoteConfigurationIsRetriedOnReturnOnlyAfterAFailedFetch) {
    {
        Watch failed(platform::ForcedFetch::FailError);
        ASSERT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Failure);
        // Taken after the constructor's cycle, so the difference counts only fetches caused by the
        // steps below.
        const int before = failed.h.services->remoteConfig().FetchCount();
        failed.Step(false);
        failed.Step(true);
        failed.h.RunCycle();
        EXPECT_EQ(failed.h.services->remoteConfig().FetchCount(), before + 1);
        EXPECT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Success);
    }
    // Success and a fetch still pending must both leave the count alone; Failure is the one state
    // tested here that leads to a retry.
    for (platform::ForcedFetch first : {platform::ForcedFetch::None, platform::ForcedFetch::Pending}) {
        Watch w(first);
        const int before = w.h.services->remoteConfig().FetchCount();
        w.Step(false);
        w.Step(true);
        w.h.RunCycle();
        EXPECT_EQ(w.h.services->remoteConfig().FetchCount(), before)
            << "no retry after a fetch that did not fail";
    }
}

TEST(NoInternet, TheButtonOpensTheWifiSettingsOnlyWhileOffline) {
    Watch w;
    Vexlor::Scripts::OutFromRateFlag::value = false;
    w.Step(false);
    // Forces the network back without a step, so the popup is still up while the device is already
    // online. The tap has to go by the current reachability and not by the popup.
    w.h.services->reachability().Force(true);
    w.button->Tap();
    EXPECT_TRUE(w.popup->ActiveSelf()) << "the button never hides the popup itself";
    EXPECT_TRUE(w.Activities().empty());
    EXPECT_FALSE(Vexlor::Scripts::OutFromRateFlag::value);
    w.Step(true);
    EXPECT_FALSE(w.popup->ActiveSelf()) << "the next step does";

    // Now the tap comes while the device is really offline: one activity is recorded and the flag
    // is set.
    w.Step(false);
    w.button->Tap();
    const auto activities = w.Activities();
    ASSERT_EQ(activities.size(), 1u);
    EXPECT_EQ(activities[0]["action"], "android.settings.WIFI_SETTINGS");
    EXPECT_EQ(activities[0]["categories"], nlohmann::json::array({"android.intent.category.DEFAULT"}));
    EXPECT_EQ(activities[0]["flags"], 0x10000000);
    EXPECT_EQ(activities[0]["outcome"], "recorded");
    EXPECT_TRUE(Vexlor::Scripts::OutFromRateFlag::value);
    // The flag is static and would otherwise stay true for tests that run later in the same
    // process.
    Vexlor::Scripts::OutFromRateFlag::value = false;
}

TEST(NoInternet, WithTheRemoteSwitchOffTheWatchNeverStarts) {
    Watch w;  // the stand-in server says CHECK_INTERNET false
    ASSERT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Success);
    // Set to true first, so that finding it false afterwards shows SetCheckNoInternet cleared it.
    w.watch->startCheck = true;
    w.h.ads->SetCheckNoInternet();
    EXPECT_FALSE(w.watch->startCheck);
    w.Step(false);
    EXPECT_FALSE(w.popup->ActiveSelf());
    EXPECT_EQ(w.reported, "");
}

// Uses the bare harness because the network must be off before the manager wakes, while Watch
// would already have run its first cycle by the time a test could step it offline.
TEST(NoInternet, AnOfflineDeviceFailsTheFetchWithoutAskingTheServer) {
    ServicesHarness h;
    h.services->reachability().Force(false);
    h.Create();
    h.RunCycle();
    EXPECT_EQ(FirebaseManager::FetchState, RemoteConfigFetchState::Failure);
    EXPECT_EQ(h.services->remoteConfig().ServerRequestCount(), 0);
}

}  // namespace
