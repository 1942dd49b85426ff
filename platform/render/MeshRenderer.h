#pragma once
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace mn {

struct Mesh;

/// Draws a mesh at its object's placement. Submesh i is drawn with material i (the last
/// material serves the submeshes past the end of the list; no material at all draws white).
class MeshRenderer : public Behaviour {
public:
    /// "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", or a static mesh resource
    /// path ("Meshes/Rock"). A mesh that cannot be loaded is reported once and not drawn.
    std::string mesh = "Box";
    std::vector<Material> materials{Material{}};

    /// The first material (white when the list is empty).
    const Material& material() const;
    /// Replaces the first material.
    void SetMaterial(const Material& m) { SetMaterial(0, m); }
    /// Replaces material `index`, growing the list with copies of the last one if needed.
    void SetMaterial(size_t index, const Material& m);
    void SetMaterials(std::vector<Material> list) { materials = std::move(list); }
    /// Material used for submesh `index`.
    const Material& MaterialFor(size_t index) const;

    /// The mesh named by `mesh`, or null when it cannot be had. Looked up again when `mesh`
    /// changes.
    const Mesh* ResolvedMesh();

    void OnCreate() override;

private:
    std::string _resolvedName;
    const Mesh* _mesh = nullptr;
    bool _resolved = false;
};

/// The renderer of a character's body. Bodies here are rigid meshes moved by their bones'
/// transforms, so it draws like a MeshRenderer; the type lets game code find "the body".
class SkinnedMeshRenderer : public MeshRenderer {};

}  // namespace mn
