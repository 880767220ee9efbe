/*
 * Checks how a JSON text becomes a flat map of parameter names to strings, and that a text
 * breaking a rule or a limit gives an error and no values. The expected errors include positions,
 * so changing a sample by one character can move the column it must name.
 */
#include "platform/remote_document.h"

#include <gtest/gtest.h>

namespace {

TEST(RemoteDocument, KeepsTheTextFormOfEveryParameter) {
    platform::RemoteDocument doc = platform::ParseRemoteDocument(R"({
        "parameters": { "A": "3,7", "B": 30, "C": -2.5, "D": true, "E": false, "F": "" },
        "version": 4 })");
    ASSERT_TRUE(doc.ok) << doc.error;
    // Numbers and booleans keep the text they have in JSON, an empty string is still a value, and
    // "version" beside "parameters" is ignored.
    const std::map<std::string, std::string> expected{{"A", "3,7"},  {"B", "30"},    {"C", "-2.5"},
                                                      {"D", "true"}, {"E", "false"}, {"F", ""}};
    EXPECT_EQ(doc.values, expected);
}

struct Refused {
    const char* name;
    std::string text;
    const char* error;
};

TEST(RemoteDocument, RefusesAnythingElseWhole) {
    platform::RemoteDocumentLimits limits;
    limits.maxBytes = 200;
    limits.maxParameters = 3;
    limits.maxKeyBytes = 8;
    limits.maxValueBytes = 10;
    limits.maxDepth = 4;
    // Columns count from 1. The first sample has 22 characters, so its error is at 23, just past
    // the end. In "too deep" the two objects take levels 1 and 2, the brackets at columns 22 and
    // 23 take 3 and 4, and the one at 24 is the first over the limit.
    const Refused cases[] = {
        {"not json", R"({"parameters": {"A": 1)", "the document: invalid JSON at line 1, column 23: "},
        {"empty", "", "the document: invalid JSON at line 1, column 1: "},
        {"bad utf-8", "{\"parameters\": {\"A\": \"\xff\"}}",
         "the document: invalid JSON at line 1, column 23: "},
        {"a parameter twice", R"({"parameters": {"A": 1, "B": 2, "A": 3}})",
         "the document: at /parameters/A: the member \"A\" is written twice in one object"},
        {"array", "[1, 2]", "the document is not a JSON object"},
        {"no parameters", R"({"params": {}})", "the document has no \"parameters\" member"},
        {"parameters not an object", R"({"parameters": ["A"]})", "\"parameters\" is not an object"},
        {"null value", R"({"parameters": {"A": null}})",
         "/parameters/A: expected a text, a number or a boolean"},
        {"object value", R"({"parameters": {"A": {"value": "1"}}})",
         "/parameters/A: expected a text, a number or a boolean"},
        {"empty name", R"({"parameters": {"": "1"}})", "a parameter has an empty name"},
        {"long name", R"({"parameters": {"ABCDEFGHI": "1"}})",
         "the parameter name \"ABCDEFGHI\" is longer than 8 bytes"},
        {"long value", R"({"parameters": {"A": "12345678901"}})",
         "/parameters/A: the value is longer than 10 bytes"},
        {"too many", R"({"parameters": {"A": 1, "B": 2, "C": 3, "D": 4}})",
         "\"parameters\" holds 4 entries, more than the 3 allowed"},
        {"too deep", R"({"parameters": {"A": [[[[1]]]]}})",
         "the document: nests deeper than 4 levels of arrays and objects (line 1, column 24)"},
        {"too big", std::string(201, ' '), "the document is 201 bytes, more than the 200 allowed"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        platform::RemoteDocument doc = platform::ParseRemoteDocument(c.text, limits);
        EXPECT_FALSE(doc.ok);
        // The parser's own words may follow what is checked here.
        EXPECT_EQ(doc.error.substr(0, std::string_view(c.error).size()), c.error);
        // Nothing is kept even when good parameters come before the bad one, as in "a parameter
        // twice".
        EXPECT_TRUE(doc.values.empty());
    }
}

TEST(RemoteDocument, BracketsInsideStringsDoNotCountAsNesting) {
    platform::RemoteDocumentLimits limits;
    limits.maxDepth = 2;
    // The two objects already use up both levels. The escaped quote must not end the string: if it
    // did, the four braces after it would count as nesting.
    platform::RemoteDocument doc =
        platform::ParseRemoteDocument(R"({"parameters": {"A": "[[[[\"{{{{"}})", limits);
    ASSERT_TRUE(doc.ok) << doc.error;
    EXPECT_EQ(doc.values.at("A"), "[[[[\"{{{{");
}

TEST(RemoteDocument, AMillionOpenBracketsIsRefusedQuickly) {
    // The default depth limit is 16, so the seventeenth bracket decides, and the error names
    // column 17 of a million.
    platform::RemoteDocument doc = platform::ParseRemoteDocument(std::string(1000000, '['));
    EXPECT_FALSE(doc.ok);
    EXPECT_EQ(doc.error,
              "the document: nests deeper than 16 levels of arrays and objects (line 1, column 17)");
}

}  // namespace
