/*
 * Turns the ad units JSON into an AdUnits value and gathers problems rather than stopping at the
 * first. LoadAdUnits reads the document, then a Reader goes down through it: Group handles the two
 * waves, List the units of a format, Base the fields the formats share. The levels share one
 * errors vector, and comparing its size before and after a step tells whether that step failed. A
 * faulty unit is left out, yet its siblings are still read.
 */
#include "sdk/ads/ad_units_file.h"

#include <fmt/format.h>

#include "engine/content/json_file.h"

namespace Vexlor::Scripts {

namespace {

constexpr size_t kMaxUnits = 64;
constexpr size_t kMaxText = 256;

// Holds the caller's errors vector by reference, so the vector must outlive the reader, and errors
// that were in it beforehand stay there.
class Reader {
  public:
    Reader(std::string file, std::vector<engine::ContentError>& errors)
        : file(std::move(file)), errors(errors) {}
    void Fail(const std::string& at, const std::string& what) { errors.push_back({file, at, what}); }

    // An absent key is no error and leaves out as it was, so the default in the struct stands.
    // Numbers such as 0 or 1 are refused.
    void Flag(const nlohmann::json& obj, const char* key, const std::string& path, bool& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_boolean()) return Fail(path + "/" + key, "expected true or false");
        out = it->get<bool>();
    }
    // Returns true when the caller can go on, which includes an absent optional key; out is then
    // unchanged. The limit is checked on the stored string's size, so it counts bytes, and exactly
    // 256 still passes.
    bool Text(const nlohmann::json& obj, const char* key, const std::string& path, std::string& out,
              bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(path + "/" + key, "missing");
            return !required;
        }
        if (!it->is_string()) return Fail(path + "/" + key, "expected a string"), false;
        if (it->get_ref<const std::string&>().size() > kMaxText)
            return Fail(path + "/" + key, fmt::format("longer than {} characters", kMaxText)), false;
        out = it->get<std::string>();
        return true;
    }
    // Works like Text, with an inclusive range. The value is compared as 64 bits before it is
    // narrowed to int, so a large number can't wrap into the range. 1.0 is refused because JSON
    // holds it as a float.
    bool Int(const nlohmann::json& obj, const char* key, const std::string& path, int lo, int hi, int& out,
             bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(path + "/" + key, "missing");
            return !required;
        }
        if (!it->is_number_integer() || it->get<int64_t>() < lo || it->get<int64_t>() > hi)
            return Fail(path + "/" + key, fmt::format("expected a whole number from {} to {}", lo, hi)),
                   false;
        out = it->get<int>();
        return true;
    }

    bool Base(const nlohmann::json& u, const std::string& at, AdRequestInfo& r) {
        size_t before = errors.size();
        if (!u.is_object()) return Fail(at, "expected an object"), false;
        Text(u, "adName", at, r.adName, true);
        // Asked only while the unit has no error yet, so a missing adName isn't reported a second
        // time as empty.
        if (r.adName.empty() && errors.size() == before) Fail(at + "/adName", "must not be empty");
        int network = 0;
        Int(u, "adNetwork", at, 0, 1, network, true);
        // A failed Int leaves network at 0, so the cast gets 0 or 1 either way; the unit is
        // dropped later through the error count.
        r.adNetwork = static_cast<AdNetwork>(network);
        Text(u, "adID", at, r.adID, true);
        Text(u, "adID2", at, r.adID2, false);
        Flag(u, "autoReload", at, r.autoReload);
        return errors.size() == before;
    }

    // Appends the units of one format to out, in file order. extra reads the fields peculiar to
    // the format and runs only when Base succeeded.
    template <class Record, class Extra>
    void List(const nlohmann::json& group, const char* key, const std::string& path, std::vector<Record>& out,
              Extra&& extra) {
        auto it = group.find(key);
        if (it == group.end()) return;
        const std::string at = path + "/" + key;
        // An overlong list is refused whole, not cut: 65 units give one error and no records.
        if (!it->is_array() || it->size() > kMaxUnits)
            return Fail(at, fmt::format("expected a list of at most {} units", kMaxUnits));
        for (size_t i = 0; i < it->size(); ++i) {
            const std::string unitAt = at + "/" + std::to_string(i);
            Record r;
            // Taken before Base so that it covers extra too; extra returns nothing and can signal
            // failure only by adding an error.
            size_t before = errors.size();
            if (Base((*it)[i], unitAt, r)) extra((*it)[i], unitAt, r);
            if (errors.size() == before) out.push_back(std::move(r));
        }
    }

    // An absent group is left empty without an error. An unknown format name is reported, but the
    // known lists beside it are still read.
    void Group(const nlohmann::json& doc, const char* key, LoadAdGroup& g) {
        auto it = doc.find(key);
        if (it == doc.end()) return;
        const std::string at = std::string("/") + key;
        if (!it->is_object()) return Fail(at, "expected an object");
        for (auto m = it->begin(); m != it->end(); ++m) {
            static const char* const known[] = {"banner",   "interstitial", "rewarded",
                                                "app_open", "native",       "native_overlay"};
            bool ok = false;
            for (const char* k : known) ok = ok || m.key() == k;
            if (!ok)
                Fail(at + "/" + m.key(),
                     "not a format (banner, interstitial, rewarded, app_open, native, native_overlay)");
        }
        auto none = [](const nlohmann::json&, const std::string&, AdRequestInfo&) {};
        List(*it, "banner", at, g.listBannerOrder,
             [this](const nlohmann::json& u, const std::string& p, BannerAdRequest& r) {
                 int position = 0;
                 Int(u, "position", p, 0, 2, position, false);
                 r.adPosition = static_cast<BannerPosition>(position);
                 Flag(u, "isCollapsible", p, r.isCollapsible);
             });
        List(*it, "interstitial", at, g.listInterOrder, none);
        List(*it, "rewarded", at, g.listRewardedOrder, none);
        List(*it, "app_open", at, g.listAOAOrder,
             [this](const nlohmann::json& u, const std::string& p, AppOpenAdRequest& r) {
                 int position = 0;
                 Int(u, "position", p, 0, 1, position, false);
                 r.position = static_cast<AppOpenPosition>(position);
             });
        List(*it, "native", at, g.listNativeOrder, none);
        List(*it, "native_overlay", at, g.listNativeOverlayOrder,
             [this](const nlohmann::json& u, const std::string& p, NativeOverlaysAdRequest& r) {
                 int position = 0;
                 Int(u, "position", p, 0, 2, position, false);
                 r.adPosition = static_cast<BannerPosition>(position);
                 // The return below leaves only this lambda. The error it adds makes List drop the
                 // unit.
                 if (auto s = u.find("style"); s != u.end()) {
                     if (!s->is_object()) return Fail(p + "/style", "expected an object");
                     Text(*s, "templateId", p + "/style", r.style.TemplateId, false);
                 }
             });
    }

  private:
    std::string file;
    std::vector<engine::ContentError>& errors;
};

}  // namespace

// The result may be partly filled when errors has grown, so callers must look at errors before
// using it. A document that can't be read gives the defaults.
AdUnits LoadAdUnits(const std::filesystem::path& contentRoot, const std::filesystem::path& relativePath,
                    std::vector<engine::ContentError>& errors) {
    AdUnits units;
    auto doc = engine::ReadJsonFile(contentRoot, relativePath, errors);
    if (!doc) return units;
    Reader r(relativePath.generic_string(), errors);
    if (!doc->is_object()) {
        // The empty string is the JSON pointer to the whole document.
        r.Fail("", "expected an object");
        return units;
    }
    // Reports misspelled switches, which would otherwise quietly keep their default of false.
    for (auto m = doc->begin(); m != doc->end(); ++m) {
        static const char* const known[] = {
            "isTestMode", "noAds", "freeReward", "waitingInBackgroundShowOnresume", "priority", "normal"};
        bool ok = false;
        for (const char* k : known) ok = ok || m.key() == k;
        if (!ok) r.Fail("/" + m.key(), "unknown member");
    }
    r.Flag(*doc, "isTestMode", "", units.isTestMode);
    r.Flag(*doc, "noAds", "", units.noAds);
    r.Flag(*doc, "freeReward", "", units.freeReward);
    r.Flag(*doc, "waitingInBackgroundShowOnresume", "", units.waitingInBackgroundShowOnresume);
    r.Group(*doc, "priority", units.priority);
    r.Group(*doc, "normal", units.normal);
    return units;
}

}  // namespace Vexlor::Scripts
