/*
 * Asks the main camera for its output size at every call and stores nothing.
 */
#include "level/screen.h"

#include "engine/render/camera.h"
#include "engine/render/render_options.h"

engine::Vec2 ScreenPixels(engine::World& world) {
    if (engine::Camera* camera = engine::Camera::Main(world)) return camera->ScreenSize();
    return engine::kReferenceScreen;
}
