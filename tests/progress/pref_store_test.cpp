// The store's first run, start rules, accessors and single-instance rules.
#include <gtest/gtest.h>

#include <climits>

#include "progress/not_destroy_on_load.h"
#include "progress_test_support.h"

namespace progress_test {
namespace {

using engine::log::Level;
using Entries = std::map<std::string, std::string>;

// Runs PrefManager over a store file in a temporary folder and checks both what its accessors
// return and what they leave in the store. MakeStore wakes a PrefManager in the current world.
// Restart swaps in a new world and hub first but keeps `store`, so values carry over as they do
// between two runs. Tests also write to `store` directly to plant values that the setters would
// not produce.
class PrefStoreTest : public ProgressTest {};

TEST_F(PrefStoreTest, FirstRunWritesExactlyTheFirstRunKeys) {
    // The language is written at every start, so it belongs to a first run too.
    const Entries fresh{
        {"player_data", "text 1.2.3"},
        {"First_Open_Time", "text 2024,12,5"},
        {"CurrentLevel", "int 1"},
        {"CurrentMap", "int 16"},
        {"Sound", "int 1"},
        {"Music", "int 1"},
        {"Vibration", "int 1"},
        {"GameMode", "int 0"},
        {"Lang", "int 1"},
    };
    struct Case {
        const char* name;
        std::function<void(engine::KeyValueStore&)> before;
        Entries expected;
    };
    // An install from an ad changes two entries: its own key stays, and GameMode starts at 1
    // instead of 0.
    Entries fromAds = fresh;
    fromAds["GameMode"] = "int 1";
    fromAds["Install From Ads"] = "int 1";
    // A stored 0 survives as an entry but leaves GameMode at 0, just as an absent key does.
    Entries notFromAds = fresh;
    notFromAds["Install From Ads"] = "int 0";
    // FirstRate is not among the `fresh` entries, so the last case passes only if the first run
    // removes that key.
    const Case cases[] = {
        {"fresh install", [](engine::KeyValueStore&) {}, fresh},
        {"installed from an ad", [](engine::KeyValueStore& s) { s.SetInt("Install From Ads", 1); }, fromAds},
        {"not from an ad", [](engine::KeyValueStore& s) { s.SetInt("Install From Ads", 0); }, notFromAds},
        {"a leftover rating mark", [](engine::KeyValueStore& s) { s.SetString("FirstRate", ""); }, fresh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store. Without this, the entries left by the previous case would
        // make the next start a later run. `before` must then plant its key ahead of Restart,
        // because the first-run work happens as the component wakes.
        store->DeleteAll();
        c.before(*store);
        PrefManager* pref = Restart();
        // The whole map is compared, so an unexpected extra key fails as surely as a missing one.
        // The file is read through a second SQLite connection, so the writes must have reached it
        // by now.
        EXPECT_EQ(StoredEntries(StoreFile()), c.expected);
        EXPECT_FALSE(pref->firsOpen);
        // `pulses` is not cleared between cases, so a pulse in one case fails the later ones too.
        EXPECT_TRUE(pulses.empty()) << "the first run sets vibration on without a pulse";
    }
}

TEST_F(PrefStoreTest, TheMarkerKeyNameComesFromTheScene) {
    // The name is set inside MakeStore's activation batch, before the component wakes and looks
    // for its marker.
    MakeStore([](PrefManager& p) { p.PlayerData = "marker"; });
    EXPECT_EQ(store->GetString("marker"), "1.2.3");
    EXPECT_FALSE(store->HasKey("player_data"));
}

TEST_F(PrefStoreTest, LaterRunsKeepProgressAndTheFirstRunStamp) {
    MakeStore();
    // Both values differ from the first-run ones, 1 and 1, so repeating the first-run writes would
    // show.
    store->SetInt("CurrentLevel", 7);
    store->SetInt("Sound", 0);
    hub->SetAppVersion("9.9.9");
    hub->today = [] { return LocalDate{2031, 1, 2}; };
    Restart();
    EXPECT_EQ(store->GetInt("CurrentLevel"), 7);
    EXPECT_EQ(store->GetInt("Sound"), 0);
    EXPECT_EQ(store->GetString("player_data"), "1.2.3");
    EXPECT_EQ(store->GetString("First_Open_Time"), "2024,12,5");
}

TEST_F(PrefStoreTest, EveryStartGivesThreeRatingChancesAndAsksForTheFrameRate) {
    std::vector<int> requested;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        PrefManager* pref = run == 0 ? MakeStore([](PrefManager& p) { p.targetFPS = 30; })
                                     : Restart([](PrefManager& p) { p.targetFPS = 30; });
        // Each Restart brings a new hub, so the callback is set again on every pass, and before
        // the first frame, when the request is made.
        hub->requestFrameRate = [&](int fps) { requested.push_back(fps); };
        pref->rateTime = 0;
        world->Frame();
        EXPECT_EQ(pref->rateTime, 3);
        pref->rateTime = 1;
        world->Frame();
        EXPECT_EQ(pref->rateTime, 1) << "only the start resets it";
    }
    // Two runs of two frames each give two requests, so the rate is asked for once per run and not
    // once per frame.
    EXPECT_EQ(requested, (std::vector<int>{30, 30}));
}

TEST_F(PrefStoreTest, SwitchesAreOnOnlyWhenTheirKeyHoldsOne) {
    PrefManager* pref = MakeStore();
    struct Case {
        std::optional<int> stored;
        bool on;
    };
    // Only an exact 1 is on: 2 and -1 are nonzero yet read as off, while an absent key falls back
    // to on. There is no restart between cases, so the accessors must read the store at each call.
    for (Case c :
         {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}, Case{std::nullopt, true}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        for (const char* key : {"Sound", "Music", "Vibration"}) {
            if (c.stored)
                store->SetInt(key, *c.stored);
            else
                store->DeleteKey(key);
        }
        EXPECT_EQ(pref->Sound(), c.on);
        EXPECT_EQ(pref->Music(), c.on);
        EXPECT_EQ(pref->Vibration(), c.on);
    }
}

TEST_F(PrefStoreTest, VibrationPulsesOnlyWhenSwitchedOnOutsideTheFirstRun) {
    PrefManager* pref = MakeStore();
    pref->SetVibration(false);
    EXPECT_TRUE(pulses.empty());
    EXPECT_EQ(store->GetInt("Vibration"), 0);
    pref->SetVibration(true);
    // One entry in total: neither the first run inside MakeStore nor switching off added a pulse.
    EXPECT_EQ(pulses, std::vector<int>{100});
    EXPECT_EQ(store->GetInt("Vibration"), 1);
}

TEST_F(PrefStoreTest, NoAdsInTestModeWhateverTheStoreSays) {
    PrefManager* pref = MakeStore();
    struct Case {
        bool testMode;
        std::optional<bool> removed;
        bool noAds;
    };
    for (Case c : {Case{false, std::nullopt, false}, Case{false, false, false}, Case{false, true, true},
                   Case{true, false, true}, Case{true, std::nullopt, true}}) {
        // The hub's callback reads this member when called, so the change applies without a new
        // world.
        testMode = c.testMode;
        if (c.removed)
            pref->SetNoADS(*c.removed);
        else
            store->DeleteKey("RemoveADS");
        EXPECT_EQ(pref->NoADS(), c.noAds) << "test mode " << c.testMode;
    }
    // Test mode is still on from the last case, so this also shows that it overrides only the
    // answer and not what is written.
    pref->SetNoADS(true);
    EXPECT_EQ(store->GetString("RemoveADS"), "ON");
    pref->SetNoADS(false);
    EXPECT_EQ(store->GetString("RemoveADS"), "OFF");
}

TEST_F(PrefStoreTest, GameModeAndInstallSourceWriteTheirNumbers) {
    PrefManager* pref = MakeStore();
    // The stored number runs opposite to the flag: normal is 0, not normal is 1.
    pref->SetIsCurGameNormal(false);
    EXPECT_EQ(store->GetInt("GameMode"), 1);
    EXPECT_FALSE(pref->isCurGameNormal());
    pref->SetIsCurGameNormal(true);
    EXPECT_EQ(store->GetInt("GameMode"), 0);
    pref->SetInstallFromAds(true);
    EXPECT_EQ(store->GetInt("Install From Ads"), 1);
    EXPECT_TRUE(pref->installFromAds());
}

TEST_F(PrefStoreTest, ACurrentLevelOutsideTheCountReadsAsItsNearerEndAndIsMended) {
    PrefManager* pref = MakeStore();
    struct Case {
        int stored, read;
        bool warns;
    };
    constexpr int kMax = PrefManager::kMaxCount;
    for (Case c : {Case{0, 1, true}, Case{-5, 1, true}, Case{1, 1, false}, Case{250, 250, false},
                   Case{kMax, kMax, false}, Case{kMax + 1, kMax, true}, Case{INT_MAX, kMax, true}}) {
        SCOPED_TRACE(c.stored);
        capture.Clear();
        store->SetInt("CurrentLevel", c.stored);
        EXPECT_EQ(pref->CurrentLevel(), c.read);
        // This must follow the read above, since reading is what mends the entry: a stored -5
        // returns 1 and leaves 1 behind.
        EXPECT_EQ(store->GetInt("CurrentLevel"), c.read);
        // The warning quotes the value as it was found, not the mended one.
        EXPECT_EQ(capture.HasFragment(Level::Warning, "\"CurrentLevel\" holds " + std::to_string(c.stored)),
                  c.warns);
    }
}

TEST_F(PrefStoreTest, TheLevelCountSaturatesInsteadOfWrappingAround) {
    PrefManager* pref = MakeStore();
    for (int set : {PrefManager::kMaxCount, PrefManager::kMaxCount + 1, INT_MAX}) {
        SCOPED_TRACE(set);
        pref->SetCurrentLevel(set);
        // Checked in the store before any read could mend it, so the setter itself must do the
        // capping.
        EXPECT_EQ(store->GetInt("CurrentLevel"), PrefManager::kMaxCount);
        // What a won level does.
        pref->SetCurrentLevel(pref->CurrentLevel() + 1);
        EXPECT_EQ(pref->CurrentLevel(), PrefManager::kMaxCount);
    }
}

TEST_F(PrefStoreTest, ASecondStoreLeavesTheRunningOneInCharge) {
    PrefManager* first = MakeStore();
    PrefManager* second = MakeStore();
    EXPECT_EQ(PrefManager::pref.Get(), first);
    EXPECT_TRUE(capture.HasFragment(Level::Warning, "second store"));
    // The newcomer's teardown must not clear `pref`, which still belongs to the first store.
    world->Destroy(&second->gameObject());
    world->Frame();
    EXPECT_EQ(PrefManager::pref.Get(), first);
}

TEST_F(PrefStoreTest, WithoutAHubTheStoreSaysSoAndReadsDefaults) {
    engine::World bare;
    PrefManager* pref = bare.CreateObject("Persistent")->AddComponent<PrefManager>();
    EXPECT_TRUE(capture.HasFragment(Level::Error, "no ProgressHub"));
    EXPECT_EQ(PrefManager::pref.Get(), pref) << "still the one store the game reaches";
    EXPECT_EQ(pref->CurrentLevel(), 1);
    EXPECT_TRUE(pref->Sound());
    // With no hub there is no store to write to, so the 4 is dropped and the next read gives the
    // default 1.
    pref->SetCurrentLevel(4);
    EXPECT_EQ(pref->CurrentLevel(), 1);
    bare.Frame();
}

// The persistent root as the loading scene builds it, every time it is entered.
TEST_F(PrefStoreTest, ThePersistentRootSurvivesSceneLoadsAndASecondCopyRemovesItself) {
    world->RegisterScene(0, "loading", [](engine::World& w) {
        // The batch holds back waking until root and child both exist, which lets a second copy go
        // before its store wakes.
        engine::World::ActivationBatch batch(w);
        engine::GameObject* root = w.CreateObject("Persistent");
        root->AddComponent<NotDestroyOnLoad>();
        w.CreateObject("Store", root)->AddComponent<PrefManager>();
        w.CreateObject("Loading");
    });
    world->RegisterScene(1, "game", [](engine::World& w) { w.CreateObject("Game"); });
    world->LoadScene(0);
    PrefManager* pref = PrefManager::pref.Get();
    ASSERT_NE(pref, nullptr);
    NotDestroyOnLoad* keeper = NotDestroyOnLoad::d(*world);
    ASSERT_NE(keeper, nullptr);

    // Scene 1 creates no Persistent object, so finding one afterwards means it was carried over.
    world->LoadScene(1);
    world->Frame();
    EXPECT_EQ(PrefManager::pref.Get(), pref);
    EXPECT_NE(world->Find("Persistent/Store"), nullptr);

    capture.Clear();
    world->LoadScene(0);
    world->Frame();
    EXPECT_EQ(PrefManager::pref.Get(), pref);
    EXPECT_EQ(NotDestroyOnLoad::d(*world), keeper);
    size_t roots = 0;
    // Counts the roots because a lookup by path could succeed with two copies present.
    for (engine::GameObject* r : world->Roots()) roots += r->Name() == "Persistent" ? 1 : 0;
    EXPECT_EQ(roots, 1u) << "the second copy went, store and all";
    EXPECT_FALSE(capture.HasFragment(Level::Warning, "second store"))
        << "the copy went before it could compete";
}

}  // namespace
}  // namespace progress_test
