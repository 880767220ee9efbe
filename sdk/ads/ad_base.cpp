/*
 * Holds what ad units of every format share: taking over a record, swapping identifiers and
 * planning the next load after a failure.
 */
#include "sdk/ads/ad_base.h"

#include <algorithm>
#include <cctype>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/ad_network/ad_network.h"
#include "platform/reachability.h"
#include "sdk/services/firebase_manager.h"

namespace Vexlor::Scripts {

namespace {
// Empty text counts as blank. The unsigned char matters because isspace is undefined for negative
// values.
bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

bool AdBase::HaveInternet() const { return platform::HaveInternet(world()); }

void AdBase::SetAdInfo(const AdRequestInfo& info) {
    name = info.adName;
    id = info.adID;
    currentID = info.adID;
    id2 = info.adID2;
    network = info.adNetwork;
    autoReload = info.autoReload;
}

// Successive failures alternate between the identifiers; with a blank alternative the current one
// stays.
void AdBase::CheckSwitchID() {
    if (currentID == id && !Blank(id2))
        currentID = id2;
    else if (currentID == id2 && !Blank(id))
        currentID = id;
}

// The clamp bounds both shift and wait: attempt 3 gives 8 s, attempt 9 gives 64 s.
double AdBase::RetryDelaySeconds(int attempt) { return static_cast<double>(1 << std::clamp(attempt, 0, 6)); }

platform::AdNetwork* AdBase::Sdk() const {
    platform::AdNetwork* sdk = world().GetSubsystem<platform::AdNetwork>();
    if (!sdk) engine::log::Error("Vexlor SDK: {} has no ads SDK in this world", name);
    return sdk;
}

void AdBase::RetryLoad(int& retryAttempt, const std::string& failEvent) {
    if (HaveInternet() && !failEvent.empty()) FirebaseManager::TrackEvent(failEvent);
    CheckSwitchID();
    // Raised before the delay is computed, so a counter at 0 waits 2 s.
    ++retryAttempt;
    CancelInvoke("LoadAd");
    Invoke("LoadAd", RetryDelaySeconds(retryAttempt), [this] { LoadAd(); });
}

}  // namespace Vexlor::Scripts
