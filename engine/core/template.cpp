/*
 * Turns JSON into templates, and templates or live objects into new object trees. The Parser
 * flattens the JSON tree into arrays linked by index, then decodes field values into prepared
 * setters once the ids are known. InstantiateAll replays those arrays in a world: objects, then
 * components, then setters, so a reference may point forward. CloneObject works in the same order
 * from a live tree, with a map from originals to copies. Parsing collects errors and returns null
 * if there are any, while instantiating and copying log a failed component or field and carry on.
 */
#include "engine/core/template.h"

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>

#include "engine/content/json_read.h"
#include "engine/core/component_registry.h"
#include "engine/core/field_codec.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

// Objects and components refer to each other by index, not by pointer, so the links survive the
// vectors growing and serve again for the parallel arrays built in InstantiateAll.
struct Template::Data {
    struct Object {
        std::string name;
        std::string tag = "Untagged";
        int layer = 0;
        bool active = true;
        Vec3 position;
        float rotation = 0;
        Vec3 scale = Vec3::One();
        int32_t parent = -1;
    };
    struct Field {
        size_t index;  // into the type's fields, which is the order they are set in
        PreparedSetter set;
    };
    struct Component {
        // Null only while parsing: an unknown or missing type is reported as an error, and then no
        // template is returned. InstantiateAll relies on this when it dereferences the pointer.
        const TypeInfo* type = nullptr;
        int32_t object = -1;
        bool enabled = true;
        std::vector<Field> fields;
    };

    std::string name;
    std::vector<Object> objects;        // parents before children, siblings in file order
    std::vector<Component> components;  // grouped by object, in object order
    std::vector<int32_t> roots;
};

// Gives the Parser, which lives in the unnamed namespace, a way to Template's constructor and data
// through a type that can be named outside it.
struct TemplateAccess {
    using Data = Template::Data;
    static std::unique_ptr<Template> Make(std::unique_ptr<Data> data) {
        return std::unique_ptr<Template>(new Template(std::move(data)));
    }
    static const Data& Of(const Template& t) { return *t.data; }
};

Template::Template(std::unique_ptr<Data> data) : data(std::move(data)) {}
// Defined here because unique_ptr needs the complete Data type to delete it.
Template::~Template() = default;

const std::string& Template::Name() const { return data->name; }
size_t Template::RootCount() const { return data->roots.size(); }
const std::string& Template::RootName(size_t i) const {
    // The function returns a reference, so an index out of range needs a string that outlives the
    // call.
    static const std::string none;
    return i < data->roots.size() ? data->objects[static_cast<size_t>(data->roots[i])].name : none;
}
size_t Template::ObjectCount() const { return data->objects.size(); }
size_t Template::ComponentCount() const { return data->components.size(); }

namespace {

using nlohmann::json;
using Data = TemplateAccess::Data;

// Objects are read recursively. A file is bounded by its nesting depth
// already; this bounds a tree handed over as JSON built elsewhere.
constexpr int kMaxObjectDepth = 64;

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Two passes: the first reads the tree and collects every id, the second
// decodes component fields, whose references may point anywhere in the file.
class Parser {
  public:
    Parser(const ComponentRegistry& registry, const std::filesystem::path& contentRoot, std::string file,
           std::vector<ContentError>& errors)
        : registry(registry), ctx(registry, contentRoot, std::move(file), errors) {}

    std::unique_ptr<Template> Run(const json& root) {
        // Success is judged by whether the count grew during this run, not by whether it is zero.
        size_t errorsBefore = ctx.ErrorCount();
        try {
            ReadRoot(root);
            ctx.SetReferences(&references);
            // Runs even after errors in the first pass, so one attempt reports as many problems as
            // it can.
            for (const auto& p : pendingFields) PrepareFields(p);
        } catch (const std::exception& e) {
            // Decoders check types before reading; this is a last line, not a path.
            ctx.Fail(std::string("cannot read the template: ") + e.what());
        }
        if (ctx.ErrorCount() != errorsBefore) return nullptr;
        data->name = ctx.File();
        constexpr std::string_view kExtension = ".json";
        // Only a trailing ".json" is cut: "ui/menu.json" becomes "ui/menu".
        if (data->name.ends_with(kExtension)) data->name.resize(data->name.size() - kExtension.size());
        return TemplateAccess::Make(std::move(data));
    }

  private:
    struct PendingFields {
        // An index, since data->components is still growing when this is stored and a pointer into
        // it could dangle.
        size_t component;
        // Points into the caller's JSON, which must stay alive and unchanged until Run returns.
        const json* fields;
        // Where the fields stood in the file, so that errors of the second pass are reported at
        // the right place.
        std::string pointer;
    };

    // Unknown members are errors: a misspelt "postion" would otherwise be silently lost.
    void CheckMembers(const json& j, std::initializer_list<std::string_view> allowed) {
        for (const auto& [key, value] : j.items()) {
            if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
            std::vector<std::string> names(allowed.begin(), allowed.end());
            auto scope = ctx.Enter(key);
            ctx.Fail("unknown member '" + key + "' (expected " + Join(names) + ")");
        }
    }

    template <class T>
    void Read(const json& j, std::string_view key, T& out) {
        auto it = j.find(key);
        // A missing key is no error: `out` keeps its value, which makes the initialisers in
        // Template::Data the defaults of the format.
        if (it == j.end()) return;
        auto scope = ctx.Enter(key);
        FieldCodec<T>::Decode(*it, out, ctx);
    }

    void ReadRoot(const json& root) {
        if (!root.is_object()) {
            ctx.Fail("expected an object with \"objects\", got " + DescribeJson(root));
            return;
        }
        CheckMembers(root, {"objects"});
        auto it = root.find("objects");
        if (it == root.end()) {
            ctx.Fail("missing member 'objects'");
            return;
        }
        auto scope = ctx.Enter("objects");
        if (!it->is_array()) {
            ctx.Fail("expected an array of objects, got " + DescribeJson(*it));
            return;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            auto element = ctx.Enter(i);
            int32_t index = ReadObject((*it)[i], -1, 1);
            if (index >= 0) data->roots.push_back(index);
        }
    }

    // Appends the object before going into its children, so a parent's index is lower than those
    // of its children. A with children B and D, where B holds C, is stored as A 0, B 1, C 2, D 3
    // with parents -1, 0, 1, 0. Returns -1 only when nothing was appended; an object with bad
    // members still gets its index, so that its children are checked too.
    int32_t ReadObject(const json& j, int32_t parent, int depth) {
        if (!j.is_object()) {
            ctx.Fail("expected an object, got " + DescribeJson(j));
            return -1;
        }
        if (depth > kMaxObjectDepth) {
            ctx.Fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
            return -1;
        }
        CheckMembers(j, {"id", "name", "tag", "layer", "active", "position", "rotation", "scale",
                         "components", "children"});
        // The slot the object will take at push_back below. Nothing may be appended to
        // data->objects in between, as the id is registered under this number first.
        auto index = static_cast<int32_t>(data->objects.size());
        Data::Object object;
        object.parent = parent;

        auto name = j.find("name");
        if (name == j.end()) {
            ctx.Fail("missing member 'name'");
        } else {
            auto scope = ctx.Enter("name");
            if (FieldCodec<std::string>::Decode(*name, object.name, ctx) &&
                object.name.find('/') != std::string::npos)
                ctx.Fail("an object name cannot contain '/' (object paths use it), got " +
                         DescribeJson(*name));
        }
        Read(j, "tag", object.tag);
        if (j.contains("layer")) {
            auto scope = ctx.Enter("layer");
            if (FieldCodec<int>::Decode(j["layer"], object.layer, ctx) &&
                (object.layer < 0 || object.layer > 31))
                ctx.Fail("expected a layer from 0 to 31, got " + DescribeJson(j["layer"]));
        }
        Read(j, "active", object.active);
        Read(j, "position", object.position);
        Read(j, "rotation", object.rotation);
        if (j.contains("scale")) {
            auto scope = ctx.Enter("scale");
            float s[3] = {1, 1, 1};  // a flat [x, y] scale leaves z alone
            if (DecodeVector(j["scale"], s, 2, 3, ctx)) object.scale = {s[0], s[1], s[2]};
        }
        if (j.contains("id")) {
            auto scope = ctx.Enter("id");
            // A component index of -1 means that the id names the object itself.
            AddId(j["id"], {index, -1});
        }

        data->objects.push_back(std::move(object));
        // Grows in step with data->objects, because ReadComponent indexes it by object.
        references.objectComponents.emplace_back();

        // Components are read before children: this is what keeps data->components grouped in
        // object order. The other way round, a parent's components would land after those of its
        // descendants.
        if (auto components = j.find("components"); components != j.end()) {
            auto scope = ctx.Enter("components");
            if (!components->is_array()) {
                ctx.Fail("expected an array of components, got " + DescribeJson(*components));
            } else {
                for (size_t i = 0; i < components->size(); ++i) {
                    auto element = ctx.Enter(i);
                    ReadComponent((*components)[i], index);
                }
            }
        }
        if (auto children = j.find("children"); children != j.end()) {
            auto scope = ctx.Enter("children");
            if (!children->is_array()) {
                ctx.Fail("expected an array of objects, got " + DescribeJson(*children));
            } else {
                for (size_t i = 0; i < children->size(); ++i) {
                    auto element = ctx.Enter(i);
                    ReadObject((*children)[i], index, depth + 1);
                }
            }
        }
        return index;
    }

    void ReadComponent(const json& j, int32_t object) {
        if (!j.is_object()) {
            ctx.Fail("expected a component object, got " + DescribeJson(j));
            return;
        }
        CheckMembers(j, {"type", "id", "enabled", "fields"});
        auto index = static_cast<int32_t>(data->components.size());
        Data::Component component;
        component.object = object;

        auto type = j.find("type");
        if (type == j.end()) {
            ctx.Fail("missing member 'type'");
        } else {
            auto scope = ctx.Enter("type");
            std::string typeName;
            if (FieldCodec<std::string>::Decode(*type, typeName, ctx)) {
                component.type = registry.Find(typeName);
                if (!component.type) ctx.Fail("unknown component type '" + typeName + "'");
            }
        }
        Read(j, "enabled", component.enabled);
        if (j.contains("id")) {
            auto scope = ctx.Enter("id");
            AddId(j["id"], {object, index});
        }
        if (auto fields = j.find("fields"); fields != j.end()) {
            auto scope = ctx.Enter("fields");
            if (!fields->is_object())
                ctx.Fail("expected an object of field values, got " + DescribeJson(*fields));
            else
                pendingFields.push_back({static_cast<size_t>(index), &*fields, ctx.Path()});
        }

        // A component with an unknown type is still recorded, with a null type. Skipping it would
        // shift the numbers already given to its id and its pending fields.
        references.componentTypes.push_back(component.type);
        references.objectComponents[static_cast<size_t>(object)].push_back(index);
        data->components.push_back(std::move(component));
    }

    void AddId(const json& value, ReferenceTable::Target target) {
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
            ctx.Fail("expected a non-empty id string, got " + DescribeJson(value));
            return;
        }
        const auto& id = value.get_ref<const std::string&>();
        // Objects and components share one set of ids. emplace leaves an existing entry alone, so
        // on a duplicate it->second is still the place of the first use, and the first target
        // stays the one references resolve to.
        auto [it, added] = idPointers.emplace(id, ctx.Path());
        if (!added) {
            ctx.Fail("duplicate id '" + id + "' (first used at " + it->second + ")");
            return;
        }
        references.ids.emplace(id, target);
    }

    void PrepareFields(const PendingFields& pending) {
        Data::Component& component = data->components[pending.component];
        if (!component.type) return;  // already reported
        const TypeInfo& type = *component.type;
        auto scope = ctx.EnterPointer(pending.pointer);
        // Each key is handled by itself, so an unknown field does not hide errors in the ones
        // after it.
        for (const auto& [key, value] : pending.fields->items()) {
            auto field = ctx.Enter(key);
            int index = type.FindField(key);
            if (index < 0) {
                std::vector<std::string> known;
                for (const auto& f : type.fields) known.push_back(f.name);
                ctx.Fail("unknown field '" + key + "' of " + type.name +
                         (known.empty() ? " (it has no fields)" : " (its fields: " + Join(known) + ")"));
                continue;
            }
            PreparedSetter set = type.fields[static_cast<size_t>(index)].prepare(value, ctx);
            // Empty setters are dropped, so InstantiateAll can call the stored ones without
            // testing them.
            if (set) component.fields.push_back({static_cast<size_t>(index), std::move(set)});
        }
        // The file's key order is not the author's (JSON objects are unordered);
        // registration order is, and property setters may depend on it.
        std::sort(component.fields.begin(), component.fields.end(),
                  [](const Data::Field& a, const Data::Field& b) { return a.index < b.index; });
    }

    const ComponentRegistry& registry;
    DecodeContext ctx;
    std::unique_ptr<Data> data = std::make_unique<Data>();
    ReferenceTable references;
    std::vector<PendingFields> pendingFields;
    std::unordered_map<std::string, std::string> idPointers;
};

// Catches here so that a constructor that throws costs one component and not the whole tree.
// Callers must expect null.
std::unique_ptr<Component> MakeComponent(const TypeInfo& type, const GameObject& owner) {
    try {
        return type.create();
    } catch (const std::exception& e) {
        log::Error("cannot make a {} for '{}': {}", type.name, owner.Path(), e.what());
    } catch (...) {
        log::Error("cannot make a {} for '{}'", type.name, owner.Path());
    }
    return nullptr;
}

bool SameWorld(World& world, const GameObject* parent, std::string_view what) {
    // Without a parent there is nothing to compare, as the new object will be a root of `world`.
    if (!parent || &parent->world() == &world) return true;
    log::Error("cannot {} under '{}', which belongs to another world", what, parent->Path());
    return false;
}

}  // namespace

std::unique_ptr<Template> ParseTemplateJson(const ComponentRegistry& registry, const nlohmann::json& json,
                                            std::string file, const std::filesystem::path& contentRoot,
                                            std::vector<ContentError>& errors) {
    // A fresh Parser for each call, so ids and pending fields of one file cannot mix with those of
    // another.
    return Parser(registry, contentRoot, std::move(file), errors).Run(json);
}

std::unique_ptr<Template> ParseTemplate(const ComponentRegistry& registry, std::string_view jsonText,
                                        std::string file, const std::filesystem::path& contentRoot,
                                        std::vector<ContentError>& errors) {
    // Taken before the text is parsed: ParseJsonWithin can report an error and still return a
    // document, and the comparison at the end has to count that error.
    const size_t before = errors.size();
    std::optional<json> parsed = ParseJsonWithin(jsonText, file, kContentJsonLimits, errors);
    if (!parsed) return nullptr;
    // A member written twice fails the template, after the rest of it has
    // been checked too.
    std::unique_ptr<Template> parsedTemplate =
        ParseTemplateJson(registry, *parsed, std::move(file), contentRoot, errors);
    return errors.size() == before ? std::move(parsedTemplate) : nullptr;
}

// Makes the template's objects in three passes and returns the roots in file order, or an empty
// list when the parent belongs to another world.
std::vector<GameObject*> InstantiateAll(World& world, const Template& t, GameObject* parent) {
    if (!SameWorld(world, parent, "clone template '" + t.Name() + "'")) return {};
    const Data& data = TemplateAccess::Of(t);
    // Held until the function returns, so it spans the making of objects and components and the
    // setting of fields.
    World::ActivationBatch batch(world);

    std::vector<GameObject*> objects(data.objects.size());
    for (size_t i = 0; i < data.objects.size(); ++i) {
        const Data::Object& o = data.objects[i];
        // Parents are stored before their children, so the entry read here is already filled.
        // Objects with parent -1 go under the caller's parent, which may be null.
        GameObject* under = o.parent >= 0 ? objects[static_cast<size_t>(o.parent)] : parent;
        GameObject* object = world.CreateObject(o.name, under);
        if (o.tag != "Untagged") object->SetTag(o.tag);
        object->SetLayer(o.layer);
        Transform& xf = object->transform();
        // These are local values, so a root of the template is placed relative to the parent it is
        // given.
        xf.SetLocalPosition(o.position);
        xf.SetLocalRotation(o.rotation);
        xf.SetLocalScale(o.scale);
        // Before the children exist, so they are made inactive in hierarchy.
        if (!o.active) object->SetActive(false);
        objects[i] = object;
    }

    // Runs parallel to data.components. A component that could not be made leaves a null entry, so
    // the later indices still match.
    std::vector<Component*> components(data.components.size());
    for (size_t i = 0; i < data.components.size(); ++i) {
        const Data::Component& c = data.components[i];
        GameObject* owner = objects[static_cast<size_t>(c.object)];
        std::unique_ptr<Component> made = MakeComponent(*c.type, *owner);
        if (!made) continue;
        Component* component = owner->Attach(std::move(made));
        if (!c.enabled) component->SetEnabled(false);
        components[i] = component;
    }

    // Every object and component exists now, so references can be resolved.
    CloneTargets targets{objects, components};
    for (size_t i = 0; i < data.components.size(); ++i) {
        Component* component = components[i];
        if (!component) continue;
        const Data::Component& c = data.components[i];
        for (const Data::Field& field : c.fields) {
            // One try for each field: a setter that throws loses that field, and the rest are
            // still set.
            try {
                field.set(*component, targets);
            } catch (const std::exception& e) {
                log::Error("cannot set {}.{} on '{}': {}", c.type->name, c.type->fields[field.index].name,
                           component->gameObject().Path(), e.what());
            }
        }
    }

    std::vector<GameObject*> roots;
    roots.reserve(data.roots.size());
    for (int32_t r : data.roots) roots.push_back(objects[static_cast<size_t>(r)]);
    return roots;
}

GameObject* Instantiate(World& world, const Template& t, GameObject* parent) {
    // The whole template is made even though one object is returned: with two roots, the second
    // also stands under `parent`, and the caller gets no pointer to it.
    std::vector<GameObject*> roots = InstantiateAll(world, t, parent);
    return roots.empty() ? nullptr : roots.front();
}

GameObject* CloneObject(World& world, const ComponentRegistry& registry, const GameObject& source,
                        GameObject* parent, bool worldPositionStays) {
    if (!SameWorld(world, parent, "copy '" + source.Path() + "'")) return nullptr;

    // The tree is listed before anything is made: a copy placed inside its own
    // source must not be copied as well.
    struct Node {
        const GameObject* from;
        // Index into nodes, and so into `made`, of the copy's parent; -1 marks the source itself.
        int32_t parent;
    };
    // The list grows while it is walked, so it is indexed afresh each time: push_back may move the
    // elements. The order is level by level. S with children A and B, where A holds C, gives S 0,
    // A 1, B 2, C 3 with parents -1, 0, 0, 1, so parents come first and siblings keep their order.
    std::vector<Node> nodes{{&source, -1}};
    for (size_t i = 0; i < nodes.size(); ++i)
        for (size_t c = 0; c < nodes[i].from->ChildCount(); ++c) {
            const GameObject* child = nodes[i].from->Child(c);
            // Leaving out an object that awaits destruction leaves out everything below it too, as
            // its children are never visited.
            if (!child->DestroyPending()) nodes.push_back({child, static_cast<int32_t>(i)});
        }

    World::ActivationBatch batch(world);
    RemapTargets remap;
    struct Copied {
        const Component* from;
        Component* to;
        const TypeInfo* type;
    };
    std::vector<Copied> copied;
    std::vector<GameObject*> made(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const GameObject& from = *nodes[i].from;
        GameObject* to = world.CreateObject(
            from.Name(), nodes[i].parent >= 0 ? made[static_cast<size_t>(nodes[i].parent)] : parent);
        to->SetTag(from.Tag());
        to->SetLayer(from.Layer());
        to->transform().SetLocalPosition(from.transform().LocalPosition());
        to->transform().SetLocalRotation(from.transform().LocalRotation());
        to->transform().SetLocalScale(from.transform().LocalScale());
        // Done before the copies of its children are made, as in InstantiateAll, so they start out
        // under an inactive parent.
        if (!from.ActiveSelf()) to->SetActive(false);
        made[i] = to;
        remap.objects[&from] = to;

        for (size_t c = 0; c < from.ComponentCount(); ++c) {
            const Component* component = from.ComponentAt(c);
            const TypeInfo* type = registry.FindFor(*component);
            std::unique_ptr<Component> copy = type ? MakeComponent(*type, *to) : nullptr;
            if (!copy) {
                if (!type)
                    log::Warning("copy of '{}' goes without its {}, which is not a registered component",
                                 from.Path(), from.world().TypeNameOf(*component));
                // References to it from inside the copy read empty rather than
                // reaching back into the original.
                remap.components[component] = nullptr;
                continue;
            }
            Component* attached = to->Attach(std::move(copy));
            if (!component->Enabled()) attached->SetEnabled(false);
            remap.components[component] = attached;
            // Holds only copies that were really made, so the field pass below needs no null
            // checks.
            copied.push_back({component, attached, type});
        }
    }

    GameObject* root = made.front();
    // Otherwise the root keeps the source's local values, now read relative to the new parent.
    // Descendants need nothing here, since their places are local to the root.
    if (worldPositionStays) {
        Transform& xf = root->transform();
        xf.SetPosition(source.transform().Position());
        xf.SetRotation(source.transform().Rotation());
        Vec3 scale = source.transform().LossyScale();
        Vec3 ps = parent ? parent->transform().LossyScale() : Vec3::One();
        // Takes the new parent's scale out of the source's: 6 under a parent scaled by 2 becomes a
        // local 3. On an axis where the parent is scaled to 0 no local value could restore the
        // size, so the source's scale is used undivided.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        xf.SetLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }

    // Comes after the whole tree is made, when `remap` is complete: a field may refer to an object
    // or component that was copied later than its own.
    for (const Copied& c : copied)
        for (const FieldInfo& field : c.type->fields) {
            try {
                field.copy(*c.from, *c.to, remap);
            } catch (const std::exception& e) {
                log::Error("cannot copy {}.{} of '{}': {}", c.type->name, field.name,
                           c.from->gameObject().Path(), e.what());
            }
        }
    return root;
}

}  // namespace engine
