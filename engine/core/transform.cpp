/*
 * Derives world position, rotation and scale from local values by recursing up the parent chain,
 * and converts world values back into local ones. Nothing is cached, so each world getter costs a
 * walk to the root. x and y go through the full affine map, while z, rotation and scale are
 * combined as plain numbers.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"

namespace engine {

void Transform::TellWatchers() { owner.TellWatchers(); }

const Transform* Transform::ParentTransform() const {
    GameObject* p = owner.Parent();
    return p ? &p->transform() : nullptr;
}

Affine2 Transform::LocalToWorld() const {
    Affine2 local = Affine2::Trs(localPosition.xy(), localRotation, localScale.xy());
    const Transform* p = ParentTransform();
    // The parent's map stands on the left, so a point goes through the local map first.
    return p ? p->LocalToWorld() * local : local;
}

Transform::Placement Transform::WorldPlacement() const {
    const Affine2 local = Affine2::Trs(localPosition.xy(), localRotation, localScale.xy());
    const Transform* p = ParentTransform();
    if (!p) return {local, localPosition.z, localRotation, localScale};
    const Placement up = p->WorldPlacement();
    // A parent at z 2 with z scale 3 puts a child of local z 4 at 2 + 4 * 3 = 14.
    return {up.toWorld * local,
            up.z + localPosition.z * up.scale.z,
            up.rotation + localRotation,
            {up.scale.x * localScale.x, up.scale.y * localScale.y, up.scale.z * localScale.z}};
}

void Transform::PlaceUnder(const Placement* parent, const Affine2& parentFromWorld, Vec3 position,
                           float rotation, Vec3 scale) {
    if (!parent) {
        localPosition = position;
        localRotation = rotation;
        localScale = scale;
    } else {
        const Vec2 xy = parentFromWorld.Apply(position.xy());
        const float sz = parent->scale.z;
        // Undoes WorldPlacement: (14 - 2) / 3 = 4. Under a z scale of 0 every local z lands on the
        // parent's, so 0 is stored.
        localPosition = {xy, sz != 0 ? (position.z - parent->z) / sz : 0};
        localRotation = rotation - parent->rotation;
        // An axis the parent scales by 0 cannot be undone; it keeps the wanted world scale as its
        // local one.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale = {div(scale.x, parent->scale.x), div(scale.y, parent->scale.y),
                      div(scale.z, parent->scale.z)};
    }
    Changed();
}

Vec3 Transform::Position() const {
    const Transform* p = ParentTransform();
    if (!p) return localPosition;
    Vec2 xy = p->LocalToWorld().Apply(localPosition.xy());
    return {xy, p->WorldZ() + localPosition.z * p->LossyScale().z};
}

float Transform::WorldZ() const {
    // Position().z without the parents' x and y, which it would work out and drop.
    const Transform* p = ParentTransform();
    return p ? p->WorldZ() + localPosition.z * p->LossyScale().z : localPosition.z;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = ParentTransform();
    if (!p) {
        SetLocalPosition(world);
        return;
    }
    Vec2 xy = p->WorldToLocal().Apply(world.xy());
    float pz = p->WorldZ(), sz = p->LossyScale().z;
    SetLocalPosition({xy, sz != 0 ? (world.z - pz) / sz : 0});
}

float Transform::Rotation() const {
    const Transform* p = ParentTransform();
    // Angles are summed without wrapping: 270 under 180 reads 450.
    return p ? p->Rotation() + localRotation : localRotation;
}

void Transform::SetRotation(float worldDegrees) {
    const Transform* p = ParentTransform();
    SetLocalRotation(p ? worldDegrees - p->Rotation() : worldDegrees);
}

Vec3 Transform::LossyScale() const {
    const Transform* p = ParentTransform();
    if (!p) return localScale;
    Vec3 ps = p->LossyScale();
    return {ps.x * localScale.x, ps.y * localScale.y, ps.z * localScale.z};
}

}  // namespace engine
