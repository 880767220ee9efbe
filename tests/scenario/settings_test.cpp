// The settings a player changes are still there when the game starts again.
// Played in-process, so the state icons' tint can be read from the world.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/content/content_root.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "tests/support/temp_dir.h"
#include "ui/ui_controller.h"

namespace rubout::scenario {
namespace {

// Object paths as World::Find takes them. The icons are children of their toggles, so a tap goes
// to the Sound path while the tint is read from Sound/Icon.
constexpr const char* kSettingsButton = "Canvas/HUD/TopBar/Left/Settings";
constexpr const char* kSoundToggle = "Canvas/Setting/Pop/Card/Sound";
constexpr const char* kSoundIcon = "Canvas/Setting/Pop/Card/Sound/Icon";
constexpr const char* kMusicIcon = "Canvas/Setting/Pop/Card/Music/Icon";

// One start of the game on a data folder, played frame by frame.
class Session {
  public:
    // Content errors are recorded as non-fatal failures, so the constructor can finish with a null
    // game. Assert Started() before anything else, because world() and store() dereference it
    // unchecked.
    explicit Session(const std::filesystem::path& data) {
        std::vector<engine::ContentError> errors;
        game = app::Game::Create({.dataDir = data, .contentRoot = engine::ContentRoot()}, errors);
        for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    }
    bool Started() const { return game != nullptr; }
    engine::World& world() { return game->world(); }
    engine::KeyValueStore& store() { return game->store(); }

    // Frames until `done` holds, at most `limit` seconds of game time.
    bool RunUntil(const std::function<bool()>& done, double limit) {
        // The limit is cut to whole frames at 60 a second: 0.3 gives 18 frames and 10 gives 600.
        // The condition is tested before each frame, so one that already holds costs no frame.
        for (int frame = 0; frame < static_cast<int>(limit * 60); ++frame) {
            if (done()) return true;
            world().Frame();
        }
        // One more look after the last frame, so a condition that this frame made true still
        // counts.
        return done();
    }
    void RunFor(double seconds) {
        RunUntil([] { return false; }, seconds);
    }
    bool LevelInPlay() {
        // uicon is a static pointer, so it is tested for null before playing is read.
        return RunUntil([] { return UIController::uicon && UIController::uicon->playing; }, 10);
    }

    // As a scripted tap does: the widget on that object is pressed.
    ::testing::AssertionResult Tap(const std::string& path) {
        engine::GameObject* object = world().Find(path);
        if (!object) return ::testing::AssertionFailure() << "no object at " << path;
        auto* widget = object->GetComponent<engine::ui::Selectable>();
        if (!widget || !widget->IsInteractable())
            return ::testing::AssertionFailure() << path << " cannot be tapped";
        widget->Tap();
        return ::testing::AssertionSuccess();
    }
    float Alpha(const std::string& path) {
        engine::GameObject* object = world().Find(path);
        auto* image = object ? object->GetComponent<engine::ui::Image>() : nullptr;
        EXPECT_TRUE(image) << "no image at " << path;
        // -1 matches neither tint the test expects (1 or 0.5), so a missing image also fails the
        // comparison at the call instead of being dereferenced.
        return image ? image->color.a : -1;
    }

  private:
    std::unique_ptr<app::Game> game;
};

TEST(Settings, SoundTurnedOffStaysOffInTheNextRun) {
    rubout_test::TempDir data;
    {
        // The inner block destroys the first game before the second is created on the same folder.
        // What the second run knows of the change must come from that folder.
        Session first(data.Path());
        ASSERT_TRUE(first.Started());
        ASSERT_TRUE(first.LevelInPlay());
        // The fallback of -1 tells a key that was never stored apart from a stored 0 (off).
        EXPECT_EQ(first.store().GetInt("Sound", -1), 1) << "sound is on in a new game";
        ASSERT_TRUE(first.Tap(kSettingsButton));
        first.RunFor(0.3);
        EXPECT_FLOAT_EQ(first.Alpha(kSoundIcon), 1.0f);
        ASSERT_TRUE(first.Tap(kSoundToggle));
        first.RunFor(0.1);
        EXPECT_EQ(first.store().GetInt("Sound", -1), 0);
        EXPECT_FLOAT_EQ(first.Alpha(kSoundIcon), 0.5f);
    }
    Session second(data.Path());
    ASSERT_TRUE(second.Started());
    ASSERT_TRUE(second.LevelInPlay());
    EXPECT_EQ(second.store().GetInt("Sound", -1), 0);
    ASSERT_TRUE(second.Tap(kSettingsButton));
    second.RunFor(0.3);
    // No toggle was tapped in this run, so the half tint can come only from the stored setting.
    EXPECT_FLOAT_EQ(second.Alpha(kSoundIcon), 0.5f) << "the settings show sound off from the start";
    EXPECT_FLOAT_EQ(second.Alpha(kMusicIcon), 1.0f) << "only the sound was turned off";
    EXPECT_EQ(second.store().GetInt("Music", -1), 1);
}

}  // namespace
}  // namespace rubout::scenario
