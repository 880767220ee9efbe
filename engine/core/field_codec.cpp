/*
 * Turns JSON values into prepared field values, and records a content error with a JSON path for
 * whatever does not fit. The DecodeContext carries the shared state: the registry, the content
 * root, the error list, the optional id table and the current path, which nested scopes lengthen
 * and shorten. A decoder returns false only after at least one Fail, so callers combine results
 * without adding errors of their own. References become indices into the ReferenceTable, which
 * therefore has to be filled before reference fields are decoded.
 */
#include "engine/core/field_codec.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <memory>

#include "engine/content/json_read.h"
#include "engine/core/component_registry.h"

namespace engine {
namespace {

// Gives the unqualified type name for messages: "engine::Collider" becomes "Collider". When
// demangling fails, the raw type_info name is used instead, so there is still something to print.
std::string Demangled(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the owner has to release it with free
    // rather than delete.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                               std::free);
    std::string name = (status == 0 && out) ? out.get() : type.name();
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Content authors know components by their registered names.
std::string ComponentTypeName(const DecodeContext& ctx, const std::type_info& type) {
    if (const TypeInfo* info = ctx.Registry().FindType(std::type_index(type))) return info->name;
    return Demangled(type);
}

// Null and "" both mean that nothing is referenced. The string check has to come before get_ref,
// which throws on a value of another type.
bool NoneReference(const nlohmann::json& value) {
    return value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty());
}

}  // namespace

// The registry, error list and reference table are kept as pointers and must outlive the context;
// the content root and file name are its own.
DecodeContext::DecodeContext(const ComponentRegistry& registry, std::filesystem::path contentRoot,
                             std::string file, std::vector<ContentError>& errors,
                             const ReferenceTable* references)
    : registry(&registry),
      contentRoot(std::move(contentRoot)),
      file(std::move(file)),
      errors(&errors),
      references(references) {}

// The error copies the path as it is now, so the scope of the bad value must still be open when
// this is called.
bool DecodeContext::Fail(std::string message) {
    errors->push_back(ContentError{file, path, std::move(message)});
    return false;
}

// The scope remembers the path length from before the segment, and its destructor cuts back to it.
// Nested scopes must therefore end in reverse order: from "/a", entering "b" gives "/a/b", and
// leaving restores length 2.
DecodeContext::Scope DecodeContext::Enter(std::string_view key) {
    size_t length = path.size();
    path += '/';
    // JSON pointer escapes, so a path names a key holding '/' unambiguously.
    path += JsonPointerToken(key);
    // Scope can be neither copied nor moved; returning it as a temporary builds it directly in the
    // caller's variable, so its destructor runs once.
    return Scope(*this, length);
}

DecodeContext::Scope DecodeContext::Enter(size_t index) {
    size_t length = path.size();
    path += '/';
    path += std::to_string(index);
    return Scope(*this, length);
}

// The pointer may hold several segments or none; the one scope removes them together.
DecodeContext::Scope DecodeContext::EnterPointer(std::string_view pointer) {
    size_t length = path.size();
    path += pointer;
    return Scope(*this, length);
}

std::string DescribeJson(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "the number " + value.dump();
        case nlohmann::json::value_t::string: {
            const auto& s = value.get_ref<const std::string&>();
            constexpr size_t kShown = 40;
            std::string shown = s.size() > kShown ? s.substr(0, kShown) + "..." : s;
            return "the string \"" + shown + "\"";
        }
        case nlohmann::json::value_t::array:
            return "an array of " + std::to_string(value.size());
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "a binary value";
    }
}

// The limit is the largest value of the destination type, so the caller's narrowing cast cannot
// overflow. The isfinite test is needed beside it because NaN compares false with any limit. On
// failure out keeps its value.
bool DecodeFloatingPoint(const nlohmann::json& value, double& out, double limit, DecodeContext& ctx) {
    if (!value.is_number()) return ctx.Fail("expected a number, got " + DescribeJson(value));
    double d = value.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > limit)
        return ctx.Fail("expected a number in range, got " + DescribeJson(value));
    out = d;
    return true;
}

// Writes only the components that are present, so the caller must fill out with defaults first:
// with counts 2 to 3, [4, 5] leaves out[2] as it was. maxCount may not exceed 3, the number of
// axis names. After a failure out can be partly written.
bool DecodeVector(const nlohmann::json& value, float* out, int minCount, int maxCount, DecodeContext& ctx) {
    static constexpr const char* kAxes[] = {"x", "y", "z"};
    auto component = [&](const nlohmann::json& v, int i) {
        double d = 0;
        if (!DecodeFloatingPoint(v, d, static_cast<double>(std::numeric_limits<float>::max()), ctx))
            return false;
        out[i] = static_cast<float>(d);
        return true;
    };
    if (value.is_array()) {
        int n = static_cast<int>(value.size());
        if (n < minCount || n > maxCount) {
            std::string counts = minCount == maxCount
                                     ? std::to_string(minCount)
                                     : std::to_string(minCount) + " or " + std::to_string(maxCount);
            return ctx.Fail("expected " + counts + " numbers, got " + DescribeJson(value));
        }
        bool ok = true;
        for (int i = 0; i < n; ++i) {
            auto scope = ctx.Enter(static_cast<size_t>(i));
            // The component call stands before "&& ok" so that it still runs after an earlier
            // failure and later bad elements are reported too.
            ok = component(value[static_cast<size_t>(i)], i) && ok;
        }
        return ok;
    }
    if (value.is_object()) {
        bool ok = true;
        for (const auto& [key, v] : value.items()) {
            int axis = -1;
            // Searching only the first maxCount axes makes "z" an unknown member of a
            // two-component vector.
            for (int i = 0; i < maxCount; ++i)
                if (key == kAxes[i]) axis = i;
            auto scope = ctx.Enter(key);
            if (axis < 0)
                ok = ctx.Fail("unknown member '" + key + "' (expected " +
                              (maxCount == 2 ? "x and y" : "x, y and z") + ")");
            else
                ok = component(v, axis) && ok;
        }
        // Runs after the member scopes have closed, so a missing axis is reported at the path of
        // the vector itself. For a Vec3, {"x": 1, "z": 2} fails for lack of y, while leaving out z
        // is fine.
        for (int i = 0; i < minCount; ++i)
            if (!value.contains(kAxes[i])) ok = ctx.Fail(std::string("missing member '") + kAxes[i] + "'");
        return ok;
    }
    return ctx.Fail(std::string(maxCount == 2
                                    ? "expected [x, y] or {\"x\": .., \"y\": ..}"
                                    : "expected [x, y], [x, y, z] or {\"x\": .., \"y\": .., \"z\": ..}") +
                    ", got " + DescribeJson(value));
}

bool DecodeColor(const nlohmann::json& value, Color& out, DecodeContext& ctx) {
    const std::string expected =
        "expected a color as \"#RRGGBB\", \"#RRGGBBAA\", [r, g, b] or [r, g, b, a], got ";
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        // Checking the digits first matters because std::stoi throws when it finds none and would
        // accept a sign or leading space. The cast to unsigned char keeps isxdigit defined for
        // bytes above 127.
        for (size_t i = 1; hex && i < s.size(); ++i)
            hex = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
        if (!hex) return ctx.Fail(expected + DescribeJson(value));
        float channels[4] = {1, 1, 1, 1};
        // Two digits make one channel: "#FF8000" gives 255/255 = 1, 128/255 = about 0.502 and 0,
        // and alpha keeps its default of 1.
        for (size_t i = 1, c = 0; i < s.size(); i += 2, ++c)
            channels[c] = static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
        out = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    if (value.is_array()) {
        if (value.size() != 3 && value.size() != 4) return ctx.Fail(expected + DescribeJson(value));
        float channels[4] = {1, 1, 1, 1};
        bool ok = true;
        for (size_t i = 0; i < value.size(); ++i) {
            auto scope = ctx.Enter(i);
            const auto& v = value[i];
            if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1)
                ok = ctx.Fail("expected a number from 0 to 1, got " + DescribeJson(v));
            else
                channels[i] = v.get<float>();
        }
        // A bad channel does not stop the loop, but out is assigned only when every channel
        // passed.
        if (ok) out = {channels[0], channels[1], channels[2], channels[3]};
        return ok;
    }
    return ctx.Fail(expected + DescribeJson(value));
}

bool DecodeAssetPath(const nlohmann::json& value, AssetPath& out, DecodeContext& ctx) {
    if (NoneReference(value)) {
        out = {};
        return true;
    }
    if (!value.is_string())
        return ctx.Fail("expected a file path under the content root (a string), got " + DescribeJson(value));
    const auto& text = value.get_ref<const std::string&>();
    std::filesystem::path relative(text);
    // The test looks at the path's parts without resolving them, so "a/../b.png" is refused
    // although it would end up inside the root.
    bool escapes = relative.is_absolute();
    for (const auto& part : relative)
        if (part == "..") escapes = true;
    if (escapes)
        return ctx.Fail("asset paths are relative to the content root and stay inside it, got \"" + text +
                        "\"");
    std::error_code ec;
    // With the error_code overload, a file that cannot be queried counts as not found instead of
    // throwing.
    if (!std::filesystem::is_regular_file(ctx.ContentRoot() / relative, ec))
        return ctx.Fail("no asset file '" + text + "' under the content root " + ctx.ContentRoot().string());
    // Keeps the author's relative text, not the joined path; users of the value have to add the
    // content root themselves.
    out.path = text;
    return true;
}

bool DecodeEnum(const nlohmann::json& value, std::type_index type, int64_t min, uint64_t max, int64_t& out,
                DecodeContext& ctx) {
    const EnumNames* names = ctx.Registry().FindEnum(type);
    // Reads names without a null check, so it may be called only where the enum is known to be
    // registered.
    auto choices = [&] {
        std::string list;
        for (const auto& [name, v] : names->values)
            list += (list.empty() ? "" : ", ") + name + "=" + std::to_string(v);
        return list;
    };
    if (value.is_string()) {
        if (!names)
            return ctx.Fail("expected a number (this enum has no registered names), got " +
                            DescribeJson(value));
        for (const auto& [name, v] : names->values)
            if (name == value.get_ref<const std::string&>()) {
                out = v;
                return true;
            }
        return ctx.Fail("expected one of " + choices() + ", got " + DescribeJson(value));
    }
    // Floats are refused even when whole, so 3.0 is an error here although integer fields accept
    // it.
    if (!value.is_number_integer())
        return ctx.Fail("expected an enum name or number, got " + DescribeJson(value));
    if (names) {
        // Only named values: a stray number is as likely a typo as a name is.
        bool known = false;
        // Unsigned values are compared with cmp_equal because reading them as int64_t could wrap:
        // 18446744073709551615 would turn into -1 and match an enumerator of that value.
        for (const auto& [name, v] : names->values)
            if (value.is_number_unsigned() ? std::cmp_equal(value.get<uint64_t>(), v)
                                           : value.get<int64_t>() == v) {
                out = v;
                known = true;
            }
        if (!known) return ctx.Fail("expected one of " + choices() + ", got " + DescribeJson(value));
        return true;
    }
    // Without names, the range of the underlying type decides. For an unsigned 8-bit enum, min is
    // 0 and max 255, so 300 fails the first test and -1 the second.
    bool inRange = value.is_number_unsigned()
                       ? value.get<uint64_t>() <= max
                       : (value.get<int64_t>() >= min && std::cmp_less_equal(value.get<int64_t>(), max));
    if (!inRange) return ctx.Fail("expected a value of the enum's range, got " + DescribeJson(value));
    // An unsigned value above the int64_t maximum becomes negative here; the caller's cast to the
    // underlying type restores it.
    out = value.is_number_unsigned() ? static_cast<int64_t>(value.get<uint64_t>()) : value.get<int64_t>();
    return true;
}

// Sets out to -1 before anything can fail, so failure and an empty reference both leave "none".
// Empty references are accepted before the table is checked and so work outside a template.
bool DecodeObjectReference(const nlohmann::json& value, int32_t& out, DecodeContext& ctx) {
    out = -1;
    if (NoneReference(value)) return true;
    if (!value.is_string())
        return ctx.Fail("expected an object id (a string) or null, got " + DescribeJson(value));
    if (!ctx.References()) return ctx.Fail("object references can only be used inside a template");
    const auto& id = value.get_ref<const std::string&>();
    auto it = ctx.References()->ids.find(id);
    if (it == ctx.References()->ids.end()) return ctx.Fail("no object has the id '" + id + "'");
    if (it->second.component >= 0)
        return ctx.Fail("'" + id + "' is the id of a component; this field refers to an object");
    out = it->second.object;
    return true;
}

// An id may name a component, which must then fit the target type, or an object, which stands for
// its first fitting component. Either way out becomes a component index, or -1 for none.
bool DecodeComponentReference(const nlohmann::json& value, int32_t& out, DecodeContext& ctx,
                              const std::type_info& target, bool (*isTarget)(void (*throwPointer)())) {
    out = -1;
    if (NoneReference(value)) return true;
    if (!value.is_string())
        return ctx.Fail("expected a component or object id (a string) or null, got " + DescribeJson(value));
    const ReferenceTable* table = ctx.References();
    if (!table) return ctx.Fail("component references can only be used inside a template");
    const auto& id = value.get_ref<const std::string&>();
    auto it = table->ids.find(id);
    if (it == table->ids.end()) return ctx.Fail("no object or component has the id '" + id + "'");
    // The exact type is compared first, which spares the throw and catch that isTarget uses to
    // recognise derived types. A component with a null type entry matches nothing.
    auto matches = [&](int32_t component) {
        const TypeInfo* type = table->componentTypes[static_cast<size_t>(component)];
        return type && (type->type == std::type_index(target) || isTarget(type->throwPointer));
    };
    if (it->second.component >= 0) {
        if (!matches(it->second.component)) {
            const TypeInfo* type = table->componentTypes[static_cast<size_t>(it->second.component)];
            return ctx.Fail("'" + id + "' is a " + (type ? type->name : std::string("unknown")) +
                            " component; this field needs a " + ComponentTypeName(ctx, target));
        }
        out = it->second.component;
        return true;
    }
    // Order decides between several candidates: if components 4 and 6 of the object both fit, 4 is
    // taken. To refer to 6, the author has to use that component's own id.
    for (int32_t component : table->objectComponents[static_cast<size_t>(it->second.object)])
        if (matches(component)) {
            out = component;
            return true;
        }
    return ctx.Fail("object '" + id + "' has no " + ComponentTypeName(ctx, target) + " component");
}

}  // namespace engine
