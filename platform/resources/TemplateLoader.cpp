/*
 * Builds trees of template objects from JSON files and keeps each finished tree under its resource
 * path. LoadInternal reads one file, makes the root (new, or a copy of a base template) and lets
 * FillNode apply the keys; FillNode and its helpers call each other down the tree, and go back to
 * LoadInternal for nested templates, which they copy. Work that fields defer, such as references,
 * waits until the whole tree stands. A Context carries the state of one file, while the loader's
 * maps are shared by nested loads to reuse results and catch cycles. An error drops the unfinished
 * tree.
 */
#include "platform/resources/TemplateLoader.h"

#include "platform/resources/Resources.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

using nlohmann::json;

namespace {
const std::set<std::string> NODE_KEYS = {"name", "tag", "layer", "active", "position", "rotation",
                                         "scale", "components", "children", "template", "overrides"};

/// Appends "/key" to the JSON path in `path` and takes it off again when it goes out of scope,
/// so a deep tree costs one string, not a copy per level.
class PathPart {
public:
    PathPart(std::string& path, const std::string& key) : _path(path), _size(path.size()) { Set(key); }
    // Parts nest like the scopes that hold them: each cuts the path back to the length it found,
    // so they must end in reverse order. A `return ctx.Fail(...)` builds its error before this
    // runs, while the path still points at the fault.
    ~PathPart() { _path.resize(_size); }
    PathPart(const PathPart&) = delete;
    PathPart& operator=(const PathPart&) = delete;
    /// Replaces this part's key (the next entry of a list).
    void Set(const std::string& key) {
        _path.resize(_size);
        _path += '/';
        _path += key;
    }

private:
    std::string& _path;
    size_t _size;
};
}  // namespace

/// The state of reading one file: its root, where we are, and the references to resolve.
struct TemplateLoader::Context : FieldContext {
    TemplateLoader* loader = nullptr;
    // Not owned; null until the root object has been made, so ResolveObject finds nothing before
    // that.
    GameObject* root = nullptr;
    std::string name;  ///< resource path of the template being read
    // Levels of "children" now open in this file; a nested template file counts from 0 in its own
    // Context.
    int depth = 0;
    size_t objects = 0;
    struct Deferred {
        std::string path;
        std::function<Result<void>(FieldContext&)> work;
    };
    std::vector<Deferred> deferred;

    void Defer(std::function<Result<void>(FieldContext&)> work) override {
        // The path is saved with the work because reading has moved on by the time it runs, and an
        // error must still name the field that held the reference.
        deferred.push_back({path, std::move(work)});
    }
    GameObject* ResolveObject(const std::string& relativePath) override {
        return root ? root->FindChild(relativePath) : nullptr;
    }
    Result<GameObject*> LoadTemplate(const std::string& resourcePath) override {
        // `false` asks for the template itself and not for something to copy, so one that is still
        // being read will do. Two templates can refer to each other this way.
        auto r = loader->LoadInternal(resourcePath, false);
        if (!r) return Fail("cannot load template '" + resourcePath + "': " + r.ErrorMessage());
        return r;
    }
};

Result<GameObject*> TemplateLoader::Reload(const std::string& path) {
    // A separate loader starts with nothing cached, so the template and those it uses are all read
    // from their files, and a failure returns before this loader has changed.
    TemplateLoader fresh;
    auto loaded = fresh.Load(path);
    if (!loaded) return loaded.GetError();
    for (auto& [name, object] : fresh._loaded) {
        // The old tree is set aside, not destroyed, because pointers to it may still be in use.
        // Templates that copied it earlier keep their copies.
        if (auto it = _loaded.find(name); it != _loaded.end()) _replaced.push_back(std::move(it->second));
        _loaded[name] = std::move(object);
    }
    for (const auto& [name, count] : fresh._objectCounts) _objectCounts[name] = count;
    return loaded.Value();
}

void TemplateLoader::Clear() {
    // Pointers handed out from `_loaded` end here; trees that Reload set aside in `_replaced` are
    // left alone.
    _loaded.clear();
    _objectCounts.clear();
    _inProgress.clear();
    _instanceStack.clear();
}

Result<GameObject*> TemplateLoader::Load(const std::string& path) { return LoadInternal(path, true); }

Result<GameObject*> TemplateLoader::LoadInternal(const std::string& path, bool asInstance) {
    if (auto it = _loaded.find(path); it != _loaded.end()) return it->second.get();
    if (auto it = _inProgress.find(path); it != _inProgress.end()) {
        // A reference to a template still being read is fine once its root exists; before
        // that, the template is reading its own base and the reference goes round in a circle.
        if (!asInstance && it->second) return it->second;
        // If A builds on B and B on A, the stack holds A and B when A is asked for again, and the
        // message reads "A -> B -> A".
        std::string chain;
        for (const auto& p : _instanceStack) chain += p + " -> ";
        return Error{Resources::FullPath(path, ".json") + ": cycle of template instances: " + chain + path};
    }
    if (!Resources::Exists(path)) return Error{"template '" + path + "' not found under " + Resources::Root()};
    auto text = Resources::LoadJson(path);
    if (!text) return text.GetError();

    Context ctx;
    ctx.loader = this;
    ctx.name = path;
    ctx.file = Resources::FullPath(path, ".json");
    ctx.path = "";
    _instanceStack.push_back(path);
    // Null marks a template whose root does not exist yet, which even a plain reference may not
    // use.
    _inProgress[path] = nullptr;

    auto build = [&]() -> Result<std::unique_ptr<GameObject>> {
        const json& node = text.Value();
        if (!node.is_object()) return ctx.Fail("a template is a JSON object");
        // The root: a fresh object, or a copy of the template it varies.
        std::unique_ptr<GameObject> root;
        if (node.contains("template")) {
            ctx.path = "/template";
            if (!node["template"].is_string()) return ctx.Fail("expected a resource path");
            auto base = LoadInternal(node["template"].get<std::string>(), true);
            if (!base) return base.GetError();
            // The copy holds as many objects as its base, so the count starts there, and an
            // oversized one is refused before it is cloned.
            ctx.objects = _objectCounts[node["template"].get<std::string>()];
            if (ctx.objects > MAX_OBJECTS) return TooManyObjects(ctx);
            root = Scene::ClonePrototype(*base.Value());
        } else {
            ctx.objects = 1;
            // The default name is the last part of the path: "Units/Tank" gives "Tank". Without a
            // slash npos + 1 wraps to 0 and the whole path is used.
            root = Scene::CreatePrototype(path.substr(path.find_last_of('/') + 1));
        }
        ctx.root = root.get();
        // From here on a reference back to this template gets its root, even though the tree is
        // unfinished.
        _inProgress[path] = root.get();
        ctx.path = "";
        if (auto r = FillNode(node, *root, ctx, node.contains("template")); !r) return r.GetError();
        // Every object exists now: resolve the references, in the order they were read.
        for (auto& d : ctx.deferred) {
            // Work run here must not call Defer: growing the list would invalidate the loop over
            // it.
            ctx.path = d.path;
            if (auto r = d.work(ctx); !r) return r.GetError();
        }
        return root;
    };
    Result<std::unique_ptr<GameObject>> built = Error{""};
    try {
        built = build();
    } catch (const nlohmann::json::exception& e) {
        // Every shape is checked before it is read; should one slip through, it is still the
        // file's fault, not a reason to stop the game.
        built = ctx.Fail(std::string("unexpected value: ") + e.what());
    } catch (const std::bad_alloc&) {
        built = ctx.Fail("out of memory");
    }

    _instanceStack.pop_back();
    // Done before the result is looked at, so a failed template can be tried again without being
    // taken for a cycle.
    _inProgress.erase(path);
    if (!built) return built.GetError();
    GameObject* raw = built.Value().get();
    _objectCounts[path] = ctx.objects;
    _loaded[path] = std::move(built.Value());
    return raw;
}

Result<void> TemplateLoader::FillNode(const json& node, GameObject& object, Context& ctx, bool isInstance) {
    // Unknown keys are refused before anything is applied. The steps below then run in a fixed
    // order, whatever the file's: overrides come before components and children, so they reach
    // what the copied template brought and not what this node adds.
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (!NODE_KEYS.count(it.key())) {
            PathPart at(ctx.path, it.key());
            return ctx.Fail("unknown key '" + it.key() + "'");
        }
    }
    if (!isInstance && node.contains("overrides")) {
        PathPart at(ctx.path, "overrides");
        return ctx.Fail("\"overrides\" needs a \"template\"");
    }
    if (node.contains("name")) {
        PathPart at(ctx.path, "name");
        const json& v = node["name"];
        if (!v.is_string() || v.get_ref<const std::string&>().empty()) return ctx.Fail("expected a non-empty name");
        // '/' separates the names in child paths, so a name holding one could not be addressed.
        if (v.get_ref<const std::string&>().find('/') != std::string::npos) return ctx.Fail("names cannot hold '/'");
        object.name = v.get<std::string>();
    }
    if (node.contains("tag")) {
        PathPart at(ctx.path, "tag");
        const json& v = node["tag"];
        if (!v.is_string()) return ctx.Fail("expected a tag name");
        object.tag = v.get<std::string>();
    }
    if (node.contains("layer")) {
        PathPart at(ctx.path, "layer");
        const json& v = node["layer"];
        int layer = -1;
        // Read as 64 bits so that a huge number cannot wrap into range: 4294967304 cut to 32 bits
        // would be layer 8.
        if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < Layers::COUNT) layer = int(v.get<int64_t>());
        else if (v.is_string()) layer = Layers::FromName(v.get<std::string>());
        if (layer < 0 || layer >= Layers::COUNT)
            return ctx.Fail("unknown layer " + (v.is_structured() ? std::string(v.is_array() ? "(an array)" : "(an object)") : v.dump()));
        object.layer = layer;
    }
    if (node.contains("active")) {
        PathPart at(ctx.path, "active");
        const json& v = node["active"];
        if (!v.is_boolean()) return ctx.Fail("expected true or false");
        object.SetActive(v.get<bool>());
    }
    // An absent key leaves the value alone, so an instance keeps its template's placement. Values
    // are read into a local first, and a failed read changes nothing on the transform.
    if (node.contains("position")) {
        PathPart at(ctx.path, "position");
        Vector3 p;
        if (auto r = FieldTraits<Vector3>::Read(node["position"], p, ctx); !r) return r;
        object.transform().SetLocalPosition(p);
    }
    if (node.contains("rotation")) {
        PathPart at(ctx.path, "rotation");
        Quaternion q;
        if (auto r = FieldTraits<Quaternion>::Read(node["rotation"], q, ctx); !r) return r;
        object.transform().SetLocalRotation(q);
    }
    if (node.contains("scale")) {
        PathPart at(ctx.path, "scale");
        Vector3 s;
        if (auto r = FieldTraits<Vector3>::Read(node["scale"], s, ctx); !r) return r;
        object.transform().SetLocalScale(s);
    }
    if (node.contains("overrides")) {
        PathPart at(ctx.path, "overrides");
        if (auto r = ApplyOverrides(node["overrides"], object, ctx); !r) return r;
    }
    if (node.contains("components")) {
        PathPart at(ctx.path, "components");
        if (auto r = ReadComponents(node["components"], object, ctx); !r) return r;
    }
    if (node.contains("children")) {
        PathPart at(ctx.path, "children");
        if (auto r = AddChildren(node["children"], object, ctx); !r) return r;
    }
    return {};
}

Result<void> TemplateLoader::ReadFields(const json& fields, Component& c, Context& ctx,
                                        const std::set<std::string>& skip) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // New components skip "type", which chose the class and is no field; overrides skip
        // nothing.
        if (skip.count(it.key())) continue;
        PathPart at(ctx.path, it.key());
        if (it.key() == "enabled") {
            if (!it.value().is_boolean()) return ctx.Fail("expected true or false");
            c.SetEnabled(it.value().get<bool>());
            continue;
        }
        const FieldInfo* f = c.Type().FindField(it.key());
        if (!f) return ctx.Fail(c.Type().name + " has no field '" + it.key() + "'");
        if (auto r = f->read(c, it.value(), ctx); !r) return r;
    }
    return {};
}

Result<void> TemplateLoader::ReadComponents(const json& list, GameObject& object, Context& ctx) {
    if (!list.is_array()) return ctx.Fail("expected an array of components");
    PathPart at(ctx.path, "0");
    for (size_t i = 0; i < list.size(); ++i) {
        at.Set(std::to_string(i));
        const json& entry = list[i];
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            return ctx.Fail("a component is {\"type\": \"Name\", fields...}");
        const std::string typeName = entry["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().FindByName(typeName);
        if (!type) {
            PathPart key(ctx.path, "type");
            return ctx.Fail("unknown component type '" + typeName + "'");
        }
        if (!type->create) return ctx.Fail("component type '" + typeName + "' cannot be created");
        if (typeName == "Transform") return ctx.Fail("every object has its Transform already");
        // Adds to what the object has: on an instance, a copied component stays and is changed
        // through "overrides" instead.
        Component* c = object.AddComponent(*type);
        if (auto r = ReadFields(entry, *c, ctx, {"type"}); !r) return r;
    }
    return {};
}

Result<void> TemplateLoader::ApplyOverrides(const json& overrides, GameObject& object, Context& ctx) {
    if (!overrides.is_object()) return ctx.Fail("expected {\"[Child/Path/]Type\": {fields}}");
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        PathPart at(ctx.path, it.key());
        const std::string& key = it.key();
        // Splits at the last slash: "Turret/Barrel/SpriteRenderer" means the SpriteRenderer on
        // Turret/Barrel, and a bare "SpriteRenderer" the one on the object itself.
        const size_t slash = key.find_last_of('/');
        const std::string childPath = slash == std::string::npos ? "" : key.substr(0, slash);
        const std::string typeName = slash == std::string::npos ? key : key.substr(slash + 1);
        GameObject* target = object.FindChild(childPath);
        if (!target) return ctx.Fail("no object at '" + childPath + "' in the template");
        if (!it.value().is_object()) return ctx.Fail("expected an object of fields");
        // FillNode gets false for `isInstance` here, so an "overrides" inside this entry is
        // refused.
        if (typeName == "Object") {
            // Changes to the object itself: name, tag, layer, active, placement.
            if (auto r = FillNode(it.value(), *target, ctx, false); !r) return r;
            continue;
        }
        const TypeInfo* type = TypeRegistry::Get().FindByName(typeName);
        if (!type) return ctx.Fail("unknown component type '" + typeName + "'");
        Component* found = nullptr;
        // The first match in component order is changed; a second of the same type is out of reach
        // here.
        for (const auto& c : target->components())
            if (type->isInstance(*c)) {
                found = c.get();
                break;
            }
        if (!found) return ctx.Fail("no " + typeName + " on '" + (childPath.empty() ? target->name : childPath) + "'");
        if (auto r = ReadFields(it.value(), *found, ctx, {}); !r) return r;
    }
    return {};
}

Result<void> TemplateLoader::AddChildren(const json& list, GameObject& object, Context& ctx) {
    if (!list.is_array()) return ctx.Fail("expected an array of objects");
    // The node readers call each other once per level: bound the depth before the stack is.
    if (ctx.depth >= MAX_DEPTH)
        return ctx.Fail("objects nested deeper than " + std::to_string(MAX_DEPTH) + " levels");
    ++ctx.depth;
    // Lowers the depth on every way out, exceptions included.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{ctx.depth};
    PathPart at(ctx.path, "0");
    for (size_t i = 0; i < list.size(); ++i) {
        at.Set(std::to_string(i));
        const json& node = list[i];
        if (!node.is_object()) return ctx.Fail("expected an object");
        GameObject* child = nullptr;
        if (node.contains("template")) {
            const json& t = node["template"];
            if (!t.is_string()) {
                PathPart key(ctx.path, "template");
                return ctx.Fail("expected a resource path");
            }
            auto proto = LoadInternal(t.get<std::string>(), true);
            if (!proto) return ctx.Fail(proto.ErrorMessage());
            // Counted before cloning, because copies multiply: if each file holds a root and ten
            // copies of the one before, they reach 1, 11, 111, then 1111 objects.
            ctx.objects += _objectCounts[t.get<std::string>()];
            if (ctx.objects > MAX_OBJECTS) return TooManyObjects(ctx);
            child = Scene::AdoptPrototype(object, Scene::ClonePrototype(*proto.Value()));
        } else {
            if (++ctx.objects > MAX_OBJECTS) return TooManyObjects(ctx);
            child = Scene::CreatePrototypeChild(object, "GameObject");
        }
        if (auto r = FillNode(node, *child, ctx, node.contains("template")); !r) return r;
    }
    return {};
}

Error TemplateLoader::TooManyObjects(const Context& ctx) const {
    // The context's path still points at the entry that went over; exactly MAX_OBJECTS is allowed.
    return ctx.Fail("template '" + ctx.name + "' would hold more than " + std::to_string(MAX_OBJECTS) +
                    " objects with the instances it copies");
}

}  // namespace mn
