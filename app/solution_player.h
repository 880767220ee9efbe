#pragma once
// --play-solution: once a level is being played, plays its recorded
// winning strokes (or taps the right answer of a story step) as the
// player's finger would. Headless without a script or a frame limit, the
// run is over once the win popup has shown for a second; a level that is
// not won within 30 s of play, or never starts, fails the run.
#include <string>

#include "app/stroke_player.h"
#include "engine/core/subsystem.h"

namespace engine {
class World;
}

namespace rubout::app {

// Taps answer button 1 or 2 of the story HUD; false while it cannot be tapped.
bool TapStoryAnswer(int answer);
// Closes the new-chapter announcement when it is on screen; false when it is not.
bool DismissChapterAnnouncement();
// The win popup is on screen.
bool WinPopupShowing();

class SolutionPlayer final : public engine::Subsystem {
  public:
    static constexpr double kPlayLimit = 30;    // seconds of play to win in
    static constexpr double kStartLimit = 120;  // seconds for a level to start at all
    static constexpr double kAfterWin = 1;      // the win popup stays this long

    explicit SolutionPlayer(engine::World& world);

    void EndFrame(engine::World& world) override;

    // The win popup has shown and kAfterWin passed, or the player failed.
    bool Over() const { return over; }
    bool Failed() const { return !problem.empty(); }
    const std::string& Problem() const { return problem; }

  private:
    enum class Phase { WaitingForLevel, Playing, Won, Over };
    void Fail(std::string what);

    StrokePlayer strokes;
    Phase phase = Phase::WaitingForLevel;
    double playStart = 0, wonAt = 0;
    int mapNumber = 0;
    bool over = false;
    std::string problem;
};

}  // namespace rubout::app
