#include "ads_policy/ads_policy_components.h"

#include "engine/core/component_registry.h"

void RegisterAdsPolicyComponents(engine::ComponentRegistry&) {}
