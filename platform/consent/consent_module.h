#pragma once
// The simulated consent module (CMP): what a phone's consent SDK does, seen
// from the app. It updates the consent information (or fails to, by
// configuration), tells whether a consent form is required (in the EEA),
// shows the form and waits for the player's answer, and writes the IAB TCF
// v2.2 keys into the app's key-value store where a real CMP writes them.
//
// The form is a state here; platform/consent/consent_form draws it and
// answers through Answer(). An answer given up front (--consent) answers it
// at once.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/subsystem.h"
#include "platform/deferred.h"

namespace engine {
class KeyValueStore;
class World;
}  // namespace engine

namespace platform {

enum class ConsentRegion { Eea, Other };
std::optional<ConsentRegion> ParseConsentRegion(std::string_view text);

// Purposes 1 to 11 (index 0 is purpose 1), consent and legitimate interest,
// and the ad network's vendor.
struct ConsentChoice {
    std::array<bool, 11> purposeConsent{};
    std::array<bool, 11> purposeLegitimateInterest{};
    bool vendorConsent = false;
    bool vendorLegitimateInterest = false;

    static ConsentChoice AcceptAll();
    static ConsentChoice RejectAll();
    bool operator==(const ConsentChoice&) const = default;
};
// "accept-all", "reject-all" or "purposes:1,2,7,9,10[;vendor]"; empty with a
// reason in `problem` otherwise.
std::optional<ConsentChoice> ParseConsentAnswer(std::string_view text, std::string* problem = nullptr);

// The ad network's vendor id in the global vendor list.
constexpr int kAdNetworkVendorId = 755;
// The additional-consent provider id of the ad network.
constexpr int kAdNetworkProviderId = 2878;

struct ConsentOptions {
    ConsentRegion region = ConsentRegion::Eea;
    // Answers the form as soon as it shows.
    std::optional<ConsentChoice> answer;
    // Non-empty: the update or the form fails with this message.
    std::string updateError;
    std::string formError;
    double latencySeconds = 0.2;
    // What the TC string says about the CMP and the vendor list.
    int cmpId = 300;
    int cmpVersion = 2;
    int vendorListVersion = 326;
    std::string consentLanguage = "EN";
    std::string publisherCountryCode = "VN";
};

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };

class ConsentModule final : public engine::Subsystem {
  public:
    ConsentModule(engine::World& world, engine::KeyValueStore* store, ConsentOptions options);

    using Callback = std::function<void(const std::string* error)>;
    void RequestConsentInfoUpdate(bool tagForUnderAgeOfConsent, Callback done);
    // Shows the form when one is required and consent is not yet obtained;
    // `done` runs once it was answered (or at once when none is needed).
    void LoadAndShowConsentFormIfRequired(Callback done);
    // Whether ads may be requested: no consent is needed here, or the
    // player allowed storing information on the device (purpose 1).
    bool CanRequestAds() const;
    // Forgets the consent: its state and every key it wrote.
    void Reset();

    ConsentStatus Status() const { return status; }
    bool FormShowing() const { return formShowing; }
    // The player's answer to the form on screen ("Consent", "Do not consent",
    // or the switches of "Manage options"). Nothing when no form is up.
    void Answer(const ConsentChoice& choice);

    // The TC string of the last answer, as stored.
    std::string TCString() const;

  private:
    void WriteKeys(const ConsentChoice& choice);
    bool StoredAnswerHolds() const;
    engine::World& world;
    engine::KeyValueStore* store;
    ConsentOptions options;
    Deferred deferred;
    ConsentStatus status = ConsentStatus::Unknown;
    bool updated = false;
    bool formShowing = false;
    Callback formDone;
};

}  // namespace platform
