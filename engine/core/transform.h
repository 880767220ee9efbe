#pragma once
// Where an object sits: local position, rotation about z (degrees) and scale,
// relative to its parent, with conversions to and from world space.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner(owner) {}

    Vec3 LocalPosition() const { return localPosition; }
    float LocalRotation() const { return localRotation; }
    Vec3 LocalScale() const { return localScale; }
    void SetLocalPosition(Vec3 p) {
        localPosition = p;
        Changed();
    }
    void SetLocalRotation(float degrees) {
        localRotation = degrees;
        Changed();
    }
    void SetLocalScale(Vec3 s) {
        localScale = s;
        Changed();
    }

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    float Rotation() const;
    void SetRotation(float worldDegrees);
    // Product of the scales up the chain (what Box2D and the renderer need).
    Vec3 LossyScale() const;

    Affine2 LocalToWorld() const;
    Affine2 WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec2 TransformPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const { return WorldToLocal().Apply(world); }
    Vec2 TransformVector(Vec2 local) const { return LocalToWorld().ApplyVector(local); }
    Vec2 InverseTransformVector(Vec2 world) const { return WorldToLocal().ApplyVector(world); }

    GameObject& gameObject() const { return owner; }

  private:
    friend class GameObject;
    friend class ReparentBatch;
    // Everything the world getters give, from one walk up the chain and
    // with the same arithmetic, so a move between parents that keeps the
    // place on screen turns each parent's chain into numbers once.
    struct Placement {
        Affine2 toWorld;
        float z = 0;
        float rotation = 0;
        Vec3 scale = Vec3::One();
    };
    Placement WorldPlacement() const;
    // Local values that put this object at the given world place under a
    // parent placed at `parent` (its inverse map alongside), or at the root.
    void PlaceUnder(const Placement* parent, const Affine2& parentFromWorld, Vec3 position, float rotation,
                    Vec3 scale);
    const Transform* ParentTransform() const;
    float WorldZ() const;
    // Someone watches this object or one below it (see object_watcher.h).
    void Changed() {
        if (watchedBelow) TellWatchers();
    }
    void TellWatchers();

    GameObject& owner;
    Vec3 localPosition;
    float localRotation = 0;
    Vec3 localScale = Vec3::One();
    // Watched objects in this subtree, this one included.
    uint32_t watchedBelow = 0;
};

}  // namespace engine
