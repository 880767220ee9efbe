#pragma once
// One clock for the whole game. In the window it follows real time; headless
// and in tests it is simulated and each frame advances exactly 1/60 s, so
// runs are repeatable to the frame.
#include <cstdint>

namespace engine {

class Clock {
  public:
    static constexpr double kSimulatedFrame = 1.0 / 60.0;
    static constexpr double kFixedStep = 0.02;
    // Longest frame the game lets real time advance by (a debugger pause or a
    // window drag must not turn into hundreds of physics steps).
    static constexpr double kMaxRealFrame = 0.25;

    explicit Clock(bool simulated = true) : simulated(simulated) {}

    bool Simulated() const { return simulated; }

    // Time of the current frame, or of the current physics step while one runs.
    double Time() const { return inFixedStep ? fixedTime : frameTime; }
    double FrameTime() const { return frameTime; }
    double FixedTime() const { return fixedTime; }
    // Seconds since the previous frame, or the fixed step inside a physics step.
    double DeltaTime() const { return inFixedStep ? kFixedStep : deltaTime; }
    double FixedDeltaTime() const { return kFixedStep; }
    uint64_t FrameCount() const { return frameCount; }
    uint64_t FixedStepCount() const { return fixedSteps; }
    bool InFixedStep() const { return inFixedStep; }

    // Starts a frame. Simulated clocks ignore realSeconds and advance one
    // 1/60 s frame; times are computed from the frame count, never summed, so
    // frame 30 is exactly 0.5 s.
    void BeginFrame(double realSeconds) {
        ++frameCount;
        double previous = frameTime;
        if (simulated) {
            frameTime = static_cast<double>(frameCount) * kSimulatedFrame;
        } else {
            double dt = realSeconds < 0 ? 0 : (realSeconds > kMaxRealFrame ? kMaxRealFrame : realSeconds);
            frameTime += dt;
        }
        deltaTime = frameTime - previous;
    }

    // True while another fixed step is due at the current frame time.
    bool FixedStepDue() const { return static_cast<double>(fixedSteps + 1) * kFixedStep <= frameTime + 1e-9; }
    void BeginFixedStep() {
        ++fixedSteps;
        fixedTime = static_cast<double>(fixedSteps) * kFixedStep;
        inFixedStep = true;
    }
    void EndFixedStep() { inFixedStep = false; }

  private:
    bool simulated;
    double frameTime = 0;
    double deltaTime = 0;
    double fixedTime = 0;
    uint64_t frameCount = 0;
    uint64_t fixedSteps = 0;
    bool inFixedStep = false;
};

}  // namespace engine
