/*
 * Passes one registry through the registration functions of the engine, level code, ads policy,
 * progress, services, ads, loading, platform and UI, so that templates can name the types they
 * add. A component type added to one of these modules belongs in that module's own function, while
 * a new module needs a call here. Only GridOverlay is registered directly.
 */
#include "app/all_components.h"

#include "ads_policy/ads_policy_components.h"
#include "app/grid_overlay.h"
#include "engine/anim/register_animation.h"
#include "engine/audio/audio_components.h"
#include "engine/core/component_registry.h"
#include "engine/destructible/destructible_registry.h"
#include "engine/physics/physics_registry.h"
#include "engine/render/render_registry.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_registry.h"
#include "level/erase_components.h"
#include "level/level_components.h"
#include "level/level_play_components.h"
#include "level/recorded_stroke.h"
#include "platform/ad_network/ad_screen.h"
#include "platform/ad_network/banner_screen.h"
#include "platform/consent/consent_form.h"
#include "progress/progress_components.h"
#include "sdk/ads/register_ads.h"
#include "sdk/loading/register_loading.h"
#include "sdk/services/register_services.h"
#include "ui/ui_components.h"

namespace rubout::app {

void RegisterAllComponents(engine::ComponentRegistry& registry) {
    engine::RegisterPhysicsComponents(registry);
    engine::RegisterRenderComponents(registry);
    engine::RegisterAudioComponents(registry);
    engine::RegisterAnimationComponents(registry);
    engine::RegisterDestructibleComponents(registry);
    engine::ui::RegisterUiComponents(registry);
    RegisterLevelComponents(registry);
    RegisterLevelPlayComponents(registry);
    RegisterEraseComponents(registry);
    RegisterAdsPolicyComponents(registry);
    RegisterProgressComponents(registry);
    RegisterServicesComponents(registry);
    RegisterAdsComponents(registry);
    RegisterLoadingComponents(registry);
    platform::RegisterAdScreenComponents(registry);
    platform::RegisterBannerScreenComponents(registry);
    platform::RegisterConsentFormComponents(registry);
    RegisterGameUiComponents(registry);
    RegisterToolComponents(registry);
    // The type name and the field name are text that templates repeat, so they have to stay as
    // they are when the C++ class or member is renamed.
    registry.Register<GridOverlay>("GridOverlay").Field("status", &GridOverlay::status);
}

}  // namespace rubout::app
