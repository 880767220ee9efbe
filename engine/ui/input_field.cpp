/*
 * Filters, stores and shows the text of a field. Set and typed text go through Accept and then
 * Change, which stores the result, updates the shown components and reports a real difference;
 * Backspace only shortens, so it goes straight to Change. Focus changes are requested from the UI
 * input, and typing and deleting do nothing without the focus.
 */
#include "engine/ui/input_field.h"

#include "engine/core/world.h"
#include "engine/text/utf8.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"

namespace engine::ui {
namespace {

size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (size_t pos = 0; pos < s.size(); ++n) DecodeUtf8(s, pos);
    return n;
}

}  // namespace

// What `out` already holds counts towards the limit and decides whether a minus may come. With
// IntegerNumber, limit 3 and "12" in `out`, "a-34" adds only the 3: the letter and the late minus
// are skipped, and the 4 meets the limit.
void InputField::Accept(std::string& out, std::string_view utf8) const {
    size_t count = CodePoints(out);
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t c = DecodeUtf8(utf8, pos);
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) return;
        if (contentType == ContentType::IntegerNumber) {
            bool digit = c >= '0' && c <= '9';
            bool sign = c == '-' && out.empty();
            if (!digit && !sign) continue;
        } else if (c == '\n' || c == '\r') {
            continue;  // one line
        }
        AppendUtf8(out, c);
        ++count;
    }
}

void InputField::SetText(std::string value) {
    std::string kept;
    // Filtering into an empty string lets a leading minus through and counts the limit from zero.
    Accept(kept, value);
    Change(std::move(kept), true);
}

void InputField::SetTextWithoutNotify(std::string value) {
    std::string kept;
    Accept(kept, value);
    Change(std::move(kept), false);
}

void InputField::Change(std::string value, bool notify) {
    // Compared before the move, which gives up the contents of `value`.
    bool changed = value != text;
    text = std::move(value);
    if (Attached()) Show();
    // Called last, so a listener that reads GetText sees the new text.
    if (notify && changed && Attached()) onValueChanged.Invoke(*this, "onValueChanged", text);
}

void InputField::Show() {
    if (Text* t = textComponent.Get()) t->text = text;
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text.empty());
}

bool InputField::IsFocused() const { return focused; }

void InputField::Focus() {
    if (!IsInteractable() || focused) return;
    UiInputOf(world()).SetFocus(this);
}

void InputField::EndEdit() {
    if (!focused) return;
    UiInputOf(world()).SetFocus(nullptr);
}

void InputField::Type(std::string_view utf8) {
    if (!focused) return;
    std::string next = text;
    Accept(next, utf8);
    Change(std::move(next), true);
}

void InputField::Backspace() {
    if (!focused || text.empty()) return;
    // Removes a whole code point, so no partial UTF-8 sequence is left behind.
    Change(text.substr(0, text.size() - LastCodePointLength(text)), true);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // Text set while the field was unattached was stored but not shown, so it is shown here.
    Show();
}

void InputField::OnDisable() {
    // Hidden mid-edit (a popup closing, the scene going): the edit is
    // dropped, not finished, so onEndEdit is not told.
    if (focused) UiInputOf(world()).SetFocus(nullptr, false);
    Selectable::OnDisable();
}

}  // namespace engine::ui
