#pragma once
// A value between minValue and maxValue shown by a fill (a progress bar)
// and optionally a handle, and set by pressing and dragging along it when
// interactable. The fill follows the value: a Filled image as fillRect gets
// its fill amount, any other fillRect is stretched from the start of its
// parent up to the value's place. Listeners hear of every change of value
// (not of sets to the same value). To animate it, tween Value/SetValue.
#include <cstdint>

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class RectTransform;

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
  public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    // Clamped to the range (and rounded when wholeNumbers), whatever the
    // range was when it was set.
    float Value() const;
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0 at minValue, 1 at maxValue.
    float NormalizedValue() const;
    void SetNormalizedValue(float value);

    void OnEnable() override;
    void Start() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

  private:
    float Constrain(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vec2 position);

    float value = 0;
};

}  // namespace engine::ui
