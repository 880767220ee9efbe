#pragma once
// A piece of the engine that the frame loop drives (physics, input, drawing,
// audio). The world owns one of each kind and calls these hooks in order.
namespace engine {

class World;
class GameObject;

class Subsystem {
  public:
    virtual ~Subsystem() = default;
    // Before anything else in a frame (input polling).
    virtual void BeginFrame(World&) {}
    // Inside each physics step, after FixedUpdate and the physics sequences.
    virtual void FixedStep(World&) {}
    // After LateUpdate (drawing).
    virtual void EndFrame(World&) {}
    // The app went to the background (true) or came back (false).
    virtual void OnPause(World&, bool /*paused*/) {}
    // Just before an object and its components are deleted.
    virtual void OnObjectDestroyed(GameObject&) {}
};

}  // namespace engine
