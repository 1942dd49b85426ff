#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Result.h"
#include "platform/scene/GameObject.h"

namespace mn {

class GameObject;
class FieldContext;

/// Reads template files into trees of template objects. A template node is
///   { "name", "tag", "layer" (name or number), "active", "position", "rotation" (Euler degrees),
///     "scale", "components": [ {"type": "Step", "jumpPower": 3, "enabled": true}, ... ],
///     "children": [ node, ... ] }
/// or an instance of another template with changes:
///   { "template": "Prefabs/Enemy", "name", ..., "overrides": { "Enemy": {"speed": 4},
///     "Body/MeshRenderer": {"color": "#ff0000"} }, "components": [...], "children": [...] }
/// References between objects are paths of names relative to the file's root object.
class TemplateLoader {
public:
    /// Objects nested deeper than this (children of children ...) are refused.
    static constexpr int MAX_DEPTH = 100;
    /// One template, with every instance it copies, may hold at most this many objects:
    /// far above any level, far below what a few small files instancing each other can ask.
    static constexpr size_t MAX_OBJECTS = 100000;

    Result<GameObject*> Load(const std::string& path);
    void Clear();
    /// Loads `path` again from its file, with every template it uses, and puts the new ones in
    /// the place of the old. The old ones are kept (whatever refers to them still works); on an
    /// error nothing changes.
    Result<GameObject*> Reload(const std::string& path);
    bool IsLoaded(const std::string& path) const { return _loaded.count(path) != 0; }

private:
    struct Context;
    /// `asInstance`: the template is copied into another one (a cycle is an error), rather
    /// than only referenced by a field (a reference to a template still loading is fine).
    Result<GameObject*> LoadInternal(const std::string& path, bool asInstance);
    Result<std::unique_ptr<GameObject>> BuildRoot(const nlohmann::json& node, Context& ctx);
    Result<void> FillNode(const nlohmann::json& node, GameObject& object, Context& ctx, bool isInstance);
    Result<void> ReadComponents(const nlohmann::json& list, GameObject& object, Context& ctx);
    Result<void> ReadFields(const nlohmann::json& fields, class Component& c, Context& ctx,
                            const std::set<std::string>& skip);
    Result<void> ApplyOverrides(const nlohmann::json& overrides, GameObject& object, Context& ctx);
    Result<void> AddChildren(const nlohmann::json& list, GameObject& object, Context& ctx);
    Error TooManyObjects(const Context& ctx) const;

    std::map<std::string, std::unique_ptr<GameObject>> _loaded;
    std::vector<std::unique_ptr<GameObject>> _replaced;
    /// Objects in each loaded template, its instances' included.
    std::map<std::string, size_t> _objectCounts;
    std::map<std::string, GameObject*> _inProgress;
    std::vector<std::string> _instanceStack;
};

}  // namespace mn
