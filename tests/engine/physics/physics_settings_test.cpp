// The physics config: gravity, layer names and ignored pairs, with errors
// that point at the bad value.
#include "engine/physics/physics_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

// Puts one indented line per error into a string, and gives an empty string for an empty list. The
// tests stream it into their assertions, so a failed count shows which errors were reported.
std::string Dump(const std::vector<ContentError>& errors) {
    std::string out;
    for (const auto& e : errors) out += "  " + e.ToString() + "\n";
    return out;
}

TEST(PhysicsSettings, DefaultsLetEverythingCollide) {
    PhysicsSettings s;
    EXPECT_EQ(s.gravity, (Vec2{0, -9.81f}));
    EXPECT_EQ(s.LayerIndex("Default"), 0);
    // Walks ordered pairs, so (a, b) and (b, a) are both asked, as is a layer against itself.
    for (int a = 0; a < kLayerCount; ++a)
        for (int b = 0; b < kLayerCount; ++b) ASSERT_TRUE(s.GetLayerCollision(a, b)) << a << "," << b;
}

// Layers in a pair may be written by name or by number, mixed freely across the list. The last
// pair, [31, 31.0], shows that a number with a fraction part of zero still counts as a layer
// index, while 1.5 is refused in the error cases below.
TEST(PhysicsSettings, ReadsGravityNamesAndIgnoredPairs) {
    std::vector<ContentError> errors;
    PhysicsSettings s = ParsePhysicsSettings(R"({
        "gravity": [0.5, -20],
        "layers": {"0": "Default", "5": "UI", "13": "Destructible", "31": "Last"},
        "ignore": [["Default", "UI"], [5, 13], ["Destructible", "Destructible"], [31, 31.0]]
    })",
                                             "physics.json", errors);
    ASSERT_TRUE(errors.empty()) << Dump(errors);
    EXPECT_EQ(s.gravity, (Vec2{0.5f, -20}));
    EXPECT_EQ(s.LayerIndex("Destructible"), 13);
    EXPECT_EQ(s.layerNames[31], "Last");
    struct Pair {
        int a, b;
        bool collide;
    };
    // The ignored pairs are asked in both orders: [5, 13] in the config must also answer for (13,
    // 5). The pairs expected to collide catch an ignore that spreads too far: 0 and 13 are each
    // ignored against 5 but not against each other, and ignoring 13 against itself must leave 5
    // against 5 alone.
    for (Pair p :
         {Pair{0, 5, false}, Pair{5, 0, false}, Pair{13, 5, false}, Pair{13, 13, false}, Pair{31, 31, false},
          Pair{0, 13, true}, Pair{0, 0, true}, Pair{5, 5, true}, Pair{31, 0, true}})
        EXPECT_EQ(s.GetLayerCollision(p.a, p.b), p.collide) << p.a << "," << p.b;
}

TEST(PhysicsSettings, ErrorsNameTheFileAndTheValue) {
    // One bad config, with the JSON Pointer its error must carry and a piece of the message. An
    // empty path means the document as a whole.
    struct Case {
        const char* json;
        const char* path;
        const char* fragment;
    };
    // Paths go as deep as the fault: a wrong element gives its index, as in /gravity/1, while a
    // wrong length blames the array. A slash inside a key is escaped, so the key a/b is reported
    // as a~1b. When two layers share a name the later one is blamed and the message points back to
    // the earlier. Text that fails to parse, or a number too large to hold, has no element to
    // point at, so the path is empty.
    const Case cases[] = {
        {R"([1, 2])", "", "expected an object"},
        {R"({"gravity": [0]})", "/gravity", "two numbers"},
        {R"({"gravity": [0, "down"]})", "/gravity/1", "the string \"down\""},
        {R"({"gravty": [0, 1]})", "/gravty", "unknown field"},
        {R"({"layers": [1]})", "/layers", "expected an object"},
        {R"({"layers": {"32": "Far"}})", "/layers/32", "from 0 to 31"},
        {R"({"layers": {"two": "X"}})", "/layers/two", "from 0 to 31"},
        {R"({"layers": {"a/b": "X"}})", "/layers/a~1b", "from 0 to 31"},
        {R"({"layers": {"3": ""}})", "/layers/3", "non-empty string"},
        {R"({"layers": {"3": "Same", "4": "Same"}})", "/layers/4", "already layer 3"},
        {R"({"ignore": {"a": 1}})", "/ignore", "array of layer pairs"},
        {R"({"ignore": [[1, 2, 3]]})", "/ignore/0", "a pair of layers"},
        {R"({"ignore": [[0, 1], ["Default", "Nope"]]})", "/ignore/1/1", "no layer is named \"Nope\""},
        {R"({"ignore": [[1.5, 2]]})", "/ignore/0/0", "0 to 31"},
        {R"({"ignore": [[true, 2]]})", "/ignore/0/0", "got true"},
        {R"({"gravity": [0,)", "", "invalid JSON at line 1"},
        {R"({"gravity": [0, -9.8], "gravity": [0, 9.8]})", "/gravity", "written twice"},
        {R"({"gravity": [0, -1e999]})", "", "number overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<ContentError> errors;
        ParsePhysicsSettings(c.json, "levels/physics.json", errors);
        // Exactly one error is required, so a single fault must not set off follow-up reports. The
        // assertion also has to stop the test here, because the lines below index errors[0].
        ASSERT_EQ(errors.size(), 1u) << Dump(errors);
        EXPECT_EQ(errors[0].file, "levels/physics.json");
        EXPECT_EQ(errors[0].jsonPath, c.path);
        EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].message;
    }
}

// The two errors are layer 99, which is out of range, and "Lava", which no layer is named. Their
// neighbours must survive: "Water" still becomes layer 7, and the pair ["Water", 0] after the bad
// one still switches off 7 against 0.
TEST(PhysicsSettings, WhatIsValidStillApplies) {
    std::vector<ContentError> errors;
    PhysicsSettings s = ParsePhysicsSettings(
        R"({"gravity": [0, -5], "layers": {"99": "Bad", "7": "Water"}, "ignore": [["Water", "Lava"], ["Water", 0]]})",
        "p.json", errors);
    EXPECT_EQ(errors.size(), 2u) << Dump(errors);
    EXPECT_EQ(s.gravity, (Vec2{0, -5}));
    EXPECT_EQ(s.LayerIndex("Water"), 7);
    EXPECT_FALSE(s.GetLayerCollision(7, 0));
}

TEST(PhysicsSettings, LoadsFromAFile) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("rubout_physics_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the load below reads the file.
    std::ofstream(dir / "physics.json") << R"({"gravity": [0, -3], "layers": {"9": "Glass"}})";
    std::vector<ContentError> errors;
    PhysicsSettings s = LoadPhysicsSettings(dir / "physics.json", errors);
    EXPECT_TRUE(errors.empty()) << Dump(errors);
    EXPECT_EQ(s.gravity, (Vec2{0, -3}));
    EXPECT_EQ(s.LayerIndex("Glass"), 9);

    // A missing file is reported through the same error list, with the full path as the file,
    // rather than by an exception.
    LoadPhysicsSettings(dir / "missing.json", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, (dir / "missing.json").string());
    EXPECT_NE(errors[0].message.find("cannot open"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(PhysicsSettings, TheGamesConfigLoadsCleanly) {
    // getenv gives null when the variable is unset, and the path compiled into the test then takes
    // over.
    const char* content = std::getenv("RUBOUT_CONTENT");
    if (!content) content = PHYSICS_TEST_CONTENT;  // run by hand rather than by ctest
    std::vector<ContentError> errors;
    PhysicsSettings s = LoadPhysicsSettings(std::filesystem::path(content) / "physics.json", errors);
    EXPECT_TRUE(errors.empty()) << Dump(errors);
    EXPECT_EQ(s.LayerIndex("Default"), 0);
}

}  // namespace
}  // namespace engine
