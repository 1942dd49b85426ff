/*
 * Connects a renderer component to its mesh and materials: it registers the fields, picks a
 * material for each submesh, and looks up the named mesh, keeping the answer until the name
 * changes. On creation it joins its scene's RenderWorld.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/base/Log.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

MN_REGISTER_TYPE(MeshRenderer) {
    type.Base<Behaviour>().Field("mesh", &MeshRenderer::mesh).Field("materials", &MeshRenderer::materials);
}

MN_REGISTER_TYPE(SkinnedMeshRenderer) { type.Base<MeshRenderer>(); }

namespace {
const Material& DefaultMaterial() {
    static const Material white;
    return white;
}
}  // namespace

const Material& MeshRenderer::material() const { return materials.empty() ? DefaultMaterial() : materials[0]; }

const Material& MeshRenderer::MaterialFor(size_t index) const {
    if (materials.empty()) return DefaultMaterial();
    // With two materials, submesh 5 gets material 1. The empty case has to return first, or the
    // subtraction would wrap around.
    return materials[std::min(index, materials.size() - 1)];
}

void MeshRenderer::SetMaterial(size_t index, const Material& m) {
    if (index >= materials.size()) materials.resize(index + 1, materials.empty() ? Material{} : materials.back());
    materials[index] = m;
}

const Mesh* MeshRenderer::ResolvedMesh() {
    // The flag is needed because the remembered name starts out empty: without it an empty mesh
    // name would look resolved and never be reported.
    if (_resolved && _resolvedName == mesh) return _mesh;
    _resolved = true;
    _resolvedName = mesh;
    auto found = MeshLibrary::Get(mesh);
    _mesh = found ? found.Value() : nullptr;
    if (!found) Log::Error(gameObject().PathFrom() + ": MeshRenderer: " + found.ErrorMessage());
    return _mesh;
}

void MeshRenderer::OnCreate() {
    if (Scene* scene = gameObject().scene()) scene->Service<RenderWorld>().Add(*this);
}

}  // namespace mn
