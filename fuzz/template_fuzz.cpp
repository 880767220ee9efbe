// Templates are the levels and scenes authors write by hand: any text must
// give a template or its errors, never a crash, a hang or undefined
// behaviour, and a template that is accepted clones and tears down cleanly.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_registry.h"
#include "engine/core/content_error.h"
#include "engine/core/template.h"
#include "engine/core/world.h"

namespace {

// One component with a field of each shape a template decodes most.
struct Probe : engine::Component {
    int count = 0;
    float size = 0;
    std::string label;
    engine::Vec2 at;
    std::vector<std::vector<engine::Vec2>> paths;
    engine::Ref<engine::GameObject> target;
};

const engine::ComponentRegistry& Registry() {
    static const engine::ComponentRegistry* registry = [] {
        auto* r = new engine::ComponentRegistry();
        r->Register<Probe>("Probe")
            .Field("count", &Probe::count)
            .Field("size", &Probe::size)
            .Field("label", &Probe::label)
            .Field("at", &Probe::at)
            .Field("paths", &Probe::paths)
            .Field("target", &Probe::target);
        return r;
    }();
    return *registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::ContentError> errors;
    std::unique_ptr<engine::Template> parsed =
        engine::ParseTemplate(Registry(), text, "levels/fuzz.json", "/nonexistent", errors);
    // A template comes with no errors, a refusal with at least one.
    if ((parsed != nullptr) == !errors.empty()) __builtin_trap();
    for (const auto& e : errors) (void)e.ToString();
    if (!parsed) return 0;
    engine::World world;
    engine::GameObject* holder = world.CreateObject("Holder");
    std::vector<engine::GameObject*> roots = engine::InstantiateAll(world, *parsed, holder);
    if (roots.size() != parsed->RootCount()) __builtin_trap();
    world.Destroy(holder);
    world.Frame();
    return 0;
}
