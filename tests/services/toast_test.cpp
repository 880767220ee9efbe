/*
 * Exercises on-screen toasts: ShowToastUI copies an inactive template, puts the message in the
 * copy's label, places the copy under a parent object and has it removed after the given seconds.
 * ToastScene builds that arrangement from JSON in a world owned by the test, and Shown() reads
 * back the texts now on screen. Time passes only when a test runs frames, so expiry is checked by
 * counting them. The last tests start a toast from a FirebaseManager and check that it is used
 * only when it lives in the manager's world.
 */
#include "sdk/services/toast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/template.h"
#include "engine/log/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_registry.h"
#include "sdk/services/register_services.h"
#include "tests/services/services_harness.h"

namespace {

using engine::log::Level;
using testing_support::ContentDir;
using testing_support::RunFrames;
using testing_support::ServicesHarness;
using Vexlor::Scripts::Toast;

// The expiry checks count frames with this figure, so it has to agree with the time step that one
// frame of the test world advances.
constexpr int kFramesPerSecond = 60;

// A toast as a scene has it: the Toast with its inactive template beside a
// separate object the toasts go under.
constexpr const char* kScene = R"({"objects": [
  {"id": "toasts", "name": "Toasts"},
  {"name": "Toast",
   "components": [{"type": "Toast", "fields": {"toastTemplate": "template", "parent": "toasts"}}],
   "children": [
     {"id": "template", "name": "Toast Template", "active": false,
      "components": [{"type": "Canvas", "fields": {"sortingOrder": 50}}],
      "children": [
        {"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "Image"}],
         "children": [
           {"name": "Label", "components": [{"type": "RectTransform"},
                                            {"type": "Text", "fields": {"text": "template text"}}]}]}]}]}]})";

// Loads kScene into a world and keeps pointers to the objects the tests look at. The world is held
// by reference and must outlive this object. If the scene does not parse, the pointers stay null,
// which is why tests assert s.toast before using it.
class ToastScene {
  public:
    explicit ToastScene(engine::World& world) : world(world) {
        // Both registrations have to come before the parse, because the scene names its components
        // by type.
        engine::ui::RegisterUiComponents(registry);
        RegisterServicesComponents(registry);
        // Copies are made with the registry the world's templates came from.
        registry.InstallTypeNames(world);
        std::vector<engine::ContentError> errors;
        scene = engine::ParseTemplate(registry, kScene, "toast_scene.json", ContentDir(), errors);
        // Reported with ADD_FAILURE because the fatal ASSERT macros cannot be used in a
        // constructor.
        for (const auto& e : errors) ADD_FAILURE() << e.ToString();
        if (!scene) return;
        // The scene has two root objects, the parent for the toasts and the Toast itself, so all
        // roots are instantiated.
        engine::InstantiateAll(world, *scene);
        toasts = world.Find("Toasts");
        toast = world.Find("Toast")->GetComponent<Toast>();
        templateObject = world.Find("Toast/Toast Template");
    }

    // The toasts on screen, oldest first, by their labels' texts.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < toasts->ChildCount(); ++i) {
            const engine::GameObject* copy = toasts->Child(i);
            const auto* label = copy->GetComponentInChildren<engine::ui::Text>();
            // A copy without a visible label still takes a place in the result, so it cannot pass
            // unnoticed as an empty screen.
            out.push_back(label && label->IsActiveAndEnabled() ? label->text : "(no visible label)");
        }
        return out;
    }

    engine::World& world;
    engine::ComponentRegistry registry;
    std::unique_ptr<engine::Template> scene;
    engine::GameObject* toasts = nullptr;
    Toast* toast = nullptr;
    engine::GameObject* templateObject = nullptr;
};

using Shown = std::vector<std::string>;

TEST(ToastUI, ACopyOfTheTemplateShowsTheMessageUnderParentForItsTime) {
    engine::World world;
    ToastScene s(world);
    ASSERT_TRUE(s.toast);
    world.Frame();
    EXPECT_EQ(Toast::instance.Get(), s.toast);

    s.toast->ShowToastUI("No ads avaiable!", 1);
    ASSERT_EQ(s.toasts->ChildCount(), 1u);
    // The Ref reads as empty once its object is destroyed, so it can be tested after the toast
    // expires; a raw pointer would dangle by then.
    engine::Ref<engine::GameObject> copy(s.toasts->Child(0));
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_NE(copy.Get(), s.templateObject);
    auto* canvas = copy->GetComponent<engine::ui::Canvas>();
    ASSERT_TRUE(canvas) << "the copy brings its own canvas";
    EXPECT_TRUE(canvas->IsActiveAndEnabled());
    EXPECT_EQ(canvas->sortingOrder, 50);
    EXPECT_EQ(s.Shown(), Shown{"No ads avaiable!"});
    EXPECT_FALSE(s.templateObject->ActiveSelf()) << "the template stays hidden";
    // The argument true includes inactive objects, which is needed to find the label of the hidden
    // template. Its text must be untouched, as the message belongs in the copy.
    EXPECT_EQ(s.templateObject->GetComponentInChildren<engine::ui::Text>(true)->text, "template text");

    // Runs 59 of the 60 frames that make up the second; the single frame after the check is the
    // one that removes the copy.
    RunFrames(world, kFramesPerSecond - 1);
    EXPECT_EQ(s.Shown(), Shown{"No ads avaiable!"}) << "still up just before its second is over";
    world.Frame();
    EXPECT_FALSE(copy) << "gone once its second is over";
    EXPECT_EQ(s.toasts->ChildCount(), 0u);
    EXPECT_TRUE(s.templateObject) << "the template is never the one taken away";
}

TEST(ToastUI, EachToastGoesOnItsOwnTimer) {
    engine::World world;
    ToastScene s(world);
    ASSERT_TRUE(s.toast);
    world.Frame();

    // Counting frames from here, "first" is due at 60. "second" and "short" start at frame 30 and
    // are due at 90 and 45. The checks below fall on frames 45, 60 and 90, so each one sees
    // exactly one toast leave.
    s.toast->ShowToastUI("first", 1);
    RunFrames(world, kFramesPerSecond / 2);
    s.toast->ShowToastUI("second", 1);
    s.toast->ShowToastUI("short", 0.25f);
    EXPECT_EQ(s.Shown(), (Shown{"first", "second", "short"}));

    RunFrames(world, kFramesPerSecond / 4);
    EXPECT_EQ(s.Shown(), (Shown{"first", "second"}));
    RunFrames(world, kFramesPerSecond / 4);
    EXPECT_EQ(s.Shown(), Shown{"second"}) << "the first goes on time although another came meanwhile";
    RunFrames(world, kFramesPerSecond / 2);
    EXPECT_EQ(s.Shown(), Shown{});
}

TEST(ToastUI, ATimeOfNothingOrLessOrNotANumberGoesAtOnce) {
    // NaN compares false with every number, so a plain test for elapsed time reaching the limit
    // would never succeed and the toast would stay up. In all three cases the toast appears at
    // once and is gone after one frame.
    for (float time : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(time);
        engine::World world;
        ToastScene s(world);
        ASSERT_TRUE(s.toast);
        world.Frame();
        s.toast->ShowToastUI("blink", time);
        EXPECT_EQ(s.Shown(), Shown{"blink"});
        world.Frame();
        EXPECT_EQ(s.Shown(), Shown{});
    }
}

TEST(ToastUI, ACopyGoesOnTimeEvenWhenTheToastIsGoneFirst) {
    engine::World world;
    ToastScene s(world);
    ASSERT_TRUE(s.toast);
    world.Frame();
    s.toast->ShowToastUI("outlives its maker", 0.5f);
    // The copy sits under the separate Toasts object, so it is not destroyed along with the Toast,
    // and its removal must not depend on the Toast still being there.
    world.Destroy(&s.toast->gameObject());
    world.Frame();
    EXPECT_FALSE(Toast::instance) << "the class-wide toast reads empty once it is gone";
    EXPECT_EQ(s.Shown(), Shown{"outlives its maker"});
    // With the frame above, 31 frames have now run, just past the 30 that half a second takes.
    RunFrames(world, kFramesPerSecond / 2);
    EXPECT_EQ(s.Shown(), Shown{});
}

TEST(ToastUI, WithoutAParentTheCopyIsARootOfTheScene) {
    engine::World world;
    ToastScene s(world);
    ASSERT_TRUE(s.toast);
    s.toast->parent.Reset();
    s.toast->ShowToastUI("at the root", 1);
    // The copy keeps the template's name. The template itself is a child of Toast, so the check
    // for a null parent makes sure that the copy was found and not the template.
    engine::GameObject* copy = world.Find("Toast Template");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Parent(), nullptr);
    EXPECT_EQ(copy->GetComponentInChildren<engine::ui::Text>()->text, "at the root");
}

TEST(ToastUI, AToastWithoutAUsableTemplateShowsNothingAndSaysWhy) {
    engine::World world;
    // The warnings are expected here, so they are kept off the console; captures still receive
    // them. Output is turned on again at the end.
    engine::log::SetStderrEnabled(false);
    struct Case {
        const char* name;
        const char* sceneJson;
        const char* warning;
    };
    ToastScene registered(world);  // its registry knows the UI components
    const Case cases[] = {
        {"no template", R"({"objects": [{"name": "Toast", "components": [{"type": "Toast"}]}]})",
         "Toast: 'Toast' has no toast template; \"hello\" is not shown"},
        {"no label", R"({"objects": [{"name": "Toast", "components": [
            {"type": "Toast", "fields": {"toastTemplate": "t"}}],
            "children": [{"id": "t", "name": "T", "active": false, "components": [{"type": "Canvas"}]}]}]})",
         "Toast: the toast template 'Toast/T' has no text label; \"hello\" is not shown"},
        {"no canvas", R"({"objects": [{"name": "Toast", "components": [
            {"type": "Toast", "fields": {"toastTemplate": "t"}}],
            "children": [{"id": "t", "name": "T", "active": false, "components": [{"type": "Text"}]}]}]})",
         "Toast: the toast template 'Toast/T' has no canvas, so its copies are not drawn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World caseWorld;
        // Each case has a world of its own, which needs the type names installed just as
        // ToastScene does for its world.
        registered.registry.InstallTypeNames(caseWorld);
        std::vector<engine::ContentError> errors;
        auto scene =
            engine::ParseTemplate(registered.registry, c.sceneJson, "case.json", ContentDir(), errors);
        ASSERT_TRUE(scene) << (errors.empty() ? "" : errors[0].ToString());
        engine::GameObject* object = engine::Instantiate(caseWorld, *scene);
        engine::log::Capture capture;
        // Counted before the call and compared after two seconds, twice the toast's time, so a
        // copy made in spite of the warning has had time to go.
        const size_t before = caseWorld.ObjectCount();
        object->GetComponent<Toast>()->ShowToastUI("hello", 1);
        EXPECT_TRUE(capture.Has(Level::Warning, c.warning));
        RunFrames(caseWorld, 2 * kFramesPerSecond);
        EXPECT_EQ(caseWorld.ObjectCount(), before) << "whatever was made is gone again";
    }

    // Built by hand and never given a template.
    engine::World handWorld;
    auto* byHand = handWorld.CreateObject("Hand")->AddComponent<Toast>();
    engine::log::Capture capture;
    byHand->ShowToastUI("hello", 1);
    // The one object is "Hand" itself, so no copy was made, and the single log line below shows
    // that the problem is reported once.
    EXPECT_EQ(handWorld.ObjectCount(), 1u);
    EXPECT_EQ(capture.Lines().size(), 1u);
    engine::log::SetStderrEnabled(true);
}

TEST(ToastNative, WithoutAHostActivityNothingHappens) {
    engine::World world;
    ToastScene s(world);
    ASSERT_TRUE(s.toast);
    world.Frame();
    const size_t before = world.ObjectCount();
    engine::log::Capture capture;
    // A live Toast is present in the scene, so an unchanged object count and no children show that
    // the native call does not fall back to the UI toast.
    Toast::ShowToastNativeAndroid("native");
    world.Frame();
    EXPECT_EQ(world.ObjectCount(), before);
    EXPECT_EQ(s.toasts->ChildCount(), 0u);
    EXPECT_TRUE(capture.Lines().empty()) << "a desktop run says nothing about it either";
}

// The messaging token's toast reaches the player through the live Toast.
TEST(ToastFromServices, TheTokenToastGoesToTheToastOfTheManagersWorld) {
    ServicesHarness h;
    // The scene goes into the harness's own world, so the Toast and the manager share it.
    ToastScene s(h.world);
    ASSERT_TRUE(s.toast);
    auto& m = h.Create();
    m.getTokenFirebase = true;
    engine::log::Capture capture;
    // Stops as soon as the toast is up. RunCycle() would run a full second, as long as the toast
    // itself lasts, and could end after it had gone.
    EXPECT_TRUE(testing_support::RunUntil(h.world, [&] { return !s.Shown().empty(); }));
    EXPECT_EQ(s.Shown(), Shown{"copied Token Firebase to Clipboard"});
    // This log line stands in for the toast when there is none to use, so it must be absent here.
    EXPECT_FALSE(capture.Has(Level::Info, "toast (1 s): copied Token Firebase to Clipboard"));
}

TEST(ToastFromServices, AToastOfAnotherWorldIsLeftAloneAndTheMessageLogged) {
    engine::World other;
    ToastScene s(other);
    ASSERT_TRUE(s.toast);
    // Makes sure that the class-wide toast really is the one in the other world; otherwise the
    // test would pass simply because no toast existed.
    ASSERT_EQ(Toast::instance.Get(), s.toast);

    ServicesHarness h;
    auto& m = h.Create();
    m.getTokenFirebase = true;
    engine::log::Capture capture;
    h.RunCycle();
    // No frames run in the other world, so a toast sent there by mistake would still be on screen
    // at this point.
    EXPECT_EQ(s.Shown(), Shown{});
    EXPECT_TRUE(capture.Has(Level::Info, "toast (1 s): copied Token Firebase to Clipboard"));
}

}  // namespace
