#pragma once
// Typing that reaches the game while a text field has the focus: text as
// the platform composed it (UTF-8), and the two keys a one-line field needs.
#include <string>

namespace engine {

enum class TextInputKind { Text, Backspace, Submit };

struct TextInputEvent {
    TextInputKind kind = TextInputKind::Text;
    std::string text;  // for Text only
};

}  // namespace engine
