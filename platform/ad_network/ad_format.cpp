/*
 * Translates ad formats to and from their configuration names, and tells full-screen formats and
 * test units from the rest by fixed lists.
 */
#include "platform/ad_network/ad_format.h"

#include <array>
#include <utility>

namespace platform {

namespace {
// Both directions search this table, so a format added to the enum without a row here is named
// "unknown" and cannot be parsed from its name.
constexpr std::array<std::pair<AdFormat, std::string_view>, 6> kNames{{
    {AdFormat::Banner, "banner"},
    {AdFormat::Interstitial, "interstitial"},
    {AdFormat::Rewarded, "rewarded"},
    {AdFormat::AppOpen, "app_open"},
    {AdFormat::Native, "native"},
    {AdFormat::NativeOverlay, "native_overlay"},
}};
}  // namespace

std::string_view AdFormatName(AdFormat format) {
    for (const auto& [f, name] : kNames)
        if (f == format) return name;
    return "unknown";
}

std::optional<AdFormat> AdFormatFromName(std::string_view name) {
    for (const auto& [f, n] : kNames)
        if (n == name) return f;
    return std::nullopt;
}

bool IsFullScreen(AdFormat format) {
    return format == AdFormat::Interstitial || format == AdFormat::Rewarded || format == AdFormat::AppOpen;
}

// Compares the whole id, case included, so an id that merely starts like a test unit does not
// count.
bool TestAdUnits::IsTestUnit(std::string_view unitId) {
    for (std::string_view id : {AppOpen, AdaptiveBanner, FixedBanner, Interstitial, InterstitialVideo,
                                Rewarded, RewardedInterstitial, NativeAdvanced, NativeAdvancedVideo})
        if (id == unitId) return true;
    return false;
}

}  // namespace platform
