#pragma once
// `rubout verify-levels`: every level of the level list replays each group
// of its recorded strokes (one group per outcome) in a game of its own,
// headless, from a fresh data folder, and must answer as the author wrote
// down. One line per level and outcome, a summary with the peak memory,
// and the exit code: 0 all match, 1 a mismatch (or the memory limit
// passed), 2 broken content.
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
};

// "win", "lose", "restart", "undone" or "none" when the observation is one
// of those; otherwise a short description of what happened instead.
std::string ClassifyPlay(const PlayObservation& seen);

// The process's peak resident memory so far, in megabytes.
double PeakMemoryMb();

int VerifyLevels(const VerifyOptions& options, std::ostream& out, std::ostream& err);

}  // namespace rubout::app
