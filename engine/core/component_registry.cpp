/*
 * Stores component types and finds them by name, by C++ type or from a live component. Each
 * TypeInfo has its own heap allocation and both maps point to it, so those pointers and the
 * references given to builders survive growth of the owning vector.
 */
#include "engine/core/component_registry.h"

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

int TypeInfo::FindField(std::string_view fieldName) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == fieldName) return static_cast<int>(i);
    return -1;
}

void TypeInfo::AddField(FieldInfo field) {
    if (FindField(field.name) >= 0) {
        log::Error("component type {} registers the field '{}' twice; keeping the first", name, field.name);
        return;
    }
    fields.push_back(std::move(field));
}

ComponentRegistry::ComponentRegistry() = default;
ComponentRegistry::~ComponentRegistry() = default;

TypeInfo& ComponentRegistry::AddType(std::string name, std::type_index type,
                                     std::unique_ptr<Component> (*create)(), void (*throwPointer)()) {
    auto info = std::make_unique<TypeInfo>(TypeInfo{std::move(name), type, create, throwPointer, {}});
    TypeInfo& ref = *info;
    if (ref.name.empty() || byName.count(ref.name)) {
        log::Error("component type name '{}' is {}; the registration is ignored", ref.name,
                   ref.name.empty() ? "empty" : "already registered");
        // Kept alive because the caller's builder still adds fields through the returned
        // reference. Neither map learns of it, so lookups never find it.
        rejected.push_back(std::move(info));
        return ref;
    }
    // If one class is registered as "A" and then "B", Find("B") returns the second entry, but
    // FindType returns "A", because emplace leaves an existing key alone.
    byName.emplace(ref.name, &ref);
    // A type registered under two names is reported (in logs, by FindFor) under the first.
    byType.emplace(type, &ref);
    types.push_back(std::move(info));
    return ref;
}

const TypeInfo* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

const TypeInfo* ComponentRegistry::FindType(std::type_index type) const {
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

const TypeInfo* ComponentRegistry::FindFor(const Component& component) const {
    return FindType(std::type_index(typeid(component)));
}

const EnumNames* ComponentRegistry::FindEnum(std::type_index type) const {
    auto it = enums.find(type);
    // Adding other enums leaves this pointer valid, as unordered_map does not move its elements;
    // registering the same enum again replaces the table behind it.
    return it == enums.end() ? nullptr : &it->second;
}

// Sorted by name, not in registration order, because the map is ordered.
std::vector<std::string> ComponentRegistry::TypeNames() const {
    std::vector<std::string> out;
    out.reserve(byName.size());
    for (const auto& [name, info] : byName) out.push_back(name);
    return out;
}

void ComponentRegistry::InstallTypeNames(World& world) const {
    world.SetRegistry(this);
    world.SetTypeNamer([this](const Component& component) -> std::string {
        const TypeInfo* info = FindFor(component);
        // An empty name tells the world that the type is not registered.
        return info ? info->name : std::string();
    });
}

}  // namespace engine
