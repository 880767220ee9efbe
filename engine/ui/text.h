#pragma once
// A label on a canvas: its text laid out in its rectangle (wrapped to the
// rectangle's width unless `wrap` is off; lines that do not fit run past
// it) and aligned in it. fontSize is in canvas units; the label is drawn at
// the pixel size it shows at, and again only when that, its text, font,
// width, alignment, language or outline change: moving, scaling and
// tinting it costs nothing. An enabled Outline on the same object draws a
// round outline under the text.
#include <string>

#include "engine/text/text_label.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class Text : public Graphic {
  public:
    std::string text;
    int fontSize = 40;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true;
    TextLanguage language = TextLanguage::Auto;
    float lineSpacing = 1;

    // A font asset's content path, e.g. "fonts/main.json"; "" for the built-in fonts.
    const std::string& Font() const { return font; }
    void SetFont(std::string path) { font = std::move(path); }

    // The last drawn pixels and layout (empty before the first draw).
    const TextLabel& Label() const { return label; }

    void DrawUi(FrameBuilder& frame, const UiDrawContext& context) override;

  private:
    std::string font;
    TextLabel label;
};

}  // namespace engine::ui
