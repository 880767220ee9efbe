/*
 * Reads the play state from the global UIController, MapController and PrefManager instances and
 * moves the game on by running world frames. The instances can be null, so each is tested before
 * use. Map loading is posted to the world rather than called directly, and the frame run after it
 * gives it its turn.
 */
#include "app/boot.h"

#include "engine/core/world.h"
#include "level/map.h"
#include "level/map_controller.h"
#include "progress/pref_manager.h"
#include "ui/ui_controller.h"

namespace rubout::app {

bool LevelPlaying() { return UIController::uicon && UIController::uicon->playing && CurrentMap() != nullptr; }

Map* CurrentMap() {
    if (!MapController::map) return nullptr;
    return MapController::map->curMap.Get();
}

bool RunFramesUntil(engine::World& world, double limitSeconds, const std::function<bool()>& done) {
    const double end = world.clock().FrameTime() + limitSeconds;
    while (!done()) {
        // done() is asked before the clock, so a zero limit still succeeds if the state already
        // holds.
        if (world.clock().FrameTime() >= end) return false;
        world.Frame();
    }
    return true;
}

bool PickMap(engine::World& world, int number) {
    world.Post([number] {
        if (!PrefManager::pref || !MapController::map) return;
        PrefManager::pref->SetCurrentLevel(number);
        PrefManager::pref->SetCurrentMap(number);
        // A chapter announcement would hold the level paused.
        MapController::map->isShowNoti = true;
        MapController::map->LoadMap(false, 0, false, false, true);
    });
    world.Frame();
    return LevelPlaying();
}

int MapNumberOfName(const std::string& name) {
    if (!name.starts_with("Level ")) return 0;
    const std::string digits = name.substr(6);
    if (digits.size() < 4 || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const int number = std::stoi(digits);
    // Formatting the number again rejects other spellings: "Level 00007" parses to 7, but the
    // template name of 7 is "Level 0007", so the result is 0.
    return LevelTemplateName(number) == name ? number : 0;
}

}  // namespace rubout::app
