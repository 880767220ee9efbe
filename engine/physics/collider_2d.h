#pragma once
// A shape that takes part in physics. It rides on the Box2D body of its
// rigidbody (the Rigidbody2D on its object or the nearest ancestor); without
// one it sits on a static body of its own at its object's pose.
//
// The public fields are for templates, which set them before Awake; at run
// time use the setters, which rebuild what they must. Shapes follow the
// object's scale and its placement under the rigidbody's object: the physics
// step notices a change of either (and of the object's layer) by itself.
// After moving a collider's object under another rigidbody, call Rebuild().
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

class Collider2D : public Component {
  public:
    bool isTrigger = false;
    Vec2 offset;        // in the object's local space
    float density = 1;  // kg per square metre; the body's mass comes from its colliders
    float friction = 0.4f;
    float bounciness = 0;  // 0 absorbs, 1 bounces back at full speed

    void SetIsTrigger(bool value);
    void SetOffset(Vec2 value);
    void SetDensity(float value);
    void SetFriction(float value);
    void SetBounciness(float value);

    // The enabled Rigidbody2D on this object or the nearest ancestor.
    Rigidbody2D* AttachedRigidbody() const;
    // Makes the shapes again from the fields and the transforms.
    void Rebuild();
    // Applies a change of the object's layer at once (the step would at its start).
    void Refilter();

    // Distance from a world point to the shape (0 inside it); infinity when
    // the collider has no shape in the physics.
    float Distance(Vec2 point) const;
    bool OverlapPoint(Vec2 point) const;
    // Box2D shapes this collider is made of (a concave polygon has several).
    size_t ShapeCount() const { return fixtures.size(); }
    // Order in which colliders were first enabled; queries break ties by it.
    uint32_t Id() const { return id; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // Adds the shapes, given the map from the object's local space to the
    // frame of the body they ride on (it includes the object's scale).
    virtual void CreateShapes(const Affine2& toBody) = 0;
    void AddShape(const b2Shape& shape);
    // A convex polygon in the body's frame, either winding; false (nothing
    // added) when it is too small or thin for the physics.
    bool AddConvexPolygon(std::span<const Vec2> points);
    // Scaled (nearly) flat: shapes vanish then, and that is no mistake worth a
    // warning (a piece shrinking away).
    static bool Flattened(const Affine2& toBody);

    // For colliders that remake only some of their shapes. Whether the shapes
    // made stand on the body and at the placement they were made for (when
    // not, only Rebuild will do), and that placement.
    bool ShapesCurrent() const;
    const Affine2& BuiltToBody() const { return builtToBody; }
    // AddConvexPolygon that returns the fixture made (null: none).
    b2Fixture* AddConvexFixture(std::span<const Vec2> points);
    // Wakes what touches the shapes and takes these fixtures of this
    // collider's away; call it before adding, and WakeAfterReshape after, as
    // a rebuild does both.
    void RemoveFixtures(std::span<b2Fixture* const> gone);
    void WakeAfterReshape();

  private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    friend class ContactTracker;

    void Attach();
    void Detach();
    void DestroyFixtures();
    // Its rigidbody's body is going: drop the shapes and wait for a new body.
    void Orphan();
    // At each step: layer, scale or placement changed, static pose moved.
    void CheckForChanges();
    Affine2 ToBody() const;
    void ResetContactMaterials();

    PhysicsWorld* physics = nullptr;
    uint32_t id = 0;
    size_t slot = 0;  // in the physics world's collider list
    bool registered = false;
    b2Body* body = nullptr;
    bool ownsBody = false;  // the static body of a collider without a rigidbody
    Rigidbody2D* rigidbody = nullptr;
    std::vector<b2Fixture*> fixtures;
    Affine2 builtToBody;
    int filterLayer = 0;
    Vec2 staticPosition;
    float staticRotation = 0;
    // Its object moved, a parent did or its layer changed since it last looked.
    bool placeMoved = false;
};

}  // namespace engine
