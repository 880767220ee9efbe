#pragma once
// Filled shapes drawn from authored polygons (in the object's local space,
// each with its own colour), tinted by `color`. Polygons are triangulated
// when they are set, so drawing costs only the transform.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/tintable.h"
#include "engine/render/bounds.h"
#include "engine/render/drawable.h"

namespace engine {

struct ShapePolygon {
    std::vector<Vec2> points;
    Color color = Color::White();
};

class ShapeRenderer : public Drawable, public Tintable {
  public:
    Color color = Color::White();  // multiplies every polygon's colour

    // Replaces the shapes. A polygon that cannot be triangulated is logged,
    // naming it, and left out; the others still draw.
    void SetPolygons(std::vector<ShapePolygon> polygons);
    const std::vector<ShapePolygon>& Polygons() const { return polygons; }

    // The same split in two, as templates write it: "polygons" is a list of
    // point lists, "colors" one colour a polygon (white where missing).
    std::vector<std::vector<Vec2>> PolygonPoints() const;
    void SetPolygonPoints(std::vector<std::vector<Vec2>> points);
    std::vector<Color> PolygonColors() const;
    void SetPolygonColors(std::vector<Color> colors);

    size_t TriangleCount() const { return indices.size() / 3; }
    // World-space box around everything drawn.
    Bounds2 Bounds() const;

    Color GetColor() const override { return color; }
    void SetColor(Color value) override { color = value; }
    void Draw(FrameBuilder& frame) override;

  private:
    void Rebuild();

    std::vector<ShapePolygon> polygons;
    // Triangulated: every polygon's points, the polygon each belongs to, and
    // triangles into them.
    std::vector<Vec2> points;
    std::vector<uint32_t> pointPolygon;
    std::vector<uint32_t> indices;
};

}  // namespace engine
