/*
 * Turns the network's JSON settings into an AdNetworkConfig, checking types and ranges and
 * collecting problems in a list rather than stopping at the first one. ParseAdNetworkConfig walks
 * the sections with one Reader, which stores a value only after it has passed its check. Format
 * entries are read straight into the config, while unit entries are tried out and then kept as
 * JSON. AdNetworkConfig::For reads that JSON again, over a copy of the format's behaviour,
 * whenever a unit is looked up.
 */
#include "platform/ad_network/ad_network_config.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "engine/content/json_file.h"

namespace platform {

namespace {

// Bounds keep a typo from freezing a run: no latency beyond a minute, no
// more error kinds than anyone would list.
constexpr double kMaxSeconds = 600.0;
constexpr size_t kMaxListed = 64;
constexpr size_t kMaxText = 1024;

// Both members are references, so the file label and the error list must outlive the Reader. The
// reading methods leave their target alone when a member is absent or refused, and that is how
// defaults survive a partial entry.
class Reader {
  public:
    Reader(const std::string& file, std::vector<engine::ContentError>& errors) : file(file), errors(errors) {}

    void Fail(const std::string& path, const std::string& message) {
        errors.push_back({file, path, message});
    }

    void Number(const nlohmann::json& obj, const char* key, const std::string& path, double lo, double hi,
                double& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        const std::string at = path + "/" + key;
        if (!it->is_number()) return Fail(at, "expected a number");
        double v = it->get<double>();
        // The test is negated as a whole so that a NaN, which fails both comparisons, is refused
        // too. Both bounds are allowed: a fillRate of 0 or 1 passes.
        if (!(v >= lo && v <= hi)) return Fail(at, fmt::format("must be between {} and {}", lo, hi));
        out = v;
    }

    void Integer(const nlohmann::json& obj, const char* key, const std::string& path, int64_t lo, int64_t hi,
                 int64_t& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        const std::string at = path + "/" + key;
        // nlohmann keeps 3.0 as a floating-point value, so it is refused here although it has no
        // fraction.
        if (!it->is_number_integer()) return Fail(at, "expected a whole number");
        int64_t v = it->get<int64_t>();
        if (v < lo || v > hi) return Fail(at, fmt::format("must be between {} and {}", lo, hi));
        out = v;
    }

    void Text(const nlohmann::json& obj, const char* key, const std::string& path, std::string& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        const std::string at = path + "/" + key;
        if (!it->is_string()) return Fail(at, "expected a string");
        const auto& s = it->get_ref<const std::string&>();
        if (s.size() > kMaxText) return Fail(at, fmt::format("longer than {} characters", kMaxText));
        out = s;
    }

    bool Object(const nlohmann::json& value, const std::string& path) {
        if (value.is_object()) return true;
        Fail(path, "expected an object");
        return false;
    }

    // An unknown member adds an error but stops nothing here. Where the error count is compared
    // before and after, as for loadErrors and units, it makes the whole entry be dropped.
    void Known(const nlohmann::json& obj, const std::string& path,
               std::initializer_list<std::string_view> keys) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (std::string_view k : keys) known = known || it.key() == k;
            if (!known) Fail(path + "/" + it.key(), "unknown member");
        }
    }

    void Error(const nlohmann::json& value, const std::string& path, AdError& out) {
        if (!Object(value, path)) return;
        Known(value, path, {"code", "message", "domain"});
        int64_t code = out.code;
        Integer(value, "code", path, -1000000, 1000000, code);
        out.code = static_cast<int>(code);
        Text(value, "message", path, out.message);
        Text(value, "domain", path, out.domain);
    }

    // Overwrites in b just the members that obj holds and that pass. b may already carry a
    // format's settings, so nothing may be reset here: an absent member has to keep the value it
    // came in with.
    void Behaviour(const nlohmann::json& obj, const std::string& path, AdBehaviour& b) {
        if (!Object(obj, path)) return;
        Known(obj, path,
              {"fillRate", "latency", "loadErrors", "showFailureRate", "showError", "paid", "skipDelay",
               "rewardDelay", "link", "collapseAfter"});
        Number(obj, "fillRate", path, 0, 1, b.fillRate);
        if (auto it = obj.find("latency"); it != obj.end()) {
            const std::string at = path + "/latency";
            if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
                Fail(at, "expected [min, max] in seconds");
            } else {
                // The pair is taken whole or not at all. [0.3, 1.5] passes, while [2, 1] leaves
                // both old values in place.
                double lo = (*it)[0].get<double>(), hi = (*it)[1].get<double>();
                if (!(lo >= 0 && hi >= lo && hi <= kMaxSeconds))
                    Fail(at, fmt::format("needs 0 <= min <= max <= {}", kMaxSeconds));
                else
                    b.latencyMin = lo, b.latencyMax = hi;
            }
        }
        if (auto it = obj.find("loadErrors"); it != obj.end()) {
            const std::string at = path + "/loadErrors";
            if (!it->is_array() || it->empty() || it->size() > kMaxListed) {
                Fail(at, fmt::format("expected a list of 1 to {} errors", kMaxListed));
            } else {
                // The new list replaces the old one instead of adding to it, and its entries start
                // from AdError's own defaults. One bad entry out of three is enough to keep the
                // former list.
                std::vector<AdError> list(it->size());
                size_t before = errors.size();
                for (size_t i = 0; i < it->size(); ++i)
                    Error((*it)[i], at + "/" + std::to_string(i), list[i]);
                if (errors.size() == before) b.loadErrors = std::move(list);
            }
        }
        Number(obj, "showFailureRate", path, 0, 1, b.showFailureRate);
        if (auto it = obj.find("showError"); it != obj.end()) Error(*it, path + "/showError", b.showError);
        if (auto it = obj.find("paid"); it != obj.end()) {
            const std::string at = path + "/paid";
            if (Object(*it, at)) {
                Known(*it, at, {"minMicros", "maxMicros", "currency", "precision"});
                // Read into a copy so that the two limits are compared after merging. Over the
                // defaults of 1000 to 20000, an entry with only minMicros 30000 fails, since 20000
                // is below it, and its currency and precision are dropped as well.
                AdPaidRange p = b.paid;
                Integer(*it, "minMicros", at, 0, 1'000'000'000'000, p.minMicros);
                Integer(*it, "maxMicros", at, 0, 1'000'000'000'000, p.maxMicros);
                Text(*it, "currency", at, p.currency);
                int64_t precision = p.precision;
                Integer(*it, "precision", at, 0, 3, precision);
                p.precision = static_cast<int>(precision);
                if (p.maxMicros < p.minMicros)
                    Fail(at + "/maxMicros", "must not be below minMicros");
                else
                    b.paid = std::move(p);
            }
        }
        Number(obj, "skipDelay", path, 0, kMaxSeconds, b.skipDelay);
        Number(obj, "rewardDelay", path, 0, kMaxSeconds, b.rewardDelay);
        Text(obj, "link", path, b.link);
        Number(obj, "collapseAfter", path, 0, kMaxSeconds, b.collapseAfter);
    }

  private:
    const std::string& file;
    std::vector<engine::ContentError>& errors;
};

}  // namespace

std::string AdError::ToString() const {
    return fmt::format("Code: {}, Domain: {}, Message: {}", code, domain, message);
}

// The format's value is the index into formats, unchecked, so it must be below 6. The result is a
// copy the caller owns; a unit with no entry gets its format's behaviour as it is.
AdBehaviour AdNetworkConfig::For(AdFormat format, std::string_view unitId) const {
    AdBehaviour b = formats[static_cast<size_t>(format)];
    if (auto it = units.find(unitId); it != units.end()) {
        // Checked when the file was read, so nothing is reported here.
        std::vector<engine::ContentError> ignored;
        // The Reader keeps a reference to the temporary string made from the literal, which lives
        // only to the end of this statement. A Reader held in a named variable would be left with
        // a dangling reference.
        Reader("", ignored).Behaviour(it->second, "", b);
    }
    return b;
}

AdNetworkConfig ParseAdNetworkConfig(const nlohmann::json& doc, const std::string& file,
                                     std::vector<engine::ContentError>& errors) {
    AdNetworkConfig config;
    Reader r(file, errors);
    if (!r.Object(doc, "")) return config;
    r.Known(doc, "", {"initLatency", "eventLatency", "adapters", "formats", "units"});
    r.Number(doc, "initLatency", "", 0, kMaxSeconds, config.initLatency);
    r.Number(doc, "eventLatency", "", 0, kMaxSeconds, config.eventLatency);
    if (auto it = doc.find("adapters"); it != doc.end()) {
        if (!it->is_array() || it->size() > kMaxListed) {
            r.Fail("/adapters", fmt::format("expected a list of at most {} adapters", kMaxListed));
        } else {
            std::vector<AdapterStatus> list;
            for (size_t i = 0; i < it->size(); ++i) {
                const std::string at = "/adapters/" + std::to_string(i);
                const auto& a = (*it)[i];
                if (!r.Object(a, at)) continue;
                r.Known(a, at, {"name", "ready", "description"});
                AdapterStatus s;
                r.Text(a, "name", at, s.name);
                if (s.name.empty()) r.Fail(at + "/name", "an adapter needs a name");
                if (auto ready = a.find("ready"); ready != a.end()) {
                    if (ready->is_boolean())
                        s.ready = ready->get<bool>();
                    else
                        r.Fail(at + "/ready", "expected true or false");
                }
                // Has to follow the reading of ready and come before that of description: it
                // supplies the text that stays when the entry gives none.
                s.description = s.ready ? "Ready" : "Not ready";
                r.Text(a, "description", at, s.description);
                list.push_back(std::move(s));
            }
            config.adapters = std::move(list);
        }
    }
    if (auto it = doc.find("formats"); it != doc.end() && r.Object(*it, "/formats")) {
        for (auto f = it->begin(); f != it->end(); ++f) {
            const std::string at = "/formats/" + f.key();
            auto format = AdFormatFromName(f.key());
            if (!format) {
                r.Fail(at, "not a format (banner, interstitial, rewarded, app_open, native, native_overlay)");
                continue;
            }
            // Written straight into the config, so the valid members of an entry count even when
            // another member of it is refused.
            r.Behaviour(*f, at, config.formats[static_cast<size_t>(*format)]);
        }
    }
    if (auto it = doc.find("units"); it != doc.end() && r.Object(*it, "/units")) {
        // Too many units is an error, yet the loop still fills the map up to 1024 accepted
        // entries; refused ones do not count towards that.
        if (it->size() > 1024) r.Fail("/units", "more than 1024 units");
        for (auto u = it->begin(); u != it->end() && config.units.size() < 1024; ++u) {
            const std::string at = "/units/" + u.key();
            AdBehaviour probe;
            size_t before = errors.size();
            r.Behaviour(*u, at, probe);
            // The JSON is kept rather than the probe, as the probe cannot tell a member that was
            // given from one left at its default. A unit with an error is left out whole and so
            // behaves as its format does.
            if (errors.size() == before) config.units.emplace(u.key(), *u);
        }
    }
    return config;
}

AdNetworkConfig LoadAdNetworkConfig(const std::filesystem::path& path, const std::string& fileLabel,
                                    std::vector<engine::ContentError>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back({fileLabel, "", "cannot be read"});
        // The defaults returned here look like a successful read; only the error list tells the
        // two apart.
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto doc = engine::ParseJson(text.str(), fileLabel, errors);
    if (!doc) return {};
    return ParseAdNetworkConfig(*doc, fileLabel, errors);
}

}  // namespace platform
