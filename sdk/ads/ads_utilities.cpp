/*
 * Starts the ads framework and decides when units may load. Awake reads the units and makes the
 * managers, and Start initializes the SDK and, if needed, the consent flow. Loading waits for
 * stored consent and fetched remote configuration; InitLoadAds then starts the priority wave, and
 * the normal wave follows when loading has ended. The managers, the store and Instance are static,
 * so one live object owns them and clears them in OnDestroy.
 */
#include "sdk/ads/ads_utilities.h"

#include <algorithm>
#include <initializer_list>

#include "engine/content/content_root.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/store/key_value_store.h"
#include "platform/ad_network/ad_network.h"
#include "platform/consent/consent_module.h"
#include "platform/services.h"
#include "sdk/ads/ad_base.h"
#include "sdk/ads/ad_units_file.h"
#include "sdk/ads/app_open_ad_manager.h"
#include "sdk/ads/banner_ad_manager.h"
#include "sdk/ads/interstitial_ad_manager.h"
#include "sdk/ads/native_ad_manager.h"
#include "sdk/ads/native_overlay_ad_manager.h"
#include "sdk/ads/rewarded_ad_manager.h"
#include "sdk/services/firebase_manager.h"

namespace Vexlor::Scripts {

namespace {

constexpr int kVendor = platform::kAdNetworkVendorId;

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

struct ConsentStrings {
    std::string purposeConsent, vendorConsent, vendorLI, purposeLI;
};

// Without a store all four strings are empty, HasAttribute finds nothing set, and both predicates
// answer false.
ConsentStrings ReadConsent(const engine::KeyValueStore* store) {
    if (!store) return {};
    return {store->GetString("IABTCF_PurposeConsents"), store->GetString("IABTCF_VendorConsents"),
            store->GetString("IABTCF_VendorLegitimateInterests"),
            store->GetString("IABTCF_PurposeLegitimateInterests")};
}

// Needs the vendor's consent and every listed purpose; one purpose without consent makes the
// answer false.
bool HasConsentFor(std::initializer_list<int> purposes, std::string_view purposeConsent,
                   bool hasVendorConsent) {
    return hasVendorConsent && std::all_of(purposes.begin(), purposes.end(), [&](int p) {
               return AdsUtilities::HasAttribute(purposeConsent, p);
           });
}

// Judges each purpose by itself, so one may pass on legitimate interest and the next on consent.
// Each basis counts only with the vendor's flag of the same kind.
bool HasConsentOrLegitimateInterestFor(std::initializer_list<int> purposes, std::string_view purposeConsent,
                                       std::string_view purposeLI, bool hasVendorConsent, bool hasVendorLI) {
    return std::all_of(purposes.begin(), purposes.end(), [&](int p) {
        return (AdsUtilities::HasAttribute(purposeLI, p) && hasVendorLI) ||
               (AdsUtilities::HasAttribute(purposeConsent, p) && hasVendorConsent);
    });
}

// The four lines each predicate logs, with its own prefixes.
bool Decide(const engine::KeyValueStore* store, std::initializer_list<int> consentPurposes, const char* tag) {
    // Both checks below are worked out and logged before they are combined, so the log shows the
    // second even when the first has failed.
    const ConsentStrings s = ReadConsent(store);
    const bool hasVendorConsent = AdsUtilities::HasAttribute(s.vendorConsent, kVendor);
    const bool hasVendorLI = AdsUtilities::HasAttribute(s.vendorLI, kVendor);
    engine::log::Error("CMP:{}purposeConsent: {} _vendorConsent: {}   _vendorLI: {}  _purposeLI: {}", tag,
                       s.purposeConsent, s.vendorConsent, s.vendorLI, s.purposeLI);
    engine::log::Error("CMP:{}hasGoogleVendorConsent: {}  _hasGoogleVendorLI: {}", tag,
                       TrueFalse(hasVendorConsent), TrueFalse(hasVendorLI));
    const bool consent = HasConsentFor(consentPurposes, s.purposeConsent, hasVendorConsent);
    engine::log::Error("CMP:{}HasConsentFor: {}", tag, TrueFalse(consent));
    const bool li = HasConsentOrLegitimateInterestFor({2, 7, 9, 10}, s.purposeConsent, s.purposeLI,
                                                      hasVendorConsent, hasVendorLI);
    engine::log::Error("CMP:{}HasConsentOrLegitimateInterestFor: {}", tag, TrueFalse(li));
    return consent && li;
}

}  // namespace

engine::KeyValueStore* AdsUtilities::Store() { return store; }

// A missing key reads as -1 and a missing store as false, so unsettled consent counts as not
// accepted.
bool AdsUtilities::CMP_ACCEPT() { return store && store->GetInt("cmp_accept", -1) > 0; }

// Static, so the consent callbacks can call it without an object. With no store the answer is
// dropped and CMP_ACCEPT stays false.
void AdsUtilities::SetCMP_ACCEPT(bool value) {
    if (store) store->SetInt("cmp_accept", value ? 1 : -1);
}

// Positions count from 1, as purpose and vendor ids do. With "101", index 1 and 3 are true, 2 is
// false, and 4 is false because the string is too short. The test for index >= 1 comes first so
// that zero or a negative never reaches the casts.
bool AdsUtilities::HasAttribute(std::string_view input, int index) {
    return index >= 1 && input.size() >= static_cast<size_t>(index) &&
           input[static_cast<size_t>(index - 1)] == '1';
}

// ---- Start-up --------------------------------------------------------------------

void AdsUtilities::Awake() {
    // A second copy, for example after the loading scene is entered again, removes itself before
    // it touches shared state. The duplicate flag stops its Start, and OnDestroy ignores it
    // because Instance is another object.
    if (Instance && Instance != this) {
        duplicate = true;
        world().Destroy(&gameObject());
        return;
    }
    Instance = this;
    world().DontDestroyOnLoad(&gameObject());
    auto* services = world().GetSubsystem<platform::Services>();
    store = services ? services->store() : nullptr;
    if (!store) engine::log::Error("AdsUtilities: no key-value store; consent cannot be kept");
    // Must come before CreateManagers, which looks at the list sizes to choose the managers.
    LoadUnitsFile();
    CreateManagers();
    if (auto* sdk = world().GetSubsystem<platform::AdNetwork>()) sdk->SetEventsOnMainThread(true);
    if (store) {
        // True only in a run that finds no first_open key; the key is written at once, so the next
        // run with the same store sees false.
        firstOpen = !store->HasKey("first_open");
        if (firstOpen) store->SetInt("first_open", 1);
    }
    PassAdapterConsent();
}

void AdsUtilities::LoadUnitsFile() {
    // With no file named, the groups and switches set by the scene stay in force.
    if (unitsFile.Empty()) return;
    auto* services = world().GetSubsystem<platform::Services>();
    // A content root given in the service options wins over the engine's default.
    const std::filesystem::path root = services && !services->Options().contentRoot.empty()
                                           ? services->Options().contentRoot
                                           : engine::ContentRoot();
    std::vector<engine::ContentError> errors;
    AdUnits units = LoadAdUnits(root, unitsFile.path, errors);
    if (!errors.empty()) {
        // A broken file ships no ads at all rather than half of them.
        engine::log::Error("ad units: {} (and {} more); the game runs without ads", errors.front().ToString(),
                           errors.size() - 1);
        return;
    }
    // Reached only when the file had no errors, so groups and switches are replaced together.
    // Values set by the scene are overwritten, including switches the file leaves out.
    AdsOrderPriority = std::move(units.priority);
    AdsOrderNormal = std::move(units.normal);
    isTestMode = units.isTestMode;
    noAds = units.noAds;
    freeReward = units.freeReward;
    waitingInBackgroundShowOnresume = units.waitingInBackgroundShowOnresume;
}

// A format gets one manager if either group has units for it, and that manager serves both waves.
// The managers are made even under noAds; InitGroup holds back their units.
void AdsUtilities::CreateManagers() {
    engine::GameObject* holder = world().CreateObject("Ad Manager", &gameObject());
    if (AdsOrderPriority.listBannerOrder.size() + AdsOrderNormal.listBannerOrder.size() > 0) {
        bannerManager = holder->AddComponent<BannerAdManager>();
        // The interface pointer is kept apart from the manager pointer so that SetBanner can put
        // another implementation in front of the game while the manager remains.
        banner = bannerManager;
    }
    if (AdsOrderPriority.listInterOrder.size() + AdsOrderNormal.listInterOrder.size() > 0) {
        interManager = holder->AddComponent<InterstitialAdManager>();
        interstitial = interManager;
    }
    if (AdsOrderPriority.listRewardedOrder.size() + AdsOrderNormal.listRewardedOrder.size() > 0) {
        rewardedManager = holder->AddComponent<RewardedAdManager>();
        rewarded = rewardedManager;
    }
    if (AdsOrderPriority.listNativeOrder.size() + AdsOrderNormal.listNativeOrder.size() > 0)
        nativeManager = holder->AddComponent<NativeAdManager>();
    if (AdsOrderPriority.listNativeOverlayOrder.size() + AdsOrderNormal.listNativeOverlayOrder.size() > 0)
        nativeOverlayManager = holder->AddComponent<NativeOverlayAdManager>();
    if (AdsOrderPriority.listAOAOrder.size() + AdsOrderNormal.listAOAOrder.size() > 0)
        appOpenManager = holder->AddComponent<AppOpenAdManager>();
}

void AdsUtilities::PassAdapterConsent() {
    auto* sdk = world().GetSubsystem<platform::AdNetwork>();
    if (!sdk) return;
    // Fixed values, whatever the player answers later: the adapters get the
    // real choices from the TCF strings.
    sdk->SetAdapterFlag("AppLovin", "hasUserConsent", "true");
    sdk->SetAdapterFlag("AppLovin", "isAgeRestrictedUser", "true");
    sdk->SetAdapterFlag("AppLovin", "doNotSell", "true");
    sdk->SetAdapterFlag("ironSource", "consent", "true");
    sdk->SetAdapterFlag("ironSource", "do_not_sell", "true");
    sdk->SetAdapterFlag("LiftoffMonetize", "gdprStatus", "true:v1.0.0");
    sdk->SetAdapterFlag("LiftoffMonetize", "ccpaStatus", "true");
    sdk->SetAdapterFlag("MetaData", "gdpr.consent", "true");
    sdk->SetAdapterFlag("MetaData", "privacy.consent", "true");
}

// When consent is already stored, nothing here starts loading; that is left to a later InitLoadAds
// or to the end of loading.
void AdsUtilities::Start() {
    if (duplicate) return;
    InitAdmob();
    if (!CMP_ACCEPT()) StarCMP_Admod();
    // Until the loading screen reports its end itself, the game scene
    // coming up is that moment.
    InvokeRepeating("WatchLoadingEnd", 0.1, 0.1, [this] {
        // Polls ten times a second until a scene with an index above 0 is active. The
        // isLoadingGame test keeps it from ending the loading phase again if OnLoadingComplete was
        // called directly.
        if (!isLoadingGame || world().ActiveScene() <= 0) return;
        CancelInvoke("WatchLoadingEnd");
        OnLoadingComplete();
    });
}

void AdsUtilities::OnLoadingComplete() {
    // Cleared first and kept even if LoadAdNormal declines. If consent arrives later, InitLoadAds
    // sees false here and loads the normal wave right after the priority one.
    isLoadingGame = false;
    LoadAdNormal();
}

void AdsUtilities::OnDestroy() {
    // Only the live instance may clear the statics; a duplicate being destroyed would otherwise
    // take them from the object still in use.
    if (Instance != this) return;
    Instance = nullptr;
    // The handler captures this, so it must not outlive the object.
    AdBase::OnAdLoaded.Remove(priorityToken);
    if (interstitial == interManager) interstitial = nullptr;
    if (rewarded == rewardedManager) rewarded = nullptr;
    if (banner == bannerManager) banner = nullptr;
    bannerManager = nullptr;
    nativeManager = nullptr;
    nativeOverlayManager = nullptr;
    interManager = nullptr;
    rewardedManager = nullptr;
    appOpenManager = nullptr;
    store = nullptr;
}

void AdsUtilities::InitAdmob() {
    auto* sdk = world().GetSubsystem<platform::AdNetwork>();
    if (!sdk) {
        engine::log::Error("Vexlor: no ads SDK in this world; no ads are loaded");
        return;
    }
    // The callback only logs and captures nothing, so it may arrive after this object is gone.
    // Loading doesn't wait for it.
    sdk->Initialize([](const std::vector<platform::AdapterStatus>& adapters) {
        engine::log::Info("Vexlor: Admob initialization completed");
        for (const auto& a : adapters) {
            if (a.ready)
                engine::log::Info("Adapter: {} is initialized.", a.name);
            else
                engine::log::Info("Adapter: {} not ready.", a.name);
        }
    });
}

// ---- Consent ---------------------------------------------------------------------

void AdsUtilities::StarCMP_Admod() {
    engine::log::Error("CMP: START");
    if (!CMP_ACCEPT()) {
        // Each predicate logs its reasoning, so each is asked as often as the
        // decision needs it, in this order.
        if (CanShowAds() && CanShowPersonalizedAds()) {
            engine::log::Error("CMP: START 01");
            SetCMP_ACCEPT(true);
        } else if (CanShowAds()) {
            engine::log::Error("CMP: START 02");
            SetCMP_ACCEPT(true);
        } else {
            RequestConsentUpdate();
            // Skips InitLoadAds below, since the consent callbacks call it once there is an
            // answer.
            return;
        }
    }
    InitLoadAds();
}

void AdsUtilities::RequestConsentUpdate() {
    auto* cmp = world().GetSubsystem<platform::ConsentModule>();
    if (!cmp) {
        // Without a consent module nothing can be asked, and nothing may be
        // assumed: ads stay off.
        engine::log::Error("CMP: no consent module; ads stay off until consent is settled");
        return;
    }
    engine::log::Info("CMP: ConsentInformation.Update");
    // The answer comes through a callback, by which time this object may have been destroyed. The
    // Ref is asked again then, and an empty one drops the answer.
    engine::Ref<AdsUtilities> self(this);
    cmp->RequestConsentInfoUpdate(false, [self](const std::string* error) {
        if (AdsUtilities* a = self.Get()) a->OnConsentInfoUpdated(error);
    });
}

void AdsUtilities::OnConsentInfoUpdated(const std::string* error) {
    // A failed update is stored as acceptance, so loading can begin and the next Start skips the
    // consent flow.
    if (error) {
        engine::log::Error("{}", *error);
        SetCMP_ACCEPT(true);
        InitLoadAds();
        return;
    }
    auto* cmp = world().GetSubsystem<platform::ConsentModule>();
    if (!cmp) return;
    engine::Ref<AdsUtilities> self(this);
    cmp->LoadAndShowConsentFormIfRequired([self](const std::string* formError) {
        AdsUtilities* a = self.Get();
        if (!a) return;
        // Looked up again through the live object instead of capturing cmp, whose pointer might
        // not be valid by the time the form closes.
        auto* module = a->world().GetSubsystem<platform::ConsentModule>();
        // A form error is stored as acceptance too. If there is no error but ads can't be
        // requested, nothing is stored and the next Start asks again.
        if (formError) {
            SetCMP_ACCEPT(true);
            a->InitLoadAds();
            engine::log::Error("{}", *formError);
        } else if (module && module->CanRequestAds()) {
            engine::log::Error("CMP: START 03");
            SetCMP_ACCEPT(true);
            a->InitLoadAds();
        }
    });
}

// Asks for consent afresh. It doesn't clear cmp_accept itself, and once loadAdsIsStarted is set a
// new answer doesn't run the waves again.
void AdsUtilities::ResetCMP_Admod() {
    auto* cmp = world().GetSubsystem<platform::ConsentModule>();
    if (!cmp) {
        engine::log::Error("CMP: no consent module to reset");
        return;
    }
    cmp->Reset();
    engine::Ref<AdsUtilities> self(this);
    cmp->RequestConsentInfoUpdate(false, [self](const std::string* error) {
        if (AdsUtilities* a = self.Get()) a->OnConsentInfoUpdated(error);
    });
}

// Goes by the consent strings alone, so it can ask again even when cmp_accept is set; the variant
// with a level stops in that case.
void AdsUtilities::CheckReloadCMP() {
    if (!(CanShowAds() && CanShowPersonalizedAds())) ResetCMP_Admod();
}

// actionResult isn't called when consent is already settled, so callers must not wait for it.
// Otherwise it gets true, before the reset begins, for a level listed in SettingShowCMP, and false
// for other levels.
void AdsUtilities::CheckReloadCMP_With_Level(int level, const std::function<void(bool)>& actionResult) {
    if (CMP_ACCEPT() || (CanShowAds() && CanShowPersonalizedAds())) return;
    if (std::find(SettingShowCMP.begin(), SettingShowCMP.end(), level) != SettingShowCMP.end()) {
        if (actionResult) actionResult(true);
        ResetCMP_Admod();
        return;
    }
    if (actionResult) actionResult(false);
}

// Decide also requires purposes 2, 7, 9 and 10, on either basis. With vendor consent and purpose
// consents "1100001011", this is true, while CanShowPersonalizedAds is false because 3 and 4 are
// not set.
bool AdsUtilities::CanShowAds() const { return Decide(store, {1}, " "); }

bool AdsUtilities::CanShowPersonalizedAds() const { return Decide(store, {1, 3, 4}, "VIP "); }

bool AdsUtilities::isCMPConsent() const {
    const std::string text = store ? store->GetString("IABTCF_AddtlConsent") : "";
    engine::log::Error("isCMPConsent: myConsent :{}", text);
    const bool ok = text.find("2878") != std::string::npos;
    if (ok) engine::log::Error("isCMPConsent: OK");
    return ok;
}

// A missing key reads as 0, so the answer is false until the consent strings have been written.
bool AdsUtilities::IsGDPR() const { return store && store->GetInt("IABTCF_gdprApplies", 0) == 1; }

// ---- Loading ---------------------------------------------------------------------

void AdsUtilities::InitLoadAds() {
    // Can be called whenever one of the conditions may have changed. The first call that finds
    // them all met starts loading, and later calls do nothing.
    if (!CMP_ACCEPT() || loadAdsIsStarted || FirebaseManager::FetchState != RemoteConfigFetchState::Success)
        return;
    loadAdsIsStarted = true;
    LoadAdPriority();
    // During loading the normal wave is left to OnLoadingComplete.
    if (!isLoadingGame) LoadAdNormal();
}

// Hands one wave to the managers, so a manager can get Init twice, once per group. noAds holds
// back every format except rewarded.
void AdsUtilities::InitGroup(LoadAdGroup& group) {
    if (!noAds && !group.listBannerOrder.empty() && bannerManager) bannerManager->Init(group.listBannerOrder);
    if (!noAds && !group.listInterOrder.empty() && interManager)
        interManager->Init(group.listInterOrder, desTimeWaitInters, loadingAdPanel);
    if (!noAds && !group.listNativeOrder.empty() && nativeManager) nativeManager->Init(group.listNativeOrder);
    if (!noAds && !group.listNativeOverlayOrder.empty() && nativeOverlayManager)
        nativeOverlayManager->Init(group.listNativeOverlayOrder);
    if (!noAds && !group.listAOAOrder.empty() && appOpenManager)
        appOpenManager->Init(group.listAOAOrder, loadingAdPanel, loadingUI);
    if (!group.listRewardedOrder.empty() && rewardedManager) rewardedManager->Init(group.listRewardedOrder);
}

void AdsUtilities::LoadAdPriority() {
    // Removing the old handler first keeps a repeated call from counting each load twice.
    // Subscribing before InitGroup means that a unit which loads during Init is counted as well.
    AdBase::OnAdLoaded.Remove(priorityToken);
    priorityToken = AdBase::OnAdLoaded.Add([this] { CheckLoadAdPriority(); });
    InitGroup(AdsOrderPriority);
}

void AdsUtilities::LoadAdNormal() {
    // Nothing is requested before the player's consent is settled; the
    // consent flow's InitLoadAds runs this wave once it is, since the
    // loading screen has ended by then.
    if (FirebaseManager::FetchState != RemoteConfigFetchState::Success || !CMP_ACCEPT()) return;
    // Ends the priority count, so units of the normal wave can't add to it.
    AdBase::OnAdLoaded.Remove(priorityToken);
    priorityToken = 0;
    InitGroup(AdsOrderNormal);
}

void AdsUtilities::CheckLoadAdPriority() {
    ++adsPriorityLoadCount;
    // Equality, not >=, lets showAOA run at one count only: with a total of 3 the third load calls
    // it and a fourth doesn't. If loading has ended by then, the call is skipped.
    if (adsPriorityLoadCount == AdsOrderPriority.TotalAdsCount() && isLoadingGame && showAOA) showAOA();
}

}  // namespace Vexlor::Scripts
