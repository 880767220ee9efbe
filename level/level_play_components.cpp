#include "level/level_play_components.h"

#include "engine/core/component_registry.h"

void RegisterLevelPlayComponents(engine::ComponentRegistry&) {}
