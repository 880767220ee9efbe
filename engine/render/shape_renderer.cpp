/*
 * Turns a list of coloured polygons into one triangle mesh and writes it, in world space, into
 * each frame. Setting polygons or their points rebuilds the flat arrays of points, owning polygon
 * numbers and triangle indices, which Bounds and Draw then read. Colours stay in the polygon list
 * and are fetched while drawing, so changing them needs no rebuild.
 */
#include "engine/render/shape_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/geometry/triangulate.h"
#include "engine/log/log.h"
#include "engine/render/frame_builder.h"

namespace engine {

void ShapeRenderer::SetPolygons(std::vector<ShapePolygon> value) {
    polygons = std::move(value);
    Rebuild();
}

std::vector<std::vector<Vec2>> ShapeRenderer::PolygonPoints() const {
    std::vector<std::vector<Vec2>> out;
    out.reserve(polygons.size());
    for (const auto& p : polygons) out.push_back(p.points);
    return out;
}

// The new list decides the polygon count: surviving polygons keep their colour by position, while
// a shorter list drops the colours past its end.
void ShapeRenderer::SetPolygonPoints(std::vector<std::vector<Vec2>> list) {
    polygons.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) polygons[i].points = std::move(list[i]);
    Rebuild();
}

std::vector<Color> ShapeRenderer::PolygonColors() const {
    std::vector<Color> out;
    out.reserve(polygons.size());
    for (const auto& p : polygons) out.push_back(p.color);
    return out;
}

void ShapeRenderer::SetPolygonColors(std::vector<Color> colors) {
    // Colours may come before the points (fields set in any order), so they
    // make room for polygons the points fill in later.
    if (colors.size() > polygons.size()) polygons.resize(colors.size());
    for (size_t i = 0; i < polygons.size(); ++i)
        polygons[i].color = i < colors.size() ? colors[i] : Color::White();
}

void ShapeRenderer::Rebuild() {
    points.clear();
    pointPolygon.clear();
    indices.clear();
    std::vector<uint32_t> local;
    for (size_t i = 0; i < polygons.size(); ++i) {
        const auto& polygon = polygons[i];
        if (polygon.points.empty()) continue;
        local.clear();
        std::string error;
        // A polygon that fails is skipped before anything is appended, so points and pointPolygon
        // stay the same length.
        if (!Triangulate(polygon.points, local, error)) {
            log::Error("{}: polygon {} {}; it is not drawn", DescribeForLog(), i, error);
            continue;
        }
        auto base = static_cast<uint32_t>(points.size());
        points.insert(points.end(), polygon.points.begin(), polygon.points.end());
        pointPolygon.insert(pointPolygon.end(), polygon.points.size(), static_cast<uint32_t>(i));
        // Local indices count from the polygon's own first point: after a polygon of 4 points,
        // index 2 of the next becomes 6.
        for (uint32_t index : local) indices.push_back(base + index);
    }
}

Bounds2 ShapeRenderer::Bounds() const {
    // With nothing triangulated the box shrinks to the object's position.
    if (points.empty()) {
        Vec2 p = transform().Position().xy();
        return {p, p};
    }
    Affine2 xf = transform().LocalToWorld();
    Bounds2 b{xf.Apply(points[0]), xf.Apply(points[0])};
    for (Vec2 p : points) {
        Vec2 w = xf.Apply(p);
        b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y)};
        b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y)};
    }
    return b;
}

void ShapeRenderer::Draw(FrameBuilder& frame) {
    // Written as a negated comparison so that a NaN alpha is skipped too.
    if (indices.empty() || !(color.a > 0)) return;
    Affine2 xf = transform().LocalToWorld();
    Vertex* out = frame.AddTriangles(points.size(), indices);
    for (size_t i = 0; i < points.size(); ++i) {
        Vec2 w = xf.Apply(points[i]);
        out[i].x = w.x;
        out[i].y = w.y;
        // Colours are looked up each frame: they may change without the points.
        Color c = polygons[pointPolygon[i]].color;
        // The component's colour tints each polygon's: alphas of 0.5 and 0.5 give 0.25.
        PackColor({c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a}, out[i]);
    }
}

}  // namespace engine
