/*
 * Tells a ComponentRegistry which physics components exist, which of their fields a template can
 * set and what the values of their enums are called. Two helper templates register the fields
 * shared by a family of components and hand back the builder, so the concrete type's own fields
 * chain onto the shared ones. The strings given here are the names templates use, so renaming one
 * breaks the templates that mention it.
 */
#include "engine/physics/physics_registry.h"

#include "engine/core/component_registry.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/target_joint_2d.h"

namespace engine {
namespace {

// T is the concrete collider while the member pointers belong to Collider2D. A pointer to a base
// member converts to one of the derived type, so a single list serves box, circle and polygon, and
// a field added here appears on all three.
template <class T>
TypeBuilder<T> RegisterCollider(ComponentRegistry& registry, std::string name) {
    auto builder = registry.Register<T>(std::move(name));
    builder.Field("isTrigger", &Collider2D::isTrigger)
        .Field("offset", &Collider2D::offset)
        .Field("density", &Collider2D::density)
        .Field("friction", &Collider2D::friction)
        .Field("bounciness", &Collider2D::bounciness);
    return builder;
}

// The same scheme for joints that can link to a second body: the hinge and fixed joints get
// connectedBody and enableCollision from here.
template <class T>
TypeBuilder<T> RegisterJoint(ComponentRegistry& registry, std::string name) {
    auto builder = registry.Register<T>(std::move(name));
    builder.Field("connectedBody", &Joint2D::connectedBody)
        .Field("enableCollision", &Joint2D::enableCollision);
    return builder;
}

}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.RegisterEnum<BodyType>(
        {{"Dynamic", BodyType::Dynamic}, {"Kinematic", BodyType::Kinematic}, {"Static", BodyType::Static}});
    // Templates take only named values, so every combination has a name.
    using C = RigidbodyConstraints2D;
    // Three flags give 2 x 2 x 2 = 8 combinations, hence eight entries. A name with a bar is one
    // whole key, not an expression: "FreezeRotation|FreezePositionX" has no entry.
    registry.RegisterEnum<C>({{"None", C::None},
                              {"FreezePositionX", C::FreezePositionX},
                              {"FreezePositionY", C::FreezePositionY},
                              {"FreezePosition", C::FreezePosition},
                              {"FreezeRotation", C::FreezeRotation},
                              {"FreezePositionX|FreezeRotation", C::FreezePositionX | C::FreezeRotation},
                              {"FreezePositionY|FreezeRotation", C::FreezePositionY | C::FreezeRotation},
                              {"FreezeAll", C::FreezeAll}});

    registry.Register<Rigidbody2D>("Rigidbody2D")
        .Field("bodyType", &Rigidbody2D::bodyType)
        .Field("constraints", &Rigidbody2D::constraints)
        .Field("gravityScale", &Rigidbody2D::gravityScale)
        .Field("linearDrag", &Rigidbody2D::linearDrag)
        .Field("angularDrag", &Rigidbody2D::angularDrag)
        .Field("simulated", &Rigidbody2D::simulated);

    RegisterCollider<BoxCollider2D>(registry, "BoxCollider2D").Field("size", &BoxCollider2D::size);
    RegisterCollider<CircleCollider2D>(registry, "CircleCollider2D")
        .Field("radius", &CircleCollider2D::radius);
    RegisterCollider<PolygonCollider2D>(registry, "PolygonCollider2D")
        .Field("paths", &PolygonCollider2D::paths);

    RegisterJoint<HingeJoint2D>(registry, "HingeJoint2D")
        .Field("anchor", &HingeJoint2D::anchor)
        .Field("connectedAnchor", &HingeJoint2D::connectedAnchor)
        .Field("autoConfigureConnectedAnchor", &HingeJoint2D::autoConfigureConnectedAnchor)
        .Field("useLimits", &HingeJoint2D::useLimits)
        .Field("lowerAngle", &HingeJoint2D::lowerAngle)
        .Field("upperAngle", &HingeJoint2D::upperAngle);
    RegisterJoint<FixedJoint2D>(registry, "FixedJoint2D").Field("anchor", &FixedJoint2D::anchor);
    // Registered directly, not through RegisterJoint: this joint never links to a second body, so
    // templates are not offered connectedBody or enableCollision on it.
    registry.Register<TargetJoint2D>("TargetJoint2D")
        .Field("anchor", &TargetJoint2D::anchor)
        .Field("target", &TargetJoint2D::target)
        .Field("maxForce", &TargetJoint2D::maxForce)
        .Field("frequency", &TargetJoint2D::frequency)
        .Field("dampingRatio", &TargetJoint2D::dampingRatio);
}

}  // namespace engine
