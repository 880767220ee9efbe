/*
 * Holds the outlines and turns them into Box2D shapes. Both setters change paths and then call
 * Rebuild. CreateShapes carries each outline into body space with toBody, has it split into convex
 * pieces there and adds the pieces one at a time.
 */
#include "engine/physics/polygon_collider_2d.h"

#include "engine/log/log.h"
#include "engine/physics/polygon_decomposition.h"

namespace engine {

std::span<const Vec2> PolygonCollider2D::Path(size_t index) const {
    if (index >= paths.size()) return {};
    return paths[index];
}

void PolygonCollider2D::SetPath(size_t index, std::vector<Vec2> points) {
    // Setting index 3 on an empty list leaves paths 0 to 2 empty; CreateShapes skips such gaps
    // without a warning.
    if (index >= paths.size()) paths.resize(index + 1);
    paths[index] = std::move(points);
    Rebuild();
}

void PolygonCollider2D::SetPaths(std::vector<std::vector<Vec2>> value) {
    paths = std::move(value);
    Rebuild();
}

void PolygonCollider2D::CreateShapes(const Affine2& toBody) {
    std::vector<Vec2> placed;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (paths[i].empty()) continue;
        // Split where the shape will be: scale can turn a fine piece into a sliver.
        placed.clear();
        for (Vec2 p : paths[i]) placed.push_back(toBody.Apply(p + offset));
        size_t added = 0;
        for (const auto& piece : DecomposePolygon(placed))
            if (AddConvexPolygon(piece)) ++added;
        if (added == 0 && !Flattened(toBody))
            log::Warning("path {} of {} encloses no usable area ({} points); it takes no part in physics", i,
                         DescribeForLog(), paths[i].size());
    }
}

}  // namespace engine
