// The render side of content: render.json and the components templates make.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/component_registry.h"
#include "engine/core/template.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_registry.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_mask.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

TEST(SortingLayersTest, TheGamesFileLoads) {
    const char* root = std::getenv("RUBOUT_CONTENT");
    // The root is passed straight to the loader, so an unset variable has to end the test here.
    ASSERT_NE(root, nullptr) << "tests run with RUBOUT_CONTENT set";
    std::vector<ContentError> errors;
    auto layers = SortingLayers::Load(root, errors);
    ASSERT_TRUE(layers) << (errors.empty() ? "" : errors[0].ToString());
    // The built-in list is what the renderer uses when the file cannot be read, so a layer added
    // to one has to be added to the other, in the same order.
    EXPECT_EQ(layers->Names(), SortingLayers().Names()) << "the built-in fallback matches the file";
    EXPECT_LT(layers->Find("Background"), layers->DefaultIndex());
    EXPECT_LT(layers->DefaultIndex(), layers->Find("UI"));
    // An unknown name gives -1, which is not a valid index, so callers can tell it from the first
    // layer at 0.
    EXPECT_EQ(layers->Find("Nowhere"), -1);
}

TEST(SortingLayersTest, ErrorsNameTheFileAndWhere) {
    struct Case {
        const char* json;
        const char* pointer;
        const char* fragment;
    };
    // Each pointer is a JSON pointer to the offending value, and an empty one means the whole
    // document. A repeated name is reported where it occurs again, so the second "UI" gives index
    // 2. A missing "Default" belongs to no single entry, so it points at the array.
    const Case cases[] = {
        {R"([])", "", "expected an object"},
        {R"({})", "", "\"sortingLayers\" is missing"},
        {R"({"sortingLayers": []})", "/sortingLayers", "non-empty array"},
        {R"({"sortingLayers": "Default"})", "/sortingLayers", "non-empty array"},
        {R"({"sortingLayers": ["Default", 3]})", "/sortingLayers/1", "layer name"},
        {R"({"sortingLayers": ["Default", ""]})", "/sortingLayers/1", "layer name"},
        {R"({"sortingLayers": ["Default", "UI", "UI"]})", "/sortingLayers/2", "listed twice"},
        {R"({"sortingLayers": ["Back", "UI"]})", "/sortingLayers", "must name \"Default\""},
        {R"({"sortingLayers": ["Default"], "layers": 1})", "/layers", "unknown member"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<ContentError> errors;
        EXPECT_FALSE(SortingLayers::FromJson(nlohmann::json::parse(c.json), "render.json", errors));
        // Each case must give exactly one error, so one mistake does not set off others. The
        // assertion also protects the reads of errors[0] below.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "render.json");
        EXPECT_EQ(errors[0].jsonPath, c.pointer);
        EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].message;
    }
}

TEST(SortingLayersTest, AMissingFileFallsBackToTheBuiltInList) {
    log::Capture capture;
    // Standard error is silenced only while the renderer is constructed, as the error is expected
    // there. The capture still receives it.
    log::SetStderrEnabled(false);
    RenderOptions options = SmallHeadless();
    options.contentRoot = "/nonexistent-content";
    // The constructor itself loads the layers and falls back on failure. Initialise() is not
    // called, so this test needs no GL context.
    Renderer renderer(options);
    log::SetStderrEnabled(true);
    EXPECT_TRUE(capture.HasFragment(log::Level::Error, "render.json"));
    EXPECT_EQ(renderer.Layers().Names(), SortingLayers().Names());
}

// Parses templates against the real render components and instantiates them in a world with a
// renderer. The renderer is never initialised, so the tests look at component state and counts and
// not at pixels.
class RenderTemplateTest : public ::testing::Test {
  protected:
    RenderTemplateTest() {
        RegisterRenderComponents(registry);
        RenderOptions options = SmallHeadless();
        // This is the same folder that Parse() passes to the parser, so a sprite path accepted
        // while parsing also resolves when the component loads it.
        options.contentRoot = RENDER_TEST_DATA;
        world.AddSubsystem<Renderer>(options);
    }
    std::unique_ptr<Template> Parse(const std::string& json, std::vector<ContentError>& errors) {
        return ParseTemplate(registry, json, "map.json", RENDER_TEST_DATA, errors);
    }
    ComponentRegistry registry;
    World world;
};

TEST_F(RenderTemplateTest, EveryFieldComesThrough) {
    std::vector<ContentError> errors;
    // The values are chosen to be recognisable on the component afterwards, and the fields mix the
    // accepted forms, such as colours written as hex strings and as number arrays.
    auto t = Parse(R"({"objects": [{"name": "Map", "components": [
        {"type": "Camera", "fields": {"orthographicSize": 5, "backgroundColor": "#102030"}},
        {"type": "SpriteRenderer", "fields": {"sprite": "square.svg", "color": [1, 0, 0, 0.5], "flipX": true,
            "flipY": false, "sortingLayer": "Map", "sortingOrder": 3, "maskInteraction": "VisibleOutsideMask"}},
        {"type": "SpriteMask", "fields": {"sprite": "disc.svg", "alphaCutoff": 0.5}},
        {"type": "ShapeRenderer", "fields": {"polygons": [[[0, 0], [1, 0], [0, 1]]], "colors": ["#00ff00"],
            "sortingLayer": "Foreground", "sortingOrder": -1}},
        {"type": "ParticleEmitter", "fields": {"rate": 5, "burstCount": 7, "gravity": [0, -1], "endColor": [1, 1, 0, 0],
            "sprite": "disc.svg", "sortingLayer": "Effects", "playOnEnable": true}}
    ]}]})",
                   errors);
    ASSERT_TRUE(t) << errors[0].ToString();
    GameObject* map = Instantiate(world, *t);
    ASSERT_NE(map, nullptr);

    auto* camera = map->GetComponent<Camera>();
    EXPECT_EQ(camera->orthographicSize, 5);
    // The green byte 0x20 is 32, so the expected value is 32 / 255, about 0.125. The small
    // tolerance allows for float rounding.
    EXPECT_NEAR(camera->backgroundColor.g, 0x20 / 255.0f, 1e-6);

    auto* sprite = map->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sprite->SpritePath(), "square.svg");
    EXPECT_EQ(sprite->DrawnSize(), (Vec2{1, 1})) << "resolved against the renderer's content root";
    EXPECT_EQ(sprite->color, (Color{1, 0, 0, 0.5f}));
    EXPECT_TRUE(sprite->flipX);
    EXPECT_EQ(sprite->SortingLayer(), "Map");
    EXPECT_EQ(sprite->sortingOrder, 3);
    EXPECT_EQ(sprite->maskInteraction, MaskInteraction::VisibleOutsideMask);

    auto* mask = map->GetComponent<SpriteMask>();
    EXPECT_EQ(mask->SpritePath(), "disc.svg");
    EXPECT_EQ(mask->alphaCutoff, 0.5f);

    auto* shape = map->GetComponent<ShapeRenderer>();
    // A polygon of three points needs just one triangle.
    EXPECT_EQ(shape->TriangleCount(), 1u);
    ASSERT_EQ(shape->Polygons().size(), 1u);
    // The hex colour gives no alpha, so it comes out opaque.
    EXPECT_EQ(shape->Polygons()[0].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(shape->SortingLayer(), "Foreground");

    auto* emitter = map->GetComponent<ParticleEmitter>();
    EXPECT_EQ(emitter->rate, 5);
    EXPECT_EQ(emitter->gravity, (Vec2{0, -1}));
    EXPECT_EQ(emitter->SpritePath(), "disc.svg");
    EXPECT_TRUE(emitter->IsPlaying()) << "played on enable";
    // No frame has run yet, so the seven particles are the burst alone; the rate of 5 has added
    // nothing.
    EXPECT_EQ(emitter->AliveCount(), 7u);
}

TEST_F(RenderTemplateTest, BadValuesAreContentErrors) {
    struct Case {
        const char* component;
        const char* pointerEnd;
    };
    // In the last case the outer array is the list of polygons, so [0, 0] is read as a polygon
    // whose first point is the number 0 and not a pair. The pointer therefore ends in /0/0. The
    // missing sprite shows that files are checked while parsing.
    const Case cases[] = {
        {R"({"type": "SpriteRenderer", "fields": {"sprite": "nope.svg"}})", "/fields/sprite"},
        {R"({"type": "SpriteRenderer", "fields": {"maskInteraction": "Sideways"}})",
         "/fields/maskInteraction"},
        {R"({"type": "SpriteMask", "fields": {"alphaCutoff": "high"}})", "/fields/alphaCutoff"},
        {R"({"type": "ShapeRenderer", "fields": {"polygons": [[0, 0]]}})", "/fields/polygons/0/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        std::vector<ContentError> errors;
        auto t = Parse(std::string(R"({"objects": [{"name": "Map", "components": [)") + c.component + "]}]}",
                       errors);
        EXPECT_FALSE(t);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].file, "map.json");
        // Only the end of the path is compared, so the cases need not repeat the way down to the
        // component.
        EXPECT_TRUE(errors[0].jsonPath.ends_with(c.pointerEnd)) << errors[0].ToString();
    }
}

TEST_F(RenderTemplateTest, CopiedTreesKeepTheirRenderFields) {
    // Pools copy a live mask or piece rather than parse again.
    GameObject* source = world.CreateObject("Piece");
    auto* s = source->AddComponent<SpriteRenderer>();
    s->SetSprite("square.svg");
    s->SetSortingLayer("Map");
    s->maskInteraction = MaskInteraction::VisibleInsideMask;
    source->AddComponent<SpriteMask>()->SetSprite("disc.svg");
    // The copy is made from the live components through the registry, so values set by code after
    // creation have to come across as well as those a template would set.
    GameObject* copy = CloneObject(world, registry, *source, nullptr);
    ASSERT_NE(copy, nullptr);
    auto* cs = copy->GetComponent<SpriteRenderer>();
    EXPECT_EQ(cs->SpritePath(), "square.svg");
    EXPECT_EQ(cs->SortingLayer(), "Map");
    EXPECT_EQ(cs->maskInteraction, MaskInteraction::VisibleInsideMask);
    EXPECT_EQ(copy->GetComponent<SpriteMask>()->SpritePath(), "disc.svg");
    // The source and its copy each count once as a drawable and once as a mask. Copied fields
    // alone would not be enough: the new components must also have registered with the renderer.
    EXPECT_EQ(world.GetSubsystem<Renderer>()->DrawableCount(), 2u);
    EXPECT_EQ(world.GetSubsystem<Renderer>()->MaskCount(), 2u);
}

}  // namespace
}  // namespace engine::test
