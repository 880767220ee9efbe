// `validate` and `verify-levels` on a copy of the content with one mistake
// in it: what the game would otherwise only show in play (or not at all) is
// an error naming the file and the field, and verify-levels replays nothing
// of content that does not validate.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/content_validator.h"
#include "app/level_verifier.h"
#include "test_folders.h"

namespace rubout::app {
namespace {

using test::CopyContent;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;
namespace fs = std::filesystem;

// Spoils a temporary copy of the content in one place at a time and looks for the expected line in
// what ValidateContent reports. Most mistakes go through Edit, which parses a file, changes the
// value and writes it back; EditText serves those that a parsed value cannot hold. Lines joins the
// report into one text to search. Two further tests check that the shipped content reports nothing
// and that VerifyLevels stops before it replays content that does not validate.
nlohmann::json ReadJson(const fs::path& file) { return nlohmann::json::parse(ReadFile(file)); }
// The file is laid out anew with an indent of one, and object members come out sorted by name, so
// the values survive but the original text does not.
void WriteJson(const fs::path& file, const nlohmann::json& value) { WriteFile(file, value.dump(1)); }

// Edits one JSON file of the content copy in place.
void Edit(const fs::path& file, const std::function<void(nlohmann::json&)>& change) {
    // The change works on this copy in memory; the file is only rewritten once the change has
    // returned.
    nlohmann::json value = ReadJson(file);
    change(value);
    WriteJson(file, value);
}

// Replaces the first `from` in a file's text (for what JSON values cannot say).
void EditText(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadFile(file);
    const size_t at = text.find(from);
    // A text that is no longer in the file fails here by name. Without the check, replace at npos
    // would throw. The assertion leaves only this helper, not the calling test.
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    WriteFile(file, text.replace(at, from.size(), to));
}

// Each problem becomes one line ending in a newline, and no problems give an empty text, which the
// test of the shipped content relies on.
std::string Lines(const std::vector<engine::ContentError>& problems) {
    std::string out;
    for (const auto& e : problems) out += e.ToString() + "\n";
    return out;
}

// Level 0001's parts, as the shipped file has them.
constexpr const char* kLevel = "levels/Level 0001.json";
// Returns a reference into the level, so assigning to it changes the level being edited. Indexing
// by a JSON pointer creates what is not there, so the pointers used below must match the shipped
// level, or they would add a stray entry instead of spoiling a real one.
nlohmann::json& Component(nlohmann::json& level, const std::string& pointer) {
    return level[nlohmann::json::json_pointer(pointer)];
}

TEST(ContentChecks, WhatPlayWouldOnlyShowLaterIsAnErrorNamingTheFileAndField) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& content)> mistake;
        std::string expected;    // one line of the report, or the start of one
        bool bootFails = false;  // the game is started and cannot reach its first level
    };
    // Several expected texts stop early or begin in the middle of a line, which leaves out array
    // indexes that may shift and wording the case does not depend on.
    const Case cases[] = {
        {"an animation controller that is not JSON",
         [](const fs::path& c) { WriteFile(c / "anim/levels/0001_sun.json", "{\"states\": [,]}"); },
         "anim/levels/0001_sun.json: invalid JSON at line 1, column 13"},
        {"the Animator that uses it",
         [](const fs::path& c) { WriteFile(c / "anim/levels/0001_sun.json", "{\"states\": [,]}"); },
         std::string(kLevel) + ": at /objects/0/children/4/components/1/fields/controller: the controller "
                               "anim/levels/0001_sun.json does not load, so this Animator plays nothing"},
        {"a text-table row under a key the table has",
         [](const fs::path& c) {
             // The copy of row 0 goes to the end of the table, so its index depends on the table's
             // length and the expected text stops before it.
             Edit(c / "text/lang_ui.json", [](nlohmann::json& t) {
                 nlohmann::json row = t["ListMap"][0];
                 row["Level"] = "CHAPTER";  // rows are found ignoring case
                 t["ListMap"].push_back(row);
             });
         },
         "text/lang_ui.json: at /ListMap/"},
        {"a text-table cell written twice",
         [](const fs::path& c) {
             // A parsed object keeps one value for each name, so a repeated member can only be
             // made in the text itself.
             EditText(c / "text/lang_ui.json", "\"English\": \"Chapter\",",
                      "\"English\": \"Chapter\", \"English\": \"Chapters\",");
         },
         "text/lang_ui.json: at /ListMap/0/English: the member \"English\" is written twice in one object"},
        {"a chapter step whose map has no template",
         [](const fs::path& c) {
             // The bad map is the fifth entry: the pointer counts from 0 and says maps/4, while
             // the message counts steps from 1 and says step 5.
             Edit(c / "chapters/chapters.json", [](nlohmann::json& t) {
                 t["chapters"][0]["maps"] = {1, 2, 3, 4, 9998};
             });
         },
         "chapters/chapters.json: at /chapters/0/maps/4: chapter Chapter1 plays map 9998 at step 5, but "},
        {"a chapter step without its line in the chapter table",
         [](const fs::path& c) {
             // The row is removed from the text table, yet the error is expected at the chapter
             // step that needs it.
             Edit(c / "text/lang_chap.json", [](nlohmann::json& t) {
                 nlohmann::json& rows = t["ListMap"];
                 // The size is read again on each round, so the loop stays within the rows after
                 // one is erased.
                 for (size_t i = 0; i < rows.size(); ++i)
                     if (rows[i]["Level"] == "Chapter3 58") rows.erase(i);
             });
         },
         "chapters/chapters.json: at /chapters/3/maps/2: chapter Chapter3 plays map 58 at step 3, but "
         "text/lang_chap.json has no row \"Chapter3 58\""},
        {"a two-point polygon path",
         [](const fs::path& c) {
             Edit(c / kLevel, [](nlohmann::json& l) {
                 // The outermost braces are the list of paths, holding one path of the two points
                 // (0, 0) and (1, 1).
                 Component(l, "/objects/0/children/5/components/1")["fields"]["paths"] = {{{0, 0}, {1, 1}}};
             });
         },
         std::string(kLevel) +
             ": at /objects/0/children/5/components/1/fields/paths/0: a path of 2 points encloses nothing"},
        {"a polygon path on one line",
         [](const fs::path& c) {
             Edit(c / kLevel, [](nlohmann::json& l) {
                 // Three points are enough in number, but (0, 0), (1, 1) and (2, 2) lie on one
                 // diagonal and enclose no area.
                 Component(
                     l, "/objects/0/children/5/components/1")["fields"]["paths"] = {{{0, 0}, {1, 1}, {2, 2}}};
             });
         },
         std::string(kLevel) +
             ": at /objects/0/children/5/components/1/fields/paths/0: the path's points lie"},
        {"a polygon without paths",
         [](const fs::path& c) {
             Edit(c / kLevel, [](nlohmann::json& l) {
                 // Keeps the member in place as an empty array, so the case is about a list with
                 // no paths and not about a missing field.
                 Component(l, "/objects/0/children/5/components/1")["fields"]["paths"] =
                     nlohmann::json::array();
             });
         },
         std::string(kLevel) +
             ": at /objects/0/children/5/components/1/fields/paths: a polygon collider without"},
        {"a box of no width",
         [](const fs::path& c) {
             Edit(c / kLevel, [](nlohmann::json& l) {
                 // One side of 0 is enough: 0 times 13.3 is no area, however tall the box is.
                 Component(l, "/objects/0/children/0/components/0")["fields"]["size"] = {0, 13.3};
             });
         },
         std::string(kLevel) +
             ": at /objects/0/children/0/components/0/fields/size: a box of 0 by 13.3 has no area"},
        {"a box turned inside out",
         [](const fs::path& c) {
             Edit(c / kLevel, [](nlohmann::json& l) {
                 // Pairs that begin with a string make a JSON object, so this size is written with
                 // x and y members where the case above uses an array. The report must read both
                 // forms.
                 Component(l, "/objects/0/children/0/components/0")["fields"]["size"] = {{"x", 2}, {"y", -1}};
             });
         },
         std::string(kLevel) + ": at /objects/0/children/0/components/0/fields/size: a box of 2 by -1"},
        {"a win pattern for a bigger grid",
         [](const fs::path& c) {
             // The component is found by its type, not its index. One more comma-separated entry
             // already makes the pattern longer than the grid.
             Edit(c / kLevel, [](nlohmann::json& l) {
                 for (auto& component : l["objects"][0]["components"])
                     if (component["type"] == "Map")
                         component["fields"]["dataMapWin"] =
                             component["fields"]["dataMapWin"].get<std::string>() + ",0";
             });
         },
         "entries past the last box are never read"},
        {"a stroke of a billion seconds",
         [](const fs::path& c) {
             // The strokes sit on children of the level's root object, so both levels are searched
             // and the expected text begins only at /fields.
             Edit(c / kLevel, [](nlohmann::json& l) {
                 for (auto& child : l["objects"][0]["children"])
                     for (auto& component : child["components"])
                         if (component["type"] == "RecordedStroke") component["fields"]["seconds"] = 1e9;
             });
         },
         "/fields/seconds: seconds is 1000000000; a stroke takes more than 0 and at most 30 s"},
        {"a map that never settles",
         [](const fs::path& c) {
             // 3600 is far over the limit of 60, while the stroke's own length stays as shipped,
             // so only the settle time can be reported.
             Edit(c / kLevel, [](nlohmann::json& l) {
                 for (auto& child : l["objects"][0]["children"])
                     for (auto& component : child["components"])
                         if (component["type"] == "RecordedStroke") component["fields"]["settle"] = 3600;
             });
         },
         "/fields/settle: settle is 3600; a map answers within 0 to 60 s"},
        {"an empty level list",
         [](const fs::path& c) {
             Edit(c / "level_list.json", [](nlohmann::json& l) { l["Level"] = nlohmann::json::array(); });
         },
         "level_list.json: at /Level: the level list is empty, so the game has no map to start with"},
        {"a level list whose maps are all missing",
         [](const fs::path& c) {
             // Every entry is redirected, so no listed map is left to start with. This is the one
             // case marked as failing to reach its first level; the empty list above is not.
             Edit(c / "level_list.json", [](nlohmann::json& l) {
                 for (auto& entry : l["Level"]) entry["Level"] = "levels/Gone";
             });
         },
         "level_list.json: at /Level/0/Level: no template \"levels/Gone\"", true},
        {"an ad unit whose network is a word",
         [](const fs::path& c) {
             // The expected text ends after the pointer, so the case fixes where the error is
             // reported but not how it is worded.
             Edit(c / "services/ad_units.json",
                  [](nlohmann::json& u) { u["priority"]["interstitial"][0]["adNetwork"] = "admob"; });
         },
         "services/ad_units.json: at /priority/interstitial/0/adNetwork: "},
        {"an ad network fill rate above one",
         [](const fs::path& c) {
             // A rate of 1.5 is a valid number in JSON, so only a range check can catch it.
             Edit(c / "services/ad_network.json",
                  [](nlohmann::json& n) { n["formats"]["interstitial"]["fillRate"] = 1.5; });
         },
         "services/ad_network.json: at /formats/interstitial/fillRate: "},
        {"a consent-form text missing a language",
         [](const fs::path& c) {
             // Only the "ar" text of this one entry is removed, and the message must name that
             // language.
             Edit(c / "services/device_texts.json", [](nlohmann::json& t) { t["reject"].erase("ar"); });
         },
         "services/device_texts.json: at /reject: no text in \"ar\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        // A new copy for each case keeps one mistake from showing up in the report of the next.
        const fs::path content = CopyContent(temp.Path());
        c.mistake(content);
        const std::string report = Lines(ValidateContent({.contentRoot = content}));
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
        // Compared in both directions: an unmarked case fails if its report says that the first
        // level was not reached.
        EXPECT_EQ(report.find("did not reach its first level") != std::string::npos, c.bootFails) << report;
    }
}

TEST(ContentChecks, TheShippedContentIsSound) {
    // This is also the ground the cases above stand on, since a problem already in the shipped
    // files would appear in their reports too. Comparing the text with "" prints the whole report
    // on failure.
    const std::string report = Lines(ValidateContent({.contentRoot = engine::ContentRoot()}));
    EXPECT_EQ(report, "");
}

TEST(ContentChecks, VerifyLevelsReplaysNothingOfContentThatDoesNotValidate) {
    TempDir temp;
    const fs::path content = CopyContent(temp.Path());
    // Replayed, this stroke would hold the run for a billion seconds.
    Edit(content / kLevel, [](nlohmann::json& l) {
        // Same mistake as in the table above, made on the very level that the run below is limited
        // to.
        for (auto& child : l["objects"][0]["children"])
            for (auto& component : child["components"])
                if (component["type"] == "RecordedStroke") component["fields"]["seconds"] = 1e9;
    });
    std::ostringstream out, err;
    // The two streams are kept apart: the problems and the closing message must go to err, and out
    // must stay empty because nothing is replayed.
    EXPECT_EQ(VerifyLevels({.contentRoot = content, .only = {"Level 0001"}}, out, err), 2);
    EXPECT_EQ(out.str(), "") << "no level was played";
    // The pointer is cut after children/, since the index of the stroke's child is not what this
    // test is about.
    EXPECT_NE(err.str().find(std::string(kLevel) + ": at /objects/0/children/"), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("verify-levels: the content does not validate; nothing is replayed"),
              std::string::npos)
        << err.str();
}

}  // namespace
}  // namespace rubout::app
