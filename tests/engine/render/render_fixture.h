#pragma once
// A headless world drawn at 270 x 480 (a quarter of the reference screen):
// with the default camera that is 25 pixels a world unit, world (0, 0) at
// pixel (135, 240), y up in the world and down on screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

namespace engine::test {

// An absolute path to a file in tests/engine/render/data (sprites take
// absolute paths as they are, so tests need no content root of their own).
std::string Data(const std::string& file);

// Renderer options for the fixture's small headless frame.
RenderOptions SmallHeadless();

inline constexpr Rgba8 kBlack{0, 0, 0, 255};
inline constexpr Rgba8 kWhite{255, 255, 255, 255};
inline constexpr Rgba8 kRed{255, 0, 0, 255};
inline constexpr Rgba8 kGreen{0, 255, 0, 255};
inline constexpr Rgba8 kBlue{0, 0, 255, 255};

// Channels within `tolerance` of each other.
::testing::AssertionResult Near(Rgba8 actual, Rgba8 expected, int tolerance = 2);
std::string Describe(Rgba8 c);

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override;

    // A sprite at a world position, scaled; added to the scene's roots.
    SpriteRenderer* AddSprite(const std::string& file, Vec2 position, float scale = 1,
                              MaskInteraction interaction = MaskInteraction::None,
                              Color color = Color::White());
    // The colour drawn at a world position in the last frame.
    Rgba8 At(Vec2 worldPosition);
    void Frame() { world.Frame(); }

    World world;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
};

}  // namespace engine::test
