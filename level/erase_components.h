#pragma once
namespace engine {
class ComponentRegistry;
}
// The erase tool and the level objects and sensors.
void RegisterEraseComponents(engine::ComponentRegistry& registry);
