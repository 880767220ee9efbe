/*
 * Chooses between SDL's clipboard and the memory copy afresh at each call, since SDL's video may
 * start or stop between calls.
 */
#include "platform/clipboard.h"

#include <SDL.h>

#include "engine/log/log.h"

namespace platform {

bool Clipboard::SystemAvailable() const {
    usedSystem = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!usedSystem && !toldFallback) {
        toldFallback = true;
        engine::log::Info("clipboard: SDL video is not initialised; the clipboard is kept in memory");
    }
    return usedSystem;
}

void Clipboard::SetText(const std::string& text) {
    if (SystemAvailable()) {
        if (SDL_SetClipboardText(text.c_str()) == 0) return;
        engine::log::Warning("clipboard: SDL refused the text ({}); it is kept in memory", SDL_GetError());
        // The text went to memory after all, and UsedSystem must say so.
        usedSystem = false;
    }
    memory = text;
}

std::string Clipboard::GetText() const {
    if (SystemAvailable()) {
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        // SDL allocated the text, so SDL must free it, after the copy is made.
        SDL_free(text);
        return out;
    }
    return memory;
}

}  // namespace platform
