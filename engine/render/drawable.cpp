/*
 * Adds a drawable to the world's renderer on enable and removes it on disable, if there is one;
 * renaming the layer discards the resolved index.
 */
#include "engine/render/drawable.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace engine {

void Drawable::SetSortingLayer(std::string name) {
    sortingLayer = std::move(name);
    layerIndex = -1;
}

void Drawable::OnEnable() {
    if (auto* renderer = world().GetSubsystem<Renderer>()) renderer->Register(*this);
}

void Drawable::OnDisable() {
    if (auto* renderer = world().GetSubsystem<Renderer>()) renderer->Unregister(*this);
}

}  // namespace engine
