/*
 * Declares the registration call, with the registry only forward-declared to spare includers its
 * header.
 */
#pragma once
namespace engine {
class ComponentRegistry;
}
void RegisterAdsPolicyComponents(engine::ComponentRegistry& registry);
