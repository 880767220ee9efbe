#pragma once
// A label in the world (a sign on a level, a number over a piece), drawn
// with the sprites and sorted with them. The object's position sits on the
// block where the alignment says: the middle of it for MiddleCenter, its
// top-left corner for UpperLeft. Sizes are in reference pixels (100 a world
// unit); the label is drawn at the pixel size it shows at, again only when
// that or its text changes.
#include <string>

#include "engine/core/math.h"
#include "engine/core/tintable.h"
#include "engine/render/drawable.h"
#include "engine/text/text_label.h"

namespace engine {

class TextRenderer : public Drawable, public Tintable {
  public:
    std::string text;
    float fontSize = 48;
    Color color = Color::White();
    TextAlignment alignment = TextAlignment::MiddleCenter;
    float wrapWidth = 0;  // world units; 0: no wrapping
    TextLanguage language = TextLanguage::Auto;
    Color outlineColor = Color::Black();
    float outlineDistance = 0;  // reference pixels; 0: no outline

    // A font asset's content path, e.g. "fonts/main.json"; "" for the built-in fonts.
    const std::string& Font() const { return font; }
    void SetFont(std::string path) { font = std::move(path); }

    Color GetColor() const override { return color; }
    void SetColor(Color value) override { color = value; }

    const TextLabel& Label() const { return label; }
    void Draw(FrameBuilder& frame) override;

  private:
    std::string font;
    TextLabel label;
};

}  // namespace engine
