#pragma once
// A stand-in for a renderer: a component with a colour and nothing else.
#include "engine/core/component.h"
#include "engine/core/tintable.h"

namespace engine::testing {

struct Swatch : Component, Tintable {
    Swatch() = default;
    explicit Swatch(Color c) : color(c) {}
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
    Color color;
};

}  // namespace engine::testing
