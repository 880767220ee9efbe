// Links from content and remote values: which are opened, and that an
// address reaches the desktop's opener as one argument, never through a shell.
#include "platform/link_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "platform/services.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::log::Level;
namespace fs = std::filesystem;

// Sends links through LinkOpener and compares its answer with the list of opened links, the lines
// of links.jsonl and the logged warnings. The opener's third argument decides whether an accepted
// address is only recorded or handed to a program, for which a script that writes down its
// arguments stands in. File links have a further check, as they must lead to a regular file below
// the content folder given to the opener. The last test takes the route of the game code, where
// OpenLink looks up the opener in the world's services.
class LinkOpenerTest : public testing::Test {
  protected:
    // The stderr switch is not part of the fixture's own state, so the destructor turns it back on
    // for the tests that follow.
    LinkOpenerTest() { engine::log::SetStderrEnabled(false); }
    ~LinkOpenerTest() override { engine::log::SetStderrEnabled(true); }

    // Reads the whole file anew on each call and gives an empty list if it does not exist. A line
    // that is not valid JSON throws and so fails the test.
    std::vector<nlohmann::json> FileLines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir.Path() / "links.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    // Members are destroyed in reverse order, so the world and any services in it go while the
    // folder and the capture still exist.
    engine::log::Capture capture;
    rubout_test::TempDir dir;
    engine::World world;
};

TEST_F(LinkOpenerTest, OnlyWebAndMailAddressesAreOpened) {
    struct Case {
        const char* url;
        const char* refusal;  // a fragment of the warning; null: opened
    };
    // Rows 0 to 4 are the opened ones and row 5 is the first refused one; the checks after the
    // loop rely on these positions. The scheme is matched without regard to case. A leading space
    // or dash is not trimmed but leaves the link without a scheme.
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.vexlor.rubout", nullptr},
        {"http://example.com/privacy", nullptr},
        {"HTTPS://EXAMPLE.COM", nullptr},
        {"MailTo:support@example.com?subject=Feedback%20about%20Rubout", nullptr},
        {"http://x; rm -rf ~", nullptr},  // one odd address, opened as it is
        {"javascript:alert(1)", "the scheme \"javascript\""},
        {"JavaScript:alert(1)", "the scheme \"javascript\""},
        {"file:///etc/passwd", "the scheme \"file\""},
        {"market://details?id=com.vexlor.rubout", "the scheme \"market\""},
        {"intent://scan/#Intent;end", "the scheme \"intent\""},
        {"", "empty"},
        {"example.com", "no scheme"},
        {" https://example.com", "no scheme"},
        {"-https://example.com", "no scheme"},
        {"https:example.com", "needs \"//\""},
        {"https://", "needs \"//\""},
        {"mailto:", "mail address is empty"},
        {"https://example.com/\nrm -rf ~", "control character"},
    };
    // No content folder is given, so a file link is already refused for its scheme and its path is
    // never judged.
    platform::LinkOpener opener(world, dir.Path(), false);
    for (const Case& c : cases) {
        // Without this a warning from an earlier row could satisfy the check for the current one.
        capture.Clear();
        const bool opened = opener.Open(c.url);
        EXPECT_EQ(opened, c.refusal == nullptr) << c.url;
        if (c.refusal) {
            EXPECT_TRUE(capture.HasFragment(Level::Warning, c.refusal)) << c.url;
        }
    }
    // Accepted links are kept as written, upper case included, and in the order they were opened.
    // Refused ones leave no trace in this list.
    EXPECT_EQ(opener.Links(), (std::vector<std::string>{cases[0].url, cases[1].url, cases[2].url,
                                                        cases[3].url, cases[4].url}));
    const auto lines = FileLines();
    // Refused links are written to the file too, so line i belongs to row i.
    ASSERT_EQ(lines.size(), std::size(cases));
    EXPECT_EQ(lines[4]["url"], "http://x; rm -rf ~");
    EXPECT_EQ(lines[4]["action"], "recorded");
    EXPECT_EQ(lines[5]["action"], "refused");
}

// A content folder with the privacy page, and around it the ways out of it
// a link might try: "..", a link to a file outside, a folder beside it
// whose name starts the same.
struct ContentFixture {
    explicit ContentFixture(const fs::path& under) : root(under / "content") {
        fs::create_directories(root / "privacy" / "old");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything looks at it.
        std::ofstream(root / "privacy" / "index.html") << "<!doctype html>";
        std::ofstream(root / "privacy" / "two words.html") << "<!doctype html>";
        std::ofstream(under / "secret.html") << "secret";
        fs::create_symlink(under / "secret.html", root / "out.html");
        // A relative target is resolved from the folder that holds the link, here the content
        // root.
        fs::create_symlink("privacy/index.html", root / "in.html");
        // Comparing paths as plain text would take "content-old/page.html" for a file inside
        // "content", because the one name begins with the other.
        fs::create_directories(under / "content-old");
        std::ofstream(under / "content-old" / "page.html") << "old";
        // Set here and not in the initialiser list, because canonical() throws for a file that
        // does not exist yet. The resolved form is needed because the temporary folder may itself
        // lie behind a symbolic link.
        page = fs::canonical(root / "privacy" / "index.html");
    }
    fs::path root;
    fs::path page;
};

TEST_F(LinkOpenerTest, FileLinksOpenOnlyRegularFilesInsideTheContentFolder) {
    ContentFixture content(dir.Path());
    const std::string root = fs::canonical(content.root).string();
    const std::string pageUrl = "file://" + content.page.string();
    struct Case {
        std::string url;
        std::string opened;   // the address opened; empty: refused
        const char* refusal;  // a fragment of the warning when refused
    };
    // A path is judged by where it leads after decoding and resolving, not by its text.
    // "privacy/old/../index.html" comes back inside and opens, while "%2E%2E/secret.html" decodes
    // to "../secret.html" and is refused. "two%20words" is decoded to find the file and encoded
    // again in the address. An absolute path may name no host or localhost.
    const Case cases[] = {
        {"file:privacy/index.html", pageUrl, nullptr},
        {"FILE:privacy/index.html#fr", pageUrl + "#fr", nullptr},
        {"file://" + root + "/privacy/index.html", pageUrl, nullptr},
        {"file://localhost" + root + "/privacy/index.html", pageUrl, nullptr},
        {"file:privacy/old/../index.html", pageUrl, nullptr},
        {"file:in.html", pageUrl, nullptr},  // a link that stays inside opens what it points at
        {"file:privacy/two%20words.html", "file://" + root + "/privacy/two%20words.html", nullptr},
        {"file:../secret.html", "", "outside the game's content folder"},
        {"file:privacy/../../secret.html", "", "outside the game's content folder"},
        {"file:%2E%2E/secret.html", "", "outside the game's content folder"},
        {"file:out.html", "", "outside the game's content folder"},
        {"file://" + (dir.Path() / "content-old" / "page.html").string(), "",
         "outside the game's content folder"},
        {"file:///etc/passwd", "", "outside the game's content folder"},
        {"file:privacy", "", "not a regular file"},
        {"file:privacy/old/", "", "not a regular file"},
        {"file:privacy/missing.html", "", "no file"},
        {"file://example.com/privacy/index.html", "", "no other computer"},
        {"file:privacy/index.html?lang=fr", "", "takes no query"},
        {"file:privacy/index%00.html", "", "malformed or control-character escape"},
        {"file:privacy/index.html%2", "", "malformed"},
        {"file:", "", "names no file"},
        {"file://", "", "names no file"},
    };
    // The program's name is spelled out only to reach the parameter after it; links are just
    // recorded here.
    platform::LinkOpener opener(world, dir.Path(), false, "xdg-open", content.root);
    std::vector<std::string> opened;
    for (const Case& c : cases) {
        capture.Clear();
        EXPECT_EQ(opener.Open(c.url), c.refusal == nullptr) << c.url;
        if (c.refusal) {
            EXPECT_TRUE(capture.HasFragment(Level::Warning, c.refusal)) << c.url;
        } else {
            // Collects the expected addresses of the accepted rows, so the list compared below has
            // no gaps for refused ones.
            opened.push_back(c.opened);
        }
    }
    EXPECT_EQ(opener.Links(), opened);
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), std::size(cases));
    EXPECT_EQ(lines[0]["url"], pageUrl) << "the file found is recorded, not the link as written";
    EXPECT_EQ(lines[0]["action"], "recorded");
    EXPECT_EQ(lines[7]["action"], "refused");

    // Without a content folder no file opens at all.
    platform::LinkOpener bare(world, dir.Path(), false);
    capture.Clear();
    // The other opener accepts this very address, so the refusal comes from the lack of a content
    // folder alone.
    EXPECT_FALSE(bare.Open(pageUrl));
    EXPECT_TRUE(capture.HasFragment(Level::Warning, "the scheme \"file\""));
}

// A stand-in for xdg-open that writes how many arguments it got and each
// one on a line of its own.
fs::path WriteArgumentRecorder(const fs::path& folder) {
    const fs::path script = folder / "fake-open";
    // The shell's printf repeats its format for each argument, which puts the count on the first
    // line and every argument on the next. Writing to "args.tmp" and renaming it means that "args"
    // is complete as soon as it exists.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (folder / "args.tmp").string()
                          << "\"\nmv \"" << (folder / "args.tmp").string() << "\" \""
                          << (folder / "args").string() << "\"\n";
    // A newly written file has no execute permission, and the opener could not start it.
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

std::string WaitForFile(const fs::path& file) {
    // Waits at most 500 times 10 ms, about five seconds. If the file never comes the result is an
    // empty string, so the caller's comparison fails and the test does not hang.
    for (int i = 0; i < 500 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(LinkOpenerTest, TheWindowHandsTheAddressOverAsOneArgumentWithoutAShell) {
    const fs::path pwned = dir.Path() / "pwned";
    // The semicolon, the "$( )" and the backquotes all mean something to a shell, and either touch
    // would create the file. As a plain argument they are only characters.
    const std::string url = "http://x; touch " + pwned.string() + " $(touch " + pwned.string() + ") `id`";
    platform::LinkOpener opener(world, dir.Path(), true, WriteArgumentRecorder(dir.Path()).string());
    ASSERT_TRUE(opener.Open(url));
    // The leading 1 is the argument count. Split at its spaces, this address would arrive as at
    // least six arguments.
    EXPECT_EQ(WaitForFile(dir.Path() / "args"), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(pwned));
    EXPECT_EQ(FileLines().back()["action"], "opened");

    // A leftover file would end the next wait at once with the old address.
    fs::remove(dir.Path() / "args");
    ContentFixture content(dir.Path());
    platform::LinkOpener withContent(world, dir.Path(), true, WriteArgumentRecorder(dir.Path()).string(),
                                     content.root);
    ASSERT_TRUE(withContent.Open("file:privacy/index.html"));
    EXPECT_EQ(WaitForFile(dir.Path() / "args"), "1\nfile://" + content.page.string() + "\n");

    fs::remove(dir.Path() / "args");
    EXPECT_FALSE(withContent.Open("file:../secret.html"));
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    // The program runs on its own, so a wrongly started one needs a moment to write its file.
    // Checking at once could miss it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir.Path() / "args")) << "a refused link never reaches the opener";
}

TEST_F(LinkOpenerTest, AMissingOpenerIsAnErrorNotACrash) {
    platform::LinkOpener opener(world, dir.Path(), true, (dir.Path() / "no-such-program").string());
    EXPECT_FALSE(opener.Open("https://example.com"));
    EXPECT_TRUE(capture.HasFragment(Level::Error, "could not start"));
    // A link counts as opened only once the program has started.
    EXPECT_TRUE(opener.Links().empty());
}

TEST_F(LinkOpenerTest, OpenLinkGoesThroughTheWorldsServicesOrRefuses) {
    // Must come before the services are added, as it checks a world that has none.
    EXPECT_FALSE(platform::OpenLink(world, "https://example.com"));
    EXPECT_TRUE(capture.HasFragment(Level::Warning, "has no platform services"));

    platform::ServicesOptions options;
    options.dataDir = dir.Path();
    options.remoteConfigSource = "";
    auto& services = world.AddSubsystem<platform::Services>(world, options);
    EXPECT_TRUE(platform::OpenLink(world, "https://example.com/privacy"));
    EXPECT_FALSE(platform::OpenLink(world, "javascript:alert(1)"));
    // Only the accepted link is listed: neither the call made before the services existed nor the
    // refused one left an entry.
    EXPECT_EQ(services.links().Links(), std::vector<std::string>{"https://example.com/privacy"});
}

}  // namespace
