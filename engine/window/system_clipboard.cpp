/*
 * Wraps SDL's text clipboard and hands results out as std::string copies.
 */
#include "engine/window/system_clipboard.h"

#include <SDL2/SDL.h>

namespace engine {

bool SystemClipboardAvailable() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool SetSystemClipboard(const std::string& text, std::string& error) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

std::string SystemClipboardText() {
    if (!SystemClipboardAvailable()) return {};
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    // SDL allocates this text for the caller, so it is freed once copied; freeing null does
    // nothing.
    SDL_free(text);
    return out;
}

}  // namespace engine
