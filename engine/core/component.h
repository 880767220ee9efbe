#pragma once
// Behaviour attached to a scene object. Override the callbacks you need; they
// are called by the world in this order: Awake (once, when the object is
// first active), OnEnable, Start (once, before the first update), then every
// frame Update and LateUpdate and every physics step FixedUpdate; OnDisable
// and OnDestroy on the way out. An exception escaping any of them is logged
// with the object and component, and the game goes on.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/time/scheduler.h"
#include "engine/time/sequence.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider2D;
struct Collision2D;

class Component : public Object, public ScheduleOwner {
  public:
    Component() = default;
    ~Component() override = default;

    // False until the component is attached to an object.
    bool Attached() const { return owner != nullptr; }
    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    World& world() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    // Destroy was called; the component goes at the end of the frame.
    bool DestroyPending() const { return destroyPending; }

    // The type name the component registry knows it by, or the C++ name.
    std::string TypeName() const;
    std::string DescribeForLog() const override;

    template <class T>
    T* GetComponent() const;

    // Timed sequences owned by this component: stopped when it is destroyed
    // or its object deactivated. Started inside a physics step, a sequence
    // resumes on physics steps.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

    // Delayed and repeating calls by name.
    void Invoke(std::string name, double delay, std::function<void()> fn);
    void InvokeRepeating(std::string name, double delay, double rate, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    // Callbacks. The base versions of Update, LateUpdate and FixedUpdate tell
    // the world this type has none, so idle components cost nothing a frame.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void FixedUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

  private:
    friend class GameObject;
    friend class World;

    GameObject* owner = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledCalled = false;  // OnEnable ran and OnDisable has not
    bool destroyPending = false;
    // Slots in the world's update lists; -1 when not listed.
    int updateSlot = -1, lateSlot = -1, fixedSlot = -1;
    uint8_t lacks = 0;  // bits of callbacks the base versions reported missing
};

}  // namespace engine
