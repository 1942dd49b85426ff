/*
 * Works out what a gathered frame costs without drawing it: Count adds up the opaque batches, then
 * walks the sorted blended list and asks JoinsPrevious where a new draw call begins.
 */
#include "platform/render/RenderFrame.h"

#include "platform/render/Mesh.h"

namespace mn {

// Only neighbours can join, since the order must hold: mesh A, A, effect, effect, A makes three
// calls.
bool RenderFrame::JoinsPrevious(size_t i) const {
    if (i == 0) return false;
    const BlendedEntry& a = blended[i - 1];
    const BlendedEntry& b = blended[i];
    if (a.isEffect != b.isEffect) return false;
    if (a.isEffect) return true;
    const BlendedMesh& x = blendedMeshes[a.index];
    const BlendedMesh& y = blendedMeshes[b.index];
    return x.mesh == y.mesh && x.submesh == y.submesh && SameLook(x.material, y.material);
}

FrameCounts RenderFrame::Count() const {
    FrameCounts c;
    // Without a camera nothing is drawn, so every count stays zero.
    if (!hasCamera) return c;
    for (const MeshBatch& batch : opaque) {
        c.drawCalls += 1;
        c.meshes += static_cast<int>(batch.models.size());
        c.triangles += static_cast<int64_t>(batch.mesh->TriangleCount(batch.submesh) * batch.models.size());
    }
    for (size_t i = 0; i < blended.size(); ++i) {
        // A joined entry saves the call, but its meshes and triangles are still counted below.
        if (!JoinsPrevious(i)) c.drawCalls += 1;
        const BlendedEntry& e = blended[i];
        if (!e.isEffect) {
            const BlendedMesh& m = blendedMeshes[e.index];
            c.meshes += 1;
            c.triangles += static_cast<int64_t>(m.mesh->TriangleCount(m.submesh));
            continue;
        }
        const EffectItem& item = effects[e.index];
        // Each quad is two triangles.
        c.triangles += 2 * int64_t(item.quadCount);
        switch (item.kind) {
            case EffectKind::Line: c.lines += 1; break;
            case EffectKind::Sprite: c.sprites += 1; break;
            case EffectKind::Particles: c.particles += static_cast<int>(item.quadCount); break;
        }
    }
    return c;
}

}  // namespace mn
