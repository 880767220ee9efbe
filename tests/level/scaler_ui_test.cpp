/*
 * Checks how a screen's size decides whether the canvas is matched by width (0) or by height (1),
 * measured against a reference of 1080 x 1920. One table of screens is run first through the bare
 * rule and then through a component created from a template, which must record the screen and pass
 * the result to its scaler. The last test leaves out both renderer and scaler.
 */
#include "level/scaler_ui.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/component_registry.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_registry.h"
#include "level/level_components.h"

namespace {

struct Case {
    int width, height;
    float match;
    const char* rule;
};

// Every branch of the rule, with the screens phones and tablets have.
const Case kCases[] = {
    {1080, 2400, 0, "the reference width, taller: by width"},
    {1080, 1920, 0, "the reference itself"},
    {720, 1920, 0, "narrower, the reference height: by width"},
    {720, 2400, 0, "narrower and taller: by width"},
    {1440, 1920, 1, "wider, the reference height: by height"},
    {1080, 1600, 1, "the reference width, shorter: by height"},
    {1920, 1080, 1, "landscape: by height"},
    {1536, 2048, 1, "a tablet, relatively wider: by height"},
    {720, 1280, 0, "9:16 but smaller: by width"},
    {2160, 3840, 0, "9:16 but larger: by width"},
    {1000, 1000, 1, "both smaller, relatively wider: by height"},
    {540, 1200, 0, "both smaller, relatively taller: by width"},
    {2160, 3000, 1, "both larger, relatively wider: by height"},
};

// Height wins only when the width ratio is the larger one. For 1536 x 2048 the ratios are 1.42 and
// 1.07, giving 1; for 720 x 1280 both are 2 / 3, and a tie gives 0.
TEST(ScalerUITest, MatchesByWidthOrHeightAsTheScreenSays) {
    for (const Case& c : kCases)
        EXPECT_EQ(ScalerUI::MatchFor(c.width / 1080.0f, c.height / 1920.0f), c.match)
            << c.width << "x" << c.height << ": " << c.rule;
}

TEST(ScalerUITest, SetsTheCanvasScalerWhenCreatedFromATemplate) {
    engine::ComponentRegistry registry;
    engine::ui::RegisterUiComponents(registry);
    RegisterLevelComponents(registry);
    std::vector<engine::ContentError> errors;
    // The template starts the scaler at 0.5, a value no case expects, so a match of 0 or 1 shows
    // that ScalerUI wrote it.
    auto canvasTemplate =
        engine::ParseTemplate(registry, R"({"objects": [
        {"id": "canvas", "name": "Canvas", "components": [
            {"type": "Canvas"}, {"type": "CanvasScaler", "fields": {"matchWidthOrHeight": 0.5}},
            {"type": "ScalerUI", "fields": {"scaler": "canvas"}}]}]})",
                              "canvas.json", std::filesystem::temp_directory_path(), errors);
    ASSERT_NE(canvasTemplate, nullptr) << errors.at(0).ToString();
    for (const Case& c : kCases) {
        // Each screen needs its own world, since the size is fixed when the renderer is added. The
        // renderer must come before the canvas: no frame is run, so the component reads the screen
        // while it is being created.
        engine::World world;
        world.AddSubsystem<engine::Renderer>(
            engine::RenderOptions{.headless = true, .width = c.width, .height = c.height});
        world.CreateObject("Main Camera")->AddComponent<engine::Camera>();
        engine::GameObject* canvas = engine::Instantiate(world, *canvasTemplate);
        auto* fit = canvas->GetComponent<ScalerUI>();
        EXPECT_EQ(fit->curWid, static_cast<float>(c.width));
        EXPECT_EQ(fit->curHei, static_cast<float>(c.height));
        EXPECT_EQ(fit->ratio, c.match) << c.width << "x" << c.height;
        EXPECT_EQ(canvas->GetComponent<engine::ui::CanvasScaler>()->matchWidthOrHeight, c.match)
            << c.width << "x" << c.height;
    }
}

TEST(ScalerUITest, WithoutAScalerItOnlyRecords) {
    engine::World world;
    auto* fit = world.CreateObject("Canvas")->AddComponent<ScalerUI>();
    EXPECT_EQ(fit->curWid, 1080) << "no renderer: the reference screen";
    EXPECT_EQ(fit->ratio, 0);
}

}  // namespace
