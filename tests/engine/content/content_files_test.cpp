// Text and JSON content files, and where the content folder is.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/content/content_root.h"
#include "engine/content/json_file.h"
#include "engine/content/json_read.h"
#include "engine/content/text_file.h"
#include "test_components.h"

namespace rubout_test {
namespace {

TEST(ReadTextFile, ReturnsTheBytesOrSaysWhyNot) {
    TempDir dir;
    // The last line has no line break and ends in a two-byte UTF-8 character, so trimming, an
    // added newline or a changed encoding would show.
    dir.Write("a.txt", "line one\nline two\n\xC3\xA9");
    EXPECT_EQ(ReadTextFile(dir.Root() / "a.txt"), std::optional<std::string>("line one\nline two\n\xC3\xA9"));

    std::string error;
    EXPECT_EQ(ReadTextFile(dir.Root() / "none.txt", &error), std::nullopt);
    EXPECT_EQ(error, "no such file");
    // A folder exists but cannot be read as text, so it gets its own message. The same error
    // string is reused, which shows that each failure replaces the old text.
    EXPECT_EQ(ReadTextFile(dir.Root(), &error), std::nullopt);
    EXPECT_EQ(error, "is a folder, not a file");
    EXPECT_EQ(ReadTextFile(dir.Root() / "none.txt"), std::nullopt);  // no error wanted
}

TEST(ParseJson, SyntaxErrorsGiveLineAndColumn) {
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {"", "line 1, column 1"},
        {"{\"a\": tru}", "line 1, column 10"},
        {"{\n  \"a\": 1\n  \"b\": 2\n}", "line 3, column 5"},  // the end of the unexpected "b"
        {"[1,\n2,\n", "line 3, column 1"},
        {"[\"abc\n\"]", "line 1, column 6"},  // the bad character is the line break itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ContentError> errors;
        EXPECT_EQ(ParseJson(c.text, "strings/en.json", errors), std::nullopt);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "strings/en.json");
        EXPECT_NE(errors[0].message.find(std::string("invalid JSON at ") + c.where), std::string::npos)
            << errors[0].message;
        // The JSON library's own exception prefix must not leak into the message.
        EXPECT_EQ(errors[0].message.find("[json.exception"), std::string::npos) << errors[0].message;
    }
}

TEST(ParseJson, ReadJsonFileNamesTheRelativePath) {
    TempDir dir;
    dir.Write("data/ok.json", R"({"n": 3})");
    std::vector<ContentError> errors;
    auto json = ReadJsonFile(dir.Root(), "data/ok.json", errors);
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ((*json)["n"], 3);

    EXPECT_EQ(ReadJsonFile(dir.Root(), "data/none.json", errors), std::nullopt);
    // A count of one also shows that the successful read before it added no error.
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 matches only at the start of the string, so this means "begins with".
    EXPECT_EQ(errors[0].ToString().rfind("data/none.json: no such file", 0), 0u) << errors[0].ToString();
}

TEST(ParseJson, ContentFilesAreReadWithinTheContentBounds) {
    TempDir dir;
    dir.Write("text/lang.json", R"({"ListMap": [{"Level": "Play", "English": "Play", "English": "Go"}]})");
    // One byte over the limit. Spaces alone would be a syntax error too, so the message checked
    // below shows that the size was tested first.
    dir.Write("huge.json", std::string(kMaxContentFileBytes + 1, ' '));
    // 100000 nested arrays, far beyond the 64 levels allowed; the reader has to stop with an error
    // instead of recursing to the bottom.
    dir.Write("deep.json", std::string(100000, '[') + std::string(100000, ']'));
    std::vector<ContentError> errors;
    // A repeat is reported; the rest of the file still reads.
    EXPECT_EQ(ReadJsonFile(dir.Root(), "text/lang.json", errors),
              nlohmann::json::parse(R"({"ListMap": [{"Level": "Play", "English": "Play"}]})"));
    EXPECT_EQ(ReadJsonFile(dir.Root(), "huge.json", errors), std::nullopt);
    EXPECT_EQ(ReadJsonFile(dir.Root(), "deep.json", errors), std::nullopt);
    // All three reads append to the same list. The repeated member counts as an error although
    // that read returned a value, so callers cannot judge by the returned value alone.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].ToString().rfind(
                  "text/lang.json: at /ListMap/0/English: the member \"English\" is written twice", 0),
              0u)
        << errors[0].ToString();
    EXPECT_EQ(errors[1].ToString().rfind("huge.json: is larger than the 8388608 bytes allowed", 0), 0u)
        << errors[1].ToString();
    EXPECT_EQ(errors[2].ToString().rfind("deep.json: nests deeper than 64 levels", 0), 0u)
        << errors[2].ToString();
}

TEST(ContentError, ToStringLeavesOutAnEmptyPath) {
    // The middle member is a JSON pointer; when it is empty, the "at" part goes with it.
    EXPECT_EQ((ContentError{"a.json", "/objects/0", "bad"}).ToString(), "a.json: at /objects/0: bad");
    EXPECT_EQ((ContentError{"a.json", "", "bad"}).ToString(), "a.json: bad");
}

TEST(ContentRoot, FollowsTheEnvironmentElseTheSourceTree) {
    const char* before = std::getenv("RUBOUT_CONTENT");
    // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    std::string saved = before ? before : "";

    ::setenv("RUBOUT_CONTENT", "/somewhere/content", 1);
    EXPECT_EQ(ContentRoot(), std::filesystem::path("/somewhere/content"));
    ::setenv("RUBOUT_CONTENT", "", 1);
    // An empty variable counts as unset: the unset case below must give the same folder.
    std::filesystem::path fallback = ContentRoot();
    ::unsetenv("RUBOUT_CONTENT");
    EXPECT_EQ(ContentRoot(), fallback);
    EXPECT_EQ(fallback.filename(), "content");
    EXPECT_TRUE(std::filesystem::exists(fallback.parent_path() / "CMakeLists.txt")) << fallback;

    // If the variable was not set before, the unsetenv above has already restored that state. The
    // checks are EXPECT and not ASSERT, so a failure still gets as far as this line.
    if (before) ::setenv("RUBOUT_CONTENT", saved.c_str(), 1);
}

}  // namespace
}  // namespace rubout_test
