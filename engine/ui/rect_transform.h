#pragma once
// Where a UI element sits in its parent's rectangle. The anchors are
// fractions of the parent's rectangle (both corners of a stretched panel,
// or one point); sizeDelta is how much bigger than the anchors' box the
// element is; anchoredPosition moves the pivot away from its anchor point.
// The offsets are the same thing said another way, the distances of the
// element's corners from its anchors:
//
//   offsetMin = anchoredPosition - sizeDelta * pivot          (bottom left)
//   offsetMax = anchoredPosition + sizeDelta * (1 - pivot)    (top right)
//
// and setting one keeps the other corner where it is (a popup slides in by
// moving its bottom-left offset). Units are canvas units: reference pixels
// of the 1080 x 1920 layout, scaled to the screen by the canvas.
//
// The object's Transform still applies on top, about the pivot: its
// rotation and scale (a popup grows from scale 0 to 1) and its local
// position as an extra offset (0 unless a tween moves it).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};

    Vec2 OffsetMin() const { return anchoredPosition - Mul(sizeDelta, pivot); }
    Vec2 OffsetMax() const { return anchoredPosition + Mul(sizeDelta, Vec2{1, 1} - pivot); }
    void SetOffsetMin(Vec2 value);
    void SetOffsetMax(Vec2 value);

    struct Placement {
        Vec2 pivotPosition;  // in the parent's space
        Rect rect;           // in the element's own space, the pivot at (0, 0)
    };
    // Placed in a parent rectangle (in the parent's space).
    Placement PlaceIn(const Rect& parentRect) const;
    // The element's rectangle, in its own space, from its parents up to the canvas.
    Rect GetRect() const;

    // What the canvas worked out when it last laid its elements out: the map
    // from this element's space to output pixels (origin bottom left) and
    // its rectangle. Laid() is false until then.
    const Affine2& ScreenMatrix() const { return screenMatrix; }
    const Rect& LaidRect() const { return laidRect; }
    bool Laid() const { return laid; }

    static Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

  private:
    friend class Canvas;
    Affine2 screenMatrix;
    Rect laidRect;
    bool laid = false;
};

// The rectangle an object's children are placed in: a RectTransform's own,
// a root canvas's screen, or for a plain object its parent's stretched over
// it (in its own space: centred on its origin).
Rect ChildSpaceOf(const GameObject& object);

}  // namespace engine::ui
