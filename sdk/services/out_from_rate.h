#pragma once
// Raised just before the game itself sends the player out of the app (the
// rating mail, the store page, the review sheet, the Wi-Fi settings, the
// privacy page) and lowered by the ads' on-resume check, which then skips
// one app-open ad: coming back from a screen we opened is not a return to
// greet with an ad. It lives down here so that the services and the ads can
// raise and read it; the game reaches it as RateManager::OutFromRate.
namespace Vexlor::Scripts {

struct OutFromRateFlag {
    static inline bool value = false;
};

}  // namespace Vexlor::Scripts
