#pragma once
// The size an SVG says it is, read from its root element without drawing it,
// so sprite sizes are known in runs that never open a GL context.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

// Pixels (CSS pixels, 96 to the inch) from the root <svg>'s width and height,
// or its viewBox where they are missing or in percent. Nothing, and why in
// *error, when neither gives a positive size.
std::optional<Vec2> SvgNaturalSize(std::string_view svgText, std::string& error);

}  // namespace engine
