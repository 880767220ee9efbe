/*
 * Sends text to SDL's clipboard when it is available and to a string member otherwise, testing
 * availability afresh on each read and write.
 */
#include "platform/clipboard.h"

#include "engine/log/log.h"
#include "engine/window/system_clipboard.h"

namespace platform {

bool Clipboard::SystemAvailable() const {
    usedSystem = engine::SystemClipboardAvailable();
    // Told once per object, since this runs on every call.
    if (!usedSystem && !toldFallback) {
        toldFallback = true;
        engine::log::Info("clipboard: SDL video is not initialised; the clipboard is kept in memory");
    }
    return usedSystem;
}

void Clipboard::SetText(const std::string& text) {
    if (SystemAvailable()) {
        std::string error;
        if (engine::SetSystemClipboard(text, error)) return;
        engine::log::Warning("clipboard: SDL refused the text ({}); it is kept in memory", error);
        // SystemAvailable() has just set this to true, but the text went to memory.
        usedSystem = false;
    }
    memory = text;
}

std::string Clipboard::GetText() const {
    if (SystemAvailable()) return engine::SystemClipboardText();
    return memory;
}

}  // namespace platform
