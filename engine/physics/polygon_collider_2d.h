#pragma once
// One or more outlines in the object's local space, each a simple polygon
// of either winding (concave is fine; holes are not). Each is split into the
// convex pieces Box2D needs.
#include <cstddef>
#include <span>
#include <vector>

#include "engine/physics/collider_2d.h"

namespace engine {

class PolygonCollider2D final : public Collider2D {
  public:
    std::vector<std::vector<Vec2>> paths;

    size_t PathCount() const { return paths.size(); }
    // Empty past the last path.
    std::span<const Vec2> Path(size_t index) const;
    // Grows the list of paths as needed.
    void SetPath(size_t index, std::vector<Vec2> points);
    void SetPaths(std::vector<std::vector<Vec2>> value);

  protected:
    void CreateShapes(const Affine2& toBody) override;
};

}  // namespace engine
