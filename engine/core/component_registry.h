#pragma once
// Component types by name, with the fields templates may set. Games register
// their components once at start-up; the template loader only ever asks the
// registry, so a new component never needs a change to the loader.
//
//   registry.Register<Sprite>("Sprite")
//       .Field("color", &Sprite::color)
//       .Property("size", &Sprite::Size, &Sprite::SetSize);
//
// The registry must outlive the templates parsed with it and any world it
// installed type names in.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/field_codec.h"

namespace engine {

class World;

// Sets one decoded field on a freshly made component of a clone.
using PreparedSetter = std::function<void(Component&, const CloneTargets&)>;

struct FieldInfo {
    std::string name;
    // Decodes a JSON value once; the returned setter is what cloning runs.
    // Empty when the value is bad (the error is in the context).
    std::function<PreparedSetter(const nlohmann::json&, DecodeContext&)> prepare;
    // Copies the field between two live components of the type.
    std::function<void(const Component& from, Component& to, const RemapTargets&)> copy;
};

struct TypeInfo {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    // Throws a null pointer of the type; see CatchesPointerTo.
    void (*throwPointer)();
    // In registration order, which is the order cloning sets them in.
    std::vector<FieldInfo> fields;

    // Index into fields, or -1.
    int FindField(std::string_view fieldName) const;
    // A second field of the same name is refused (and logged).
    void AddField(FieldInfo field);
    // Whether components of this type are T (or derive from it).
    template <class T>
    bool Is() const {
        return type == std::type_index(typeid(T)) || CatchesPointerTo<T>(throwPointer);
    }
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info(&info) {}

    // A public data member, of T or of a base of T.
    template <class F, class C>
    TypeBuilder& Field(std::string name, F C::*member);
    // A value read and written through functions, e.g. &T::Size, &T::SetSize.
    template <class G, class S>
    TypeBuilder& Property(std::string name, G getter, S setter);

  private:
    TypeInfo* info;
};

class ComponentRegistry {
  public:
    ComponentRegistry();
    ~ComponentRegistry();
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // Registers a component type under a name; returns a builder for its
    // fields. A name registered twice keeps the first type (and logs).
    template <class T>
    TypeBuilder<T> Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        static_assert(std::is_default_constructible_v<T>, "templates make components without arguments");
        return TypeBuilder<T>(AddType(std::move(name), typeid(T), &MakeComponent<T>, &ThrowPointer<T>));
    }

    // Names accepted in JSON for an enum type (its numbers are accepted too).
    template <class E>
    void RegisterEnum(std::vector<std::pair<std::string, E>> names) {
        static_assert(std::is_enum_v<E>);
        EnumNames table;
        for (auto& [name, value] : names)
            table.values.emplace_back(std::move(name),
                                      static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value)));
        enums[std::type_index(typeid(E))] = std::move(table);
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* FindType(std::type_index type) const;
    // By the component's dynamic type (a subclass of a registered type is not it).
    const TypeInfo* FindFor(const Component& component) const;
    const EnumNames* FindEnum(std::type_index type) const;
    std::vector<std::string> TypeNames() const;

    // Makes the world's logs name components as registered.
    void InstallTypeNames(World& world) const;

  private:
    template <class T>
    static std::unique_ptr<Component> MakeComponent() {
        return std::make_unique<T>();
    }
    template <class T>
    [[noreturn]] static void ThrowPointer() {
        throw static_cast<T*>(nullptr);
    }
    TypeInfo& AddType(std::string name, std::type_index type, std::unique_ptr<Component> (*create)(),
                      void (*throwPointer)());

    std::vector<std::unique_ptr<TypeInfo>> types;
    std::vector<std::unique_ptr<TypeInfo>> rejected;  // duplicates: their builders write here, unused
    std::map<std::string, const TypeInfo*, std::less<>> byName;
    std::unordered_map<std::type_index, const TypeInfo*> byType;
    std::unordered_map<std::type_index, EnumNames> enums;
};

// ---- TypeBuilder --------------------------------------------------------------

template <class T>
template <class F, class C>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string name, F C::*member) {
    static_assert(!std::is_function_v<F>, "Field takes a data member; use Property for functions");
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type");
    static_assert(SupportedField<F>, "no field codec for this member's type");
    using Codec = FieldCodec<F>;
    FieldInfo field;
    field.name = std::move(name);
    field.prepare = [member](const nlohmann::json& json, DecodeContext& ctx) -> PreparedSetter {
        typename Codec::Prepared value{};
        if (!Codec::Decode(json, value, ctx)) return {};
        return [member, value = std::move(value)](Component& c, const CloneTargets& targets) {
            static_cast<T&>(c).*member = Codec::Resolve(value, targets);
        };
    };
    field.copy = [member](const Component& from, Component& to, const RemapTargets& targets) {
        static_cast<T&>(to).*member = Codec::Remap(static_cast<const T&>(from).*member, targets);
    };
    info->AddField(std::move(field));
    return *this;
}

template <class T>
template <class G, class S>
TypeBuilder<T>& TypeBuilder<T>::Property(std::string name, G getter, S setter) {
    static_assert(std::is_invocable_v<G&, const T&>, "the getter must be callable on a const component");
    using F = std::remove_cvref_t<std::invoke_result_t<G&, const T&>>;
    static_assert(SupportedField<F>, "no field codec for this property's type");
    static_assert(std::is_invocable_v<S&, T&, F>, "the setter must take the getter's type");
    using Codec = FieldCodec<F>;
    FieldInfo field;
    field.name = std::move(name);
    field.prepare = [setter](const nlohmann::json& json, DecodeContext& ctx) -> PreparedSetter {
        typename Codec::Prepared value{};
        if (!Codec::Decode(json, value, ctx)) return {};
        return [setter, value = std::move(value)](Component& c, const CloneTargets& targets) {
            std::invoke(setter, static_cast<T&>(c), Codec::Resolve(value, targets));
        };
    };
    field.copy = [getter, setter](const Component& from, Component& to, const RemapTargets& targets) {
        std::invoke(setter, static_cast<T&>(to),
                    Codec::Remap(std::invoke(getter, static_cast<const T&>(from)), targets));
    };
    info->AddField(std::move(field));
    return *this;
}

}  // namespace engine
