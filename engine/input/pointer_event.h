#pragma once
// One change of the primary pointer (the mouse, or the first finger on a
// touch screen), in screen pixels with the origin at the top left.
#include "engine/core/math.h"

namespace engine {

enum class PointerKind { Down, Move, Up };

struct PointerEvent {
    PointerKind kind = PointerKind::Move;
    Vec2 position;
};

}  // namespace engine
