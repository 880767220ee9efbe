/*
 * Turns anchors, pivot and size into rectangles. PlaceIn holds the formula, which the canvas
 * layout uses too; GetRect and ChildSpaceOf call each other up the parents, so they answer from
 * current values without a layout pass.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

void RectTransform::SetOffsetMin(Vec2 value) {
    Vec2 change = value - OffsetMin();
    // With pivot 0.5, size 100 and position 0, moving the low offset from -50 to -30 gives size 80
    // and position 10, so the high offset stays at 50.
    sizeDelta -= change;
    anchoredPosition += Mul(change, Vec2{1, 1} - pivot);
}

void RectTransform::SetOffsetMax(Vec2 value) {
    Vec2 change = value - OffsetMax();
    sizeDelta += change;
    anchoredPosition += Mul(change, pivot);
}

RectTransform::Placement RectTransform::PlaceIn(const Rect& parent) const {
    Vec2 low = parent.Min() + Mul(parent.Size(), anchorMin);
    Vec2 high = parent.Min() + Mul(parent.Size(), anchorMax);
    // Anchors 0 and 1 in a parent 1000 wide with sizeDelta -40 give a width of 960.
    Vec2 size = (high - low) + sizeDelta;
    Placement p;
    p.pivotPosition = low + Mul(high - low, pivot) + anchoredPosition;
    p.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return p;
}

Rect RectTransform::GetRect() const {
    if (auto* canvas = GetComponent<Canvas>(); canvas && canvas->IsRoot()) return canvas->RootRect();
    const GameObject* parent = gameObject().Parent();
    return PlaceIn(parent ? ChildSpaceOf(*parent) : Rect{}).rect;
}

Rect ChildSpaceOf(const GameObject& object) {
    if (auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRoot()) return canvas->RootRect();
    if (auto* rt = object.GetComponent<RectTransform>()) return rt->GetRect();
    const GameObject* parent = object.Parent();
    // Only the outer size is used; without a parent it is zero.
    Rect outer = parent ? ChildSpaceOf(*parent) : Rect{};
    return {-outer.width * 0.5f, -outer.height * 0.5f, outer.width, outer.height};
}

}  // namespace engine::ui
