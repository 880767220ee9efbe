#include "app/ads_test_switch.h"

#include "app/game.h"
#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/core/template_library.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace rubout::app {

void AdsTestSwitch::EndFrame(engine::World& world) {
    // The screen lives with the game scene, where the toast and the ads'
    // callers are; a new game scene gets a new one.
    if (missing || screen.Get() || world.ActiveScene() != kGameScene) return;
    const engine::TemplateLibrary* templates = world.Templates();
    const engine::Template* source = templates ? templates->Find(kTemplate) : nullptr;
    if (!source) {
        engine::log::Error("the ads test screen's template {}.json is missing; it is not shown", kTemplate);
        missing = true;
        return;
    }
    screen = engine::Instantiate(world, *source);
}

}  // namespace rubout::app
