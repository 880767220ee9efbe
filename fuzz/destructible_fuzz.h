#pragma once
// The property the destructible fuzz target checks, callable from tests.
#include <cstddef>
#include <cstdint>
#include <string>

namespace rubout::fuzz {

// Reads a bitmap (and a cut to make in it) from the bytes, traces and
// decomposes it in full and after the cut, and returns what went wrong, or
// "" when everything held:
// - every convex piece has 3 to 8 points, turns left at each and has area;
// - the parts are exactly the 4-connected groups of solid pixels;
// - outlines traced again only where the cut reached equal a full trace;
// - without simplification the pieces cover the parts' area exactly.
std::string CheckDestructibleGeometry(const uint8_t* data, size_t size);

}  // namespace rubout::fuzz
