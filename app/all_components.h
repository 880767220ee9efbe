#pragma once
// Every component type the game's templates may name, registered in one place.
namespace engine {
class ComponentRegistry;
}

namespace rubout::app {

void RegisterAllComponents(engine::ComponentRegistry& registry);

}  // namespace rubout::app
