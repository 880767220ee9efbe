#pragma once
// --level N: a data folder that holds no progress yet starts at normal
// level N. It is applied after the store's first-run set-up (which puts
// the level at 1) and before the game scene loads, so the first level the
// game opens is N.
#include <optional>
#include <string>

namespace rubout::app {

// Returns what is wrong when the level cannot be set: no store is running,
// or the folder already holds progress at another level (which is never
// overwritten).
std::optional<std::string> ApplyStartLevel(int level);

}  // namespace rubout::app
