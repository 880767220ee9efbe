/*
 * Plays a list of finger steps as pointer events, one phase at a time. Play starts the first step
 * at once; each Tick then reads the frame clock and moves the finger or tries the answer tap,
 * StepEnded closes the step, and BeginNext opens the following one after the pause. In Stroke,
 * Answer and Pause, `next` is the index of a step that exists.
 */
#include "app/stroke_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "level/recorded_stroke.h"

namespace rubout::app {

FingerStep FingerStepOf(const RecordedStroke& stroke) {
    return FingerStep{.points = stroke.points, .seconds = stroke.seconds, .answer = stroke.answer};
}

// For (0,0), (30,0), (30,10) and fraction 0.9 the total is 40 and `left` starts at 36; the first
// segment takes 30, and the remaining 6 of 10 give (30,6).
engine::Vec2 PointAlong(const std::vector<engine::Vec2>& points, double fraction) {
    if (points.empty()) return {};
    auto length = [](engine::Vec2 a, engine::Vec2 b) { return std::hypot(b.x - a.x, b.y - a.y); };
    double total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += length(points[i - 1], points[i]);
    if (total <= 0 || fraction <= 0) return points.front();
    double left = std::min(fraction, 1.0) * total;
    for (size_t i = 1; i < points.size(); ++i) {
        double segment = length(points[i - 1], points[i]);
        if (segment > 0 && left <= segment) {
            float t = static_cast<float>(left / segment);
            return points[i - 1] + (points[i] - points[i - 1]) * t;
        }
        left -= segment;
    }
    // Rounding can leave a little of `left` after the last segment.
    return points.back();
}

StrokePlayer::StrokePlayer(engine::World& world, std::function<bool(int)> tapAnswer)
    : world(world), tapAnswer(std::move(tapAnswer)) {}

void StrokePlayer::Play(std::vector<FingerStep> newSteps) {
    steps = std::move(newSteps);
    next = 0;
    phase = Phase::Idle;
    finishedAt = 0;
    skipped = 0;
    BeginNext(world.clock().FrameTime());
}

void StrokePlayer::Inject(engine::PointerKind kind, engine::Vec2 reference) {
    auto* input = world.GetSubsystem<engine::Input>();
    if (!input) return;
    input->Inject(engine::PointerEvent{kind, input->ReferenceToScreen(reference)});
}

void StrokePlayer::BeginNext(double now) {
    while (next < steps.size()) {
        const FingerStep& step = steps[next];
        // A step with both an answer and points is played as an answer.
        if (step.answer == 1 || step.answer == 2) {
            phase = Phase::Answer;
            phaseStart = now;
            return;
        }
        if (!step.points.empty()) {
            Inject(engine::PointerKind::Down, step.points.front());
            phase = Phase::Stroke;
            phaseStart = now;
            return;
        }
        // Skipping stays inside the loop, so such a step costs neither a frame nor a pause.
        engine::log::Warning("recorded stroke {} has neither points nor an answer; skipped", next);
        ++skipped;
        ++next;
    }
    phase = Phase::Idle;
    finishedAt = now;
}

void StrokePlayer::StepEnded(double now) {
    ++next;
    finishedAt = now;
    phaseStart = now;
    // No pause follows the last step, so Done() is true as soon as it ends.
    phase = next < steps.size() ? Phase::Pause : Phase::Idle;
}

void StrokePlayer::Tick() {
    const double now = world.clock().FrameTime();
    switch (phase) {
        case Phase::Idle:
            return;
        case Phase::Stroke: {
            const FingerStep& step = steps[next];
            // A step without a positive duration ends on its first Tick.
            const double fraction = step.seconds > 0 ? (now - phaseStart) / step.seconds : 1.0;
            Inject(engine::PointerKind::Move, PointAlong(step.points, fraction));
            if (fraction >= 1.0) {
                Inject(engine::PointerKind::Up, step.points.back());
                StepEnded(now);
            }
            return;
        }
        case Phase::Answer:
            // After a false return the phase stays, so the next Tick tries again.
            if (tapAnswer && tapAnswer(steps[next].answer)) StepEnded(now);
            return;
        case Phase::Pause:
            // Within a frame's width of the pause, so 0.3 s is 18 frames and not 19.
            if (now - phaseStart + 1e-9 >= kPauseBetween) BeginNext(now);
            return;
    }
}

}  // namespace rubout::app
