/*
 * Both lookups follow one rule: a non-empty value in the Services options wins, and the engine's
 * content root or the locale's language is used when that value is empty or the world has no
 * Services subsystem.
 */
#include "platform/ad_network/screen_setting.h"

#include "engine/content/content_root.h"
#include "engine/core/world.h"
#include "platform/device_texts.h"
#include "platform/services.h"

namespace platform {

std::filesystem::path AdContentRoot(engine::World& world) {
    auto* services = world.GetSubsystem<Services>();
    return services && !services->Options().contentRoot.empty() ? services->Options().contentRoot
                                                                : engine::ContentRoot();
}

std::string AdLanguage(engine::World& world) {
    auto* services = world.GetSubsystem<Services>();
    return services && !services->Options().deviceLanguage.empty() ? services->Options().deviceLanguage
                                                                   : LocaleLanguage();
}

}  // namespace platform
