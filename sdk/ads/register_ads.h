#pragma once
// The ads framework's components, by the names scene files use.
namespace engine {
class ComponentRegistry;
}

void RegisterAdsComponents(engine::ComponentRegistry& registry);
