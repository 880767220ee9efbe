/*
 * Keeps the player's consent status and turns an answer into the IABTCF_ keys of the key-value
 * store. RequestConsentInfoUpdate settles the status after the latency, and only it can make the
 * status Required; a form call before that completes without showing anything.
 * LoadAndShowConsentFormIfRequired raises the flag the drawn form watches and holds the caller's
 * callback until Answer writes the keys, sets the status to Obtained and runs it. CanRequestAds
 * then reads the status and the stored purpose bits.
 */
#include "platform/consent/consent_module.h"

#include <charconv>
#include <chrono>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/store/key_value_store.h"
#include "platform/consent/tc_string.h"

namespace platform {

namespace {

// The module's own memory of the answer, as a phone's consent SDK keeps it.
constexpr std::string_view kStatusKey = "cmp_module_status";

// What Reset() deletes. It lists the same keys WriteKeys() writes; one added there but not here
// would outlive a reset.
const char* const kTcfKeys[] = {
    "IABTCF_CmpSdkID",
    "IABTCF_CmpSdkVersion",
    "IABTCF_PolicyVersion",
    "IABTCF_gdprApplies",
    "IABTCF_PublisherCC",
    "IABTCF_PurposeOneTreatment",
    "IABTCF_UseNonStandardTexts",
    "IABTCF_TCString",
    "IABTCF_VendorConsents",
    "IABTCF_VendorLegitimateInterests",
    "IABTCF_PurposeConsents",
    "IABTCF_PurposeLegitimateInterests",
    "IABTCF_SpecialFeaturesOptIns",
    "IABTCF_AddtlConsent",
};

// Purpose 1 is the leftmost character, which CanRequestAds() relies on: consent to purposes 1 and
// 3 alone gives "10100000000".
std::string Bits(const std::array<bool, 11>& a) {
    std::string s;
    for (bool b : a) s += b ? '1' : '0';
    return s;
}

// One character per vendor id, counted from 1 and ending at the ad network's own, so only the last
// can be set. An id of 5 would give "00001".
std::string VendorBits(bool set) {
    std::string s(static_cast<size_t>(kAdNetworkVendorId), '0');
    if (set) s.back() = '1';
    return s;
}

int64_t NowDeciseconds() {
    using namespace std::chrono;
    // Deciseconds are the unit of a TC string's timestamps: 1234 ms becomes 12.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

}  // namespace

std::optional<ConsentRegion> ParseConsentRegion(std::string_view text) {
    if (text == "eea") return ConsentRegion::Eea;
    if (text == "other") return ConsentRegion::Other;
    return std::nullopt;
}

// Legitimate interest is granted for purposes 2 and 7 to 11, the same ones for which the form
// offers a switch, so the two rules have to change together.
ConsentChoice ConsentChoice::AcceptAll() {
    ConsentChoice c;
    c.purposeConsent.fill(true);
    // Purposes 1, 3, 4, 5 and 6 cannot rest on legitimate interest.
    c.purposeLegitimateInterest = {false, true, false, false, false, false, true, true, true, true, true};
    c.vendorConsent = true;
    c.vendorLegitimateInterest = true;
    return c;
}

// Rests on the default values of ConsentChoice; changing one would change what a refusal stores.
ConsentChoice ConsentChoice::RejectAll() { return {}; }

// Reads an answer written as text. "purposes:1,3;vendor" consents to purposes 1 and 3 and sets
// both vendor flags, while "purposes:" alone leaves the choice at its defaults. The list form
// never sets legitimate interest for a purpose. On failure the result is empty and the reason goes
// to problem, which may be null.
std::optional<ConsentChoice> ParseConsentAnswer(std::string_view text, std::string* problem) {
    auto fail = [problem](std::string why) -> std::optional<ConsentChoice> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    if (text == "accept-all") return ConsentChoice::AcceptAll();
    if (text == "reject-all") return ConsentChoice::RejectAll();
    constexpr std::string_view prefix = "purposes:";
    if (!text.starts_with(prefix))
        return fail("expected accept-all, reject-all or purposes:1,2,...[;vendor]");
    text.remove_prefix(prefix.size());
    ConsentChoice c;
    // The vendor suffix is cut off first, so the loop below sees nothing but numbers and commas.
    if (auto semi = text.find(';'); semi != std::string_view::npos) {
        if (text.substr(semi + 1) != "vendor") return fail("only \";vendor\" may follow the purposes");
        c.vendorConsent = true;
        c.vendorLegitimateInterest = true;
        text = text.substr(0, semi);
    }
    if (text.empty()) return c;
    size_t start = 0;
    // The bound includes the end of the text so that a trailing comma is caught: for "1," the
    // second pass starts at 2, equal to the size, finds an empty piece and fails.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string_view piece =
            text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        int n = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
        // from_chars stops at the first character it cannot use, so "3x" yields 3 without an
        // error; comparing end with the end of the piece is what rejects it.
        if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size() || n < 1 || n > 11)
            return fail("purpose \"" + std::string(piece) + "\" is not a number from 1 to 11");
        c.purposeConsent[static_cast<size_t>(n - 1)] = true;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return c;
}

// The remembered status is taken as it stands here; the keys behind it are checked in
// RequestConsentInfoUpdate().
ConsentModule::ConsentModule(engine::World& world, engine::KeyValueStore* store, ConsentOptions options)
    : world(world), store(store), options(std::move(options)), deferred(world, "consent module") {
    if (store && store->GetInt(kStatusKey, 0) == static_cast<int>(ConsentStatus::Obtained))
        status = ConsentStatus::Obtained;
}

void ConsentModule::RequestConsentInfoUpdate(bool /*tagForUnderAgeOfConsent*/, Callback done) {
    deferred.After(options.latencySeconds, [this, done = std::move(done)] {
        // A failed update leaves the status as it was. The callback receives a pointer to the
        // module's own string, and null stands for success.
        if (!options.updateError.empty()) {
            if (done) done(&options.updateError);
            return;
        }
        updated = true;
        // An answer whose stored keys no longer hold together (a TC string
        // that does not decode, bit strings that disagree with it) is no
        // answer: the player is asked again.
        if (status == ConsentStatus::Obtained && !StoredAnswerHolds()) {
            engine::log::Warning("Consent module: the stored consent does not hold together; asking again");
            status = ConsentStatus::Unknown;
        }
        // Tested after the stored answer, so in this region even an obtained consent becomes
        // NotRequired. The stored answer itself is kept; only the gdprApplies key changes.
        if (options.region == ConsentRegion::Other) {
            status = ConsentStatus::NotRequired;
            if (store) store->SetInt("IABTCF_gdprApplies", 0);
        } else if (status != ConsentStatus::Obtained) {
            status = ConsentStatus::Required;
        }
        if (done) done(nullptr);
    });
}

void ConsentModule::LoadAndShowConsentFormIfRequired(Callback done) {
    if (status != ConsentStatus::Required) {
        deferred.After(options.latencySeconds, [done = std::move(done)] {
            if (done) done(nullptr);
        });
        return;
    }
    // The status stays Required after a form error, so a later call tries again.
    if (!options.formError.empty()) {
        deferred.After(options.latencySeconds, [this, done = std::move(done)] {
            if (done) done(&options.formError);
        });
        return;
    }
    // The flag and the callback must both be in place before Answer() below: it returns at once
    // when the flag is down, and it runs the stored callback. With an answer given up front, done
    // is therefore called before this method returns.
    formShowing = true;
    formDone = std::move(done);
    engine::log::Info("Consent module: the consent form is shown");
    // An answer given up front (an unattended run) answers at once, so the
    // form never stands over the game waiting for it.
    if (options.answer) Answer(*options.answer);
}

bool ConsentModule::CanRequestAds() const {
    if (status == ConsentStatus::NotRequired) return true;
    // Without a store there are no purpose bits to read, so an obtained answer alone does not
    // allow ads.
    if (status != ConsentStatus::Obtained || !store) return false;
    // Without storage on the device (purpose 1) no ad may be requested.
    return store->GetString("IABTCF_PurposeConsents").starts_with("1");
}

// Returns the module to its state before any answer, in memory and in the store. A callback still
// waiting on the form is dropped without being called.
void ConsentModule::Reset() {
    status = ConsentStatus::Unknown;
    updated = false;
    formShowing = false;
    formDone = nullptr;
    if (!store) return;
    for (const char* key : kTcfKeys) store->DeleteKey(key);
    store->DeleteKey(kStatusKey);
}

// Ignored unless the form is up. The keys and the status are written before the callback runs, so
// a caller that asks CanRequestAds() from inside it gets the new answer.
void ConsentModule::Answer(const ConsentChoice& choice) {
    if (!formShowing) return;
    formShowing = false;
    WriteKeys(choice);
    status = ConsentStatus::Obtained;
    if (store) store->SetInt(kStatusKey, static_cast<int>(ConsentStatus::Obtained));
    // Moved out and cleared before the call, so a callback that asks for the form again can store
    // a new one without it being wiped.
    auto done = std::move(formDone);
    formDone = nullptr;
    if (done) done(nullptr);
}

// Rebuilds the four bit strings from the decoded TC string and compares them with the stored ones.
// One differing character, or a missing key, makes the whole answer fail; so does having no store.
bool ConsentModule::StoredAnswerHolds() const {
    if (!store) return false;
    const std::optional<TcCore> core = DecodeTcCore(store->GetString("IABTCF_TCString"));
    if (!core) return false;
    std::array<bool, 11> consent{}, li{};
    for (size_t i = 0; i < 11; ++i) {
        consent[i] = core->purposesConsent[i];
        li[i] = core->purposesLITransparency[i];
    }
    return Bits(consent) == store->GetString("IABTCF_PurposeConsents") &&
           Bits(li) == store->GetString("IABTCF_PurposeLegitimateInterests") &&
           VendorBits(core->vendorConsents.Has(kAdNetworkVendorId)) ==
               store->GetString("IABTCF_VendorConsents") &&
           VendorBits(core->vendorLegitimateInterests.Has(kAdNetworkVendorId)) ==
               store->GetString("IABTCF_VendorLegitimateInterests");
}

std::string ConsentModule::TCString() const { return store ? store->GetString("IABTCF_TCString") : ""; }

// The TC string and the separate bit strings come from the same choice, which is what lets
// StoredAnswerHolds() match them later. A change to how one is written has to be made to the
// other.
void ConsentModule::WriteKeys(const ConsentChoice& choice) {
    TcCore core;
    // Every answer makes a new string, so both times are the same.
    core.created = core.lastUpdated = NowDeciseconds();
    core.cmpId = options.cmpId;
    core.cmpVersion = options.cmpVersion;
    core.consentScreen = 1;
    core.consentLanguage = options.consentLanguage;
    core.vendorListVersion = options.vendorListVersion;
    core.publisherCC = options.publisherCountryCode;
    for (size_t i = 0; i < 11; ++i) {
        core.purposesConsent[i] = choice.purposeConsent[i];
        core.purposesLITransparency[i] = choice.purposeLegitimateInterest[i];
    }
    core.vendorConsents = TcVendorSection::For(choice.vendorConsent ? std::vector<int>{kAdNetworkVendorId}
                                                                    : std::vector<int>{});
    core.vendorLegitimateInterests = TcVendorSection::For(
        choice.vendorLegitimateInterest ? std::vector<int>{kAdNetworkVendorId} : std::vector<int>{});
    const std::string tc = EncodeTcCore(core);
    if (!store) return;
    store->SetInt("IABTCF_CmpSdkID", options.cmpId);
    store->SetInt("IABTCF_CmpSdkVersion", options.cmpVersion);
    store->SetInt("IABTCF_PolicyVersion", core.policyVersion);
    // Always 1 here: the form comes up only when the status is Required, and that is not set for
    // the Other region.
    store->SetInt("IABTCF_gdprApplies", 1);
    store->SetString("IABTCF_PublisherCC", options.publisherCountryCode);
    store->SetInt("IABTCF_PurposeOneTreatment", 0);
    store->SetInt("IABTCF_UseNonStandardTexts", 0);
    store->SetString("IABTCF_TCString", tc);
    store->SetString("IABTCF_PurposeConsents", Bits(choice.purposeConsent));
    store->SetString("IABTCF_PurposeLegitimateInterests", Bits(choice.purposeLegitimateInterest));
    store->SetString("IABTCF_VendorConsents", VendorBits(choice.vendorConsent));
    store->SetString("IABTCF_VendorLegitimateInterests", VendorBits(choice.vendorLegitimateInterest));
    store->SetString("IABTCF_SpecialFeaturesOptIns", "00");
    // The additional-consent string: version 2, consented providers, then
    // the disclosed ones the player refused.
    store->SetString("IABTCF_AddtlConsent", choice.vendorConsent
                                                ? "2~" + std::to_string(kAdNetworkProviderId) + "~dv."
                                                : "2~~dv." + std::to_string(kAdNetworkProviderId));
}

}  // namespace platform
