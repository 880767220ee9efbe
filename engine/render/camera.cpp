/*
 * Maps between screen pixels and world units for an upright view centred on the object, and finds
 * the main camera. Both conversions use ViewSize, which takes the height from the clamped
 * orthographicSize and the width from the screen's aspect. Pixel y grows downwards and world y
 * upwards, so both flip it.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_options.h"
#include "engine/render/renderer.h"

namespace engine {

float Camera::HalfHeight() const {
    // A zero or negative size would fold the whole world onto one line.
    return orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
}

Vec2 Camera::ViewSize(Vec2 screenSize) const {
    float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
    return {2 * HalfHeight() * aspect, 2 * HalfHeight()};
}

Bounds2 Camera::ViewBounds(Vec2 screenSize) const {
    Vec2 centre = transform().Position().xy();
    Vec2 half = ViewSize(screenSize) * 0.5f;
    return {centre - half, centre + half};
}

// With size 5 on a 200 by 100 screen the view is 20 by 10, and pixel (150, 25) lies 5 right of and
// 2.5 above the centre.
Vec2 Camera::ScreenToWorld(Vec2 px, Vec2 screenSize) const {
    // The negated comparisons also catch NaN.
    if (!(screenSize.x > 0) || !(screenSize.y > 0)) return transform().Position().xy();
    Vec2 view = ViewSize(screenSize);
    Vec2 centre = transform().Position().xy();
    return {centre.x + (px.x / screenSize.x - 0.5f) * view.x,
            centre.y + (0.5f - px.y / screenSize.y) * view.y};
}

Vec2 Camera::WorldToScreen(Vec2 world, Vec2 screenSize) const {
    Vec2 view = ViewSize(screenSize);
    Vec2 centre = transform().Position().xy();
    return {((world.x - centre.x) / view.x + 0.5f) * screenSize.x,
            (0.5f - (world.y - centre.y) / view.y) * screenSize.y};
}

Vec2 Camera::ScreenSize() const {
    if (auto* renderer = world().GetSubsystem<Renderer>()) return renderer->OutputSize();
    return kReferenceScreen;
}

Camera* Camera::Main(World& world) {
    if (auto* renderer = world.GetSubsystem<Renderer>()) return renderer->MainCamera(world);
    // Without a renderer nobody keeps a list; look through the scene.
    Camera* first = nullptr;
    std::vector<GameObject*> stack = world.Roots();
    // The stack pops from the back, so roots are reversed and children pushed last to first.
    // Objects are then visited parent first, in sibling order, and `first` is the earliest enabled
    // camera.
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->ActiveInHierarchy()) continue;
        for (Camera* c : o->GetComponents<Camera>()) {
            if (!c->Enabled()) continue;
            if (o->CompareTag(kMainTag)) return c;
            if (!first) first = c;
        }
        for (size_t i = o->ChildCount(); i-- > 0;) stack.push_back(o->Child(i));
    }
    return first;
}

void Camera::OnEnable() {
    if (auto* renderer = world().GetSubsystem<Renderer>()) renderer->Register(*this);
}

void Camera::OnDisable() {
    if (auto* renderer = world().GetSubsystem<Renderer>()) renderer->Unregister(*this);
}

}  // namespace engine
