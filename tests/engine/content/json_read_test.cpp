// Reading JSON within bounds: what is refused, where the error points, and
// that what is accepted reads exactly as the library's own parser reads it.
#include "engine/content/json_read.h"

#include <gtest/gtest.h>

#include <string>

#include "test_components.h"

namespace rubout_test {
namespace {

// The default inner value is a plain number, so the text nests exactly as deep as the argument:
// Nested(3) is "[[[1]]]".
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<size_t>(depth), '[') + inner +
           std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonRead, AcceptedTextReadsAsTheLibraryReadsIt) {
    // The text gathers what a bounding reader could get wrong: the largest unsigned 64-bit number,
    // an escaped quote followed by brackets inside a string, and empty containers at several
    // depths.
    const std::string text = R"({"objects": [{"name": "a", "n": -3, "u": 18446744073709551615, "f": 1.5e-3,
        "t": true, "z": null, "s": "x\"[{y", "children": [[], {}, [[{"deep": [1, 2]}]]]}], "empty": ""})";
    std::vector<ContentError> errors;
    std::optional<nlohmann::json> read = ParseJsonWithin(text, "t.json", kContentJsonLimits, errors);
    ASSERT_TRUE(read) << errors.front().ToString();
    EXPECT_EQ(*read, nlohmann::json::parse(text));
    EXPECT_TRUE(errors.empty());
}

TEST(JsonRead, RefusesWhatPassesABoundNamingTheFileAndWhere) {
    struct Case {
        const char* name;
        std::string text;
        const char* pointer;
        const char* message;
    };
    // At most 200 bytes and 4 nested levels, small enough for each case to pass a bound by one
    // step.
    const JsonLimits limits{200, 4};
    const Case cases[] = {
        {"one level too deep", Nested(5), "",
         "nests deeper than 4 levels of arrays and objects (line 1, column 5)"},
        {"deep on a later line", "{\"a\":\n  [[[[1]]]]}", "", "(line 2, column 6)"},
        {"a number past the double range", "[1, 1e999]", "",
         "invalid JSON at line 1, column 9: number overflow"},
        {"too many bytes", std::string(201, ' '), "", "the text is 201 bytes, more than the 200 allowed"},
        {"a syntax error", "{\"a\": tru}", "", "invalid JSON at line 1, column 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ContentError> errors;
        EXPECT_FALSE(ParseJsonWithin(c.text, "dir/f.json", limits, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "dir/f.json");
        EXPECT_EQ(errors[0].jsonPath, c.pointer);
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
        // The library starts its exception texts with this tag, which must not reach a content
        // author.
        EXPECT_EQ(errors[0].message.find("[json.exception"), std::string::npos) << errors[0].message;
    }
}

TEST(JsonRead, TheParsersQuoteOfTheTextIsCutShort) {
    // It quotes the token it stopped in, here a string as long as the file.
    std::vector<ContentError> errors;
    // The byte 0xff can't occur in UTF-8, so the parser stops there: one bracket, one quote and
    // 100000 letters come first, which makes it column 100003.
    EXPECT_FALSE(
        ParseJsonWithin("[\"" + std::string(100000, 'a') + "\xff\"]", "f.json", kContentJsonLimits, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("invalid JSON at line 1, column 100003: "), std::string::npos)
        << errors[0].message;
    EXPECT_LT(errors[0].message.size(), 300u);
}

TEST(JsonRead, AMemberWrittenTwiceIsReportedWithItsPointerAndTheFirstKept) {
    std::vector<ContentError> errors;
    std::optional<nlohmann::json> read = ParseJsonWithin(
        R"({"rows": [{"k": 1}, {"k": 2, "j": 0, "k": {"deep": [3], "deep": 4}}], "a/b~": 5, "a/b~": 6})",
        "t.json", kContentJsonLimits, errors);
    // A repeated member gives both a value and errors, so a caller that must refuse it has to look
    // at the errors as well.
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, nlohmann::json::parse(R"({"rows": [{"k": 1}, {"k": 2, "j": 0}], "a/b~": 5})"));
    // Repeats inside a repeat that is thrown away go unsaid.
    std::vector<std::string> lines;
    for (const auto& e : errors) lines.push_back(e.ToString());
    // In a JSON pointer "~" is written "~0" and "/" is written "~1", so "a/b~" becomes "a~1b~0".
    // The message keeps the name as the file spells it.
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            "t.json: at /rows/1/k: the member \"k\" is written twice in one object; the first is kept",
            "t.json: at /a~1b~0: the member \"a/b~\" is written twice in one object; the first is kept"}));
}

TEST(JsonRead, TheDepthLimitIsInclusiveAndIgnoresBracketsInStrings) {
    const JsonLimits limits{1 << 20, 4};
    std::vector<ContentError> errors;
    EXPECT_TRUE(ParseJsonWithin(Nested(4), "f.json", limits, errors));
    // The escaped quote doesn't end the string. A scan that thought so would count the four braces
    // after it and pass the limit.
    EXPECT_TRUE(ParseJsonWithin(Nested(3, R"("[[[[\"{{{{")"), "f.json", limits, errors));
    // Depth must fall again at each closing bracket: there are nine brackets to open here, but the
    // deepest path, through "c" and "d", is 4.
    EXPECT_TRUE(ParseJsonWithin(R"({"a": [1], "b": [[2]], "c": {"d": [[3]]}})", "f.json", limits, errors));
    EXPECT_TRUE(errors.empty()) << errors.front().ToString();
    // The same names in different objects are no repeat.
    EXPECT_TRUE(ParseJsonWithin(R"([{"k": 1}, {"k": 2}, {"o": {"k": 3}}])", "f.json", limits, errors));
    EXPECT_TRUE(errors.empty()) << errors.front().ToString();
}

TEST(JsonRead, AHundredThousandOpenBracketsAreRefusedWithoutBuildingThem) {
    // The run of "{" is already a syntax error at its second character, yet the depth message is
    // expected, so the depth refusal has to win over the grammar.
    for (const std::string& text : {Nested(100000), std::string(1000000, '['), std::string(100000, '{')}) {
        std::vector<ContentError> errors;
        EXPECT_FALSE(ParseJsonWithin(text, "deep.json", kContentJsonLimits, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].message.find("nests deeper than 64 levels"), std::string::npos)
            << errors[0].message;
    }
}

TEST(JsonRead, FilesAreReadOnlyUpToTheirLimit) {
    TempDir dir;
    dir.Write("small.json", R"({"a": 1})");
    dir.Write("big.json", std::string(101, ' '));
    std::string error;
    EXPECT_EQ(ReadFileWithin(dir.Root() / "small.json", 100, error),
              std::optional<std::string>(R"({"a": 1})"));
    EXPECT_EQ(ReadFileWithin(dir.Root() / "big.json", 100, error), std::nullopt);
    EXPECT_EQ(error, "is larger than the 100 bytes allowed");
    // A device that never ends is stopped just past the limit.
    EXPECT_EQ(ReadFileWithin("/dev/zero", 1 << 20, error), std::nullopt);
    EXPECT_EQ(error, "is larger than the 1048576 bytes allowed");
    EXPECT_EQ(ReadFileWithin(dir.Root() / "none.json", 100, error), std::nullopt);
    EXPECT_EQ(error, "no such file");
    EXPECT_EQ(ReadFileWithin(dir.Root(), 100, error), std::nullopt);
    EXPECT_EQ(error, "is a folder, not a file");

    std::vector<ContentError> errors;
    // The path opens the file, while the separate name is what the error shows.
    EXPECT_FALSE(ReadJsonFileWithin(dir.Root() / "big.json", "big.json", {100, 4}, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(), "big.json: is larger than the 100 bytes allowed");
}

}  // namespace
}  // namespace rubout_test
