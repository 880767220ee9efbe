#include "engine/render/gl_api.h"

#include <SDL2/SDL_video.h>

namespace engine {

bool GlApi::Load(std::string& error) {
// The arguments are a member name and a pointer type, which cannot be parenthesised.
#define RUBOUT_GL_LOAD(name, glName, type) \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#glName));  // NOLINT(bugprone-macro-parentheses)
    RUBOUT_GL_REQUIRED(RUBOUT_GL_LOAD)
    RUBOUT_GL_OPTIONAL(RUBOUT_GL_LOAD)
#undef RUBOUT_GL_LOAD
#define RUBOUT_GL_CHECK(name, glName, type)          \
    if (!(name)) {                                   \
        error = "the OpenGL driver has no " #glName; \
        return false;                                \
    }
    RUBOUT_GL_REQUIRED(RUBOUT_GL_CHECK)
#undef RUBOUT_GL_CHECK
    return true;
}

}  // namespace engine
