/*
 * Finds meshes by name, trying the built-in shapes first and then a cache of parsed resource
 * files. Shapes are built on first use, and a file's result, mesh or error, is stored at the first
 * request and answers the later ones.
 */
#include "platform/render/MeshLibrary.h"

#include <map>
#include <memory>

#include "platform/resources/Resources.h"

namespace mn {

namespace {

// After the first load one of the two is set: the mesh on success, the error text on failure.
struct Entry {
    std::unique_ptr<Mesh> mesh;
    std::string error;
};

std::map<std::string, Entry>& Loaded() {
    static std::map<std::string, Entry> loaded;
    return loaded;
}

}  // namespace

bool MeshLibrary::ParsePrimitive(const std::string& name, PrimitiveKind& kind) {
    // Names are compared exactly, including case, and "Cube" is a second name for Box. The output
    // is left untouched when nothing matches.
    static const std::pair<const char*, PrimitiveKind> names[] = {
        {"Box", PrimitiveKind::Box},           {"Cube", PrimitiveKind::Box},          {"Sphere", PrimitiveKind::Sphere},
        {"Capsule", PrimitiveKind::Capsule},   {"Cylinder", PrimitiveKind::Cylinder}, {"Plane", PrimitiveKind::Plane},
        {"Quad", PrimitiveKind::Quad},
    };
    for (const auto& [n, k] : names) {
        if (name == n) {
            kind = k;
            return true;
        }
    }
    return false;
}

const Mesh& MeshLibrary::Primitive(PrimitiveKind kind) {
    // Indexed by the enumerator's value, so a new kind needs a larger array here.
    static std::unique_ptr<Mesh> built[6];
    auto& slot = built[static_cast<int>(kind)];
    if (!slot) slot = std::make_unique<Mesh>(primitives::Build(kind));
    return *slot;
}

Result<const Mesh*> MeshLibrary::Get(const std::string& name) {
    PrimitiveKind kind;
    if (ParsePrimitive(name, kind)) return &Primitive(kind);
    if (name.empty()) return Error{"no mesh named"};

    // Keyed by file, so a test that moves the resource root does not get another root's mesh.
    const std::string file = Resources::FullPath(name, ".json");
    if (file.empty()) return Error{"mesh '" + name + "': not a resource path"};
    // One lookup both finds and reserves the entry, and only the call that inserted it loads the
    // file.
    auto [it, inserted] = Loaded().try_emplace(file);
    Entry& entry = it->second;
    if (inserted) {
        auto json = Resources::LoadJson(name);
        if (!json) {
            entry.error = "mesh '" + name + "': " + json.ErrorMessage();
        } else {
            auto mesh = ParseMeshJson(file, json.Value());
            if (mesh) entry.mesh = std::make_unique<Mesh>(std::move(mesh.Value()));
            else entry.error = "mesh '" + name + "': " + mesh.ErrorMessage();
        }
    }
    if (entry.mesh) return static_cast<const Mesh*>(entry.mesh.get());
    return Error{entry.error};
}

}  // namespace mn
