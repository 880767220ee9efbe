#include "app/all_components.h"

#include "engine/core/component_registry.h"
#include "engine/physics/physics_registry.h"

namespace rubout::app {

void RegisterAllComponents(engine::ComponentRegistry& registry) {
    engine::RegisterPhysicsComponents(registry);
}

}  // namespace rubout::app
