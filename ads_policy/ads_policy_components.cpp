/*
 * Registers AdsManager by name with EnableDebug as its one field; its static counters stay out.
 */
#include "ads_policy/ads_policy_components.h"

#include "ads_policy/ads_manager.h"
#include "engine/core/component_registry.h"

void RegisterAdsPolicyComponents(engine::ComponentRegistry& registry) {
    registry.Register<AdsManager>("AdsManager").Field("EnableDebug", &AdsManager::EnableDebug);
}
