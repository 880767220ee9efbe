#pragma once
// A one-line text field. A tap gives it the focus; while it has it, typing
// (from the window's text input, or Type/Backspace/Submit from a script)
// edits its text at the end, and enter or a tap elsewhere ends the edit.
// With contentType IntegerNumber only digits are taken, and a minus sign
// as the first character, however the text arrives (typed or set).
//
// textComponent shows the text; placeholder is shown instead while the
// text is empty. onValueChanged hears every change, onEndEdit the text
// when an edit ends; a field hidden mid-edit just loses the focus.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Graphic;
class Text;

enum class ContentType : uint8_t { Standard, IntegerNumber };

class InputField : public Selectable {
  public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // code points; 0: no limit
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& GetText() const { return text; }
    // Kept only as far as the content type and limit allow.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);

    bool IsFocused() const;
    // Takes the focus (the one field that has it loses it first).
    void Focus();
    // Ends the edit: onEndEdit, and the focus goes.
    void EndEdit();

    // Editing, as the keyboard does it while focused (ignored otherwise).
    void Type(std::string_view utf8);
    void Backspace();
    void Submit() { EndEdit(); }

    void Tap() override { Focus(); }
    void OnPointerClick(const PointerEventData&) override { Focus(); }
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class UiInput;
    // Appends what the content type and limit accept of `utf8` to `out`.
    void Accept(std::string& out, std::string_view utf8) const;
    void Change(std::string value, bool notify);
    void Show();

    std::string text;
    bool focused = false;
};

}  // namespace engine::ui
