#include "level/erase_components.h"

#include "engine/core/component_registry.h"

void RegisterEraseComponents(engine::ComponentRegistry&) {}
