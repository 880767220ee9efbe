#pragma once
// How each kind of component field is read from template JSON.
//
// A template is decoded once, when it is parsed, into "prepared" values: the
// field's own value for plain kinds, and indices into the template's object
// and component tables for references. Cloning then only turns a prepared
// value into a live one (Resolve), and copying a live tree only redirects
// references into the copy (Remap); neither touches JSON.
//
// Supported kinds: integers, float, double, bool, std::string, Vec2, Vec3,
// Color, registered enums, AssetPath, Ref<GameObject>, Ref<T> for component
// types T, and std::vector of any of these.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/asset_path.h"
#include "engine/core/content_error.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class ComponentRegistry;
struct TypeInfo;

// The ids a template defines, which reference fields point at.
struct ReferenceTable {
    struct Target {
        int32_t object = -1;     // index of the object, or of the component's object
        int32_t component = -1;  // index of the component when the id names one
    };
    std::unordered_map<std::string, Target> ids;
    std::vector<std::vector<int32_t>> objectComponents;  // per object, its component indices in order
    std::vector<const TypeInfo*> componentTypes;         // per component index
};

// Names accepted for one enum type, with their values.
struct EnumNames {
    std::vector<std::pair<std::string, int64_t>> values;
};

// Where decoding stands: what to check against and where errors go.
class DecodeContext {
  public:
    DecodeContext(const ComponentRegistry& registry, std::filesystem::path contentRoot, std::string file,
                  std::vector<ContentError>& errors, const ReferenceTable* references = nullptr);

    const ComponentRegistry& Registry() const { return *registry; }
    const std::filesystem::path& ContentRoot() const { return contentRoot; }
    const std::string& File() const { return file; }
    // Null when references cannot be resolved (outside a template).
    const ReferenceTable* References() const { return references; }
    void SetReferences(const ReferenceTable* table) { references = table; }
    const std::string& Path() const { return path; }
    size_t ErrorCount() const { return errors->size(); }

    // Records an error at the current JSON path. Returns false, so a decoder
    // can `return ctx.Fail(...)`.
    bool Fail(std::string message);

    // Appends one JSON pointer segment for as long as the scope lives.
    class Scope {
      public:
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() { ctx.path.resize(length); }

      private:
        friend class DecodeContext;
        Scope(DecodeContext& ctx, size_t length) : ctx(ctx), length(length) {}
        DecodeContext& ctx;
        size_t length;
    };
    [[nodiscard]] Scope Enter(std::string_view key);
    [[nodiscard]] Scope Enter(size_t index);
    // Appends an already escaped pointer, such as one read from Path() earlier.
    [[nodiscard]] Scope EnterPointer(std::string_view pointer);

  private:
    const ComponentRegistry* registry;
    std::filesystem::path contentRoot;
    std::string file;
    std::vector<ContentError>* errors;
    const ReferenceTable* references;
    std::string path;
};

// The live objects and components of one clone, by template index.
struct CloneTargets {
    std::span<GameObject* const> objects;
    std::span<Component* const> components;
};

// Originals to copies while a live tree is copied. A component mapped to
// null was left out of the copy.
struct RemapTargets {
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

// "the string \"abc\"", "the number 1.5", "an array", ... for error messages.
std::string DescribeJson(const nlohmann::json& value);

// Decoders with a body too large or too registry-bound for the header.
bool DecodeFloatingPoint(const nlohmann::json& value, double& out, double limit, DecodeContext& ctx);
bool DecodeVector(const nlohmann::json& value, float* out, int minCount, int maxCount, DecodeContext& ctx);
bool DecodeColor(const nlohmann::json& value, Color& out, DecodeContext& ctx);
bool DecodeAssetPath(const nlohmann::json& value, AssetPath& out, DecodeContext& ctx);
bool DecodeEnum(const nlohmann::json& value, std::type_index type, int64_t min, uint64_t max, int64_t& out,
                DecodeContext& ctx);
bool DecodeObjectReference(const nlohmann::json& value, int32_t& out, DecodeContext& ctx);
// isTarget answers whether a registered component type is a T (see CatchesPointerTo).
bool DecodeComponentReference(const nlohmann::json& value, int32_t& out, DecodeContext& ctx,
                              const std::type_info& target, bool (*isTarget)(void (*throwPointer)()));

// Whether a pointer thrown by throwPointer converts to T*. The handler
// matching rules are the language's own derived-to-base test, so the loader
// can ask "is a BoxCollider a Collider?" without making either.
template <class T>
bool CatchesPointerTo(void (*throwPointer)()) {
    try {
        throwPointer();
    } catch (T*) {
        return true;
    } catch (...) {
    }
    return false;
}

// The codec of a field type; only the specialisations below exist.
template <class T>
struct FieldCodec;

template <class T>
concept SupportedField = requires {
    typename FieldCodec<T>::Prepared;
};

// Kinds whose prepared value is the value itself.
template <class T>
struct PlainCodec {
    using Prepared = T;
    static const T& Resolve(const T& value, const CloneTargets&) { return value; }
    static const T& Remap(const T& value, const RemapTargets&) { return value; }
};

template <>
struct FieldCodec<bool> : PlainCodec<bool> {
    static bool Decode(const nlohmann::json& value, bool& out, DecodeContext& ctx) {
        if (!value.is_boolean()) return ctx.Fail("expected true or false, got " + DescribeJson(value));
        out = value.get<bool>();
        return true;
    }
};

template <class T>
requires(std::integral<T> && !std::same_as<T, bool>) struct FieldCodec<T> : PlainCodec<T> {
    static bool Decode(const nlohmann::json& value, T& out, DecodeContext& ctx) {
        auto outOfRange = [&] {
            return ctx.Fail("expected an integer from " + std::to_string(std::numeric_limits<T>::min()) +
                            " to " + std::to_string(std::numeric_limits<T>::max()) + ", got " +
                            DescribeJson(value));
        };
        if (value.is_number_unsigned()) {
            auto v = value.get<uint64_t>();
            if (!std::in_range<T>(v)) return outOfRange();
            out = static_cast<T>(v);
            return true;
        }
        if (value.is_number_integer()) {
            auto v = value.get<int64_t>();
            if (!std::in_range<T>(v)) return outOfRange();
            out = static_cast<T>(v);
            return true;
        }
        // Exporters write 3.0 for 3; a fraction is a mistake.
        if (value.is_number_float()) {
            double d = value.get<double>();
            if (d != std::trunc(d)) return ctx.Fail("expected an integer, got " + DescribeJson(value));
            if (std::fabs(d) > 9007199254740992.0 || !std::in_range<T>(static_cast<int64_t>(d)))
                return outOfRange();
            out = static_cast<T>(d);
            return true;
        }
        return ctx.Fail("expected an integer, got " + DescribeJson(value));
    }
};

template <class T>
requires std::floating_point<T>
struct FieldCodec<T> : PlainCodec<T> {
    static bool Decode(const nlohmann::json& value, T& out, DecodeContext& ctx) {
        double d = 0;
        if (!DecodeFloatingPoint(value, d, static_cast<double>(std::numeric_limits<T>::max()), ctx))
            return false;
        out = static_cast<T>(d);
        return true;
    }
};

template <>
struct FieldCodec<std::string> : PlainCodec<std::string> {
    static bool Decode(const nlohmann::json& value, std::string& out, DecodeContext& ctx) {
        if (!value.is_string()) return ctx.Fail("expected a string, got " + DescribeJson(value));
        out = value.get<std::string>();
        return true;
    }
};

template <>
struct FieldCodec<Vec2> : PlainCodec<Vec2> {
    static bool Decode(const nlohmann::json& value, Vec2& out, DecodeContext& ctx) {
        float v[3] = {0, 0, 0};
        if (!DecodeVector(value, v, 2, 2, ctx)) return false;
        out = {v[0], v[1]};
        return true;
    }
};

template <>
struct FieldCodec<Vec3> : PlainCodec<Vec3> {
    static bool Decode(const nlohmann::json& value, Vec3& out, DecodeContext& ctx) {
        float v[3] = {0, 0, 0};
        if (!DecodeVector(value, v, 2, 3, ctx)) return false;
        out = {v[0], v[1], v[2]};
        return true;
    }
};

template <>
struct FieldCodec<Color> : PlainCodec<Color> {
    static bool Decode(const nlohmann::json& value, Color& out, DecodeContext& ctx) {
        return DecodeColor(value, out, ctx);
    }
};

template <>
struct FieldCodec<AssetPath> : PlainCodec<AssetPath> {
    static bool Decode(const nlohmann::json& value, AssetPath& out, DecodeContext& ctx) {
        return DecodeAssetPath(value, out, ctx);
    }
};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> : PlainCodec<E> {
    static bool Decode(const nlohmann::json& value, E& out, DecodeContext& ctx) {
        using U = std::underlying_type_t<E>;
        int64_t v = 0;
        if (!DecodeEnum(value, std::type_index(typeid(E)),
                        static_cast<int64_t>(std::numeric_limits<U>::min()),
                        static_cast<uint64_t>(std::numeric_limits<U>::max()), v, ctx))
            return false;
        out = static_cast<E>(static_cast<U>(v));
        return true;
    }
};

template <>
struct FieldCodec<Ref<GameObject>> {
    using Prepared = int32_t;  // object index; -1 for none
    static bool Decode(const nlohmann::json& value, int32_t& out, DecodeContext& ctx) {
        return DecodeObjectReference(value, out, ctx);
    }
    static Ref<GameObject> Resolve(int32_t index, const CloneTargets& targets) {
        return index < 0 ? Ref<GameObject>() : Ref<GameObject>(targets.objects[static_cast<size_t>(index)]);
    }
    static Ref<GameObject> Remap(const Ref<GameObject>& ref, const RemapTargets& targets) {
        auto it = targets.objects.find(ref.Get());
        return it == targets.objects.end() ? ref : Ref<GameObject>(it->second);
    }
};

template <class T>
requires std::derived_from<T, Component>
struct FieldCodec<Ref<T>> {
    using Prepared = int32_t;  // component index; -1 for none
    static bool Decode(const nlohmann::json& value, int32_t& out, DecodeContext& ctx) {
        return DecodeComponentReference(value, out, ctx, typeid(T), &CatchesPointerTo<T>);
    }
    static Ref<T> Resolve(int32_t index, const CloneTargets& targets) {
        if (index < 0) return {};
        Component* c = targets.components[static_cast<size_t>(index)];
        return Ref<T>(c ? dynamic_cast<T*>(c) : nullptr);
    }
    static Ref<T> Remap(const Ref<T>& ref, const RemapTargets& targets) {
        T* target = ref.Get();
        if (!target) return {};
        auto it = targets.components.find(target);
        if (it == targets.components.end()) return ref;
        return Ref<T>(it->second ? dynamic_cast<T*>(it->second) : nullptr);
    }
};

template <class U>
requires SupportedField<U>
struct FieldCodec<std::vector<U>> {
    using Element = FieldCodec<U>;
    using Prepared = std::vector<typename Element::Prepared>;

    static bool Decode(const nlohmann::json& value, Prepared& out, DecodeContext& ctx) {
        if (!value.is_array()) return ctx.Fail("expected an array, got " + DescribeJson(value));
        out.clear();
        out.reserve(value.size());
        bool ok = true;
        for (size_t i = 0; i < value.size(); ++i) {
            auto scope = ctx.Enter(i);
            typename Element::Prepared element{};
            // Keep going: every bad element gets its own error.
            ok = Element::Decode(value[i], element, ctx) && ok;
            out.push_back(std::move(element));
        }
        return ok;
    }
    static std::vector<U> Resolve(const Prepared& prepared, const CloneTargets& targets) {
        if constexpr (std::is_same_v<typename Element::Prepared, U>) {
            return prepared;
        } else {
            std::vector<U> out;
            out.reserve(prepared.size());
            for (const auto& p : prepared) out.push_back(Element::Resolve(p, targets));
            return out;
        }
    }
    static std::vector<U> Remap(const std::vector<U>& values, const RemapTargets& targets) {
        std::vector<U> out;
        out.reserve(values.size());
        for (const auto& v : values) out.push_back(Element::Remap(v, targets));
        return out;
    }
};

// Decodes a value of a kind without references (settings, tool input).
template <class T>
requires SupportedField<T> && std::is_same_v<typename FieldCodec<T>::Prepared, T>
bool DecodeValue(const nlohmann::json& value, T& out, DecodeContext& ctx) {
    return FieldCodec<T>::Decode(value, out, ctx);
}

}  // namespace engine
