// Every field kind read through a real template: what good JSON becomes, and
// what bad JSON is reported as (message and JSON pointer).
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/world.h"
#include "test_components.h"

namespace rubout_test {
namespace {

// One component on a root, beside two objects that reference fields can name.
std::string OneField(const std::string& type, const std::string& field, const std::string& value) {
    // The value is pasted in as raw JSON, so a string has to bring its own quotes. The tested
    // field is always at /objects/0/components/0/fields/, followed by its name. The object "plain"
    // has no components and "withOther" has one with an id of its own, which gives reference
    // fields both kinds of wrong target.
    return R"({"objects": [{"id": "root", "name": "root",
        "components": [{"type": ")" +
           type + R"(", "fields": {")" + field + R"(": )" + value + R"(}}],
        "children": [{"id": "plain", "name": "plain"},
                     {"id": "withOther", "name": "withOther", "components": [{"type": "Other", "id": "otherComp"}]}]}]})";
}

// Holds what the field tests share: a registry with the test components, a content folder and a
// world to instantiate into. Errors serves the tests of bad values, while the others parse with
// MustParse and look at the clone.
class FieldKinds : public ::testing::Test {
  protected:
    FieldKinds() {
        RegisterTestComponents(registry);
        // Asset fields are checked against the content folder, so the good case needs a file that
        // exists; its content is not an image, and that is enough here.
        dir.Write("sprites/a.png", "png");
    }

    std::vector<ContentError> Errors(const std::string& type, const std::string& field,
                                     const std::string& value) {
        std::vector<ContentError> errors;
        auto t = ParseTemplate(registry, OneField(type, field, value), "test.json", dir.Root(), errors);
        // One bad field means no template at all, not a template with that field left out.
        EXPECT_EQ(t, nullptr);
        return errors;
    }

    ComponentRegistry registry;
    TempDir dir;
    World world;
};

// One value that must be accepted: the field, its JSON text and a check on the component that
// comes out.
struct GoodCase {
    const char* field;
    const char* json;
    std::function<void(const Kinds&)> check;
};

TEST_F(FieldKinds, GoodValuesArriveInTheClone) {
    // Several fields take more than one notation. A whole number may be written as 3.0, a vector
    // as an array or an object, and an enum by name or number. Parts left out are filled in: a
    // Vec3 from two numbers gets z = 0, and a color without alpha gets 1.
    const GoodCase cases[] = {
        {"i", "42", [](const Kinds& k) { EXPECT_EQ(k.i, 42); }},
        {"i", "-7", [](const Kinds& k) { EXPECT_EQ(k.i, -7); }},
        {"i", "3.0", [](const Kinds& k) { EXPECT_EQ(k.i, 3); }},
        {"small", "255", [](const Kinds& k) { EXPECT_EQ(k.small, 255); }},
        {"f", "1.5", [](const Kinds& k) { EXPECT_FLOAT_EQ(k.f, 1.5f); }},
        {"f", "2", [](const Kinds& k) { EXPECT_FLOAT_EQ(k.f, 2.0f); }},
        {"d", "0.1", [](const Kinds& k) { EXPECT_DOUBLE_EQ(k.d, 0.1); }},
        {"b", "true", [](const Kinds& k) { EXPECT_TRUE(k.b); }},
        {"s", R"("hello")", [](const Kinds& k) { EXPECT_EQ(k.s, "hello"); }},
        {"v2", "[1, 2]", [](const Kinds& k) { EXPECT_EQ(k.v2, Vec2(1, 2)); }},
        {"v2", R"({"x": 3, "y": -4.5})", [](const Kinds& k) { EXPECT_EQ(k.v2, Vec2(3, -4.5f)); }},
        {"v3", "[1, 2]", [](const Kinds& k) { EXPECT_EQ(k.v3, Vec3(1, 2, 0)); }},
        {"v3", "[1, 2, 3]", [](const Kinds& k) { EXPECT_EQ(k.v3, Vec3(1, 2, 3)); }},
        {"v3", R"({"x": 1, "y": 2, "z": 3})", [](const Kinds& k) { EXPECT_EQ(k.v3, Vec3(1, 2, 3)); }},
        {"color", R"("#00ff00")", [](const Kinds& k) { EXPECT_EQ(k.color, Color(0, 1, 0, 1)); }},
        {"color", R"("#FF000080")",
         [](const Kinds& k) {
             EXPECT_EQ(k.color.r, 1);
             // The last two hex digits are the alpha: 80 is 128, so 128 / 255, or about 0.502.
             // Upper and lower case digits are both accepted.
             EXPECT_FLOAT_EQ(k.color.a, 128.0f / 255.0f);
         }},
        {"color", "[0.5, 0.25, 0]", [](const Kinds& k) { EXPECT_EQ(k.color, Color(0.5f, 0.25f, 0, 1)); }},
        {"color", "[0, 0, 0, 0.5]", [](const Kinds& k) { EXPECT_EQ(k.color, Color(0, 0, 0, 0.5f)); }},
        {"mood", R"("Angry")", [](const Kinds& k) { EXPECT_EQ(k.mood, Mood::Angry); }},
        {"mood", "6", [](const Kinds& k) { EXPECT_EQ(k.mood, Mood::Sleepy); }},
        {"raw", "1", [](const Kinds& k) { EXPECT_EQ(k.raw, Raw::B); }},
        {"asset", R"("sprites/a.png")", [](const Kinds& k) { EXPECT_EQ(k.asset.path, "sprites/a.png"); }},
        {"asset", "null", [](const Kinds& k) { EXPECT_TRUE(k.asset.Empty()); }},
        {"ints", "[]", [](const Kinds& k) { EXPECT_TRUE(k.ints.empty()); }},
        {"ints", "[1, 2, 3]",
         [](const Kinds& k) {
             EXPECT_EQ(k.ints, (std::vector<int>{1, 2, 3}));
         }},
        {"points", R"([[0, 1], {"x": 2, "y": 3}])",
         [](const Kinds& k) {
             // Elements are read one by one with the rules for a single Vec2, so both notations
             // may stand in the same list.
             EXPECT_EQ(k.points, (std::vector<Vec2>{{0, 1}, {2, 3}}));
         }},
        {"moods", R"(["Calm", 5])",
         [](const Kinds& k) {
             // Names and numbers may be mixed as well; 5 is the registered value of Angry.
             EXPECT_EQ(k.moods, (std::vector<Mood>{Mood::Calm, Mood::Angry}));
         }},
        {"words", R"(["a", ""])",
         [](const Kinds& k) {
             // An empty string is a value like others and keeps its place in the list.
             EXPECT_EQ(k.words, (std::vector<std::string>{"a", ""}));
         }},
        {"big", "2.5", [](const Kinds& k) { EXPECT_FLOAT_EQ(k.Big(), 2.5f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.json);
        // The content folder is passed along so that the asset path can be looked up.
        auto t = MustParse(registry, OneField("Kinds", c.field, c.json), dir.Root());
        ASSERT_NE(t, nullptr);
        // The clones pile up in one world, but the checks go through the root returned here, so
        // earlier cases do not get in the way.
        GameObject* root = Instantiate(world, *t);
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->GetComponent<Kinds>(), nullptr);
        c.check(*root->GetComponent<Kinds>());
    }
}

// One value that must be refused, with the place and the part of the message that the report has
// to contain.
struct BadCase {
    const char* type;
    const char* field;
    const char* json;
    const char* pathAfterField;  // "" or e.g. "/1" for an element
    const char* fragment;
};

TEST_F(FieldKinds, BadValuesAreReportedAtTheirPath) {
    // The path goes as deep as the fault can be pinned down. A wrong element adds its index, as /1
    // in [1, 2.5], and an unknown member adds its name, as /z. A missing member or a wrong count
    // has no place of its own and is reported at the field. Numbers must fit the field's type, so
    // 256 is refused for a field that ends at 255, and mood 3 is refused because only 0, 5 and 6
    // are registered.
    const BadCase cases[] = {
        {"Kinds", "i", "1.5", "", "expected an integer, got the number 1.5"},
        {"Kinds", "i", "3000000000", "",
         "expected an integer from -2147483648 to 2147483647, got the number 3000000000"},
        {"Kinds", "i", R"("4")", "", "expected an integer, got the string \"4\""},
        {"Kinds", "small", "256", "", "from 0 to 255"},
        {"Kinds", "small", "-1", "", "from 0 to 255"},
        {"Kinds", "f", R"("1")", "", "expected a number, got the string \"1\""},
        {"Kinds", "f", "1e300", "", "expected a number in range"},
        {"Kinds", "b", "1", "", "expected true or false, got the number 1"},
        {"Kinds", "b", "0", "", "expected true or false, got the number 0"},
        {"Kinds", "b", R"("true")", "", "expected true or false, got the string \"true\""},
        {"Kinds", "s", "5", "", "expected a string, got the number 5"},
        {"Kinds", "v2", "[1]", "", "expected 2 numbers, got an array of 1"},
        {"Kinds", "v2", R"([1, "a"])", "/1", "expected a number, got the string \"a\""},
        {"Kinds", "v2", R"({"x": 1})", "", "missing member 'y'"},
        {"Kinds", "v2", R"({"x": 1, "y": 2, "z": 3})", "/z", "unknown member 'z'"},
        {"Kinds", "v2", "5", "", "expected [x, y] or {"},
        {"Kinds", "v3", "[1, 2, 3, 4]", "", "expected 2 or 3 numbers"},
        {"Kinds", "color", R"("#12345")", "", "expected a color as \"#RRGGBB\""},
        {"Kinds", "color", R"("#GG0000")", "", "expected a color"},
        {"Kinds", "color", "[1, 2, 0]", "/1", "expected a number from 0 to 1, got the number 2"},
        {"Kinds", "color", "[1, 1]", "", "expected a color"},
        {"Kinds", "mood", R"("Furious")", "",
         "expected one of Calm=0, Angry=5, Sleepy=6, got the string \"Furious\""},
        {"Kinds", "mood", "3", "", "expected one of Calm=0"},
        {"Kinds", "mood", "true", "", "expected an enum name or number, got true"},
        {"Kinds", "raw", R"("A")", "", "this enum has no registered names"},
        {"Kinds", "raw", "300", "", "enum's range"},
        {"Kinds", "asset", R"("sprites/missing.png")", "",
         "no asset file 'sprites/missing.png' under the content root"},
        {"Kinds", "asset", R"("../a.png")", "", "stay inside"},
        {"Kinds", "asset", "5", "", "expected a file path"},
        {"Kinds", "ints", "5", "", "expected an array, got the number 5"},
        {"Kinds", "ints", "[1, 2.5]", "/1", "expected an integer, got the number 2.5"},
        {"Kinds", "moods", R"(["Calm", "Nope"])", "/1", "expected one of"},
        {"Kinds", "words", R"({"a": 1})", "", "expected an array, got an object"},
        {"Linker", "target", R"("nobody")", "", "no object has the id 'nobody'"},
        {"Linker", "target", R"("otherComp")", "", "'otherComp' is the id of a component"},
        {"Linker", "target", "5", "", "expected an object id (a string) or null, got the number 5"},
        {"Linker", "targets", R"([null, "nobody"])", "/1", "no object has the id 'nobody'"},
        {"Linker", "marker", R"("plain")", "", "object 'plain' has no Marker component"},
        {"Linker", "marker", R"("otherComp")", "",
         "'otherComp' is a Other component; this field needs a Marker"},
        {"Linker", "marker", R"("ghost")", "", "no object or component has the id 'ghost'"},
        {"Linker", "markers", R"(["withOther"])", "/0", "object 'withOther' has no Marker component"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field + " = " + c.json);
        auto errors = Errors(c.type, c.field, c.json);
        // Exactly one error: a bad value must not set off further reports, and the rest of the
        // template must be valid. ASSERT guards the reads of errors[0] below.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "test.json");
        EXPECT_EQ(errors[0].jsonPath,
                  std::string("/objects/0/components/0/fields/") + c.field + c.pathAfterField);
        // Only a fragment is compared, so the wording around it may change without touching the
        // table.
        EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].message;
    }
}

// Reading goes on after a bad element, so an author sees every mistake in a list at once. The
// indices are those of the JSON array, counted from 0: "two" is at 1 and 4.5 at 3.
TEST_F(FieldKinds, EveryBadElementIsReported) {
    auto errors = Errors("Kinds", "ints", R"([1, "two", 3, 4.5])");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].jsonPath, "/objects/0/components/0/fields/ints/1");
    EXPECT_EQ(errors[1].jsonPath, "/objects/0/components/0/fields/ints/3");
}

TEST_F(FieldKinds, FieldsAreSetInRegistrationOrderNotKeyOrder) {
    // "big" sorts before "small" in the file, but "small" was registered first.
    auto t = MustParse(registry, R"({"objects": [{"name": "o", "components": [
        {"type": "Kinds", "fields": {"big": 2, "small": 9}}]}]})");
    ASSERT_NE(t, nullptr);
    auto* k = Instantiate(world, *t)->GetComponent<Kinds>();
    // The 9 can only be seen if small was already set when big arrived. Setting the fields in key
    // order would have caught small before its value was read.
    EXPECT_EQ(k->smallWhenBigSet, 9);
}

TEST_F(FieldKinds, FieldsLeftOutKeepTheComponentsDefaults) {
    // Only i is given, so the other fields have to come from the component's own initial values
    // and not from zeroes written by the reader.
    auto t = MustParse(registry, OneField("Kinds", "i", "1"));
    ASSERT_NE(t, nullptr);
    auto* k = Instantiate(world, *t)->GetComponent<Kinds>();
    EXPECT_EQ(k->color, Color::White());
    EXPECT_EQ(k->smallWhenBigSet, -1);  // the property's setter never ran
}

}  // namespace
}  // namespace rubout_test
