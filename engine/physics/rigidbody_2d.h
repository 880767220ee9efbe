#pragma once
// Puts an object under physics control: a Box2D body made when the component
// is enabled on an active object (from the object's world pose) and removed
// when it is disabled or destroyed. The colliders on the object and below it
// (down to the next rigidbody) are its shapes; its mass comes from their
// density and area.
//
// The public fields are for templates, which set them before Awake; at run
// time use the setters.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;

namespace engine {

class PhysicsWorld;
class Collider2D;

enum class BodyType { Dynamic, Kinematic, Static };

// Axes the body may not move along, and whether it may turn.
enum class RigidbodyConstraints2D : uint32_t {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezeRotation = 4,
    FreezePosition = 3,
    FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints2D operator&(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

// Force: newtons, spread over the next step. Impulse: newton-seconds, a
// change of momentum at the next step.
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D final : public Component {
  public:
    BodyType bodyType = BodyType::Dynamic;
    RigidbodyConstraints2D constraints = RigidbodyConstraints2D::None;
    float gravityScale = 1;
    float linearDrag = 0;
    float angularDrag = 0.05f;
    // Off: the body keeps its place in the physics but nothing touches it.
    bool simulated = true;

    void SetBodyType(BodyType value);
    void SetConstraints(RigidbodyConstraints2D value);
    void SetGravityScale(float value);
    void SetLinearDrag(float value);
    void SetAngularDrag(float value);
    void SetSimulated(bool value);

    // Metres per second; zero without a body.
    Vec2 Velocity() const;
    void SetVelocity(Vec2 value);
    // Degrees per second, counter-clockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // Applied at the next physics step, then forgotten (ignored while the
    // component has no body, e.g. on an inactive object).
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    // Newton-metres (Force) or newton-metre-seconds (Impulse).
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    // Kilograms, from the colliders; zero for static and kinematic bodies.
    float Mass() const;
    // Where Box2D has the body (the object's pose until game code moves it).
    Vec2 Position() const;
    float Rotation() const;
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();
    bool HasBody() const { return body != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend class Collider2D;
    friend class Joint2D;

    void CreateBody();
    void DestroyBody();
    // Before Box2D steps: game-code moves, queued forces, frozen axes.
    void BeforeStep();
    // After it: frozen axes held, pose written to the transform.
    void AfterStep();
    // Moves the body to the object's pose when game code has moved the object.
    void SyncFromTransform();
    void RememberWrittenPose();

    PhysicsWorld* physics = nullptr;
    b2Body* body = nullptr;
    size_t slot = 0;
    int depth = 0;       // parents above it, for writing parents first
    uint64_t order = 0;  // creation order among bodies of equal depth
    std::vector<Collider2D*> colliders;

    // The object's pose as this body last wrote (or read) it.
    Vec2 writtenPosition;
    float writtenRotation = 0;
    // The body's pose at that time, to skip bodies that did not move.
    Vec2 bodyPosition;
    float bodyAngle = 0;
    // Where a frozen axis is held.
    Vec2 pinned;

    // Its object moved (or a parent did) since the pose was last compared.
    bool placeMoved = false;
    Vec2 pendingForce, pendingImpulse;
    float pendingTorque = 0, pendingAngularImpulse = 0;
};

}  // namespace engine
