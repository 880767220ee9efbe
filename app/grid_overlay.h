#pragma once
// The level designer's view of the check grid (G in the window,
// --show-grid headless): every cell of the game scene's grid outlined over
// the play area and filled by what the map asks of it, the places where no
// mask can be laid, the cells the stroke in progress has marked, and a
// legend line naming the pattern the last release matched.
//
// It only reads the game: the boxes, their patterns, the erase tool's press
// and the physics world. It lives in its own template (scenes/grid_overlay)
// so its legend is laid out like every other label of the game.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/subsystem.h"
#include "engine/render/overlay_drawable.h"

namespace engine {
class World;
namespace ui {
class Text;
}
}  // namespace engine

class Map;

namespace rubout::app {

// One cell as the overlay sees it: its entries in the map's patterns (on a
// physical map `win` holds the activation pattern) and whether the stroke
// marked it.
struct GridCell {
    int win = 0;
    int lose = 0;
    bool marked = false;
};

// What a release did to the patterns, as the game judges it.
enum class ReleaseMatch {
    win,        // drawn map: the win pattern held
    lose,       // drawn map: the lose pattern held and the win pattern did not
    neither,    // drawn map: neither held, so the stroke is taken back
    activates,  // physical map: the activation pattern let the stroke through
    restarts,   // physical map: the stroke broke the activation pattern
};

// What kind of map judges the release.
struct ReleaseRules {
    bool physical = false;
    bool multiStroke = false;     // a physical map that takes any number of strokes
    bool hasLosePattern = false;  // a drawn map with a lose pattern at all
    bool capNeedsMarked = false;  // a cell marked 1 must be rubbed, rather than one left
};

ReleaseMatch MatchAtRelease(const std::vector<GridCell>& cells, const ReleaseRules& rules);
const char* ReleaseMatchText(ReleaseMatch match);

class GridOverlay : public engine::OverlayDrawable {
  public:
    static constexpr const char* kTemplate = "scenes/grid_overlay";
    // The one overlay while it exists.
    static inline engine::Ref<GridOverlay> grid;

    // Set by its template: the legend's status line.
    engine::Ref<engine::ui::Text> status;

    // Sub-squares a cell is sampled in, each way, to find the no-mask areas.
    static constexpr int kSamples = 6;

    void Awake() override;
    void LateUpdate() override;
    // Notes the boxes the stroke turned on. Also called after every physics
    // step: the release frame judges boxes its own step turned on, and takes
    // them back before LateUpdate.
    void ReadMarks();
    void DrawOverlay(engine::FrameBuilder& frame, engine::Vec2 outputSize) override;

    const std::vector<GridCell>& Cells() const { return cells; }
    // The match of the last release since the map loaded, if any.
    bool HasRelease() const { return released; }
    ReleaseMatch LastRelease() const { return lastRelease; }

  private:
    void ReadMap(bool keepRelease);
    void FindNoMaskAreas();
    void UpdateStatus();

    std::vector<GridCell> cells;
    // Cell centres and half sides, world units.
    std::vector<engine::Vec2> centres;
    std::vector<engine::Vec2> halves;
    // Sub-squares (cell, sample) where no mask can be laid.
    std::vector<std::pair<int, int>> noMask;
    engine::Ref<Map> readFor;
    // What the map read was, kept for a release that reloads it.
    ReleaseRules rules;
    int mapNo = 0;
    std::string kindText;
    bool wasPressed = false;
    bool released = false;
    ReleaseMatch lastRelease = ReleaseMatch::neither;
    std::string statusText;
};

// Keeps the overlay shown while it is wanted (a new game scene gets a new
// one) and lets it see the boxes after each physics step.
class GridSwitch final : public engine::Subsystem {
  public:
    explicit GridSwitch(bool shown) : wanted(shown) {}
    void Toggle() { wanted = !wanted; }
    bool Wanted() const { return wanted; }
    void FixedStep(engine::World& world) override;
    void EndFrame(engine::World& world) override;

  private:
    bool wanted;
};

}  // namespace rubout::app
