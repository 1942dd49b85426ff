#pragma once
#include <string>

#include "platform/base/Result.h"
#include "platform/render/Mesh.h"

namespace mn {

/// The process's meshes by name: the built-in shapes and the static meshes loaded from
/// resource files. Each is built or loaded once and kept until exit, so a mesh pointer stays
/// valid for as long as anything draws it.
class MeshLibrary {
public:
    /// "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", or the resource path of a mesh
    /// file ("Meshes/Rock" for Meshes/Rock.json). A file that fails to load gives its error
    /// every time it is asked for, without reading the file again.
    static Result<const Mesh*> Get(const std::string& name);
    static const Mesh& Primitive(PrimitiveKind kind);
    /// Whether `name` names a built-in shape, and which.
    static bool ParsePrimitive(const std::string& name, PrimitiveKind& kind);
};

}  // namespace mn
