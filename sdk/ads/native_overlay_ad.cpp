/*
 * Loads native overlay ads through the network's banner views and renders, shows, hides and
 * destroys them. LoadAd creates an overlay and sets its events; OnLoaded then either marks it held
 * and renders it, or drops it and asks for a retry. Two fields carry the state: overlay nonzero
 * with held false is a request in flight, and both set is a loaded ad. Showing and hiding act only
 * on a held ad.
 */
#include "sdk/ads/native_overlay_ad.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/ad_network/ad_network.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/ads/banner_ad.h"
#include "sdk/ads/native_overlay_ad_manager.h"
#include "sdk/services/firebase_manager.h"

namespace Vexlor::Scripts {

namespace {

platform::AdColor ToColor(const Color& c) { return {c.r, c.g, c.b, c.a}; }

std::optional<platform::AdTextStyle> ToTextStyle(const std::optional<NativeStyle::NativeTextStyle>& s) {
    if (!s) return std::nullopt;
    // The font style is converted by number, so both enums must give the same style the same
    // value.
    return platform::AdTextStyle{ToColor(s->BackgroundColor), ToColor(s->TextColor), s->FontSize,
                                 static_cast<platform::AdFontStyle>(s->Style)};
}

}  // namespace

platform::NativeTemplateStyle NativeStyle::ToNativeTemplateStyle() const {
    // Values are passed by position, so their order must match what NativeTemplateStyle expects:
    // the four text styles could be swapped without a compile error.
    return {TemplateId,
            ToColor(MainBackgroundColor),
            ToTextStyle(PrimaryText),
            ToTextStyle(SecondaryText),
            ToTextStyle(TertiaryText),
            ToTextStyle(CallToActionText)};
}

void NativeOverlayAd::SetAdInfo(const AdRequestInfo& info) {
    AdBase::SetAdInfo(info);
    // Only the overlay record carries a position and style; given any other record, the unit keeps
    // the ones it has.
    if (const auto* overlay = dynamic_cast<const NativeOverlaysAdRequest*>(&info)) {
        position = overlay->adPosition;
        style = overlay->style;
    }
}

void NativeOverlayAd::Setup(const NativeOverlaysAdRequest& request, NativeOverlayAdManager* manager) {
    SetAdInfo(request);
    adManager = manager;
    LoadAd();
}

void NativeOverlayAdAdmob::LoadAd() {
    // While a retry is pending this returns before anything is torn down or requested.
    if (RetryPending()) return;
    // DestroyAd zeroes overlay for a held ad, so a nonzero overlay below can only be a request not
    // yet answered.
    if (held) DestroyAd();
    if (platform::AdNetwork* sdk = Sdk()) {
        platform::BannerViews& views = sdk->Banners();
        // An answer still on its way for an older request is dropped with it.
        if (overlay) views.Destroy(overlay);
        overlay = views.CreateNativeOverlay(currentID);
        // The events hold a Ref and check it on arrival, because an answer can come after the unit
        // is gone.
        engine::Ref<NativeOverlayAdAdmob> self(this);
        platform::InlineAdEvents events;
        events.onLoaded = [self](const std::string& response) {
            if (NativeOverlayAdAdmob* unit = self.Get()) unit->OnLoaded(nullptr, response);
        };
        events.onFailedToLoad = [self](const platform::AdError& error) {
            if (NativeOverlayAdAdmob* unit = self.Get()) unit->OnLoaded(&error, {});
        };
        events.onPaid = [](int64_t micros, const std::string& currency) {
            engine::log::Info("{}paid {} {}.", ADMOB_LABEL, micros, currency);
            FirebaseManager::SendRevAdjust(AdValue{micros, currency});
        };
        events.onImpression = [] { engine::log::Info("{}recorded an impression.", ADMOB_LABEL); };
        events.onClicked = [] {
            engine::log::Info("{}was clicked.", ADMOB_LABEL);
            // The flag is an alias of AdClickedFlags::nativeOverlay, shared by all overlay units.
            IsAdClicked = true;
        };
        events.onOpened = [] { engine::log::Info("{}full screen content opened.", ADMOB_LABEL); };
        // Reloads without looking at autoReload, which the rewarded format does check. LoadAd
        // destroys the closed ad before it asks for the next.
        events.onClosed = [self] {
            engine::log::Info("{}full screen content closed.", ADMOB_LABEL);
            if (NativeOverlayAdAdmob* unit = self.Get()) unit->LoadAd();
        };
        // The events go in before Load, so no answer can arrive without a handler.
        views.SetEvents(overlay, std::move(events));
        // The request accepts any media aspect ratio, with the AdChoices mark
        // top right; the simulated network draws them that way.
        views.Load(overlay, platform::AdRequest{});
    }
    engine::log::Info("{} loading: {}, id:{}", ADMOB_LABEL, name, currentID);
}

void NativeOverlayAdAdmob::OnLoaded(const platform::AdError* error, const std::string& response) {
    if (error) {
        engine::log::Error("{} failed to load {} with error : {}", ADMOB_LABEL, name, error->ToString());
        if (platform::AdNetwork* sdk = world().GetSubsystem<platform::AdNetwork>())
            sdk->Banners().Destroy(overlay);
        // Zeroed so that the next LoadAd does not destroy the same overlay again.
        overlay = 0;
        RetryLoad(retryAttempt, "NATIVE_OVERLAY_ADS_LOAD_FAIL");
        return;
    }
    engine::log::Info("{} loaded {} with response : {}", ADMOB_LABEL, name, response);
    // Must be set before RenderAd, which returns at once when no ad is held.
    held = true;
    RenderAd();
    OnAdLoaded.Invoke();
    // Unlike the other formats the counter is kept: delays grow across successes.
}

void NativeOverlayAdAdmob::RenderAd() {
    if (!held) return;
    engine::log::Info("{}Rendering Native Overlay ad {}", ADMOB_LABEL, name);
    if (platform::AdNetwork* sdk = Sdk())
        sdk->Banners().Render(overlay, style.ToNativeTemplateStyle(), AnchorOf(position));
}

// NoAds() blocks showing only; HideAd and DestroyAd test held alone, so an ad already on screen
// can still be taken down after ads are switched off.
bool NativeOverlayAdAdmob::IsAvailable() { return held && !AdsUtilities::NoAds(); }

void NativeOverlayAdAdmob::ShowAd() {
    if (!IsAvailable()) return;
    engine::log::Info("Showing Native Overlay ad.");
    if (platform::AdNetwork* sdk = Sdk()) sdk->Banners().Show(overlay);
}

void NativeOverlayAdAdmob::HideAd() {
    if (!held) return;
    engine::log::Info("Hiding Native Overlay ad.");
    if (platform::AdNetwork* sdk = Sdk()) sdk->Banners().Hide(overlay);
}

void NativeOverlayAdAdmob::DestroyAd() {
    if (!held) return;
    engine::log::Info("Destroying native overlay ad.");
    if (platform::AdNetwork* sdk = world().GetSubsystem<platform::AdNetwork>())
        sdk->Banners().Destroy(overlay);
    overlay = 0;
    held = false;
}

void NativeOverlayAdAdmob::OnDestroy() {
    DestroyAd();
    // DestroyAd skips a request still in flight and leaves its overlay nonzero; it is released
    // here. After a held ad, overlay is already 0 and this does nothing.
    if (overlay)
        if (platform::AdNetwork* sdk = world().GetSubsystem<platform::AdNetwork>())
            sdk->Banners().Destroy(overlay);
    overlay = 0;
}

}  // namespace Vexlor::Scripts
