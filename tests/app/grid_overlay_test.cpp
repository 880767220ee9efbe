// What the grid overlay says a release matched must be what the game
// judges, or the designer is shown a pattern the map does not play by.
#include "app/grid_overlay.h"

#include <gtest/gtest.h>

namespace rubout::app {
namespace {

// Four cells: "win lose marked" each, e.g. "1 0 x" (marked) or "2 0 -".
std::vector<GridCell> Cells(std::initializer_list<const char*> cells) {
    // Each string is read by position: character 0 is the win digit, 2 the lose digit and 4 the
    // mark, so it needs at least five characters and one-digit numbers. "2 0 x" becomes win 2,
    // lose 0, marked.
    std::vector<GridCell> out;
    for (const char* c : cells) out.push_back({.win = c[0] - '0', .lose = c[2] - '0', .marked = c[4] == 'x'});
    return out;
}

TEST(GridOverlay, NamesTheMatchTheGameJudges) {
    // A member left out of the braces keeps its default, so each constant shows just the rule it
    // turns on. The cases below then differ from plain drawn rules in named ways only.
    const ReleaseRules drawn{}, drawnLosable{.hasLosePattern = true};
    const ReleaseRules physical{.physical = true}, needsMarked{.physical = true, .capNeedsMarked = true};
    struct Case {
        const char* what;
        std::vector<GridCell> cells;
        ReleaseRules rules;
        ReleaseMatch expected;
    };
    // On a drawn map a win value of 1 must be rubbed and a 2 must stay clear. Two marked 1s and a
    // clear 2 win, and marking that 2 as well gives neither. On a physical map the stroke
    // activates unless it covers all the 1s or touches a 2, which restarts. With capNeedsMarked,
    // rubbing no 1 is what restarts and rubbing both activates.
    const Case cases[] = {
        {"both must-rub cells rubbed", Cells({"1 0 x", "1 0 x", "0 0 -", "2 0 -"}), drawn, ReleaseMatch::win},
        {"a keep cell rubbed too", Cells({"1 0 x", "1 0 x", "0 0 -", "2 0 x"}), drawn, ReleaseMatch::neither},
        {"one must-rub cell left", Cells({"1 0 x", "1 0 -", "0 0 -", "2 0 -"}), drawn, ReleaseMatch::neither},
        {"nothing to rub, nothing rubbed", Cells({"0 0 -", "2 0 -"}), drawn, ReleaseMatch::win},
        {"the lose cell rubbed", Cells({"1 0 -", "1 0 -", "0 1 x", "2 0 -"}), drawnLosable,
         ReleaseMatch::lose},
        {"the lose cell and a win cell", Cells({"1 0 x", "1 0 -", "0 1 x", "2 0 -"}), drawnLosable,
         ReleaseMatch::lose},
        {"off both patterns", Cells({"1 0 -", "1 0 -", "0 1 -", "2 0 x"}), drawnLosable,
         ReleaseMatch::neither},
        {"no activation pattern", Cells({"0 0 x", "0 0 -"}), physical, ReleaseMatch::activates},
        {"one marked cell rubbed, one left", Cells({"0 0 -", "1 0 x", "2 0 -", "1 0 -"}), physical,
         ReleaseMatch::activates},
        {"both marked cells rubbed", Cells({"0 0 -", "1 0 x", "2 0 -", "1 0 x"}), physical,
         ReleaseMatch::restarts},
        {"the breaking cell rubbed", Cells({"0 0 -", "1 0 x", "2 0 x", "1 0 -"}), physical,
         ReleaseMatch::restarts},
        {"a map that needs a marked cell rubbed: none", Cells({"0 0 x", "1 0 -", "2 0 -", "1 0 -"}),
         needsMarked, ReleaseMatch::restarts},
        {"a map that needs a marked cell rubbed: both", Cells({"0 0 -", "1 0 x", "2 0 -", "1 0 x"}),
         needsMarked, ReleaseMatch::activates},
        {"many strokes never restart",
         Cells({"0 0 -", "1 0 x", "2 0 x", "1 0 x"}),
         {.physical = true, .multiStroke = true},
         ReleaseMatch::activates},
    };
    // The match depends on the cells and rules handed in, so no game is started here.
    for (const Case& c : cases) EXPECT_EQ(MatchAtRelease(c.cells, c.rules), c.expected) << c.what;
}

}  // namespace
}  // namespace rubout::app
