#pragma once
// A label on a canvas: its text laid out in its rectangle (wrapped to the
// rectangle's width unless `wrap` is off; lines that do not fit run past
// it) and aligned in it. fontSize is in canvas units; the label is drawn at
// the pixel size it shows at, and again only when that, its text, font,
// rectangle, alignment, language or outline change: moving, scaling and
// tinting it costs nothing. An enabled Outline on the same object draws a
// round outline under the text.
//
// With bestFit on, fontSize is the largest size and minSize the smallest:
// the label takes the largest size between them at which its text, outline
// included, fits inside its rectangle, which suits texts that change with
// the language. A text that does not fit even at minSize is drawn at
// minSize, spilling over, and logged once.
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
    bool bestFit = false;
    int minSize = 10;  // canvas units, as fontSize

    // A font asset's content path, e.g. "fonts/main.json"; "" for the built-in fonts.
    const std::string& Font() const { return font; }
    void SetFont(std::string path) { font = std::move(path); }

    // The last drawn pixels and layout (empty before the first draw).
    const TextLabel& Label() const { return label; }

    // What the label asks of the text engine in a rectangle (canvas units)
    // on a canvas of `scale` output pixels per unit. The texts it points to
    // are the label's own.
    TextRequest RequestIn(const Rect& rect, float scale) const;

    void DrawUi(FrameBuilder& frame, const UiDrawContext& context) override;
    // Lays the label out and draws its pixels for a rectangle and scale as
    // the next draw there would, so that a label about to be shown (a form
    // switched on mid-animation) costs nothing then.
    void LayOutAhead(const Rect& rect, float scale);

  private:
    TextRequest LaidOut(const Rect& rect, float scale);

    std::string font;
    TextLabel label;
    std::string overflowLogged;  // the text last reported as not fitting
};

}  // namespace engine::ui
