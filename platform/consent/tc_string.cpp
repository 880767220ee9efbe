/*
 * Packs a TcCore into the base64url text of a TC string's core segment and reads such text back.
 * EncodeTcCore sends each field through BitWriter, which collects bits highest first and turns
 * them into characters at the end; DecodeTcCore expands the characters into bits and hands them to
 * BitReader. No field carries a tag or offset, so both sides must keep the same order and widths.
 * Vendor sections and publisher restrictions share the range helpers, which write the number of
 * ranges ahead of the ranges.
 */
#include "platform/consent/tc_string.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr size_t kMaxChars = 4096;

class BitWriter {
  public:
    void Put(uint64_t value, int width) {
        for (int i = width - 1; i >= 0; --i) bits.push_back(((value >> i) & 1u) != 0);
    }
    void Flag(bool b) { bits.push_back(b); }
    // Writes exactly width bits whatever the vector holds: missing entries become 0 and extra ones
    // are dropped, so the fields after it keep their position.
    void Field(const std::vector<bool>& field, size_t width) {
        for (size_t i = 0; i < width; ++i) bits.push_back(i < field.size() && field[i]);
    }
    void Letters(std::string_view two) {
        for (size_t i = 0; i < 2; ++i) {
            // A missing letter becomes 'A' and a character outside the alphabet is clamped to 0 or
            // 25, so the value fits six bits. "EN" gives 4 and 13.
            char c = i < two.size() ? two[i] : 'A';
            Put(static_cast<uint64_t>(std::clamp(c >= 'a' ? c - 'a' : c - 'A', 0, 25)), 6);
        }
    }
    std::string Base64Url() const {
        // Pads a copy, so the writer's own bits stay as they are. Ten bits grow to 16 for whole
        // bytes, then to 18, which gives three characters.
        std::vector<bool> padded = bits;
        // Whole bytes first, as the bytes are what is base64-encoded.
        while (padded.size() % 8 != 0) padded.push_back(false);
        while (padded.size() % 6 != 0) padded.push_back(false);
        std::string out;
        for (size_t i = 0; i < padded.size(); i += 6) {
            int v = 0;
            for (size_t j = 0; j < 6; ++j) v = (v << 1) | (padded[i + j] ? 1 : 0);
            out += kAlphabet[static_cast<size_t>(v)];
        }
        return out;
    }

  private:
    std::vector<bool> bits;
};

class BitReader {
  public:
    explicit BitReader(std::vector<bool> bits) : bits(std::move(bits)) {}
    bool Ok() const { return ok; }
    // Running out of bits clears ok for good and yields 0, and pos stays at the end so later reads
    // fail too. Callers can therefore read several fields and test Ok() once.
    uint64_t Get(int width) {
        uint64_t v = 0;
        for (int i = 0; i < width; ++i) {
            if (pos >= bits.size()) {
                ok = false;
                return 0;
            }
            v = (v << 1) | (bits[pos++] ? 1u : 0u);
        }
        return v;
    }
    bool Flag() { return Get(1) != 0; }
    std::vector<bool> Field(size_t width) {
        std::vector<bool> out;
        for (size_t i = 0; i < width; ++i) out.push_back(Flag());
        return out;
    }
    std::string Letters() {
        std::string s;
        for (int i = 0; i < 2; ++i) s += static_cast<char>('A' + Get(6) % 26);
        return s;
    }

  private:
    std::vector<bool> bits;
    size_t pos = 0;
    bool ok = true;
};

void PutRanges(BitWriter& w, const std::vector<std::pair<int, int>>& ranges) {
    w.Put(ranges.size(), 12);
    for (auto [start, end] : ranges) {
        w.Flag(start != end);
        w.Put(static_cast<uint64_t>(start), 16);
        if (start != end) w.Put(static_cast<uint64_t>(end), 16);
    }
}

bool GetRanges(BitReader& r, std::vector<std::pair<int, int>>& ranges) {
    const int count = static_cast<int>(r.Get(12));
    // The count comes from the text, so Ok() ends the loop once the bits run out instead of adding
    // up to 4095 empty ranges.
    for (int i = 0; i < count && r.Ok(); ++i) {
        bool isRange = r.Flag();
        int start = static_cast<int>(r.Get(16));
        int end = isRange ? static_cast<int>(r.Get(16)) : start;
        if (end < start) return false;
        ranges.emplace_back(start, end);
    }
    return r.Ok();
}

void PutVendors(BitWriter& w, const TcVendorSection& s) {
    w.Put(static_cast<uint64_t>(s.maxVendorId), 16);
    w.Flag(s.isRangeEncoding);
    if (s.isRangeEncoding)
        PutRanges(w, s.ranges);
    else
        w.Field(s.bits, static_cast<size_t>(s.maxVendorId));
}

bool GetVendors(BitReader& r, TcVendorSection& s) {
    s.maxVendorId = static_cast<int>(r.Get(16));
    s.isRangeEncoding = r.Flag();
    if (s.isRangeEncoding) return GetRanges(r, s.ranges);
    s.bits = r.Field(static_cast<size_t>(s.maxVendorId));
    return r.Ok();
}

}  // namespace

bool TcVendorSection::Has(int vendorId) const {
    if (vendorId < 1 || vendorId > maxVendorId) return false;
    if (!isRangeEncoding) return static_cast<size_t>(vendorId) <= bits.size() && bits[vendorId - 1];
    return std::any_of(ranges.begin(), ranges.end(),
                       [vendorId](auto r) { return vendorId >= r.first && vendorId <= r.second; });
}

// Ids must be ascending, without repeats and no lower than 1: the last is taken as the maximum,
// and each id indexes bits at id - 1.
TcVendorSection TcVendorSection::For(const std::vector<int>& ids) {
    TcVendorSection s;
    s.maxVendorId = ids.empty() ? 0 : ids.back();
    for (int id : ids) {
        // Extends the last range when the id follows it directly: 3, 4, 5, 9 become (3,5) and
        // (9,9).
        if (!s.ranges.empty() && s.ranges.back().second + 1 == id)
            s.ranges.back().second = id;
        else
            s.ranges.emplace_back(id, id);
    }
    // Counts what PutRanges would write: 12 bits for the count, 17 for a single vendor, 33 for a
    // pair. Vendor 755 alone costs 29 bits against 755, so ranges win; 3, 4, 5, 9 cost 62 against
    // 9, so the bit field does. A tie takes the bit field.
    size_t rangeBits = 12;
    for (auto [a, b] : s.ranges) rangeBits += a == b ? 17 : 33;
    s.isRangeEncoding = rangeBits < static_cast<size_t>(s.maxVendorId);
    if (s.isRangeEncoding) return s;
    s.ranges.clear();
    s.bits.assign(static_cast<size_t>(s.maxVendorId), false);
    for (int id : ids) s.bits[static_cast<size_t>(id - 1)] = true;
    return s;
}

std::string EncodeTcCore(const TcCore& c) {
    BitWriter w;
    w.Put(static_cast<uint64_t>(c.version), 6);
    w.Put(static_cast<uint64_t>(c.created), 36);
    w.Put(static_cast<uint64_t>(c.lastUpdated), 36);
    w.Put(static_cast<uint64_t>(c.cmpId), 12);
    w.Put(static_cast<uint64_t>(c.cmpVersion), 12);
    w.Put(static_cast<uint64_t>(c.consentScreen), 6);
    w.Letters(c.consentLanguage);
    w.Put(static_cast<uint64_t>(c.vendorListVersion), 12);
    w.Put(static_cast<uint64_t>(c.policyVersion), 6);
    w.Flag(c.isServiceSpecific);
    w.Flag(c.useNonStandardTexts);
    w.Field(c.specialFeatureOptIns, 12);
    w.Field(c.purposesConsent, 24);
    w.Field(c.purposesLITransparency, 24);
    w.Flag(c.purposeOneTreatment);
    w.Letters(c.publisherCC);
    PutVendors(w, c.vendorConsents);
    PutVendors(w, c.vendorLegitimateInterests);
    w.Put(c.publisherRestrictions.size(), 12);
    for (const auto& p : c.publisherRestrictions) {
        w.Put(static_cast<uint64_t>(p.purposeId), 6);
        w.Put(static_cast<uint64_t>(p.restrictionType), 2);
        PutRanges(w, p.ranges);
    }
    return w.Base64Url();
}

std::optional<TcCore> DecodeTcCore(std::string_view text) {
    text = text.substr(0, text.find('.'));
    // The limit applies to the core segment alone, after the cut at the first dot.
    if (text.empty() || text.size() > kMaxChars) return std::nullopt;
    std::vector<bool> bits;
    for (char ch : text) {
        size_t v = kAlphabet.find(ch);
        if (v == std::string_view::npos) return std::nullopt;
        for (int i = 5; i >= 0; --i) bits.push_back(((v >> i) & 1u) != 0);
    }
    BitReader r(std::move(bits));
    TcCore c;
    c.version = static_cast<int>(r.Get(6));
    // Version 2 is 000010 in six bits, so an accepted text starts with 'C'.
    if (c.version != 2) return std::nullopt;
    c.created = static_cast<int64_t>(r.Get(36));
    c.lastUpdated = static_cast<int64_t>(r.Get(36));
    c.cmpId = static_cast<int>(r.Get(12));
    c.cmpVersion = static_cast<int>(r.Get(12));
    c.consentScreen = static_cast<int>(r.Get(6));
    c.consentLanguage = r.Letters();
    c.vendorListVersion = static_cast<int>(r.Get(12));
    c.policyVersion = static_cast<int>(r.Get(6));
    c.isServiceSpecific = r.Flag();
    c.useNonStandardTexts = r.Flag();
    c.specialFeatureOptIns = r.Field(12);
    c.purposesConsent = r.Field(24);
    c.purposesLITransparency = r.Field(24);
    c.purposeOneTreatment = r.Flag();
    c.publisherCC = r.Letters();
    if (!GetVendors(r, c.vendorConsents) || !GetVendors(r, c.vendorLegitimateInterests)) return std::nullopt;
    const int restrictions = static_cast<int>(r.Get(12));
    for (int i = 0; i < restrictions && r.Ok(); ++i) {
        TcPublisherRestriction p;
        p.purposeId = static_cast<int>(r.Get(6));
        p.restrictionType = static_cast<int>(r.Get(2));
        if (!GetRanges(r, p.ranges)) return std::nullopt;
        c.publisherRestrictions.push_back(std::move(p));
    }
    // One test covers the fixed fields above, as a failed read keeps ok false. Bits left over,
    // such as the padding, are ignored.
    if (!r.Ok()) return std::nullopt;
    return c;
}

}  // namespace platform
