#pragma once
// The screen the game is shown on, in pixels: the main camera's output, or
// the 1080 x 1920 reference screen when nothing draws.
#include "engine/core/math.h"

namespace engine {
class World;
}

engine::Vec2 ScreenPixels(engine::World& world);
