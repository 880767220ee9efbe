#pragma once
// `rubout verify-levels`: every level of the level list replays each group
// of its recorded strokes (one group per outcome, and one per probe: the
// centre dab and the scribble) in a game of its own, headless, from a fresh
// data folder, and must answer as the author wrote down. What a level must
// carry depends on its kind: a win always, a lose where it can be lost, and
// on drawn maps the dab and the scribble. One line per group, one line per
// level saying what it proved, a summary with the peak memory, and the exit
// code: 0 all match, 1 a mismatch (or the memory limit passed), 2 broken
// content.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace rubout::app {

struct VerifyOptions {
    std::filesystem::path contentRoot;
    uint64_t seed = 1;
    std::optional<uint64_t> maxMemoryMb;
    std::vector<std::string> only;  // level-list names; all when empty
};

// What the level showed while and after its strokes were played.
struct PlayObservation {
    bool ended = false;      // it stopped playing
    bool winEvent = false;   // WIN_MAP_<map> was sent
    bool loseEvent = false;  // LOSE_MAP_<map> was sent (the first of the two counts)
    bool loseFirst = false;
    bool replaced = false;        // the map's clone was replaced by a reload
    bool masksSeen = false;       // masks were laid at some point
    size_t masksLeft = 0;         // masks still laid at the end
    bool physicalChange = false;  // a physical map was cut, activated or released
    bool goalSensors = false;     // the map has a win sensor, so a win must come through it
    bool goalReached = false;     // a win sensor fired while the level was still playing
};

// "win", "lose", "restart", "undone" or "none" when the observation is one
// of those; otherwise a short description of what happened instead. On a map
// with a win sensor, a win that did not come through it is not a "win".
std::string ClassifyPlay(const PlayObservation& seen);

// The process's peak resident memory so far, in megabytes.
double PeakMemoryMb();

int VerifyLevels(const VerifyOptions& options, std::ostream& out, std::ostream& err);

}  // namespace rubout::app
