#pragma once
// Base of the joints. A joint links the Rigidbody2D on its own object to a
// connected rigidbody, or to the world when there is none. The Box2D joint
// exists while both bodies do: it is made again when either body is made
// again, and a joint whose connected rigidbody was destroyed stays unlinked
// until SetConnectedBody gives it another.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

class b2Body;
class b2Joint;
class b2World;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

class Joint2D : public Component {
  public:
    // Empty: the joint holds on to the world. Set by templates before Awake;
    // at run time use SetConnectedBody.
    Ref<Rigidbody2D> connectedBody;
    // Whether the two linked bodies still collide with each other.
    bool enableCollision = false;

    Rigidbody2D* ConnectedBody() const { return connectedBody.Get(); }
    void SetConnectedBody(Ref<Rigidbody2D> body);
    void SetEnableCollision(bool value);
    // The Rigidbody2D on this joint's object.
    Rigidbody2D* AttachedRigidbody() const;
    // Whether the Box2D joint exists (both bodies are there).
    bool IsLinked() const { return joint != nullptr; }
    // Makes the Box2D joint again from the current fields and poses.
    void Relink();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    struct Bodies {
        b2Body* own = nullptr;
        b2Body* connected = nullptr;  // the world's ground body when linked to the world
        Rigidbody2D* ownRigidbody = nullptr;
        Rigidbody2D* connectedRigidbody = nullptr;  // null when linked to the world
    };
    virtual b2Joint* CreateJoint(b2World& world, const Bodies& bodies) = 0;
    // Joints that never link to a second body (the target joint) say false.
    virtual bool UsesConnectedBody() const { return true; }
    // Called before each physics step while the joint exists.
    virtual void BeforeStep() {}

    // A world point in the frame of a rigidbody's body (the world's own frame
    // for none), from the object's pose: game code may have moved the object
    // since the last step, and the body follows it at the next.
    static Vec2 BodyPoint(const Rigidbody2D* body, Vec2 world);
    // The body's angle in degrees by the same rule (0 for the world).
    static float BodyAngle(const Rigidbody2D* body);
    // A free hinge through both bodies at a world point, keeping the angle
    // they have to each other now: what a pin through two boards does. For
    // joints outside this library, which have no Box2D of their own.
    b2Joint* CreatePinJoint(b2World& world, const Bodies& bodies, Vec2 pin) const;

    b2Joint* joint = nullptr;

  private:
    friend class PhysicsWorld;

    void TryLink();
    void Unlink();

    PhysicsWorld* physics = nullptr;
    bool registered = false;
    // A connected body was given: with it gone the joint must not fall back
    // to holding on to the world.
    bool wantsBody = false;
    bool reportedMissingBody = false;
};

}  // namespace engine
