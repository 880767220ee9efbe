/*
 * Converts ad unit records to and from their comma-separated remote form. ReadRemoteUnitValue
 * splits and checks a text, and its fields are meant for a record's UpdateInfo when `apply` is
 * set. UpdateInfo does not report bad fields itself but falls back on defaults, so the check has
 * to come first.
 */
#include "sdk/ads/ad_request_info.h"

#include <fmt/format.h>

#include <charconv>

namespace Vexlor::Scripts {

namespace {

// No identifier a network hands out comes near this; anything longer is
// not a unit value, and reading it whole would only cost memory.
constexpr size_t kMaxRemoteUnitValue = 512;

// The whole text must be the number: "1x", " 1", "+1" and values too large for an int give
// nothing. "-1" does parse, so callers check the range.
std::optional<int> DecimalInt(std::string_view text) {
    int v = 0;
    if (text.empty()) return std::nullopt;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<bool> BoolText(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
}

const char* BoolWord(bool v) { return v ? "True" : "False"; }

}  // namespace

// Gives at least one piece: "" yields one empty string and "1,,b" yields three pieces.
std::vector<std::string> SplitComma(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        out.emplace_back(
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

std::string AdRequestInfo::rqKey() const {
    return fmt::format("{},{},{}", static_cast<int>(adNetwork), adID, adID2);
}

// at() throws when fewer than three fields arrive. An unreadable network becomes 0, None; the name
// and autoReload are left alone.
void AdRequestInfo::UpdateInfo(const std::vector<std::string>& request) {
    adNetwork = static_cast<AdNetwork>(DecimalInt(request.at(0)).value_or(0));
    adID = request.at(1);
    adID2 = request.at(2);
}

void AdRequestInfo::UseTestUnit(std::string_view id) {
    // A unit switched off stays off in test mode.
    if (adNetwork != AdNetwork::None) adNetwork = AdNetwork::Admob;
    // With both identifiers equal, the switch after a failed load stays on the test unit.
    adID = std::string(id);
    adID2 = std::string(id);
}

std::string BannerAdRequest::rqKeyBanner() const {
    return fmt::format("{},{},{}", rqKey(), static_cast<int>(adPosition), BoolWord(isCollapsible));
}

void BannerAdRequest::UpdateInfo(const std::vector<std::string>& request) {
    AdRequestInfo::UpdateInfo(request);
    if (request.size() >= 4) adPosition = static_cast<BannerPosition>(DecimalInt(request[3]).value_or(0));
    // An unreadable flag keeps the present value, whereas an unreadable position above turns into
    // Bottom.
    if (request.size() > 4) isCollapsible = BoolText(request[4]).value_or(isCollapsible);
}

void NativeOverlaysAdRequest::UpdateInfo(const std::vector<std::string>& request) {
    AdRequestInfo::UpdateInfo(request);
    if (request.size() > 3) adPosition = static_cast<BannerPosition>(DecimalInt(request[3]).value_or(0));
}

RemoteUnitValue ReadRemoteUnitValue(std::string_view text, RecordKind kind) {
    RemoteUnitValue value;
    // Checked before splitting, so an oversized text is never copied into fields.
    if (text.size() > kMaxRemoteUnitValue) {
        value.problem = fmt::format("{} characters, more than the {} a unit value may have", text.size(),
                                    kMaxRemoteUnitValue);
        return value;
    }
    value.fields = SplitComma(text);
    const auto& f = value.fields;
    if (f.size() < 3) {
        // A lone number is a placement switch kept under the unit's name; an
        // empty text is a key the server does not hold. Neither is a record.
        if (!text.empty() && !DecimalInt(text))
            value.problem = fmt::format("{} field(s), a unit value needs network,id,id2", f.size());
        return value;
    }
    auto network = DecimalInt(f[0]);
    // The accepted numbers mirror the AdNetwork members, as 0 to 2 below mirror BannerPosition; a
    // new member needs its range widened here, or its values are refused.
    if (!network || *network < 0 || *network > 1)
        value.problem = fmt::format("the network field \"{}\" is not 0 or 1", f[0]);
    else if (kind != RecordKind::Plain && f.size() >= 4) {
        auto position = DecimalInt(f[3]);
        if (!position || *position < 0 || *position > 2)
            value.problem = fmt::format("the position field \"{}\" is not 0, 1 or 2", f[3]);
        else if (kind == RecordKind::Banner && f.size() > 4 && !BoolText(f[4]))
            value.problem = fmt::format("the collapsible field \"{}\" is not true or false", f[4]);
    }
    // Shorter values returned earlier with `apply` false, some with no problem text, so an empty
    // `problem` alone does not mean the fields can be used.
    value.apply = value.problem.empty();
    return value;
}

}  // namespace Vexlor::Scripts
