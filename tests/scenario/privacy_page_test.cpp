// The support button in the settings opens the privacy page that ships with
// the game; headless, the link is recorded instead of reaching a browser.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/content/content_root.h"
#include "tests/scenario/scenario_support.h"

namespace rubout::scenario {
namespace {

// Taps through the settings to the support button, compares the one recorded link with the page
// under the content root, and reads that page as plain text. The first test needs a whole game
// run, whose data folder holds the link records; the second starts no game and reads just the page
// and the language table. Both find the page from the same content root, so the text checked is
// the text the button leads to.
constexpr const char* kSettingsButton = "Canvas/HUD/TopBar/Left/Settings";
constexpr const char* kSupportButton = "Canvas/Setting/Pop/Card/Support";

std::vector<nlohmann::json> LinkLines(const fs::path& data) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(data / "links.jsonl");
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(PrivacyPage, TheSupportButtonOpensTheShippedPageByItsFileLink) {
    TempDir temp;
    Script script;
    script.Tap(kPlaying, kSettingsButton);
    script.Tap(kPlaying + 0.5, kSupportButton);
    script.Quit(kPlaying + 1.0);
    GameRun run = RunGame(temp.Path() / "d", {}, &script);
    ASSERT_TRUE(run.Ok()) << run.Describe();

    // canonical throws if the page does not exist and resolves symbolic links, so the comparison
    // is with one absolute path.
    const fs::path page = fs::canonical(engine::ContentRoot() / "privacy" / "index.html");
    const auto lines = LinkLines(run.data);
    ASSERT_EQ(lines.size(), 1u) << run.Describe();
    EXPECT_EQ(lines[0]["url"], "file://" + page.string());
    EXPECT_EQ(lines[0]["action"], "recorded");
    EXPECT_EQ(run.result.err.find("no PrivacyPolicyLink"), std::string::npos) << run.Describe();
}

// The page is read offline on a phone or a desktop: nothing of it may come
// from elsewhere, and every language the game speaks has its section.
TEST(PrivacyPage, IsSelfContainedAndHasASectionForEveryLanguageOfTheGame) {
    std::ifstream in(engine::ContentRoot() / "privacy" / "index.html", std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(page.empty());
    // The search runs over the raw text, so a web address merely mentioned in a sentence fails
    // too.
    for (const char* banned : {"<script", "src=", "http:", "https:", "@import", "url("})
        EXPECT_EQ(page.find(banned), std::string::npos) << banned;

    std::ifstream table(engine::ContentRoot() / "text" / "lang_ui.json");
    const nlohmann::json languages = nlohmann::json::parse(table)["ListMap"].at(0);
    const std::map<std::string, std::string> codes = {
        {"English", "en"},  {"Chinese", "zh-Hans"}, {"Russian", "ru"},    {"Portuguese", "pt-BR"},
        {"Arabic", "ar"},   {"Greek", "el"},        {"Spanish", "es"},    {"Korean", "ko"},
        {"Japanese", "ja"}, {"French", "fr"},       {"Vietnamese", "vi"},
    };
    std::set<std::string> sections;
    const std::regex section(R"re(<section id="([a-z]+)" lang="([A-Za-z-]+)")re");
    // Group 1 is the section's id, which a switch on the page must link to as "#id"; group 2 is
    // the language tag, such as zh-Hans, and is what the set collects.
    for (auto it = std::sregex_iterator(page.begin(), page.end(), section); it != std::sregex_iterator();
         ++it) {
        sections.insert((*it)[2]);
        EXPECT_NE(page.find("href=\"#" + (*it)[1].str() + "\""), std::string::npos)
            << "no switch to " << (*it)[1];
    }
    for (const auto& [column, value] : languages.items()) {
        if (column == "Level") continue;
        ASSERT_TRUE(codes.count(column)) << "a language the page does not know: " << column;
        EXPECT_TRUE(sections.count(codes.at(column))) << "no section for " << column;
    }
    // The loop above goes from the table to the page; equal counts also catch a section whose
    // language has no code here, or a code left without a section.
    EXPECT_EQ(sections.size(), codes.size());
    EXPECT_NE(page.find("lang=\"ar\" dir=\"rtl\""), std::string::npos) << "Arabic reads right to left";
}

}  // namespace
}  // namespace rubout::scenario
