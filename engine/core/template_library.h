#pragma once
// The templates of a content folder, parsed once at start-up and found by
// name ("levels/Level 0001") when a scene or level needs one.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content_error.h"
#include "engine/core/template.h"

namespace engine {

class ComponentRegistry;

class TemplateLibrary {
  public:
    // The registry must outlive the library.
    TemplateLibrary(const ComponentRegistry& registry, std::filesystem::path contentRoot);
    ~TemplateLibrary();
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    // Every *.json file under <contentRoot>/<subdir>, recursively. Returns the
    // errors; the good templates are kept whatever the bad ones do.
    std::vector<ContentError> LoadDirectory(const std::filesystem::path& subdir);
    // One file, relative to the content root. On failure an earlier template
    // of the same name stays.
    bool LoadFile(const std::filesystem::path& relativePath, std::vector<ContentError>& errors);

    // By the file's path under the root, '/' separated, without ".json".
    const Template* Find(std::string_view name) const;
    std::vector<std::string> Names() const;  // sorted
    const std::filesystem::path& ContentRoot() const { return contentRoot; }

  private:
    const ComponentRegistry& registry;
    std::filesystem::path contentRoot;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
};

}  // namespace engine
