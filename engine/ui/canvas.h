#pragma once
// The root of a screen of UI, drawn over the world in output pixels. Its
// rectangle is the whole screen, in canvas units (the CanvasScaler on the
// same object sets how many pixels one is; without one it is a pixel).
// Everything under it is laid out from its rectangle down, each element in
// its parent's, and drawn in hierarchy order: a child over its parent, a
// later sibling over an earlier one. Canvases with a higher sortingOrder
// draw, and take taps, above lower ones.
//
// A Canvas under another canvas adds nothing of its own: the outer canvas
// lays it out and draws it with the rest.
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/overlay_drawable.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

class Graphic;
class PictureGroup;

class Canvas : public OverlayDrawable {
  public:
    // A graphic as the last layout placed it.
    struct Element {
        Graphic* graphic = nullptr;
        Affine2 toScreen;
        Rect rect;
        PictureGroup* group = nullptr;  // drawn as part of this group's picture
    };

    // No Canvas above it: it draws and lays out its tree.
    bool IsRoot() const;
    // Output pixels: the renderer's, or the input's screen without one.
    Vec2 ScreenSize() const;
    float ScaleFactor() const;
    // The whole screen in canvas units, from (0, 0) at the bottom left.
    Rect RootRect() const;

    // Places every active element under the canvas and lists its graphics
    // in drawing order. Input and drawing call it each frame; call it to
    // read positions after changing the layout mid-frame.
    void UpdateLayout();
    std::span<const Element> Elements() const { return elements; }
    // The stamp of its first enable, which breaks ties between equal orders.
    uint64_t Stamp() const { return stamp; }

    void OnEnable() override;
    void OnDisable() override;
    void DrawOverlay(FrameBuilder& frame, Vec2 outputSize) override;

  private:
    friend class UiInput;
    void Visit(GameObject& object, const Affine2& parentToScreen, const Rect& parentRect, bool isCanvas,
               PictureGroup* group);

    std::vector<Element> elements;
    float layoutScale = 1;
    uint64_t stamp = 0;
};

}  // namespace engine::ui
