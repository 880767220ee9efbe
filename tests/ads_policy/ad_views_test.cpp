// The typed views of remote configuration: what each reads before and after
// a fetch, and what it falls back to.
#include "ads_policy/ad_ids.h"
#include "ads_policy/ads_policy_components.h"
#include "engine/core/component_registry.h"
#include "engine/core/template.h"
#include "tests/ads_policy/ads_policy_fixture.h"

namespace ads_policy_test {
namespace {

using engine::log::Level;

// Checks how the typed views turn remote text into pacing numbers, switches and lists. A value
// comes from the scene defaults until RunCycle completes a fetch, and from a fixed fallback when
// there is none to read. The views look values up when called, so one manager answers differently
// before and after a fetch. Table tests build a services harness for each row to keep values
// apart. The last test builds the manager from a scene template and follows the static Instance
// through its life.
class AdViews : public AdsPolicyTest {};

TEST_F(AdViews, PacingNumbersReadTheSceneDefaultsElseOne) {
    // Two keys are set and the other four reads must give 1, so a view reading a neighbour's key
    // would show. The spaces around 7 are ignored.
    AdsManager& ads = Scene({{"LEVEL_START_INTERS_112", "4"}, {"DISTANCE_BANNER_COLLAP_RESULT_112", " 7 "}});
    EXPECT_EQ(ads.interController.Start(), 4);
    EXPECT_EQ(ads.interController.Distance(), 1);
    EXPECT_EQ(ads.bannerController.StartPlay(), 1);
    EXPECT_EQ(ads.bannerController.DistancePlay(), 1);
    EXPECT_EQ(ads.bannerController.StartResult(), 1);
    EXPECT_EQ(ads.bannerController.DistanceResult(), 7);
}

TEST_F(AdViews, APacingDefaultThatIsNoNumberIsLoggedAndReadAsOne) {
    AdsManager& ads = Scene({{"DISTANCE_INTERS_112", "two"}});
    // The fallback is the same 1 that a missing key gives; the error naming the key tells the two
    // apart.
    EXPECT_EQ(ads.interController.Distance(), 1);
    EXPECT_TRUE(capture.HasFragment(Level::Error, "DISTANCE_INTERS_112"));
}

TEST_F(AdViews, InterResultTypeReadsItsDefaultAndAMissingOneReadsFalse) {
    struct Case {
        std::vector<RemoteConfigRequest> defaults;
        bool expected;
        bool logged;
    };
    // "False" is read ignoring case and is a proper value, so it logs nothing. An unreadable word
    // and a missing key also read false, but each logs an error.
    const Case cases[] = {
        {{{"INTER_RESULT_DEFAULT_112", "true"}}, true, false},
        {{{"INTER_RESULT_DEFAULT_112", "False"}}, false, false},
        {{{"INTER_RESULT_DEFAULT_112", "sometimes"}}, false, true},
        {{}, false, true},
    };
    for (const Case& c : cases) {
        testing_support::ServicesHarness local;
        local.Create(c.defaults);
        engine::log::Capture lines;
        EXPECT_EQ(InterController().InterResultType(), c.expected);
        EXPECT_EQ(lines.HasFragment(Level::Error, "INTER_RESULT_DEFAULT_112"), c.logged);
    }
}

TEST_F(AdViews, AFetchedValueReplacesTheDefaultForTheNextDecision) {
    TempDir server("ads-views");
    platform::ServicesOptions options;
    // The served document mixes JSON types: the boolean true and the number 6 must read the same
    // as their text would.
    options.remoteConfigSource =
        server
            .Write("server.json",
                   R"({"parameters": {"TIME_FOR_INTER_112": 30, "LEVEL_CMP": "-1", "CHECK_INTERNET": true,
                                      "INTER_RESULT_DEFAULT_112": true, "LEVEL_START_INTERS_112": 6,
                                      "LEVEL_LIST_112": "4,8,15"}})")
            .string();
    testing_support::ServicesHarness local(options);
    // These defaults differ from the served values, false against true and 2 against 6, so each
    // read shows where it came from.
    local.Create({{"INTER_RESULT_DEFAULT_112", "false"}, {"LEVEL_START_INTERS_112", "2"}});
    AdsManager ads;
    EXPECT_FALSE(ads.interController.InterResultType());
    EXPECT_EQ(ads.interController.Start(), 2);
    local.RunCycle();
    // Without a completed fetch the reads below would still see the defaults.
    ASSERT_EQ(local.fetchComplete, 1);
    EXPECT_TRUE(ads.interController.InterResultType());
    EXPECT_EQ(ads.interController.Start(), 6);
    EXPECT_EQ(ads.LevelDesString(), "4,8,15");
    // The list is the key's text split at its commas.
    EXPECT_EQ(ads.request("LEVEL_LIST_112"), (std::vector<std::string>{"4", "8", "15"}));
}

TEST_F(AdViews, TheHintSwitchReadsTheStoresTextDirectly) {
    struct Case {
        std::optional<std::string> served;  // nothing: the server leaves the key out
        bool expected;
    };
    // The first field decides: "0,ca-app-pub-3/4" gives "0" and switches the hint off.
    const Case cases[] = {
        {"0,ca-app-pub-3/4", false}, {"0", false},
        {"1,ca-app-pub-3/4", true},  {"00", true},  // only exactly "0" switches it off
        {std::nullopt, true},
    };
    for (const Case& c : cases) {
        TempDir server("ads-hint");
        // The document is left open here, so the switch can be added or left out before the two
        // closing braces are appended.
        std::string document =
            R"({"parameters": {"TIME_FOR_INTER_112": 30, "LEVEL_CMP": "-1", "CHECK_INTERNET": true)";
        if (c.served) document += R"(, "REWARD_HINT_112": ")" + *c.served + "\"";
        platform::ServicesOptions options;
        options.remoteConfigSource = server.Write("server.json", document + "}}").string();
        testing_support::ServicesHarness local(options);
        local.Create();
        local.RunCycle();
        // Makes sure the answer below comes after the fetch, also in the row where the server
        // sends no such key.
        ASSERT_EQ(local.fetchComplete, 1);
        EXPECT_EQ(RewardController().rewardHint(), c.expected) << c.served.value_or("(absent)");
    }
}

TEST_F(AdViews, WhenTheServicesCannotComeUpTheHintSwitchReadsTheInAppDefault) {
    // Nothing is ever handed to the remote store then; reading it gave ""
    // and turned the shipped free hints into paid ones that could not be had.
    struct Case {
        std::vector<RemoteConfigRequest> defaults;
        bool expected;
    };
    const Case cases[] = {
        {{{"REWARD_HINT_112", "0"}}, false},
        {{{"REWARD_HINT_112", "1,ca-app-pub-3/4"}}, true},
        {{}, true},  // an unknown key leaves rewarded hints on, as with the services up
    };
    for (const Case& c : cases) {
        platform::ServicesOptions options;
        // With the dependencies missing, InitComplete stays false and the in-app defaults are the
        // only source.
        options.dependencies = platform::DependencyStatus::Missing;
        testing_support::ServicesHarness local(options);
        FirebaseManager& manager = local.Create(c.defaults);
        local.RunCycle();
        ASSERT_FALSE(FirebaseManager::InitComplete);
        // Settled must turn true even after a failed start, or code waiting for it would wait for
        // good.
        EXPECT_TRUE(manager.RemoteConfigSettled()) << "nothing more will come";
        EXPECT_EQ(RewardController().rewardHint(), c.expected) << c.defaults.size();
    }
}

TEST_F(AdViews, WithoutRemoteConfigurationEveryViewReadsItsFallback) {
    // No services object is created, so there are no defaults either. Numbers read 1, switches
    // read off, and texts and lists are empty.
    AdsManager ads;
    EXPECT_EQ(ads.interController.Start(), 1);
    EXPECT_EQ(ads.bannerController.DistanceResult(), 1);
    EXPECT_FALSE(ads.interController.InterResultType());
    EXPECT_FALSE(ads.bannerController.CollapPlay());
    EXPECT_FALSE(ads.bannerController.CollapResult());
    // This is off, though with a services object present an unknown key reads as on.
    EXPECT_FALSE(ads.rewardController.rewardHint());
    EXPECT_EQ(ads.LevelDesString(), "");
    EXPECT_TRUE(ads.request("BANNER_PLAY_112").empty());
    EXPECT_EQ(capture.Count(Level::Error), 0u);
}

TEST_F(AdViews, TheGameSceneBuildsTheManagerByNameAndItIsTheInstanceUntilItGoes) {
    engine::ComponentRegistry registry;
    RegisterAdsPolicyComponents(registry);
    std::vector<engine::ContentError> errors;
    auto t = engine::ParseTemplate(registry, R"({"objects": [{"name": "AdsManager", "components": [
        {"type": "AdsManager", "fields": {"EnableDebug": true}}]}]})",
                                   "game.json", testing_support::ContentDir(), errors);
    // Reported before the assertion on the template, so a failed parse also prints its reasons.
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_TRUE(t);
    engine::GameObject* object = engine::Instantiate(harness.world, *t);
    AdsManager* ads = object->GetComponent<AdsManager>();
    ASSERT_TRUE(ads);
    EXPECT_TRUE(ads->EnableDebug);
    EXPECT_EQ(AdsManager::Instance.Get(), ads);
    harness.world.Destroy(object);
    // The instance is checked only after a frame has run on the world that was told to destroy the
    // object.
    harness.world.Frame();
    EXPECT_EQ(AdsManager::Instance.Get(), nullptr);
}

}  // namespace
}  // namespace ads_policy_test
