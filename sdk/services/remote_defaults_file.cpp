/*
 * Reads the remote-configuration defaults from a JSON file into two lists and records each problem
 * with its place in the file. LoadRemoteDefaults checks the top level, then ReadList goes through
 * each array entry by entry. A malformed entry is reported and dropped while the others are still
 * read, so a result can be partial and callers have to look at errors to tell. Each list has its
 * own set of seen keys, so one key may appear in both.
 */
#include "sdk/services/remote_defaults_file.h"

#include <set>
#include <string>

#include "engine/content/json_file.h"
#include "engine/content/json_read.h"
#include "engine/core/field_codec.h"

namespace Vexlor::Scripts {
namespace {

// `seen` holds the keys a repeat is checked against; `repeatOf` says what a
// repeat repeats.
void ReadList(const nlohmann::json& list, const std::string& file, const std::string& name,
              std::set<std::string> seen, const std::string& repeatOf, std::vector<RemoteConfigRequest>& out,
              std::vector<engine::ContentError>& errors) {
    const std::string base = "/" + name;
    if (!list.is_array()) {
        errors.push_back(
            {file, base,
             "expected an array of {\"key\", \"value\"} entries, got " + engine::DescribeJson(list)});
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        // Positions count from 0: a bad key in the third entry of listRequest is reported at
        // "/listRequest/2/key".
        const std::string at = base + "/" + std::to_string(i);
        const nlohmann::json& entry = list[i];
        if (!entry.is_object()) {
            errors.push_back(
                {file, at,
                 "expected an object with \"key\" and \"value\", got " + engine::DescribeJson(entry)});
            continue;
        }
        // Collects the verdict instead of leaving at the first problem, so one load reports an
        // entry's unknown members, bad key and bad value together.
        bool ok = true;
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "key" && it.key() != "value") {
                errors.push_back({file, at + "/" + engine::JsonPointerToken(it.key()),
                                  "unknown member; an entry has \"key\" and \"value\""});
                ok = false;
            }
        RemoteConfigRequest request;
        auto key = entry.find("key");
        // The end test has to come first, since the later ones dereference the iterator.
        if (key == entry.end() || !key->is_string() || key->get<std::string>().empty()) {
            errors.push_back({file, at + "/key",
                              key == entry.end()
                                  ? "missing; every entry needs a key"
                                  : "expected a non-empty string, got " + engine::DescribeJson(*key)});
            ok = false;
        } else {
            request.key = key->get<std::string>();
        }
        // Null is accepted and leaves request.value at nullopt. A bare 30 or true is an error,
        // because defaults are kept as text.
        auto value = entry.find("value");
        if (value == entry.end()) {
            errors.push_back(
                {file, at + "/value", "missing; write the default as text, or null to leave it out"});
            ok = false;
        } else if (value->is_string()) {
            request.value = value->get<std::string>();
        } else if (!value->is_null()) {
            errors.push_back({file, at + "/value",
                              "expected the default written as text (\"30\", \"true\"), got " +
                                  engine::DescribeJson(*value)});
            ok = false;
        }
        if (!ok) continue;
        // A repeat is reported but still added below, so two entries with key "a" both reach the
        // list. Entries dropped above never enter the set and do not count as earlier ones.
        if (!seen.insert(request.key).second)
            errors.push_back({file, at + "/key", "the key \"" + request.key + "\" repeats " + repeatOf});
        out.push_back(std::move(request));
    }
}

}  // namespace

RemoteDefaults LoadRemoteDefaults(const std::filesystem::path& contentRoot,
                                  const std::filesystem::path& relativePath,
                                  std::vector<engine::ContentError>& errors) {
    RemoteDefaults out;
    const std::string file = relativePath.generic_string();
    std::optional<nlohmann::json> json = engine::ReadJsonFile(contentRoot, relativePath, errors);
    // Without readable JSON both lists come back empty.
    if (!json) return out;
    if (!json->is_object()) {
        errors.push_back({file, "",
                          "expected an object with \"listRequest\" and \"listAdsRequest\", got " +
                              engine::DescribeJson(*json)});
        return out;
    }
    // listRequest first, so errors read in the order the game uses the lists.
    if (auto it = json->find("listRequest"); it != json->end())
        ReadList(*it, file, "listRequest", {std::begin(kBuiltInDefaultKeys), std::end(kBuiltInDefaultKeys)},
                 "a built-in key or an earlier entry; the game stops its remote-configuration start-up on it",
                 out.listRequest, errors);
    if (auto it = json->find("listAdsRequest"); it != json->end())
        ReadList(*it, file, "listAdsRequest", {}, "an earlier entry, which is the one read",
                 out.listAdsRequest, errors);
    // An absent list is no error and stays empty, so this check is what brings a misspelt name
    // such as "listRequests" to light.
    for (auto it = json->begin(); it != json->end(); ++it)
        if (it.key() != "listRequest" && it.key() != "listAdsRequest")
            errors.push_back({file, "/" + engine::JsonPointerToken(it.key()),
                              "unknown member; the file has \"listRequest\" and \"listAdsRequest\""});
    return out;
}

}  // namespace Vexlor::Scripts
