#include "engine/physics/physics_settings.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/content/json_read.h"
#include "engine/log/log.h"

namespace engine {
namespace {

bool ValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

std::string Describe(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::string:
            // dump() keeps the quotes and escapes, so the string "13" can be told from the number
            // 13 in a message.
            return "the string " + value.dump();
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "the number " + value.dump();
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "a value of an unexpected kind";
    }
}

// Whole numbers only: "layer 13.5" is a mistake, 13.0 is what exporters write.
bool AsLayerNumber(const nlohmann::json& value, int& out) {
    if (!value.is_number()) return false;
    // Goes through double so that integers and floats share one check: 13.0 equals its truncation
    // and gives 13, 13.5 truncates to 13 and is refused. The range is tested before the cast,
    // since casting a double too large for int is undefined.
    double d = value.get<double>();
    if (d != std::trunc(d) || d < 0 || d >= kLayerCount) return false;
    out = static_cast<int>(d);
    return true;
}

class Parser {
  public:
    Parser(std::string file, std::vector<ContentError>& errors) : file(std::move(file)), errors(errors) {}

    void Parse(const nlohmann::json& root, PhysicsSettings& settings) {
        if (!root.is_object()) {
            Fail("", "expected an object, got " + Describe(root));
            return;
        }
        for (const auto& [key, value] : root.items()) {
            if (key != "gravity" && key != "layers" && key != "ignore")
                Fail("/" + engine::JsonPointerToken(key),
                     "unknown field; a physics config has gravity, layers and ignore");
        }
        // Names first: the ignore list may refer to them.
        if (auto it = root.find("gravity"); it != root.end()) ParseGravity(*it, settings);
        if (auto it = root.find("layers"); it != root.end()) ParseLayers(*it, settings);
        if (auto it = root.find("ignore"); it != root.end()) ParseIgnore(*it, settings);
    }

    void Fail(std::string path, std::string message) {
        errors.push_back(ContentError{file, std::move(path), std::move(message)});
    }

  private:
    void ParseGravity(const nlohmann::json& value, PhysicsSettings& settings) {
        if (!value.is_array() || value.size() != 2) {
            Fail("/gravity", "expected an array of two numbers [x, y], got " + Describe(value));
            return;
        }
        float xy[2] = {0, 0};
        // Both components are checked before anything is stored, so gravity changes as a whole or
        // not at all: [0, "x"] reports /gravity/1 and keeps the default (0, -9.81).
        bool ok = true;
        for (size_t i = 0; i < 2; ++i) {
            const auto& v = value[i];
            if (!v.is_number() || !std::isfinite(v.get<double>())) {
                Fail("/gravity/" + std::to_string(i), "expected a number, got " + Describe(v));
                ok = false;
                continue;
            }
            xy[i] = v.get<float>();
        }
        if (ok) settings.gravity = {xy[0], xy[1]};
    }

    void ParseLayers(const nlohmann::json& value, PhysicsSettings& settings) {
        if (!value.is_object()) {
            Fail("/layers", "expected an object of layer numbers to names, got " + Describe(value));
            return;
        }
        for (const auto& [key, name] : value.items()) {
            std::string path = "/layers/" + engine::JsonPointerToken(key);
            int layer = -1;
            auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), layer);
            if (ec != std::errc() || end != key.data() + key.size() || !ValidLayer(layer)) {
                Fail(path, "a layer number must be a whole number from 0 to 31, got \"" + key + "\"");
                continue;
            }
            if (!name.is_string() || name.get<std::string>().empty()) {
                Fail(path, "expected the layer's name as a non-empty string, got " + Describe(name));
                continue;
            }
            const std::string& text = name.get_ref<const std::string&>();
            int existing = settings.LayerIndex(text);
            if (existing >= 0 && existing != layer && named[static_cast<size_t>(existing)]) {
                Fail(path, "the name \"" + text + "\" is already layer " + std::to_string(existing));
                continue;
            }
            // A default name this file did not give yields to the file's own.
            if (existing >= 0 && existing != layer)
                settings.layerNames[static_cast<size_t>(existing)].clear();
            settings.layerNames[static_cast<size_t>(layer)] = text;
            named[static_cast<size_t>(layer)] = true;
        }
    }

    void ParseIgnore(const nlohmann::json& value, PhysicsSettings& settings) {
        if (!value.is_array()) {
            Fail("/ignore", "expected an array of layer pairs, got " + Describe(value));
            return;
        }
        for (size_t i = 0; i < value.size(); ++i) {
            std::string path = "/ignore/" + std::to_string(i);
            const auto& pair = value[i];
            if (!pair.is_array() || pair.size() != 2) {
                Fail(path, "expected a pair of layers [a, b], got " + Describe(pair));
                continue;
            }
            // Both entries are resolved before either is judged, so two bad layers in a pair give
            // two errors. The pair is applied only when both are valid; [5, 5] is allowed and
            // stops layer 5 from colliding with itself.
            int layers[2] = {-1, -1};
            for (size_t k = 0; k < 2; ++k)
                layers[k] = Layer(pair[k], path + "/" + std::to_string(k), settings);
            if (layers[0] >= 0 && layers[1] >= 0) settings.SetLayerCollision(layers[0], layers[1], false);
        }
    }

    // Resolves a name or a number to a layer index. Returns -1 after reporting the problem itself,
    // so the caller needs no message of its own.
    int Layer(const nlohmann::json& value, const std::string& path, const PhysicsSettings& settings) {
        if (value.is_string()) {
            int layer = settings.LayerIndex(value.get<std::string>());
            if (layer < 0) Fail(path, "no layer is named " + value.dump());
            return layer;
        }
        int layer = -1;
        if (AsLayerNumber(value, layer)) return layer;
        Fail(path, "expected a layer name or a layer number from 0 to 31, got " + Describe(value));
        return -1;
    }

    std::string file;
    std::vector<ContentError>& errors;
    // True for layers whose name came from this file, which tells a real duplicate from a default
    // name that may be replaced.
    std::array<bool, kLayerCount> named{};
};

}  // namespace

PhysicsSettings::PhysicsSettings() {
    collisionMatrix.fill(kAllLayers);
    layerNames[0] = "Default";
}

bool PhysicsSettings::GetLayerCollision(int a, int b) const {
    // Checked before use: a bad row would index outside the array, and shifting a 32-bit value by
    // a negative amount or by 32 or more is undefined.
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (collisionMatrix[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsSettings::SetLayerCollision(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        log::Warning("cannot set collision between layers {} and {}: layers are 0 to 31", a, b);
        return;
    }
    // Writes one direction of the pair; calling it both ways keeps the matrix symmetric. Ignoring
    // 5 and 13 clears bit 13 in row 5 and bit 5 in row 13.
    auto set = [&](int row, int column) {
        uint32_t bit = 1u << column;
        auto& bits = collisionMatrix[static_cast<size_t>(row)];
        bits = collide ? (bits | bit) : (bits & ~bit);
    };
    set(a, b);
    set(b, a);
}

int PhysicsSettings::LayerIndex(std::string_view name) const {
    // Unnamed layers hold empty strings, so without this check an empty name would match the first
    // of them, layer 1 in the default settings.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (layerNames[static_cast<size_t>(i)] == name) return i;
    return -1;
}

PhysicsSettings ParsePhysicsSettings(std::string_view text, const std::string& fileName,
                                     std::vector<ContentError>& errors) {
    PhysicsSettings settings;
    std::optional<nlohmann::json> root = ParseJsonWithin(text, fileName, kContentJsonLimits, errors);
    if (root) Parser(fileName, errors).Parse(*root, settings);
    return settings;
}

PhysicsSettings LoadPhysicsSettings(const std::filesystem::path& file, std::vector<ContentError>& errors) {
    std::string why;
    std::optional<std::string> text = ReadFileWithin(file, kMaxContentFileBytes, why);
    if (!text) {
        errors.push_back(ContentError{file.string(), "", "cannot open the physics config: " + why});
        return {};
    }
    return ParsePhysicsSettings(*text, file.string(), errors);
}

}  // namespace engine
