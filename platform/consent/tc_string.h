#pragma once
// The IAB TCF v2.2 core string: the fields a CMP writes, packed as a bit
// string and written in base64url without padding. Only the core segment
// is made here; the app's CMP discloses no other segments.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct TcVendorSection {
    int maxVendorId = 0;
    // How the section was (or is to be) written: a bit per vendor, or ranges.
    bool isRangeEncoding = false;
    std::vector<bool> bits;                   // vendor n at bits[n - 1]
    std::vector<std::pair<int, int>> ranges;  // inclusive, start == end for one vendor

    // The vendors that have the bit, by either encoding.
    bool Has(int vendorId) const;
    // Builds the section for a set of vendors with the shorter encoding.
    static TcVendorSection For(const std::vector<int>& sortedVendorIds);
};

struct TcPublisherRestriction {
    int purposeId = 0;
    int restrictionType = 0;
    std::vector<std::pair<int, int>> ranges;
};

struct TcCore {
    int version = 2;
    int64_t created = 0;      // deciseconds since 1970
    int64_t lastUpdated = 0;  // deciseconds since 1970
    int cmpId = 0;
    int cmpVersion = 0;
    int consentScreen = 0;
    std::string consentLanguage = "EN";
    int vendorListVersion = 0;
    int policyVersion = 5;  // TCF v2.2
    bool isServiceSpecific = true;
    bool useNonStandardTexts = false;
    std::vector<bool> specialFeatureOptIns = std::vector<bool>(12, false);
    std::vector<bool> purposesConsent = std::vector<bool>(24, false);
    std::vector<bool> purposesLITransparency = std::vector<bool>(24, false);
    bool purposeOneTreatment = false;
    std::string publisherCC = "AA";
    TcVendorSection vendorConsents;
    TcVendorSection vendorLegitimateInterests;
    std::vector<TcPublisherRestriction> publisherRestrictions;
};

std::string EncodeTcCore(const TcCore& core);
// The core segment of a TC string (anything after a "." is ignored); empty
// when it is not a well-formed version 2 core. Bounded: no more than 4096
// characters are read.
std::optional<TcCore> DecodeTcCore(std::string_view text);

}  // namespace platform
