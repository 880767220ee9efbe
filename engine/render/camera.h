#pragma once
// An orthographic camera. It shows `orthographicSize` world units above and
// below its position whatever the window's shape, and as much sideways as
// the aspect ratio allows: the default 9.6 fits the 1920-pixel reference
// height at 100 pixels a unit. Screen positions are in pixels of the current
// output (the drawable size of the window, or the headless frame), origin top
// left, y down. The camera's rotation and scale are not used.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/bounds.h"

namespace engine {

class World;

class Camera : public Component {
  public:
    static constexpr const char* kMainTag = "MainCamera";
    static constexpr float kDefaultOrthographicSize = 9.6f;

    float orthographicSize = kDefaultOrthographicSize;  // half the view height, world units
    Color backgroundColor = Color::Black();

    Vec2 ScreenToWorld(Vec2 screenPixels) const { return ScreenToWorld(screenPixels, ScreenSize()); }
    Vec2 WorldToScreen(Vec2 world) const { return WorldToScreen(world, ScreenSize()); }
    // The same for a screen of a given size (pixels).
    Vec2 ScreenToWorld(Vec2 screenPixels, Vec2 screenSize) const;
    Vec2 WorldToScreen(Vec2 world, Vec2 screenSize) const;
    // World units the view spans, and what it shows, on a screen of that size.
    Vec2 ViewSize(Vec2 screenSize) const;
    Bounds2 ViewBounds(Vec2 screenSize) const;
    // The renderer's output size, or the 1080 x 1920 reference without one.
    Vec2 ScreenSize() const;

    // The first active and enabled camera tagged "MainCamera", else the first
    // active and enabled camera; null when there is none.
    static Camera* Main(World& world);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Renderer;
    float HalfHeight() const;
    int slot = -1;
};

}  // namespace engine
