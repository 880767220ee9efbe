// Templates: the tree they make, references inside each clone, the order of
// Awake, what errors say, and copying live trees.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "test_components.h"

namespace rubout_test {
namespace {

class Templates : public ::testing::Test {
  protected:
    // Types must be registered before the first Parse, since an unknown component name is an error
    // when the text is read, not when it is cloned.
    Templates() { RegisterTestComponents(registry); }

    std::unique_ptr<Template> Parse(const std::string& json) { return MustParse(registry, json); }

    ComponentRegistry registry;
    World world;
};

// ---- The tree ------------------------------------------------------------------

TEST_F(Templates, ObjectsGetNamesTransformsAndFlagsUnderTheGivenParent) {
    auto t = Parse(R"({"objects": [
        {"name": "Level 0001", "tag": "Level", "layer": 3, "position": [1, 2, 3], "rotation": 45, "scale": [2, 3],
         "children": [{"name": "Sensor", "active": false, "children": [{"name": "Deep"}]}, {"name": "Second"}]},
        {"name": "Extra"}]})");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Name(), "test");
    // The count covers the whole tree: Level 0001, Sensor, Deep, Second and Extra make 5, of which
    // 2 are roots.
    EXPECT_EQ(t->ObjectCount(), 5u);
    ASSERT_EQ(t->RootCount(), 2u);
    EXPECT_EQ(t->RootName(1), "Extra");

    GameObject* holder = world.CreateObject("Holder");
    // There is one result for each root, in file order, and each root goes under the holder.
    // Objects further down are reached through their parents.
    std::vector<GameObject*> roots = InstantiateAll(world, *t, holder);
    ASSERT_EQ(roots.size(), 2u);
    GameObject* level = roots[0];
    EXPECT_EQ(level->Parent(), holder);
    EXPECT_EQ(roots[1]->Parent(), holder);
    EXPECT_EQ(level->Tag(), "Level");
    EXPECT_EQ(level->Layer(), 3);
    EXPECT_EQ(level->transform().LocalPosition(), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(level->transform().LocalRotation(), 45);
    EXPECT_EQ(level->transform().LocalScale(), Vec3(2, 3, 1));  // a flat scale leaves z at 1

    ASSERT_EQ(level->ChildCount(), 2u);
    EXPECT_EQ(level->Child(1)->Name(), "Second");
    // A path separates its steps with "/", so a name holding a slash couldn't be told from two
    // steps. The reader refuses such names.
    GameObject* sensor = world.Find("Holder/Level 0001/Sensor");
    ASSERT_NE(sensor, nullptr);
    // Sensor gives no tag in the file, so it has the default one.
    EXPECT_EQ(sensor->Tag(), "Untagged");
    EXPECT_FALSE(sensor->ActiveSelf());
    // Deep has no "active" member of its own. It is off in the hierarchy because Sensor above it
    // is off, while its sibling branch stays on.
    EXPECT_FALSE(sensor->FindChild("Deep")->ActiveInHierarchy());
    EXPECT_TRUE(level->Child(1)->ActiveInHierarchy());
}

TEST_F(Templates, AnEmptyTemplateClonesToNothing) {
    auto t = Parse(R"({"objects": []})");
    // An empty list of objects is a valid template, so a null clone doesn't by itself mean that
    // something failed.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Instantiate(world, *t), nullptr);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(Templates, AParentFromAnotherWorldIsRefused) {
    auto t = Parse(R"({"objects": [{"name": "a"}]})");
    World other;
    log::Capture capture;
    // The error is expected, so it is kept out of the test output. The switch is separate from the
    // capture and has to be turned back on by hand, or later tests would run silently.
    log::SetStderrEnabled(false);
    EXPECT_EQ(Instantiate(world, *t, other.CreateObject("elsewhere")), nullptr);
    log::SetStderrEnabled(true);
    // The parent is refused before anything is made, so no stray object is left in the world.
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "another world"));
}

// ---- References ------------------------------------------------------------------

constexpr const char* kLinked = R"({"objects": [
    {"id": "root", "name": "Root", "components": [
        {"type": "Linker", "id": "linker", "fields": {
            "target": "child", "marker": "child", "any": "child",
            "targets": ["root", null, ""], "markers": ["secondMarker", "sub"]}}],
     "children": [
        {"id": "child", "name": "Child", "components": [
            {"type": "Other"}, {"type": "Marker", "fields": {"value": 7}},
            {"type": "Marker", "id": "secondMarker", "fields": {"value": 8}}]},
        {"id": "sub", "name": "Sub", "components": [{"type": "SubMarker", "fields": {"value": 9}}]}]}]})";

TEST_F(Templates, EachCloneRefersToItsOwnObjects) {
    auto t = Parse(kLinked);
    ASSERT_NE(t, nullptr);
    GameObject* a = Instantiate(world, *t);
    GameObject* b = Instantiate(world, *t);
    // The ids in the text are the same for both clones, so each must be resolved afresh among the
    // objects just made.
    for (GameObject* clone : {a, b}) {
        SCOPED_TRACE(clone == a ? "first clone" : "second clone");
        auto* linker = clone->GetComponent<Linker>();
        GameObject* child = clone->FindChild("Child");
        EXPECT_EQ(linker->target.Get(), child);
        // Both null and an empty string mean "no reference", but they keep their places in the
        // list. The length stays 3 and the indexes still match the file.
        ASSERT_EQ(linker->targets.size(), 3u);
        EXPECT_EQ(linker->targets[0].Get(), clone);
        EXPECT_EQ(linker->targets[1].Get(), nullptr);
        EXPECT_EQ(linker->targets[2].Get(), nullptr);
    }
    // If the template held pointers to live objects, both clones would share one marker and this
    // would fail.
    EXPECT_NE(a->GetComponent<Linker>()->marker.Get(), b->GetComponent<Linker>()->marker.Get());
}

TEST_F(Templates, AComponentReferenceByObjectIdPicksTheFirstComponentOfItsType) {
    auto t = Parse(kLinked);
    ASSERT_NE(t, nullptr);
    GameObject* root = Instantiate(world, *t);
    auto* linker = root->GetComponent<Linker>();
    GameObject* child = root->FindChild("Child");
    // The child's first component is an Other; a Marker field skips it, a Component field takes it.
    ASSERT_NE(linker->marker.Get(), nullptr);
    // The child has two Markers, with 7 and 8. Its object id leads to the first in component
    // order, so the second needs a component id of its own to be reached.
    EXPECT_EQ(linker->marker->value, 7);
    EXPECT_EQ(linker->any.Get(), child->GetComponent<Other>());
    // One list may mix both kinds of id: "secondMarker" names a component directly, while "sub"
    // names an object whose components are searched for a fitting type.
    ASSERT_EQ(linker->markers.size(), 2u);
    EXPECT_EQ(linker->markers[0]->value, 8);  // by component id
    EXPECT_EQ(linker->markers[1].Get(),
              root->FindChild("Sub")->GetComponent<SubMarker>());  // a derived type counts
}

// ---- Lifecycle ---------------------------------------------------------------------

TEST_F(Templates, AwakeRunsOnlyAfterEveryFieldAndReferenceIsSet) {
    // The Linker comes first in the file, so it awakes before the Marker it
    // reads is even made, unless the whole clone is complete by then.
    auto t = Parse(kLinked);
    ASSERT_NE(t, nullptr);
    auto* linker = Instantiate(world, *t)->GetComponent<Linker>();
    // Cloning awakes the component within the call, and just once; no frame has been run.
    EXPECT_EQ(linker->awakeCount, 1);
    EXPECT_TRUE(linker->targetSetInAwake);
    // The 7 was read through the reference during Awake. It shows that the child's Marker had its
    // field value by then, not merely that it existed.
    EXPECT_EQ(linker->markerValueInAwake, 7);
}

TEST_F(Templates, InactiveObjectsAwakeOnlyWhenActivated) {
    auto t = Parse(R"({"objects": [{"name": "Root", "children": [
        {"name": "Off", "active": false, "components": [{"type": "Linker"}],
         "children": [{"name": "Below", "components": [{"type": "Linker"}]}]}]}]})");
    ASSERT_NE(t, nullptr);
    GameObject* root = Instantiate(world, *t);
    GameObject* off = root->FindChild("Off");
    auto* below = off->FindChild("Below")->GetComponent<Linker>();
    // A whole frame passes first, so that an Awake put off until the next frame would also be
    // caught.
    world.Frame();
    EXPECT_EQ(off->GetComponent<Linker>()->awakeCount, 0);
    EXPECT_EQ(below->awakeCount, 0);
    // Below is switched on itself and is held back by its parent alone. Activating the parent
    // awakes both at once, without another frame.
    off->SetActive(true);
    EXPECT_EQ(off->GetComponent<Linker>()->awakeCount, 1);
    EXPECT_EQ(below->awakeCount, 1);
}

TEST_F(Templates, ADisabledComponentAwakesButIsNotEnabled) {
    auto t = Parse(R"({"objects": [{"name": "o", "components": [{"type": "Linker", "enabled": false}]}]})");
    ASSERT_NE(t, nullptr);
    auto* linker = Instantiate(world, *t)->GetComponent<Linker>();
    // Awake follows whether the object is active, while the enable call follows the component's
    // own flag. An active object with a disabled component thus gets the first and not the second.
    EXPECT_FALSE(linker->Enabled());
    EXPECT_EQ(linker->awakeCount, 1);
    EXPECT_EQ(linker->enableCount, 0);
}

TEST_F(Templates, ASetterThatThrowsIsLoggedAndTheOtherFieldsAreStillSet) {
    auto t = Parse(R"({"objects": [{"name": "o", "components": [
        {"type": "Thrower", "fields": {"before": 1, "bad": 5, "after": 2}}]}]})");
    // The number 5 has the right form for the field, so reading the template succeeds. The setter
    // first runs, and throws, when a clone is made.
    ASSERT_NE(t, nullptr);
    log::Capture capture;
    log::SetStderrEnabled(false);
    // The exception must be caught around each single field: caught any further out, it would
    // leave "after" unset or lose the clone.
    auto* thrower = Instantiate(world, *t)->GetComponent<Thrower>();
    log::SetStderrEnabled(true);
    EXPECT_EQ(thrower->before, 1);
    EXPECT_EQ(thrower->after, 2);
    // The log names the type, the field, the object and the exception's own text, because the JSON
    // path is no longer part of the message at this stage.
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "Thrower.bad on 'o': bad value"));
}

// ---- Errors ------------------------------------------------------------------------

struct ErrorCase {
    const char* json;
    // This is a JSON pointer into the text. It is empty when the fault concerns the whole document
    // or when no document could be built.
    const char* path;
    // This need only occur somewhere in the message, so the wording around it may change.
    const char* fragment;
};

TEST_F(Templates, ErrorsNameTheFileThePathAndTheProblem) {
    // Each case holds a single fault. A missing member is reported at the object that lacks it, an
    // unknown one at the member itself. Objects and components share one set of ids, and a
    // duplicate is reported at its second use. In the case with "later", the id is defined after
    // its use and only "nowhere" is reported, so references are resolved once the whole file has
    // been read. In the last case column 44 is the final digit of 1e999.
    const ErrorCase cases[] = {
        {R"([])", "", "expected an object with \"objects\", got an array of 0"},
        {R"({})", "", "missing member 'objects'"},
        {R"({"objects": {}})", "/objects", "expected an array of objects"},
        {R"({"objects": [], "extra": 1})", "/extra", "unknown member 'extra'"},
        {R"({"objects": [5]})", "/objects/0", "expected an object, got the number 5"},
        {R"({"objects": [{"tag": "x"}]})", "/objects/0", "missing member 'name'"},
        {R"({"objects": [{"name": "a/b"}]})", "/objects/0/name", "cannot contain '/'"},
        {R"({"objects": [{"name": "o", "postion": [1, 2]}]})", "/objects/0/postion",
         "unknown member 'postion'"},
        {R"({"objects": [{"name": "o", "layer": 32}]})", "/objects/0/layer", "expected a layer from 0 to 31"},
        {R"({"objects": [{"name": "o", "active": 1}]})", "/objects/0/active", "expected true or false"},
        {R"({"objects": [{"name": "o", "scale": [1, "x"]}]})", "/objects/0/scale/1", "expected a number"},
        {R"({"objects": [{"name": "o", "children": {}}]})", "/objects/0/children",
         "expected an array of objects"},
        {R"({"objects": [{"name": "o", "id": ""}]})", "/objects/0/id", "expected a non-empty id string"},
        {R"({"objects": [{"name": "a", "id": "x"}, {"name": "b", "id": "x"}]})", "/objects/1/id",
         "duplicate id 'x' (first used at /objects/0/id)"},
        {R"({"objects": [{"name": "a", "id": "x", "components": [{"type": "Other", "id": "x"}]}]})",
         "/objects/0/components/0/id", "duplicate id 'x'"},
        {R"({"objects": [{"name": "o", "components": [{"type": "Nope"}]}]})", "/objects/0/components/0/type",
         "unknown component type 'Nope'"},
        {R"({"objects": [{"name": "o", "components": [{"fields": {}}]}]})", "/objects/0/components/0",
         "missing member 'type'"},
        {R"({"objects": [{"name": "o", "components": [{"type": "Marker", "field": {}}]}]})",
         "/objects/0/components/0/field", "unknown member 'field'"},
        {R"({"objects": [{"name": "o", "components": [{"type": "Marker", "fields": []}]}]})",
         "/objects/0/components/0/fields", "expected an object of field values"},
        {R"({"objects": [{"name": "o", "components": [{"type": "Marker", "fields": {"valu": 1}}]}]})",
         "/objects/0/components/0/fields/valu", "unknown field 'valu' of Marker (its fields: value)"},
        {R"({"objects": [{"name": "o", "components": [{"type": "Other", "fields": {"a/b": 1}}]}]})",
         "/objects/0/components/0/fields/a~1b", "unknown field 'a/b' of Other (it has no fields)"},
        {R"({"objects": [{"name": "o", "children": [{"name": "c", "components": [
            {"type": "Marker", "fields": {"value": "x"}}]}]}]})",
         "/objects/0/children/0/components/0/fields/value", "expected an integer"},
        {R"({"objects": [{"name": "o", "components": [{"type": "Linker", "fields": {"target": "later"}}]},
                         {"name": "p", "id": "later"}, {"name": "q", "components": [{"type": "Linker",
                          "fields": {"target": "nowhere"}}]}]})",
         "/objects/2/components/0/fields/target", "no object has the id 'nowhere'"},
        {R"({"objects": [{"name": "o", "components": [{"type": "Marker", "fields": {"value": 1, "value": 2}}]}]})",
         "/objects/0/components/0/fields/value", "written twice"},
        // Once an exception out of the reader: the parser reports it as out of range, not as a syntax error.
        {R"({"objects": [{"name": "o", "rotation": 1e999}]})", "",
         "invalid JSON at line 1, column 44: number overflow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<ContentError> errors;
        // One error is enough to get no template at all. Cloning therefore never has to deal with
        // a half-read one.
        EXPECT_EQ(ParseTemplate(registry, c.json, "levels/bad.json", "/nonexistent", errors), nullptr);
        // Exactly one error means that a fault causes no follow-up messages. For instance, a
        // component without a type isn't also blamed for its fields.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "levels/bad.json");
        EXPECT_EQ(errors[0].jsonPath, c.path);
        EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].message;
    }
}

TEST_F(Templates, AllErrorsOfAFileAreReportedTogether) {
    std::vector<ContentError> errors;
    // The three faults are a layer below 0, an unknown type, and a boolean where an integer
    // belongs. The second component must still be checked after the first has failed.
    ParseTemplate(registry, R"({"objects": [{"name": "o", "layer": -1, "components": [{"type": "Nope"},
        {"type": "Marker", "fields": {"value": true}}]}]})",
                  "t.json", "/nonexistent", errors);
    ASSERT_EQ(errors.size(), 3u);
    // The errors come in document order, and the full line gives file, pointer, what was expected
    // and what was found.
    EXPECT_EQ(errors[0].ToString(),
              "t.json: at /objects/0/layer: expected a layer from 0 to 31, got the number -1");
    EXPECT_EQ(errors[1].jsonPath, "/objects/0/components/0/type");
    EXPECT_EQ(errors[2].jsonPath, "/objects/0/components/1/fields/value");
}

TEST_F(Templates, AJsonSyntaxErrorGivesLineAndColumn) {
    std::vector<ContentError> errors;
    EXPECT_EQ(ParseTemplate(registry, "{\n  \"objects\": [\n    {\"name\": \"a\",, }\n  ]\n}",
                            "levels/x.json", "/", errors),
              nullptr);
    ASSERT_EQ(errors.size(), 1u);
    // A syntax error leaves no tree to point into, so the place is given as line and column in the
    // message instead.
    EXPECT_EQ(errors[0].jsonPath, "");
    EXPECT_NE(errors[0].message.find("invalid JSON at line 3, column 18: "), std::string::npos)
        << errors[0].message;
    EXPECT_NE(errors[0].message.find("unexpected ','"), std::string::npos) << errors[0].message;
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // line begins with the given text.
    EXPECT_EQ(errors[0].ToString().rfind("levels/x.json: invalid JSON at line 3", 0), 0u)
        << errors[0].ToString();
}

// A chain of objects, each the only child of the one before.
std::string ObjectChain(int depth) {
    // Each object adds two levels, its own braces and its "children" array, on top of the two
    // around the list. ObjectChain(1) is {"objects": [{"name": "o", "children": []}]}, 4 levels
    // deep.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) text += R"({"name": "o", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

TEST_F(Templates, AHierarchyTooDeepToReadIsAnErrorNotACrash) {
    std::vector<ContentError> errors;
    // This chain would be 40002 levels deep. A reader that calls itself for each level could run
    // out of stack, so the text is refused by its depth beforehand.
    EXPECT_EQ(ParseTemplate(registry, ObjectChain(20000), "levels/Level 0099.json", "/", errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString().rfind(
                  "levels/Level 0099.json: nests deeper than 64 levels of arrays and objects "
                  "(line 1, column ",
                  0),
              0u)
        << errors[0].ToString();

    // A tree built in memory has no text to measure; the reader stops on its own.
    nlohmann::json root = nlohmann::json::object({{"name", "o"}});
    // The chain is built from the innermost object outwards. Moving the tree into its new parent
    // avoids copying all of it at each step, and the inner braces make a "children" array with one
    // element.
    for (int i = 0; i < 20000; ++i)
        root = nlohmann::json::object({{"name", "o"}, {"children", {std::move(root)}}});
    errors.clear();
    // A ready tree skips the limits on text, so the template reader needs its own. It counts
    // objects here, not brackets, which is why the message differs.
    EXPECT_EQ(ParseTemplateJson(registry, nlohmann::json::object({{"objects", {std::move(root)}}}),
                                "embedded.json", "/", errors),
              nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].message.find("objects nest deeper than 64 levels"), std::string::npos)
        << errors[0].message;

    // As deep as authors go, and deeper, still reads.
    errors.clear();
    // Thirty objects take 2 + 2 * 30 = 62 levels, within the 64 allowed. A chain of 31 would just
    // fit, and one of 32 would not.
    auto deep = ParseTemplate(registry, ObjectChain(30), "deep.json", "/", errors);
    ASSERT_NE(deep, nullptr) << errors.front().ToString();
    EXPECT_EQ(deep->ObjectCount(), 30u);
}

// ---- Copying live trees -----------------------------------------------------------

class CloneObjects : public Templates {
  protected:
    // The source is Piece with its child Part; Outside is a separate root. The linker points to
    // both sides of that border, so a copy has to tell references it must redirect from those it
    // must keep.
    CloneObjects() {
        source = world.CreateObject("Piece");
        source->SetTag("Cut");
        source->SetLayer(4);
        child = world.CreateObject("Part", source);
        child->transform().SetLocalPosition({1, 0, 0});
        childMarker = child->AddComponent<Marker>();
        childMarker->value = 3;
        // A state other than the default is set on the child, as with the linker further down, so
        // that a copy which forgets these flags is noticed.
        child->SetActive(false);
        outside = world.CreateObject("Outside");
        outsideMarker = outside->AddComponent<Marker>();
        linker = source->AddComponent<Linker>();
        linker->target = child;
        linker->marker = childMarker;
        // The list holds a descendant, a stranger and the copied root itself, in this order; the
        // tests below check them by index.
        linker->targets = {child, outside, source};
        linker->markers = {childMarker, outsideMarker};
        linker->SetEnabled(false);
    }

    // The world owns the objects and components behind these pointers. It belongs to the base
    // fixture, so it outlives them.
    GameObject* source;
    GameObject* child;
    GameObject* outside;
    Marker* childMarker;
    Marker* outsideMarker;
    Linker* linker;
};

TEST_F(CloneObjects, TheCopyRefersToItselfInsideAndToTheSameObjectsOutside) {
    // The registry says which fields a component has, and a null parent makes the copy a root.
    GameObject* copy = CloneObject(world, registry, *source, nullptr);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, source);
    GameObject* copyChild = copy->FindChild("Part");
    ASSERT_NE(copyChild, nullptr);
    auto* copyLinker = copy->GetComponent<Linker>();
    auto* copyMarker = copyChild->GetComponent<Marker>();
    ASSERT_NE(copyLinker, nullptr);
    ASSERT_NE(copyMarker, nullptr);

    EXPECT_EQ(copyLinker->target.Get(), copyChild);
    EXPECT_EQ(copyLinker->marker.Get(), copyMarker);
    ASSERT_EQ(copyLinker->targets.size(), 3u);
    EXPECT_EQ(copyLinker->targets[0].Get(), copyChild);
    // Outside isn't part of the copied tree and has no counterpart in it, so the copy shares it
    // with the source.
    EXPECT_EQ(copyLinker->targets[1].Get(), outside);
    // A reference to the copied root must be redirected as well, not just those to objects below
    // it.
    EXPECT_EQ(copyLinker->targets[2].Get(), copy);
    ASSERT_EQ(copyLinker->markers.size(), 2u);
    EXPECT_EQ(copyLinker->markers[0].Get(), copyMarker);
    EXPECT_EQ(copyLinker->markers[1].Get(), outsideMarker);
    // The original is untouched.
    EXPECT_EQ(linker->target.Get(), child);
}

TEST_F(CloneObjects, TheCopyKeepsFieldsStateAndPlace) {
    GameObject* holder = world.CreateObject("Holder");
    holder->transform().SetLocalPosition({10, 0, 0});
    source->transform().SetLocalPosition({2, 3, 0});

    // With true the copy keeps its place in the world. The holder is at x = 10, so the copy's
    // local x has to become 2 - 10 = -8.
    GameObject* kept = CloneObject(world, registry, *source, holder, true);
    EXPECT_EQ(kept->transform().Position(), Vec3(2, 3, 0));
    // With false the local position is kept, and the world position moves along with the parent:
    // 10 + 2 = 12.
    GameObject* local = CloneObject(world, registry, *source, holder, false);
    EXPECT_EQ(local->transform().Position(), Vec3(12, 3, 0));

    EXPECT_EQ(kept->Name(), "Piece");
    EXPECT_EQ(kept->Tag(), "Cut");
    EXPECT_EQ(kept->Layer(), 4);
    GameObject* part = kept->FindChild("Part");
    EXPECT_FALSE(part->ActiveSelf());
    // The choice concerns the root of the copy; objects below it keep their local positions.
    EXPECT_EQ(part->transform().LocalPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(part->GetComponent<Marker>()->value, 3);
    EXPECT_FALSE(kept->GetComponent<Linker>()->Enabled());
}

TEST_F(CloneObjects, AwakeOfTheCopySeesItsReferencesAlreadyRedirected) {
    // The fixture leaves the linker disabled, and a copy takes over that flag, so it is turned on
    // here before copying.
    linker->SetEnabled(true);
    GameObject* copy = CloneObject(world, registry, *source, nullptr);
    auto* copyLinker = copy->GetComponent<Linker>();
    EXPECT_EQ(copyLinker->awakeCount, 1);
    EXPECT_TRUE(copyLinker->targetSetInAwake);
    // The source's marker also holds 3, so this shows that a marker could be read during Awake,
    // not whose it was. The test of the redirected references settles that.
    EXPECT_EQ(copyLinker->markerValueInAwake, 3);
}

TEST_F(CloneObjects, UnregisteredComponentsAreLeftOutWithAWarning) {
    child->AddComponent<Unregistered>();
    log::Capture capture;
    log::SetStderrEnabled(false);
    GameObject* copy = CloneObject(world, registry, *source, nullptr);
    log::SetStderrEnabled(true);
    GameObject* part = copy->FindChild("Part");
    // Only the unknown component is dropped. The object that held it and its registered Marker are
    // still copied.
    EXPECT_EQ(part->GetComponent<Unregistered>(), nullptr);
    EXPECT_NE(part->GetComponent<Marker>(), nullptr);
    EXPECT_TRUE(capture.HasFragment(log::Level::Warning, "Unregistered"));
    // The warning gives the object's path as well as the type, so the object can be found in a
    // large tree.
    EXPECT_TRUE(capture.HasFragment(log::Level::Warning, "Piece/Part"));
}

TEST_F(CloneObjects, ACopyPlacedInsideItsSourceIsNotCopiedAgain) {
    // The copy becomes a child of the very object being copied. If the children were walked live,
    // the walk would meet the new copy and go on copying it.
    GameObject* copy = CloneObject(world, registry, *source, source, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), source);
    EXPECT_EQ(copy->ChildCount(), 1u);  // Part only, not a copy of itself
    // The source now has Part and the copy.
    EXPECT_EQ(source->ChildCount(), 2u);
}

// ---- Registry ----------------------------------------------------------------------

TEST(ComponentRegistry, FindsTypesByNameAndByDynamicType) {
    ComponentRegistry registry;
    RegisterTestComponents(registry);
    World world;
    GameObject* o = world.CreateObject("o");
    // The variable is a Marker pointer to a SubMarker. The lookup below must go by the object's
    // real type, not by that of the pointer.
    Marker* sub = o->AddComponent<SubMarker>();
    ASSERT_NE(registry.Find("Marker"), nullptr);
    // Names must match in full; the start of a name isn't enough.
    EXPECT_EQ(registry.Find("Mark"), nullptr);
    ASSERT_NE(registry.FindFor(*sub), nullptr);
    EXPECT_EQ(registry.FindFor(*sub)->name, "SubMarker");
    EXPECT_EQ(registry.FindFor(*o->AddComponent<Unregistered>()), nullptr);
    // The question goes one way: a SubMarker can fill a Marker reference, but a plain Marker can't
    // fill a SubMarker one.
    EXPECT_TRUE(registry.Find("SubMarker")->Is<Marker>());
    EXPECT_FALSE(registry.Find("Marker")->Is<SubMarker>());
}

TEST(ComponentRegistry, InstalledTypeNamesAreWhatTheWorldReports) {
    ComponentRegistry registry;
    // The registered name differs from the C++ name on purpose, so the two checks on the marker
    // can tell where its name came from.
    registry.Register<Marker>("Tally");
    World world;
    GameObject* o = world.CreateObject("o");
    Marker* marker = o->AddComponent<Marker>();
    Other* other = o->AddComponent<Other>();
    EXPECT_EQ(world.TypeNameOf(*marker), "Marker");
    // The marker was added before this call, and its reported name changes all the same. The name
    // is looked up when asked for and not fixed when the component is added.
    registry.InstallTypeNames(world);
    EXPECT_EQ(world.TypeNameOf(*marker), "Tally");
    EXPECT_EQ(world.TypeNameOf(*other), "Other");  // unregistered: the C++ name
}

TEST(ComponentRegistry, ARepeatedNameOrFieldKeepsTheFirstAndLogs) {
    ComponentRegistry registry;
    log::Capture capture;
    log::SetStderrEnabled(false);
    // A repeated field is logged and dropped, and the chain can go on; this is the first of the
    // two errors counted below.
    registry.Register<Marker>("Thing").Field("value", &Marker::value).Field("value", &Marker::value);
    // The type name is already taken, which is the second error. The Field call that follows must
    // still be usable on the refused entry, without adding an error or touching the first one.
    registry.Register<SubMarker>("Thing").Field("value", &SubMarker::value);
    log::SetStderrEnabled(true);
    ASSERT_NE(registry.Find("Thing"), nullptr);
    EXPECT_EQ(registry.Find("Thing")->type, std::type_index(typeid(Marker)));
    EXPECT_EQ(registry.Find("Thing")->fields.size(), 1u);
    // A refused registration leaves nothing behind, so the type can't be found by its C++ type
    // either.
    EXPECT_EQ(registry.FindType(typeid(SubMarker)), nullptr);
    EXPECT_EQ(capture.Count(log::Level::Error), 2u);
}

}  // namespace
}  // namespace rubout_test
