// The real game starting on a fresh data folder: the persistent root with
// the store, the services object, the hand-over to the game scene.
#include <gtest/gtest.h>

#include "app/game.h"
#include "engine/content/content_root.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/store/key_value_store.h"
#include "platform/services.h"
#include "progress/pref_manager.h"
#include "sdk/services/firebase_manager.h"
#include "test_folders.h"

namespace rubout::app {
namespace {

using test::TempDir;

// Turns each content error into a test failure but still returns whatever Create gave, so callers
// assert the pointer before they use it. They also declare the folder before the game, which means
// it is destroyed after the game.
std::unique_ptr<Game> Start(const TempDir& data, std::string lang) {
    std::vector<engine::ContentError> errors;
    auto game = Game::Create(
        {.dataDir = data.Path(), .contentRoot = engine::ContentRoot(), .deviceLanguage = std::move(lang)},
        errors);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    return game;
}

TEST(Startup, AFreshDataFolderGetsTheFirstRunKeysAndTheGameSceneOpens) {
    engine::log::SetStderrEnabled(false);
    engine::log::Capture capture;
    TempDir data;
    auto game = Start(data, "en_GB.UTF-8");
    ASSERT_TRUE(game);
    engine::World& world = game->world();
    // The loading screen's five seconds and its last tenth.
    for (int i = 0; i < 5.2 * 60 && world.ActiveSceneName() != "game"; ++i) world.Frame();
    engine::log::SetStderrEnabled(true);

    EXPECT_EQ(world.ActiveSceneName(), "game");
    ASSERT_TRUE(world.Find("Persistent/PrefManager")) << "the persistent root is kept";
    ASSERT_TRUE(PrefManager::pref);
    engine::KeyValueStore& store = game->store();
    EXPECT_TRUE(store.HasKey("player_data"));
    EXPECT_EQ(store.GetInt("CurrentLevel", -1), 1);
    EXPECT_EQ(store.GetInt("Sound", -1), 1);
    EXPECT_EQ(store.GetInt("Music", -1), 1);
    EXPECT_EQ(store.GetInt("Vibration", -1), 1);
    EXPECT_EQ(store.GetInt("Lang", -1), 1);

    // Remote values read their defaults without a failure.
    ASSERT_NE(Vexlor::Scripts::FirebaseManager::Instance, nullptr);
    EXPECT_EQ(Vexlor::Scripts::FirebaseManager::Instance->GetRemoteConfigIntValue("TIME_FOR_INTER_112", -1),
              30);
    // The consent flow writes its reasoning at error level on purpose, and
    // so does the loading screen its splash moment; any other error is a
    // fault.
    std::vector<std::string> errors;
    for (const auto& line : capture.Lines())
        if (line.level == engine::log::Level::Error && !line.text.starts_with("CMP") &&
            line.text != "showAOA")
            errors.push_back(line.text);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(Startup, TheDeviceLanguageChoosesTheTextsAtEveryStart) {
    struct Case {
        const char* lang;
        int stored;
        const char* play;
    };
    TempDir data;
    engine::log::SetStderrEnabled(false);
    // The same data folder each time: the device wins over what is stored.
    for (Case c : {Case{"ja", 9, "プレイ"}, Case{"fr_FR.UTF-8", 10, "Jouer"}, Case{"de_DE.UTF-8", 1, "Play"},
                   Case{"ar", 5, "العب"}}) {
        // The game lives for one pass of the loop, so it is destroyed before the next one opens
        // the same folder. The French pass therefore starts with Japanese's 9 in the store and
        // must replace it with 10. German ends on 1 with the English text, the same index that
        // en_GB gets above.
        auto game = Start(data, c.lang);
        ASSERT_TRUE(game);
        game->world().Frame();
        ASSERT_TRUE(PrefManager::pref);
        EXPECT_EQ(game->store().GetInt("Lang", -1), c.stored) << c.lang;
        EXPECT_EQ(PrefManager::pref->Translate("play", LanguageData::LangUI), c.play) << c.lang;
    }
    engine::log::SetStderrEnabled(true);
}

TEST(Startup, SwitchingVibrationOnPulsesTheDevice) {
    TempDir data;
    auto game = Start(data, "en");
    ASSERT_TRUE(game);
    for (int i = 0; i < 3; ++i) game->world().Frame();
    auto* services = game->world().GetSubsystem<platform::Services>();
    ASSERT_TRUE(services && PrefManager::pref);
    services->vibrator().ClearPulses();
    // Switching off first makes the next call a real change whatever value was loaded. With
    // earlier pulses cleared, a count of one also shows that switching off does not pulse.
    PrefManager::pref->SetVibration(false);
    PrefManager::pref->SetVibration(true);
    EXPECT_EQ(services->vibrator().Pulses().size(), 1u);
}

}  // namespace
}  // namespace rubout::app
