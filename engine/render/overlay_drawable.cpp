/*
 * Adds an overlay to the world's Renderer when enabled and takes it out when disabled, if there is
 * one.
 */
#include "engine/render/overlay_drawable.h"

#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace engine {

void OverlayDrawable::OnEnable() {
    if (auto* renderer = world().GetSubsystem<Renderer>()) renderer->Register(*this);
}

void OverlayDrawable::OnDisable() {
    if (auto* renderer = world().GetSubsystem<Renderer>()) renderer->Unregister(*this);
}

}  // namespace engine
