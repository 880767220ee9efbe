/*
 * Builds the small offscreen scene that the render tests draw and then sample. SetUp adds the
 * renderer to the world, initialises it and makes a tagged camera on black; without a GL context
 * it skips the test instead of failing it. Tests then add sprites, run a frame and read single
 * pixels through At, which compares nothing itself: Near does that and puts both colours in its
 * failure message.
 */
#include "render_fixture.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace engine::test {

std::string Data(const std::string& file) { return std::string(RENDER_TEST_DATA) + "/" + file; }

RenderOptions SmallHeadless() {
    RenderOptions options;
    options.headless = true;
    options.width = 270;
    options.height = 480;
    return options;
}

std::string Describe(Rgba8 c) { return fmt::format("({}, {}, {}, {})", c.r, c.g, c.b, c.a); }

::testing::AssertionResult Near(Rgba8 actual, Rgba8 expected, int tolerance) {
    auto close = [&](uint8_t a, uint8_t b) { return std::abs(int{a} - int{b}) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << Describe(actual) << ", expected " << Describe(expected);
}

void RenderTest::SetUp() {
    renderer = &world.AddSubsystem<Renderer>(SmallHeadless());
    if (!renderer->Initialise()) GTEST_SKIP() << "no offscreen GL context: " << renderer->LastError();
    GameObject* cam = world.CreateObject("Main Camera");
    cam->SetTag(Camera::kMainTag);
    camera = cam->AddComponent<Camera>();
    camera->backgroundColor = Color::Black();
}

SpriteRenderer* RenderTest::AddSprite(const std::string& file, Vec2 position, float scale,
                                      MaskInteraction interaction, Color color) {
    GameObject* o = world.CreateObject(file);
    o->transform().SetLocalPosition({position, 0});
    o->transform().SetLocalScale({scale, scale, 1});
    auto* s = o->AddComponent<SpriteRenderer>();
    s->SetSprite(Data(file));
    s->maskInteraction = interaction;
    s->color = color;
    return s;
}

Rgba8 RenderTest::At(Vec2 worldPosition) {
    // Goes through the camera as it stands now, so a camera moved since the last frame would give
    // the wrong pixel. World (1.8, 2) becomes pixel (135 + 45, 240 - 50) = (180, 190).
    Vec2 px = camera->WorldToScreen(worldPosition);
    return renderer->ReadPixel(static_cast<int>(std::floor(px.x)), static_cast<int>(std::floor(px.y)));
}

}  // namespace engine::test
