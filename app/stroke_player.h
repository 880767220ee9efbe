#pragma once
// Plays recorded strokes as the finger would: down at the first point,
// moves along the points over the stroke's time, up at the last, and a short
// pause before the next. Story answers are taps on the answer buttons.
//
// Tick() runs at the end of each frame and injects what the coming frame
// should see, so the same player drives a headless run and the window (on
// the real clock its moves simply come less evenly).
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/pointer_event.h"

namespace engine {
class World;
}
class RecordedStroke;

namespace rubout::app {

// One thing the finger does.
struct FingerStep {
    std::vector<engine::Vec2> points;  // reference-screen pixels
    double seconds = 0.6;
    int answer = 0;  // 1 or 2: tap that answer button instead
};

FingerStep FingerStepOf(const RecordedStroke& stroke);

// Where the finger is after `fraction` (0..1) of the way along `points`,
// measured along the line, so long segments take longer than short ones.
engine::Vec2 PointAlong(const std::vector<engine::Vec2>& points, double fraction);

class StrokePlayer {
  public:
    static constexpr double kPauseBetween = 0.3;

    // `tapAnswer(n)` taps answer button n and returns false while it cannot
    // be tapped yet (the buttons show once the story animation idles).
    StrokePlayer(engine::World& world, std::function<bool(int answer)> tapAnswer);

    void Play(std::vector<FingerStep> steps);
    void Tick();

    bool Done() const { return phase == Phase::Idle; }
    // The clock time the last step ended at (0 before).
    double FinishedAt() const { return finishedAt; }
    // Steps that could not be played (no points and no answer).
    size_t Skipped() const { return skipped; }

  private:
    enum class Phase { Idle, Stroke, Answer, Pause };
    void Inject(engine::PointerKind kind, engine::Vec2 reference);
    void StepEnded(double now);
    void BeginNext(double now);

    engine::World& world;
    std::function<bool(int)> tapAnswer;
    std::vector<FingerStep> steps;
    size_t next = 0;
    Phase phase = Phase::Idle;
    double phaseStart = 0;
    double finishedAt = 0;
    size_t skipped = 0;
};

}  // namespace rubout::app
