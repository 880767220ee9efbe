/*
 * Reads whole text assets by calling ReadFileWithin with the content size limit.
 */
#include "engine/content/text_file.h"

#include "engine/content/json_read.h"

namespace engine {

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::string* error) {
    std::string why;
    std::optional<std::string> text = ReadFileWithin(path, kMaxContentFileBytes, why);
    // After a successful read *error keeps whatever the caller had in it.
    if (!text && error) *error = std::move(why);
    return text;
}

}  // namespace engine
