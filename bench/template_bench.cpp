// Cloning a parsed template from memory against reading, parsing and cloning
// it from its file, for a 200-object level. Cloning is what the game does on
// every level start and retry, so it should be several times cheaper.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/text_file.h"
#include "engine/core/component_registry.h"
#include "engine/core/template.h"
#include "engine/core/world.h"

namespace {

using namespace engine;

// Builds a level as JSON text, writes it to a temporary file and times how fast live objects can
// be made from it. One benchmark parses the file once and then clones the parsed template in its
// loop; the other reads, parses and clones on every pass. Both register the same component types
// first, since the parser needs the registry to turn the JSON fields into members. Both also
// destroy the clone and run a world frame inside the loop, so the difference between them is the
// cost of reading and parsing.
enum class Shape { Box, Circle, Polygon };

// Its members cover plain numbers, text, a vector, a colour, an enum and a list, so a clone has to
// copy both flat and heap-held data.
struct Piece : Component {
    int number = 0;
    float mass = 1;
    std::string label;
    Vec2 size;
    Color tint;
    Shape shape = Shape::Box;
    std::vector<int> steps;
};

// The references point at other objects of the same level, so they have to be resolved as well as
// the plain values.
struct Sensor : Component {
    bool once = false;
    float radius = 0;
    Ref<GameObject> watched;
    Ref<Piece> piece;
};

struct Rule : Component {
    std::string name;
    std::vector<Ref<GameObject>> winObjects;
    std::vector<Ref<Sensor>> sensors;
    Ref<Piece> anchor;
};

// The names given here must match the "type" and "fields" keys that MakeLevelJson writes; a member
// added to a component needs an entry in both places.
void RegisterBenchComponents(ComponentRegistry& registry) {
    registry.RegisterEnum<Shape>(
        {{"Box", Shape::Box}, {"Circle", Shape::Circle}, {"Polygon", Shape::Polygon}});
    registry.Register<Piece>("Piece")
        .Field("number", &Piece::number)
        .Field("mass", &Piece::mass)
        .Field("label", &Piece::label)
        .Field("size", &Piece::size)
        .Field("tint", &Piece::tint)
        .Field("shape", &Piece::shape)
        .Field("steps", &Piece::steps);
    registry.Register<Sensor>("Sensor")
        .Field("once", &Sensor::once)
        .Field("radius", &Sensor::radius)
        .Field("watched", &Sensor::watched)
        .Field("piece", &Sensor::piece);
    registry.Register<Rule>("Rule")
        .Field("name", &Rule::name)
        .Field("winObjects", &Rule::winObjects)
        .Field("sensors", &Rule::sensors)
        .Field("anchor", &Rule::anchor);
}

constexpr int kGroups = 10;
// 1 root + 10 groups + 9 * 19 + 18 pieces = 200. Changing the group count or the shares in
// PiecesIn means changing this too, or CloneFromMemory skips its run.
constexpr int kObjects = 200;
// The root, the groups, and the pieces shared out (the last group one short).
int PiecesIn(int group) { return group < kGroups - 1 ? 19 : 18; }

// A level-like tree: a root with a rule, groups of pieces, every piece with a
// sensor watching its neighbour.
std::string MakeLevelJson() {
    using nlohmann::json;
    json groups = json::array();
    for (int g = 0; g < kGroups; ++g) {
        json children = json::array();
        for (int p = 0; p < PiecesIn(g); ++p) {
            std::string id = fmt::format("p{}_{}", g, p);
            // The modulo closes each group into a ring: in group 0 piece 18 watches (18 + 1) % 19
            // = 0, and in the shorter group 9 piece 17 watches p9_0. No reference leaves its group
            // or names a missing piece.
            std::string next = fmt::format("p{}_{}", g, (p + 1) % PiecesIn(g));
            // nlohmann reads a brace list as an object when every element is a pair starting with
            // a string, and as an array otherwise. So {"mass", 1.5} becomes a member, while {1, 2}
            // and the list of two components become arrays.
            children.push_back(
                {{"id", id},
                 {"name", fmt::format("Piece {}", p)},
                 {"position", {p * 0.5, g * 0.25, 0}},
                 {"rotation", p * 3},
                 {"components",
                  {{{"type", "Piece"},
                    {"fields",
                     {{"number", p},
                      {"mass", 1.5},
                      {"label", fmt::format("piece-{}", id)},
                      {"size", {1, 2}},
                      {"tint", "#FF8800"},
                      {"shape", "Circle"},
                      {"steps", {1, 2, 3}}}}},
                   {{"type", "Sensor"},
                    {"id", fmt::format("{}_sensor", id)},
                    {"fields", {{"once", true}, {"radius", 0.5}, {"watched", next}, {"piece", next}}}}}}});
        }
        groups.push_back(
            {{"id", fmt::format("g{}", g)}, {"name", fmt::format("Group {}", g)}, {"children", children}});
    }
    // The ids must exist in the tree built above: p9_17 is the last piece of the short group. The
    // sensor list mixes ids of components (p0_0_sensor) with the id of an object (p5_5).
    json rule = {{"type", "Rule"},
                 {"fields",
                  {{"name", "win"},
                   {"winObjects", {"g0", "g1", "p2_3"}},
                   {"sensors", {"p0_0_sensor", "p5_5", "p9_17_sensor"}},
                   {"anchor", "p4_4"}}}};
    json level = {{"objects",
                   {{{"id", "root"}, {"name", "Level 0001"}, {"components", {rule}}, {"children", groups}}}}};
    return level.dump(2);
}

// The level written to a file of its own, removed afterwards.
class LevelFile {
  public:
    LevelFile() {
        // The process id keeps two runs of the program at the same time out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() / fmt::format("rubout_template_bench_{}", ::getpid());
        std::filesystem::create_directories(folder / "levels");
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before a benchmark reads it.
        std::ofstream(folder / "levels" / "Level 0001.json") << MakeLevelJson();
    }
    ~LevelFile() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    const std::filesystem::path& Root() const { return folder; }
    std::filesystem::path Path() const { return folder / "levels" / "Level 0001.json"; }

  private:
    std::filesystem::path folder;
};

void CloneFromMemory(benchmark::State& state) {
    LevelFile file;
    ComponentRegistry registry;
    RegisterBenchComponents(registry);
    std::vector<ContentError> errors;
    auto text = ReadTextFile(file.Path());
    auto level = ParseTemplate(registry, *text, "levels/Level 0001.json", file.Root(), errors);
    // The count check catches a tree that no longer has the size the benchmark claims to measure.
    if (!level || level->ObjectCount() != kObjects) {
        state.SkipWithError("the level did not parse");
        return;
    }
    World world;
    for (auto _ : state) {
        GameObject* root = Instantiate(world, *level);
        benchmark::DoNotOptimize(root);
        // Without this each pass would leave another 200 objects in the world, and later passes
        // would run in an ever larger one.
        world.Destroy(root);
        world.Frame();
    }
    // Counts objects rather than clones, so the reported rate is objects per second: 1,000 passes
    // give 200,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(level->ObjectCount()));
}
BENCHMARK(CloneFromMemory)->Unit(benchmark::kMicrosecond);

// The baseline: what every clone would cost if templates were read afresh.
void ParseFromFileAndClone(benchmark::State& state) {
    LevelFile file;
    ComponentRegistry registry;
    RegisterBenchComponents(registry);
    World world;
    // Kept outside the loop because the template dies with each pass, while the item count is
    // needed after the last one.
    size_t objects = 0;
    for (auto _ : state) {
        // A fresh list on each pass keeps messages from piling up across iterations.
        std::vector<ContentError> errors;
        auto text = ReadTextFile(file.Path());
        auto level =
            text ? ParseTemplate(registry, *text, "levels/Level 0001.json", file.Root(), errors) : nullptr;
        // A file that could not be read also arrives here, as a null template, so both failures
        // end the run in the same way.
        if (!level) {
            state.SkipWithError("the level did not parse");
            return;
        }
        objects = level->ObjectCount();
        GameObject* root = Instantiate(world, *level);
        benchmark::DoNotOptimize(root);
        world.Destroy(root);
        world.Frame();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(objects));
}
BENCHMARK(ParseFromFileAndClone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
