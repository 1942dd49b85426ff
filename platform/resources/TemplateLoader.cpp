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

std::string JoinPath(const std::string& base, const std::string& key) { return base + "/" + key; }
}  // namespace

/// The state of reading one file: its root, where we are, and the references to resolve.
struct TemplateLoader::Context : FieldContext {
    TemplateLoader* loader = nullptr;
    GameObject* root = nullptr;
    struct Deferred {
        std::string path;
        std::function<Result<void>(FieldContext&)> work;
    };
    std::vector<Deferred> deferred;

    void Defer(std::function<Result<void>(FieldContext&)> work) override {
        deferred.push_back({path, std::move(work)});
    }
    GameObject* ResolveObject(const std::string& relativePath) override {
        return root ? root->FindChild(relativePath) : nullptr;
    }
    Result<GameObject*> LoadTemplate(const std::string& resourcePath) override {
        auto r = loader->LoadInternal(resourcePath, false);
        if (!r) return Fail("cannot load template '" + resourcePath + "': " + r.ErrorMessage());
        return r;
    }
};

Result<GameObject*> TemplateLoader::Reload(const std::string& path) {
    TemplateLoader fresh;
    auto loaded = fresh.Load(path);
    if (!loaded) return loaded.GetError();
    for (auto& [name, object] : fresh._loaded) {
        if (auto it = _loaded.find(name); it != _loaded.end()) _replaced.push_back(std::move(it->second));
        _loaded[name] = std::move(object);
    }
    return loaded.Value();
}

void TemplateLoader::Clear() {
    _loaded.clear();
    _inProgress.clear();
    _instanceStack.clear();
}

Result<GameObject*> TemplateLoader::Load(const std::string& path) { return LoadInternal(path, true); }

Result<GameObject*> TemplateLoader::LoadInternal(const std::string& path, bool asInstance) {
    if (auto it = _loaded.find(path); it != _loaded.end()) return it->second.get();
    if (auto it = _inProgress.find(path); it != _inProgress.end()) {
        if (!asInstance) return it->second;
        std::string chain;
        for (const auto& p : _instanceStack) chain += p + " -> ";
        return Error{Resources::FullPath(path, ".json") + ": cycle of template instances: " + chain + path};
    }
    if (!Resources::Exists(path)) return Error{"template '" + path + "' not found under " + Resources::Root()};
    auto text = Resources::LoadJson(path);
    if (!text) return text.GetError();

    Context ctx;
    ctx.loader = this;
    ctx.file = Resources::FullPath(path, ".json");
    ctx.path = "";
    _instanceStack.push_back(path);
    _inProgress[path] = nullptr;

    auto built = [&]() -> Result<std::unique_ptr<GameObject>> {
        const json& node = text.Value();
        if (!node.is_object()) return ctx.Fail("a template is a JSON object");
        // The root: a fresh object, or a copy of the template it varies.
        std::unique_ptr<GameObject> root;
        if (node.contains("template")) {
            ctx.path = "/template";
            if (!node["template"].is_string()) return ctx.Fail("expected a resource path");
            auto base = LoadInternal(node["template"].get<std::string>(), true);
            if (!base) return base.GetError();
            root = Scene::ClonePrototype(*base.Value());
        } else {
            root = Scene::CreatePrototype(path.substr(path.find_last_of('/') + 1));
        }
        ctx.root = root.get();
        _inProgress[path] = root.get();
        ctx.path = "";
        if (auto r = FillNode(node, *root, ctx, node.contains("template")); !r) return r.GetError();
        // Every object exists now: resolve the references, in the order they were read.
        for (auto& d : ctx.deferred) {
            ctx.path = d.path;
            if (auto r = d.work(ctx); !r) return r.GetError();
        }
        return root;
    }();

    _instanceStack.pop_back();
    _inProgress.erase(path);
    if (!built) return built.GetError();
    GameObject* raw = built.Value().get();
    _loaded[path] = std::move(built.Value());
    return raw;
}

Result<void> TemplateLoader::FillNode(const json& node, GameObject& object, Context& ctx, bool isInstance) {
    const std::string base = ctx.path;
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (!NODE_KEYS.count(it.key())) {
            ctx.path = JoinPath(base, it.key());
            return ctx.Fail("unknown key '" + it.key() + "'");
        }
    }
    if (!isInstance && node.contains("overrides")) {
        ctx.path = JoinPath(base, "overrides");
        return ctx.Fail("\"overrides\" needs a \"template\"");
    }
    auto at = [&](const char* key) {
        ctx.path = JoinPath(base, key);
        return node[key];
    };
    if (node.contains("name")) {
        const json v = at("name");
        if (!v.is_string() || v.get<std::string>().empty()) return ctx.Fail("expected a non-empty name");
        if (v.get<std::string>().find('/') != std::string::npos) return ctx.Fail("names cannot hold '/'");
        object.name = v.get<std::string>();
    }
    if (node.contains("tag")) {
        const json v = at("tag");
        if (!v.is_string()) return ctx.Fail("expected a tag name");
        object.tag = v.get<std::string>();
    }
    if (node.contains("layer")) {
        const json v = at("layer");
        int layer = -1;
        if (v.is_number_integer()) layer = v.get<int>();
        else if (v.is_string()) layer = Layers::FromName(v.get<std::string>());
        if (layer < 0 || layer >= Layers::COUNT) return ctx.Fail("unknown layer " + v.dump());
        object.layer = layer;
    }
    if (node.contains("active")) {
        const json v = at("active");
        if (!v.is_boolean()) return ctx.Fail("expected true or false");
        object.SetActive(v.get<bool>());
    }
    if (node.contains("position")) {
        Vector3 p;
        if (auto r = FieldTraits<Vector3>::Read(at("position"), p, ctx); !r) return r;
        object.transform().SetLocalPosition(p);
    }
    if (node.contains("rotation")) {
        Quaternion q;
        if (auto r = FieldTraits<Quaternion>::Read(at("rotation"), q, ctx); !r) return r;
        object.transform().SetLocalRotation(q);
    }
    if (node.contains("scale")) {
        Vector3 s;
        if (auto r = FieldTraits<Vector3>::Read(at("scale"), s, ctx); !r) return r;
        object.transform().SetLocalScale(s);
    }
    if (node.contains("overrides")) {
        ctx.path = JoinPath(base, "overrides");
        if (auto r = ApplyOverrides(node["overrides"], object, ctx); !r) return r;
    }
    if (node.contains("components")) {
        ctx.path = JoinPath(base, "components");
        if (auto r = ReadComponents(node["components"], object, ctx); !r) return r;
    }
    if (node.contains("children")) {
        ctx.path = JoinPath(base, "children");
        if (auto r = AddChildren(node["children"], object, ctx); !r) return r;
    }
    ctx.path = base;
    return {};
}

Result<void> TemplateLoader::ReadFields(const json& fields, Component& c, Context& ctx,
                                        const std::set<std::string>& skip) {
    const std::string base = ctx.path;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (skip.count(it.key())) continue;
        ctx.path = JoinPath(base, it.key());
        if (it.key() == "enabled") {
            if (!it.value().is_boolean()) return ctx.Fail("expected true or false");
            c.SetEnabled(it.value().get<bool>());
            continue;
        }
        const FieldInfo* f = c.Type().FindField(it.key());
        if (!f) return ctx.Fail(c.Type().name + " has no field '" + it.key() + "'");
        if (auto r = f->read(c, it.value(), ctx); !r) return r;
    }
    ctx.path = base;
    return {};
}

Result<void> TemplateLoader::ReadComponents(const json& list, GameObject& object, Context& ctx) {
    if (!list.is_array()) return ctx.Fail("expected an array of components");
    const std::string base = ctx.path;
    for (size_t i = 0; i < list.size(); ++i) {
        ctx.path = JoinPath(base, std::to_string(i));
        const json& entry = list[i];
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            return ctx.Fail("a component is {\"type\": \"Name\", fields...}");
        const std::string typeName = entry["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().FindByName(typeName);
        if (!type) {
            ctx.path = JoinPath(ctx.path, "type");
            return ctx.Fail("unknown component type '" + typeName + "'");
        }
        if (!type->create) return ctx.Fail("component type '" + typeName + "' cannot be created");
        if (typeName == "Transform") return ctx.Fail("every object has its Transform already");
        Component* c = object.AddComponent(*type);
        if (auto r = ReadFields(entry, *c, ctx, {"type"}); !r) return r;
    }
    ctx.path = base;
    return {};
}

Result<void> TemplateLoader::ApplyOverrides(const json& overrides, GameObject& object, Context& ctx) {
    if (!overrides.is_object()) return ctx.Fail("expected {\"[Child/Path/]Type\": {fields}}");
    const std::string base = ctx.path;
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        ctx.path = JoinPath(base, it.key());
        const std::string& key = it.key();
        const size_t slash = key.find_last_of('/');
        const std::string childPath = slash == std::string::npos ? "" : key.substr(0, slash);
        const std::string typeName = slash == std::string::npos ? key : key.substr(slash + 1);
        GameObject* target = object.FindChild(childPath);
        if (!target) return ctx.Fail("no object at '" + childPath + "' in the template");
        if (!it.value().is_object()) return ctx.Fail("expected an object of fields");
        if (typeName == "Object") {
            // Changes to the object itself: name, tag, layer, active, placement.
            if (auto r = FillNode(it.value(), *target, ctx, false); !r) return r;
            continue;
        }
        const TypeInfo* type = TypeRegistry::Get().FindByName(typeName);
        if (!type) return ctx.Fail("unknown component type '" + typeName + "'");
        Component* found = nullptr;
        for (const auto& c : target->components())
            if (type->isInstance(*c)) {
                found = c.get();
                break;
            }
        if (!found) return ctx.Fail("no " + typeName + " on '" + (childPath.empty() ? target->name : childPath) + "'");
        if (auto r = ReadFields(it.value(), *found, ctx, {}); !r) return r;
    }
    ctx.path = base;
    return {};
}

Result<void> TemplateLoader::AddChildren(const json& list, GameObject& object, Context& ctx) {
    if (!list.is_array()) return ctx.Fail("expected an array of objects");
    const std::string base = ctx.path;
    for (size_t i = 0; i < list.size(); ++i) {
        ctx.path = JoinPath(base, std::to_string(i));
        const json& node = list[i];
        if (!node.is_object()) return ctx.Fail("expected an object");
        GameObject* child = nullptr;
        if (node.contains("template")) {
            const json& t = node["template"];
            if (!t.is_string()) {
                ctx.path = JoinPath(ctx.path, "template");
                return ctx.Fail("expected a resource path");
            }
            const std::string nodePath = ctx.path;
            auto proto = LoadInternal(t.get<std::string>(), true);
            ctx.path = nodePath;
            if (!proto) return ctx.Fail(proto.ErrorMessage());
            child = Scene::AdoptPrototype(object, Scene::ClonePrototype(*proto.Value()));
        } else {
            child = Scene::CreatePrototypeChild(object, "GameObject");
        }
        if (auto r = FillNode(node, *child, ctx, node.contains("template")); !r) return r;
    }
    ctx.path = base;
    return {};
}

}  // namespace mn
