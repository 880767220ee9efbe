/*
 * Builds the world that the UI tests share and gives them short ways to fill and check it. SetUp
 * adds the input, the renderer and a scaled canvas, and keeps pointers to them for the tests. Rect
 * hangs a new rectangle below that canvas or a given parent, and Box builds on Rect to add a
 * coloured image. Near compares pixels read back from the renderer.
 */
#include "ui_fixture.h"

#include <fmt/format.h>

#include <cstdlib>

namespace engine::test {

::testing::AssertionResult Near(Rgba8 actual, Rgba8 expected, int tolerance) {
    // The bytes are widened to int so that the difference can be negative before abs. Each
    // channel, alpha included, has to be within the tolerance on its own.
    auto close = [&](uint8_t a, uint8_t b) { return std::abs(int{a} - int{b}) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << fmt::format("got ({}, {}, {}, {}), expected ({}, {}, {}, {})", actual.r, actual.g, actual.b,
                          actual.a, expected.r, expected.g, expected.b, expected.a);
}

void UiTest::SetUp() {
    input = &world.AddSubsystem<Input>();
    RenderOptions options;
    options.headless = true;
    options.width = kWidth;
    options.height = kHeight;
    renderer = &world.AddSubsystem<Renderer>(options);
    renderer->Initialise();
    ui = &ui::UiInputOf(world);
    canvasObject = world.CreateObject("Canvas");
    canvas = canvasObject->AddComponent<ui::Canvas>();
    scaler = canvasObject->AddComponent<ui::CanvasScaler>();
}

ui::RectTransform* UiTest::Rect(const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin,
                                Vec2 offsetMax, GameObject* parent) {
    GameObject* o = world.CreateObject(name, parent ? parent : canvasObject);
    auto* rt = o->AddComponent<ui::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    // Each setter leaves the opposite corner where it is, so after both calls the two offsets hold
    // together.
    rt->SetOffsetMin(offsetMin);
    rt->SetOffsetMax(offsetMax);
    return rt;
}

ui::Image* UiTest::Box(const std::string& name, float x, float y, float w, float h, Color color,
                       GameObject* parent) {
    // With both anchors at the parent's bottom-left corner, the offsets are the box's own corners
    // and its size ignores the parent's.
    auto* rt = Rect(name, {0, 0}, {0, 0}, {x, y}, {x + w, y + h}, parent);
    auto* image = rt->gameObject().AddComponent<ui::Image>();
    image->color = color;
    return image;
}

}  // namespace engine::test
