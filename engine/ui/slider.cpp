/*
 * Keeps the slider's number and turns it into anchors or a fill amount, and turns pointer
 * positions back into the number. Values set by code and by pointer both end in Set, which
 * constrains, stores, redraws and only then notifies. The range and direction fields are public
 * and plain, so changing one moves nothing on screen until the next Set, OnEnable or Start.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {
namespace {

bool Vertical(SliderDirection d) {
    return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom;
}
bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

float& Axis(Vec2& v, bool vertical) { return vertical ? v.y : v.x; }

}  // namespace

float Slider::Constrain(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN compares false with both bounds and would pass through the clamp, so it becomes the low
    // end first.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::Value() const { return Constrain(value); }

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::NormalizedValue() const {
    // Avoids dividing by zero. The signed difference below lets an inverted range work: from 10 to
    // 0, a value of 7.5 gives -2.5 / -10 = 0.25.
    if (maxValue == minValue) return 0;
    return std::clamp((Value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

void Slider::Set(float v, bool notify) {
    // Reads the constrained value, not the raw field: with 8 stored and maxValue since lowered to
    // 5, setting 5 is no change.
    float before = Value();
    value = Constrain(v);
    if (Attached()) UpdateVisuals();
    if (notify && value != before && Attached()) onValueChanged.Invoke(*this, "onValueChanged", value);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::Start() { UpdateVisuals(); }

void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    bool vertical = Vertical(direction), reversed = Reversed(direction);
    if (RectTransform* fill = fillRect.Get()) {
        auto* image = fill->GetComponent<Image>();
        if (image && image->type == ImageType::Filled) {
            image->fillAmount = n;
        } else {
            // Across the axis the anchors stay at 0 and 1. At n = 0.25 the fill spans 0 to 0.25,
            // or 0.75 to 1 when reversed.
            Vec2 low{0, 0}, high{1, 1};
            if (reversed)
                Axis(low, vertical) = 1 - n;
            else
                Axis(high, vertical) = n;
            fill->anchorMin = low;
            fill->anchorMax = high;
        }
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 low{0, 0}, high{1, 1};
        Axis(low, vertical) = Axis(high, vertical) = reversed ? 1 - n : n;
        handle->anchorMin = low;
        handle->anchorMax = high;
    }
}

void Slider::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) { SetFromPointer(data.position); }

void Slider::SetFromPointer(Vec2 position) {
    if (!IsInteractable()) return;
    // Along the area the fill and handle move in: their parent, else the slider itself.
    RectTransform* area = nullptr;
    for (RectTransform* part : {fillRect.Get(), handleRect.Get()})
        if (part && part->gameObject().Parent())
            if ((area = part->gameObject().Parent()->GetComponent<RectTransform>())) break;
    if (!area) area = GetComponent<RectTransform>();
    // Written as a negated comparison so that a NaN determinant is turned away too, before the
    // matrix is inverted.
    if (!area || !area->Laid() || !(std::fabs(area->ScreenMatrix().Determinant()) > 1e-12f)) return;
    Vec2 local = area->ScreenMatrix().Inverse().Apply(position);
    const Rect& r = area->LaidRect();
    bool vertical = Vertical(direction);
    float extent = vertical ? r.height : r.width;
    if (!(extent > 0)) return;
    // With r.x = -100, a width of 200 and local.x = 50 this is 0.75, which RightToLeft turns into
    // 0.25.
    float n = ((vertical ? local.y - r.y : local.x - r.x)) / extent;
    n = std::clamp(n, 0.0f, 1.0f);
    SetNormalizedValue(Reversed(direction) ? 1 - n : n);
}

}  // namespace engine::ui
