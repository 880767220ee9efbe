/*
 * Feeds JSON text to ParseScript and paths to LoadScript, then checks either the typed steps that
 * come back or the errors that explain a refusal. A refused script returns nothing and puts its
 * reasons in the caller's vector, so the tests look at both together. Errors are appended rather
 * than replaced, which lets one vector gather the results of several calls. Each error names the
 * file, a JSON pointer to the place and a message.
 */
#include "engine/input/script.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

// Puts each error on a line of its own, for use as the failure message of an assertion, so a
// script refused by surprise shows why.
std::string Dump(const std::vector<ContentError>& errors) {
    std::string out;
    for (const auto& e : errors) out += "  " + e.file + " | " + e.jsonPath + " | " + e.message + "\n";
    return out;
}

TEST(ScriptParse, ReadsEveryKindOfStep) {
    std::vector<ContentError> errors;
    auto script = ParseScript(R"([
        {"at": 1.0, "pointer": "down", "x": 540, "y": 900},
        {"at": 1.1, "pointer": "move", "x": 600.5, "y": 950},
        {"at": 1.2, "pointer": "up",   "x": 1080, "y": 0},
        {"at": 2,   "tap": "Canvas/Play Button"},
        {"at": 3.0, "background": true},
        {"at": 4.0, "network": false},
        {"at": 5.0, "screenshot": "shots/f.png"},
        {"at": 6.0, "quit": true}
    ])",
                              "play.json", errors);
    ASSERT_TRUE(script) << Dump(errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(script->file, "play.json");
    // Stops the test here if a step is lost, since the checks below index up to s[7].
    ASSERT_EQ(script->steps.size(), 8u);

    const auto& s = script->steps;
    EXPECT_DOUBLE_EQ(s[1].at, 1.1);
    // get_if gives null for another kind of step, so the assertion can stop before the pointer is
    // used. The later std::get calls throw on a wrong kind, which GoogleTest reports as a failure.
    auto* down = std::get_if<PointerStep>(&s[0].action);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, PointerKind::Down);
    EXPECT_EQ(down->position, (Vec2{540, 900}));
    EXPECT_EQ(std::get<PointerStep>(s[1].action).kind, PointerKind::Move);
    EXPECT_FLOAT_EQ(std::get<PointerStep>(s[1].action).position.x, 600.5f);
    EXPECT_EQ(std::get<PointerStep>(s[2].action).kind, PointerKind::Up);
    EXPECT_EQ(std::get<PointerStep>(s[2].action).position, (Vec2{1080, 0})) << "the screen's edges are on it";
    EXPECT_EQ(std::get<TapStep>(s[3].action).path, "Canvas/Play Button");
    EXPECT_TRUE(std::get<BackgroundStep>(s[4].action).background);
    EXPECT_FALSE(std::get<NetworkStep>(s[5].action).reachable);
    EXPECT_EQ(std::get<ScreenshotStep>(s[6].action).file, "shots/f.png");
    EXPECT_TRUE(std::holds_alternative<QuitStep>(s[7].action));
}

TEST(ScriptParse, SortsByTimeKeepingTheWrittenOrderOfTies) {
    std::vector<ContentError> errors;
    auto script = ParseScript(R"([
        {"at": 2, "tap": "B"}, {"at": 1, "tap": "A"}, {"at": 2, "tap": "C"}, {"at": 0, "tap": "Z"}
    ])",
                              "s.json", errors);
    ASSERT_TRUE(script) << Dump(errors);
    std::vector<std::string> order;
    std::vector<size_t> indices;
    for (const auto& step : script->steps) {
        order.push_back(std::get<TapStep>(step.action).path);
        indices.push_back(step.index);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Z", "A", "B", "C"}));
    // As written, B is 0, A is 1, C is 2 and Z is 3. Sorting by time gives Z at 0, A at 1, then B
    // and C, both at 2, hence 3, 1, 0, 2. A sort that is not stable could swap the last two.
    EXPECT_EQ(indices, (std::vector<size_t>{3, 1, 0, 2})) << "steps remember where they were written";
}

TEST(ScriptParse, AnEmptyScriptHasNoSteps) {
    std::vector<ContentError> errors;
    auto script = ParseScript("[]", "s.json", errors);
    ASSERT_TRUE(script);
    EXPECT_TRUE(script->steps.empty());
}

TEST(ScriptParse, BadScriptsNameThePlaceAndTheProblem) {
    struct Case {
        const char* json;
        // A JSON pointer: "/0/at" is the member "at" of the first step. It is empty when the text
        // is not valid JSON, nests too deeply, or is not an array at the top.
        const char* path;
        // Only a part of the message has to match, so the wording around it is free to change.
        const char* fragment;
    };
    // Each script holds a single fault and must give a single error. A missing member is reported
    // at its step, because there is no member to point to, while a bad value is reported at the
    // member itself. Several rows sit just past a limit: 1081 on a width of 1080, 3600.5 against
    // 3600 seconds.
    const Case cases[] = {
        {R"({"at": 1, "quit": true})", "", "a script is a JSON array"},
        {R"([{"at": 1, "quit": true})", "", "invalid JSON at line 1"},
        {R"([5])", "/0", "a step is an object"},
        {R"([{"tap": "A"}])", "/0", "missing \"at\""},
        {R"([{"at": "1", "tap": "A"}])", "/0/at", "must be a number"},
        {R"([{"at": -0.5, "tap": "A"}])", "/0/at", "0 or more"},
        {R"([{"at": 1}])", "/0", "no action"},
        {R"([{"at": 1, "tap": "A", "quit": true}])", "/0", "2 actions in one step"},
        {R"([{"at": 1, "tap": "A", "colour": "red"}])", "/0/colour", "unknown member"},
        {R"([{"at": 1, "tap": "A", "x": 3}])", "/0/x", "pointer steps only"},
        {R"([{"at": 1, "pointer": "press", "x": 1, "y": 1}])", "/0/pointer", R"("down", "move" or "up")"},
        {R"([{"at": 1, "pointer": "down", "y": 1}])", "/0", "needs \"x\""},
        {R"([{"at": 1, "pointer": "down", "x": "1", "y": 1}])", "/0/x", "must be a number"},
        {R"([{"at": 1, "pointer": "down", "x": 1081, "y": 1}])", "/0/x",
         "off the reference screen (0 to 1080)"},
        {R"([{"at": 1, "pointer": "down", "x": 1, "y": -1}])", "/0/y",
         "off the reference screen (0 to 1920)"},
        {R"([{"at": 1, "tap": ""}])", "/0/tap", "path of an object"},
        {R"([{"at": 1, "tap": ["A"]}])", "/0/tap", "path of an object"},
        {R"([{"at": 1, "background": "yes"}])", "/0/background", "true or false"},
        {R"([{"at": 1, "network": 1}])", "/0/network", "true or false"},
        {R"([{"at": 1, "screenshot": 7}])", "/0/screenshot", "file name"},
        {R"([{"at": 1, "quit": false}])", "/0/quit", "must be true"},
        {R"([{"at": 1, "message": "hi"}])", "/0/message", "must be an object"},
        {R"([{"at": 1, "message": {"data": {}}}])", "/0/message", "needs \"from\""},
        {R"([{"at": 1, "message": {"from": 5}}])", "/0/message/from", "sender id"},
        {R"([{"at": 1, "message": {"from": "s", "data": {"n": 1}}}])", "/0/message/data/n",
         "must be a string"},
        {R"([{"at": 1, "message": {"from": "s", "body": "x"}}])", "/0/message/body", "not part of a message"},
        {R"([{"at": 3600.5, "tap": "A"}])", "/0/at", "at most 3600"},
        {R"([{"at": 1e9, "tap": "A"}])", "/0/at", "at most 3600"},
        {R"([{"at": 1, "tap": "A"},
             {"at": 1e999, "quit": true}])",
         "", "invalid JSON at line 2, column 25: number overflow"},
        {R"([{"at": 1, "tap": "A", "at": 2}])", "/0/at", "written twice"},
        {R"([{"at": 1, "message": {"from": "s", "data": {"k": "1", "k": "2"}}}])", "/0/message/data/k",
         "written twice"},
        {R"([{"at": 1, "pointer": [[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]], "x": 1, "y": 1}])", "",
         "nests deeper than 16 levels"},
        {R"([{"at": 1, "pointer": [[[]]], "x": 1, "y": 1}])", "/0/pointer", "not an array of 1"},
        {R"([{"at": 0, "quit": true}, {"at": 1, "tap": "A"}, {"at": 2, "tap": "B"},
             {"at": 3, "pointer": "up", "x": 1, "y": 5000}])",
         "/3/y", "off the reference screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<ContentError> errors;
        EXPECT_FALSE(ParseScript(c.json, "bad.json", errors));
        // Besides guarding errors[0], this makes sure one fault is not reported a second time
        // under another name.
        ASSERT_EQ(errors.size(), 1u) << Dump(errors);
        EXPECT_EQ(errors[0].file, "bad.json");
        EXPECT_EQ(errors[0].jsonPath, c.path);
        EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].message;
    }
}

TEST(ScriptParse, ReportsEveryBadStepNotOnlyTheFirst) {
    std::vector<ContentError> errors;
    EXPECT_FALSE(ParseScript(R"([{"at": 1, "quit": 1}, {"at": 2, "tap": "A"}, {"tap": "B", "x": 1}])",
                             "s.json", errors));
    std::vector<std::string> paths;
    for (const auto& e : errors) paths.push_back(e.jsonPath);
    // The first step has a bad value, the second is good, and the third has two faults: no "at",
    // reported at the step, and an "x" that belongs to pointer steps. Parsing carries on past a
    // bad step and past the first fault within one.
    EXPECT_EQ(paths, (std::vector<std::string>{"/0/quit", "/2", "/2/x"})) << Dump(errors);
}

TEST(ScriptParse, ADeeplyNestedValueIsRefusedNotDumped) {
    // Error messages once printed the bad value whole, recursively.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::vector<ContentError> errors;
    EXPECT_FALSE(ParseScript(R"([{"at": 1, "pointer": )" + deep + "}]", "deep.json", errors));
    ASSERT_EQ(errors.size(), 1u) << Dump(errors);
    // The outer array and the step's object already make two levels. The value starts at column
    // 23, so its fourteenth bracket, at column 36, reaches level 16 and the next, at column 37, is
    // one too many. The refusal comes there, long before the 100,000 levels are walked.
    EXPECT_EQ(errors[0].ToString(),
              "deep.json: nests deeper than 16 levels of arrays and objects (line 1, column 37)");
}

TEST(ScriptLoad, AFileThatNeverEndsIsRefusedAtTheSizeLimit) {
    std::vector<ContentError> errors;
    // The device supplies zero bytes without end, so reading until the end of the file would not
    // return; the byte limit has to stop it. 16777216 is 16 times 1024 times 1024.
    EXPECT_FALSE(LoadScript("/dev/zero", errors));
    ASSERT_EQ(errors.size(), 1u) << Dump(errors);
    EXPECT_EQ(errors[0].ToString(), "/dev/zero: script file is larger than the 16777216 bytes allowed");
}

TEST(ScriptLoad, NamesAFileThatIsMissingOrAFolder) {
    std::string dir = (std::filesystem::path(testing::TempDir()) / "rubout-script-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so from here on the string holds the real
    // folder name, different for each run.
    ASSERT_TRUE(mkdtemp(dir.data()));
    const std::filesystem::path good = std::filesystem::path(dir) / "good.json";
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before LoadScript opens the file.
    std::ofstream(good) << R"([{"at": 0.5, "quit": true}])";

    std::vector<ContentError> errors;
    auto script = LoadScript(good, errors);
    ASSERT_TRUE(script) << Dump(errors);
    EXPECT_EQ(script->file, good.string());
    EXPECT_EQ(script->steps.size(), 1u);

    const std::filesystem::path missing = std::filesystem::path(dir) / "missing.json";
    EXPECT_FALSE(LoadScript(missing, errors));
    EXPECT_FALSE(LoadScript(dir, errors));
    // The same vector served the good load too, so a count of two also shows that the good load
    // added nothing. The order is that of the calls: the missing file, then the folder.
    ASSERT_EQ(errors.size(), 2u) << Dump(errors);
    EXPECT_EQ(errors[0].file, missing.string());
    EXPECT_NE(errors[0].message.find("no such file"), std::string::npos);
    EXPECT_EQ(errors[1].file, dir);
    EXPECT_NE(errors[1].message.find("folder"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
