#include "app/level_start.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "progress/pref_manager.h"

namespace rubout::app {

std::optional<std::string> ApplyStartLevel(int level) {
    if (!PrefManager::pref) return std::string("--level: the progress store did not start");
    const int stored = PrefManager::pref->CurrentLevel();
    if (stored == level) return std::nullopt;
    // Level 1 is where the first-run set-up leaves a folder: anything past
    // it is a player's progress.
    if (stored > 1)
        return fmt::format(
            "--level {}: the data folder already holds progress at level {}; use a fresh --data-dir", level,
            stored);
    PrefManager::pref->SetCurrentLevel(level);
    engine::log::Info("starting at level {}", level);
    return std::nullopt;
}

}  // namespace rubout::app
