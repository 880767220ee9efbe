#pragma once
// The ad formats the simulated ad network serves, and the test units it
// publishes. A request for a test unit always fills, whatever the
// configuration says, so a build in test mode always has something to show.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen, Native, NativeOverlay };

// "banner", "interstitial", "rewarded", "app_open", "native", "native_overlay":
// the names the configuration file uses.
std::string_view AdFormatName(AdFormat format);
std::optional<AdFormat> AdFormatFromName(std::string_view name);
// Banners and native ads sit in the layout; the others take the whole screen.
bool IsFullScreen(AdFormat format);

// The network's published test units, one per format it documents.
struct TestAdUnits {
    static constexpr std::string_view AppOpen = "ca-app-pub-3940256099942544/9257395921";
    static constexpr std::string_view AdaptiveBanner = "ca-app-pub-3940256099942544/9214589741";
    static constexpr std::string_view FixedBanner = "ca-app-pub-3940256099942544/6300978111";
    static constexpr std::string_view Interstitial = "ca-app-pub-3940256099942544/1033173712";
    static constexpr std::string_view InterstitialVideo = "ca-app-pub-3940256099942544/8691691433";
    static constexpr std::string_view Rewarded = "ca-app-pub-3940256099942544/5224354917";
    static constexpr std::string_view RewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";
    static constexpr std::string_view NativeAdvanced = "ca-app-pub-3940256099942544/2247696110";
    static constexpr std::string_view NativeAdvancedVideo = "ca-app-pub-3940256099942544/1044960115";

    static bool IsTestUnit(std::string_view unitId);
};

}  // namespace platform
