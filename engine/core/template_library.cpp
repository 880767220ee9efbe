/*
 * Reads template files from below a content root, parses each one once and keeps it in a map under
 * the template's own name. LoadDirectory collects and sorts the .json paths, then passes them one
 * by one to LoadFile, which does the reading, parsing and storing. Problems are appended as
 * ContentError entries, so one bad file does not stop the rest.
 */
#include "engine/core/template_library.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "engine/content/json_read.h"
#include "engine/core/component_registry.h"

namespace engine {

TemplateLibrary::TemplateLibrary(const ComponentRegistry& registry, std::filesystem::path contentRoot)
    : registry(registry), contentRoot(std::move(contentRoot)) {}

TemplateLibrary::~TemplateLibrary() = default;

bool TemplateLibrary::LoadFile(const std::filesystem::path& relativePath, std::vector<ContentError>& errors) {
    // Normalised, so "levels/./a.json" and "levels/a.json" give the same name in errors and in the
    // map.
    std::string file = relativePath.lexically_normal().generic_string();
    std::string error;
    std::optional<std::string> text = ReadFileWithin(contentRoot / relativePath, kMaxContentFileBytes, error);
    if (!text) {
        errors.push_back({file, {}, error + " (content root " + contentRoot.string() + ")"});
        return false;
    }
    std::unique_ptr<Template> parsed = ParseTemplate(registry, *text, file, contentRoot, errors);
    if (!parsed) return false;
    std::string name = parsed->Name();
    // Replacing an entry deletes the earlier template, so a pointer Find gave out for this name
    // must not be used after a reload.
    templates[name] = std::move(parsed);
    return true;
}

std::vector<ContentError> TemplateLibrary::LoadDirectory(const std::filesystem::path& subdir) {
    std::vector<ContentError> errors;
    std::filesystem::path folder = contentRoot / subdir;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        errors.push_back(
            {subdir.generic_string(), {}, "no such folder under the content root " + contentRoot.string()});
        return errors;
    }
    std::vector<std::filesystem::path> files;
    auto it = std::filesystem::recursive_directory_iterator(
        folder, std::filesystem::directory_options::skip_permission_denied, ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Kept apart from ec: a file whose status cannot be read is skipped, while an error in ec
        // ends the listing.
        std::error_code entryError;
        if (it->path().extension() == ".json" && it->is_regular_file(entryError)) {
            // Entries are spelt as folder + rest, so the rest is what follows the folder.
            std::string rest = it->path().native().substr(folder.native().size());
            while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
            files.push_back(subdir / rest);
        }
    }
    // Files found before the listing failed are still loaded below.
    if (ec) errors.push_back({subdir.generic_string(), {}, "cannot list the folder: " + ec.message()});
    // Sorted, so errors come out in the same order on every machine.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) LoadFile(file, errors);
    return errors;
}

// The pointer stays owned by the library; nullptr means no template of that name was loaded.
const Template* TemplateLibrary::Find(std::string_view name) const {
    auto it = templates.find(name);
    return it == templates.end() ? nullptr : it->second.get();
}

std::vector<std::string> TemplateLibrary::Names() const {
    std::vector<std::string> out;
    out.reserve(templates.size());
    for (const auto& [name, t] : templates) out.push_back(name);
    return out;
}

}  // namespace engine
