/*
 * Registers the loading screen component under the name "LoadingUI", with its bar, label and two
 * fill durations as named fields; its other public members are not registered.
 */
#include "sdk/loading/register_loading.h"

#include "engine/core/component_registry.h"
#include "engine/ui/text.h"
#include "sdk/loading/loading_ui.h"

void RegisterLoadingComponents(engine::ComponentRegistry& registry) {
    using Vexlor::Scripts::LoadingUI;
    registry.Register<LoadingUI>("LoadingUI")
        .Field("loadingBar", &LoadingUI::loadingBar)
        .Field("percent", &LoadingUI::percent)
        .Field("timeWaiting", &LoadingUI::timeWaiting)
        .Field("offlineTimeWaiting", &LoadingUI::offlineTimeWaiting);
}
