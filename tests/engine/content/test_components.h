/*
 * Supplies the component types, their registration and the scratch files that content tests build
 * templates from. RegisterTestComponents has to fill a registry first, because MustParse takes it
 * as const and can't add types to it. Several components note what they saw while being filled or
 * woken, so a test can check the order of loading on the finished object. TempDir holds the files
 * a test writes, and its root can be given to MustParse in place of the system temp folder.
 */
#pragma once
// Components and helpers shared by the content tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/template.h"

namespace rubout_test {

using namespace engine;

// The values differ from the positions: Angry is second but 5, and Sleepy follows as 6, so storing
// the index of a name would give a wrong mood.
enum class Mood { Calm, Angry = 5, Sleepy };
enum class Raw : int8_t { A, B };  // never registered: numbers only

// One field of every kind.
struct Kinds : Component {
    int i = 0;
    uint8_t small = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    std::string s;
    Vec2 v2;
    Vec3 v3;
    Color color;
    Mood mood = Mood::Calm;
    Raw raw = Raw::A;
    AssetPath asset;
    std::vector<int> ints;
    std::vector<Vec2> points;
    std::vector<Mood> moods;
    std::vector<std::string> words;

    float Big() const { return big; }
    // Records `small` to show fields are set in registration order.
    void SetBig(float value) {
        big = value;
        smallWhenBigSet = small;
    }
    float big = 0;
    // Stays -1 until SetBig runs, which tells a setter that was never called from one called while
    // `small` was 0.
    int smallWhenBigSet = -1;
};

struct Marker : Component {
    int value = 0;
};
// Has no member of its own, so `&SubMarker::value` is of type `int Marker::*`, and registration
// must accept that for a SubMarker.
struct SubMarker : Marker {};
struct Other : Component {};
struct Unregistered : Component {
    int value = 0;
};

// References of every kind, and what they looked like when Awake ran.
struct Linker : Component {
    Ref<GameObject> target;
    Ref<Marker> marker;
    Ref<Component> any;
    std::vector<Ref<GameObject>> targets;
    std::vector<Ref<Marker>> markers;

    int awakeCount = 0;
    int enableCount = 0;
    bool targetSetInAwake = false;
    // After Awake, -1 means that `marker` was empty at that moment.
    int markerValueInAwake = -1;
    void Awake() override {
        ++awakeCount;
        targetSetInAwake = target.Get() != nullptr;
        markerValueInAwake = marker ? marker->value : -1;
    }
    void OnEnable() override { ++enableCount; }
};

struct Thrower : Component {
    // Registered on either side of the throwing setter, so a test can see which of the two still
    // got its value.
    int before = 0, after = 0;
    int Bad() const { return 0; }
    void SetBad(int) { throw std::runtime_error("bad value"); }
};

// `small` must stay ahead of `big`, as SetBig copies it. Unregistered gets no entry, so this
// registration leaves its name unknown.
inline void RegisterTestComponents(ComponentRegistry& registry) {
    registry.RegisterEnum<Mood>({{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Sleepy", Mood::Sleepy}});
    registry.Register<Kinds>("Kinds")
        .Field("small", &Kinds::small)
        .Property("big", &Kinds::Big, &Kinds::SetBig)
        .Field("i", &Kinds::i)
        .Field("f", &Kinds::f)
        .Field("d", &Kinds::d)
        .Field("b", &Kinds::b)
        .Field("s", &Kinds::s)
        .Field("v2", &Kinds::v2)
        .Field("v3", &Kinds::v3)
        .Field("color", &Kinds::color)
        .Field("mood", &Kinds::mood)
        .Field("raw", &Kinds::raw)
        .Field("asset", &Kinds::asset)
        .Field("ints", &Kinds::ints)
        .Field("points", &Kinds::points)
        .Field("moods", &Kinds::moods)
        .Field("words", &Kinds::words);
    registry.Register<Marker>("Marker").Field("value", &Marker::value);
    // A base class's member, registered on the derived type.
    registry.Register<SubMarker>("SubMarker").Field("value", &SubMarker::value);
    registry.Register<Other>("Other");
    registry.Register<Linker>("Linker")
        .Field("target", &Linker::target)
        .Field("marker", &Linker::marker)
        .Field("any", &Linker::any)
        .Field("targets", &Linker::targets)
        .Field("markers", &Linker::markers);
    registry.Register<Thrower>("Thrower")
        .Field("before", &Thrower::before)
        .Property("bad", &Thrower::Bad, &Thrower::SetBad)
        .Field("after", &Thrower::after);
}

// A fresh folder, removed afterwards. Named by process, test and instance,
// so tests run in parallel by ctest never share one.
class TempDir {
  public:
    TempDir() {
        // Null when no test is running, hence the fallback name.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("rubout_") + (info ? info->name() : "test") + "_" +
                           std::to_string(::getpid()) + "_" +
                           std::to_string(reinterpret_cast<uintptr_t>(this));
        // Parameterised test names contain a slash, which would nest folders, and the destructor
        // would then remove only the innermost.
        for (char& c : name)
            if (c == '/') c = '_';
        root = std::filesystem::temp_directory_path() / name;
        // Process ids and addresses recur, so an earlier run that died may have left files under
        // this name.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~TempDir() {
        std::error_code ec;
        // The overload with an error code reports failure without throwing, which a destructor
        // must not do.
        std::filesystem::remove_all(root, ec);
    }
    // A copy would share the folder, and the first of the two to be destroyed would delete it
    // under the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Root() const { return root; }
    void Write(const std::filesystem::path& relative, const std::string& text) const {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << text;
    }

  private:
    std::filesystem::path root;
};

// Parses text that must be a good template; the errors are printed if not.
inline std::unique_ptr<Template> MustParse(
    const ComponentRegistry& registry, const std::string& json,
    const std::filesystem::path& root = std::filesystem::temp_directory_path()) {
    std::vector<ContentError> errors;
    auto t = ParseTemplate(registry, json, "test.json", root, errors);
    // ADD_FAILURE doesn't stop the test, so the caller still receives whatever ParseTemplate
    // returned.
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    return t;
}

}  // namespace rubout_test
