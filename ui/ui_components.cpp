#include "ui/ui_components.h"

#include "engine/core/component_registry.h"
#include "ui/loading_pop.h"
#include "ui/start_when_loaded.h"

void RegisterGameUiComponents(engine::ComponentRegistry& registry) {
    registry.Register<LoadingPop>("LoadingPop").Field("pref", &LoadingPop::pref);
    registry.Register<StartWhenLoaded>("StartWhenLoaded").Field("loading", &StartWhenLoaded::loading);
}
