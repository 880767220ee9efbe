/*
 * Manages the network's banner view for one unit, from request to destruction. Both load calls end
 * in Request, which replaces the view, wires its events and leaves it hidden or visible; the
 * network's answer then sets isLoaded or schedules a retry. isShowing records what was last asked
 * of the view, not that an ad has arrived, which is what isLoaded tells. HideAd either keeps the
 * view, requests a fresh one or destroys it, depending on the unit's settings.
 */
#include "sdk/ads/banner_ad.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/ad_network/ad_network.h"
#include "sdk/ads/ads_utilities.h"
#include "sdk/ads/banner_ad_manager.h"
#include "sdk/services/firebase_manager.h"

namespace Vexlor::Scripts {

// Bottom shares the return after the switch, so a value that matches no case also anchors at the
// bottom.
platform::AdAnchor AnchorOf(BannerPosition position) {
    switch (position) {
        case BannerPosition::Top:
            return platform::AdAnchor::Top;
        case BannerPosition::Center:
            return platform::AdAnchor::Center;
        case BannerPosition::Bottom:
            break;
    }
    return platform::AdAnchor::Bottom;
}

void BannerAd::SetAdInfo(const AdRequestInfo& info) {
    AdBase::SetAdInfo(info);
    // A record of another type leaves the position as it was.
    if (const auto* banner = dynamic_cast<const BannerAdRequest*>(&info)) position = banner->adPosition;
}

void BannerAd::Setup(const BannerAdRequest& request, BannerAdManager* manager) {
    SetAdInfo(request);
    adManager = manager;
    LoadAd();
}

// The base step takes just the position from a banner record, so the collapsible setting has to be
// read here.
void BannerAdAdmob::SetAdInfo(const AdRequestInfo& info) {
    BannerAd::SetAdInfo(info);
    if (const auto* banner = dynamic_cast<const BannerAdRequest*>(&info))
        isCollapsible = banner->isCollapsible;
}

void BannerAdIronSource::SetAdInfo(const AdRequestInfo& info) {
    BannerAd::SetAdInfo(info);
    if (const auto* banner = dynamic_cast<const BannerAdRequest*>(&info))
        isCollapsible = banner->isCollapsible;
}

void BannerAdAdmob::LoadAd() {
    if (RetryPending()) return;
    Request(true);
}

// While a retry is waiting the call is dropped: neither the view nor isShowing changes.
void BannerAdAdmob::LoadAndShowAd() {
    if (RetryPending()) return;
    Request(false);
}

void BannerAdAdmob::Request(bool hidden) {
    // The old view has to go before CreateBanner overwrites bannerView, or its id would be lost
    // and the view could not be destroyed.
    if (bannerView) DestroyAd();
    isLoaded = false;
    platform::AdNetwork* sdk = Sdk();
    if (sdk) {
        platform::BannerViews& views = sdk->Banners();
        const platform::AdSize size =
            platform::AnchoredAdaptiveBannerSize(platform::kScreenWidthDp, platform::kScreenHeightDp);
        bannerView = views.CreateBanner(currentID, size, AnchorOf(position));
        engine::Ref<BannerAdAdmob> self(this);
        platform::InlineAdEvents events;
        events.onLoaded = [self](const std::string& response) {
            BannerAdAdmob* unit = self.Get();
            if (!unit) return;
            engine::log::Info("{} loaded {} with response : {}", ADMOB_LABEL, unit->name, response);
            unit->isLoaded = true;
            OnAdLoaded.Invoke();
            unit->retryAttempt = 0;
        };
        events.onFailedToLoad = [self](const platform::AdError& error) {
            if (BannerAdAdmob* unit = self.Get()) unit->OnLoadFailed(error);
        };
        events.onPaid = [](int64_t micros, const std::string& currency) {
            engine::log::Info("{}paid {} {}.", ADMOB_LABEL, micros, currency);
            FirebaseManager::SendRevAdjust(AdValue{micros, currency});
        };
        events.onImpression = [] { engine::log::Info("{}recorded an impression.", ADMOB_LABEL); };
        events.onClicked = [] {
            engine::log::Info("{}was clicked.", ADMOB_LABEL);
            IsAdClicked = true;
        };
        events.onOpened = [] { engine::log::Info("{}full screen content opened.", ADMOB_LABEL); };
        events.onClosed = [] { engine::log::Info("{}full screen content closed.", ADMOB_LABEL); };
        // Handlers are set before Load, so even an immediate answer finds them.
        views.SetEvents(bannerView, std::move(events));
        platform::AdRequest request;
        // Top asks for "top"; Center and Bottom both ask for "bottom".
        if (isCollapsible)
            request.AddExtra("collapsible", position == BannerPosition::Top ? "top" : "bottom");
        views.Load(bannerView, request);
        if (hidden)
            views.Hide(bannerView);
        else
            views.Show(bannerView);
    }
    isShowing = !hidden;
    engine::log::Info("{} loading: {}, id:{}", ADMOB_LABEL, name, currentID);
}

void BannerAdAdmob::OnLoadFailed(const platform::AdError& error) {
    engine::log::Error("{} failed to load {} with error : {}", ADMOB_LABEL, name, error.ToString());
    // A banner whose request failed is no longer on screen, whatever it was asked.
    isShowing = false;
    // The counter passed here goes back to 0 when a load succeeds, so later failures are counted
    // afresh.
    RetryLoad(retryAttempt, "BANNER_ADS_LOAD_FAIL");
}

bool BannerAdAdmob::IsAvailable() { return bannerView != 0 && isLoaded && !AdsUtilities::NoAds(); }

void BannerAdAdmob::ShowAd() {
    if (!IsAvailable()) return;
    if (platform::AdNetwork* sdk = Sdk()) sdk->Banners().Show(bannerView);
    isShowing = true;
}

// Does nothing unless the banner was asked to show. Without autoReload the view is destroyed; a
// collapsible one is hidden and requested again; a plain one is just hidden and stays loaded, so
// ShowAd can bring it back without a new request.
void BannerAdAdmob::HideAd() {
    if (!bannerView || !isShowing) return;
    platform::AdNetwork* sdk = world().GetSubsystem<platform::AdNetwork>();
    if (!autoReload) {
        DestroyAd();
        // The view is gone: until a new load arrives there is nothing to show.
        isLoaded = false;
    } else if (isCollapsible) {
        // Off screen at once: the fresh request may wait behind a pending
        // retry, and the old ad must not stay up untracked meanwhile.
        if (sdk) sdk->Banners().Hide(bannerView);
        LoadAd();
    } else if (sdk) {
        sdk->Banners().Hide(bannerView);
    }
    isShowing = false;
}

// Leaves isLoaded alone, so callers that carry on using the unit reset it themselves:
// BannerAdManager::ShowBanner reads that flag without looking at the view.
void BannerAdAdmob::DestroyAd() {
    if (!bannerView) return;
    platform::AdNetwork* sdk = world().GetSubsystem<platform::AdNetwork>();
    if (isShowing) {
        if (sdk) sdk->Banners().Hide(bannerView);
        isShowing = false;
    }
    if (sdk) sdk->Banners().Destroy(bannerView);
    bannerView = 0;
}

void BannerAdAdmob::OnDestroy() { DestroyAd(); }

}  // namespace Vexlor::Scripts
