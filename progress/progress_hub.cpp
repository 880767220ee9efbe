/*
 * Answers what the device and build tell the progress layer, preferring a value or hook set on the
 * hub over the system's own.
 */
#include "progress/progress_hub.h"

#include <cstdlib>
#include <ctime>

#include "engine/content/content_root.h"
#include "progress/device_language.h"

#ifndef RUBOUT_VERSION
#error "RUBOUT_VERSION must be defined by the build"
#endif

ProgressHub::ProgressHub(engine::KeyValueStore* store, std::filesystem::path root)
    : store(store),
      contentRoot(root.empty() ? engine::ContentRoot() : std::move(root)),
      appVersion(RUBOUT_VERSION) {}

std::string ProgressHub::DeviceLocale() const {
    // An override counts once set, even if its text is empty.
    if (deviceLanguage) return *deviceLanguage;
    return LocaleFromEnvironment([](const char* name) { return std::getenv(name); });
}

LocalDate ProgressHub::Today() const {
    if (today) return today();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // A failed conversion gives the default date, 1 January 1970.
    if (!localtime_r(&now, &local)) return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
