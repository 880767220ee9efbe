/*
 * Chooses the content folder afresh on each call, without checking that it exists.
 */
#include "engine/content/content_root.h"

#include <cstdlib>

#ifndef RUBOUT_SOURCE_CONTENT_DIR
#error "RUBOUT_SOURCE_CONTENT_DIR must be defined by the build"
#endif

namespace engine {

std::filesystem::path ContentRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("RUBOUT_CONTENT"); env && *env) return std::filesystem::path(env);
    return std::filesystem::path(RUBOUT_SOURCE_CONTENT_DIR);
}

}  // namespace engine
