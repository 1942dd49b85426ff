/*
 * Remembers the scene's cameras, lights and drawable components by id and turns them into one
 * batched, depth-sorted frame per render stage. Particles are advanced in the earlier hook for the
 * animation stage, whatever renderer is set. Render runs the preparations, builds the frame, hands
 * it to the renderer and then calls the overlays. Ids are looked up afresh on each use through
 * Live, so destroyed components drop out without signing off. If the renderer draws nothing,
 * Render only checks for a camera.
 */
#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/EffectGeometry.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace mn {

namespace {

bool Drawn(const Component& c) { return c.IsActiveAndEnabled() && !c.IsDestroyRequested(); }

/// Identifies copies that can share one instanced draw: same submesh, same look.
struct BatchKey {
    uint64_t mesh;
    uint32_t submesh;
    // Four colour channels, three emission channels and a fixed 0. A material property that
    // changes how an opaque mesh looks must be part of this key, or different looks would share a
    // batch.
    float look[8];
    bool operator==(const BatchKey& o) const {
        // Compares bits, just as the hash reads them, so equal keys hash alike. 0 and -0 count as
        // different looks, which costs an extra batch but draws the same.
        return mesh == o.mesh && submesh == o.submesh && std::memcmp(look, o.look, sizeof look) == 0;
    }
};
struct BatchKeyHash {
    size_t operator()(const BatchKey& k) const {
        size_t h = std::hash<uint64_t>()(k.mesh) ^ (size_t(k.submesh) << 20);
        for (float f : k.look) {
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            h = h * 1000003u ^ bits;
        }
        return h;
    }
};

/// Culls things whose bounding sphere lies wholly outside the view.
class Frustum {
public:
    // The field of view is vertical; the horizontal half-angle follows from the aspect through the
    // tangent. At 90 degrees and an aspect of 2, halfY is 45 degrees and halfX about 63.4, not 90.
    Frustum(const Camera& camera, float aspect, const Matrix4x4& view) : _view(view) {
        _near = camera.nearClip;
        _far = camera.farClip;
        const float halfY = 0.5f * camera.fieldOfView * Mathf::Deg2Rad;
        const float halfX = std::atan(std::tan(halfY) * aspect);
        _cosX = std::cos(halfX);
        _sinX = std::sin(halfX);
        _cosY = std::cos(halfY);
        _sinY = std::sin(halfY);
    }
    bool Sees(Vector3 world, float radius) const {
        const Vector3 c = _view.MultiplyPoint3x4(world);
        if (c.z + radius < _near || c.z - radius > _far) return false;
        // This is the distance of the centre outside the side plane, with fabs folding left and
        // right into one test. For a half-angle of 45 degrees, x = 3 and z = 1 give about 1.41: a
        // sphere of radius 1 is culled, one of radius 2 is kept.
        if (std::fabs(c.x) * _cosX - c.z * _sinX > radius) return false;
        if (std::fabs(c.y) * _cosY - c.z * _sinY > radius) return false;
        return true;
    }

private:
    Matrix4x4 _view;
    float _near, _far, _cosX, _sinX, _cosY, _sinY;
};

// The column lengths are the scales along the three axes; the largest one keeps a scaled bounding
// sphere big enough in every direction.
float MaxScale(const Matrix4x4& m) {
    const auto len = [&](int col) { return Vector3(m(0, col), m(1, col), m(2, col)).Magnitude(); };
    return std::max({len(0), len(1), len(2)});
}

}  // namespace

RenderWorld::RenderWorld(Scene& scene) : _renderer(std::make_shared<NullRenderer>(NullRenderer::Mode::Quiet)) {
    // Both hooks hold `this`, so the render world must stay at its address for as long as the
    // scene runs them.
    scene.AddStageHook(FrameStage::Animation, [this](float dt) { SimulateParticles(dt); });
    scene.AddStageHook(FrameStage::Render, [this](float) { Render(); });
}

// Joining twice has no effect. The order of joining is kept and matters: the first usable light
// and settings win, as does the first of equally deep cameras.
void RenderWorld::Join(std::vector<ObjectId>& ids, const Object& o) {
    if (std::find(ids.begin(), ids.end(), o.Id()) == ids.end()) ids.push_back(o.Id());
}

void RenderWorld::Add(Camera& c) { Join(_cameras, c); }
void RenderWorld::Add(Light& l) { Join(_lights, l); }
void RenderWorld::Add(RenderSettings& s) { Join(_settings, s); }
void RenderWorld::Add(MeshRenderer& m) { Join(_meshes, m); }
void RenderWorld::Add(LineRenderer& l) { Join(_lines, l); }
void RenderWorld::Add(SpriteRenderer& s) { Join(_sprites, s); }
void RenderWorld::Add(ParticleSystem& p) { Join(_particles, p); }

void RenderWorld::AddPreparation(const Component& owner, DrawPreparation& preparation) {
    // The preparation is kept as a bare pointer, so it must live as long as its owner can be found
    // by id. One owner may have several.
    for (const auto& [id, p] : _preparations)
        if (id == owner.Id() && p == &preparation) return;
    _preparations.emplace_back(owner.Id(), &preparation);
}

void RenderWorld::PrepareDrawing() {
    // A preparation may add others (they wait for the next drawn frame) or end its owner.
    const size_t count = _preparations.size();
    size_t gone = 0;
    for (size_t i = 0; i < count; ++i) {
        // The pair is copied, because a preparation that adds another can make the list
        // reallocate. Removal waits until after the loop so that the indices stay valid.
        const auto [id, preparation] = _preparations[i];
        auto* owner = static_cast<Component*>(Object::Find(id));
        if (!owner) ++gone;
        else if (Drawn(*owner)) preparation->PrepareDrawing();
    }
    if (gone > 0) std::erase_if(_preparations, [](const auto& p) { return Object::Find(p.first) == nullptr; });
}

void RenderWorld::SetRenderer(std::shared_ptr<Renderer> renderer) {
    // Null puts the quiet renderer back, so _renderer can be used without a check.
    _renderer = renderer ? std::move(renderer) : std::make_shared<NullRenderer>(NullRenderer::Mode::Quiet);
}

void RenderWorld::AddOverlay(std::function<void(Renderer&)> overlay) { _overlays.push_back(std::move(overlay)); }

template <class T>
std::vector<T*> RenderWorld::Live(std::vector<ObjectId>& ids) const {
    // Returns the components that are usable right now, in joining order. The cast relies on each
    // id list being filled by the Add overload of one type only. The pointers are meant for
    // immediate use, not for keeping.
    std::vector<T*> out;
    out.reserve(ids.size());
    size_t gone = 0;
    for (ObjectId id : ids) {
        auto* c = static_cast<T*>(Object::Find(id));
        if (!c) ++gone;
        else if (Drawn(*c)) out.push_back(c);
    }
    // Only ids whose object no longer exists are removed; disabled components stay listed, since
    // they may be enabled again.
    if (gone > 0) std::erase_if(ids, [](ObjectId id) { return Object::Find(id) == nullptr; });
    return out;
}

Camera* RenderWorld::ActiveCamera() const {
    Camera* best = nullptr;
    // In the order they joined, so of equal depths the first created wins.
    for (Camera* c : Live<Camera>(_cameras))
        if (!best || c->depth > best->depth) best = c;
    return best;
}

void RenderWorld::SimulateParticles(float deltaTime) {
    for (ParticleSystem* p : Live<ParticleSystem>(_particles)) p->Simulate(deltaTime);
}

// Gathers the state as it stands and does not run the preparations, which Render does beforehand.
// Without a camera the frame carries just its size.
RenderFrame RenderWorld::BuildFrame(int width, int height) const {
    RenderFrame frame;
    // At least one pixel each way, so the aspect never divides by zero.
    frame.width = std::max(width, 1);
    frame.height = std::max(height, 1);
    Camera* camera = ActiveCamera();
    if (!camera) return frame;
    frame.hasCamera = true;

    const float aspect = float(frame.width) / float(frame.height);
    CameraView& view = frame.camera;
    const Transform& ct = camera->transform();
    view.view = camera->ViewMatrix();
    view.projection = camera->ProjectionMatrix(aspect);
    view.viewProjection = view.projection * view.view;
    view.position = ct.position();
    view.forward = ct.forward();
    view.right = ct.right();
    view.up = ct.up();
    view.clearColor = camera->clearColor;
    const Frustum frustum(*camera, aspect, view.view);
    // Depth is measured along the view direction, not as a straight distance, and all blended
    // things are sorted by it.
    const auto depthOf = [&](Vector3 p) { return Vector3::Dot(p - view.position, view.forward); };

    Lighting& light = frame.lighting;
    const RenderSettings defaults;
    const auto settings = Live<RenderSettings>(_settings);
    // `defaults` outlives the reference, so a scene without settings can be read the same way.
    const RenderSettings& s = settings.empty() ? defaults : *settings.front();
    light.ambient = s.ambientColor;
    light.fog = s.fog;
    light.fogColor = s.fogColor;
    light.fogStart = s.fogStart;
    // Keeps the fog range above zero: a start and end of 6 become 6 and 6.001.
    light.fogEnd = std::max(s.fogEnd, s.fogStart + 1e-3f);
    if (const auto suns = Live<Light>(_lights); !suns.empty()) {
        light.hasSun = true;
        // A light shines along its forward axis, so the way towards it is the opposite. Only the
        // first usable light acts as the sun.
        light.toSun = -suns.front()->transform().forward();
        light.sun = suns.front()->color * suns.front()->intensity;
    }

    std::unordered_map<BatchKey, size_t, BatchKeyHash> batches;
    for (MeshRenderer* r : Live<MeshRenderer>(_meshes)) {
        const Mesh* mesh = r->ResolvedMesh();
        if (!mesh) continue;
        const Matrix4x4& model = r->transform().localToWorldMatrix();
        const Vector3 centre(model(0, 3), model(1, 3), model(2, 3));
        // The sphere sits on the object's origin, so boundsRadius has to reach from there to the
        // farthest point of the mesh.
        if (!frustum.Sees(centre, mesh->boundsRadius * MaxScale(model))) continue;
        for (uint32_t sub = 0; sub < mesh->submeshes.size(); ++sub) {
            const Material& m = r->MaterialFor(sub);
            if (m.IsBlended()) {
                // The index is the size before the mesh is added, so this line has to come before
                // the next one.
                frame.blended.push_back({depthOf(centre), false, static_cast<uint32_t>(frame.blendedMeshes.size())});
                frame.blendedMeshes.push_back({mesh, sub, m, model});
                continue;
            }
            BatchKey key{mesh->id, sub, {m.color.r, m.color.g, m.color.b, m.color.a, m.emission.r, m.emission.g, m.emission.b, 0}};
            // A new key gets the index its batch is about to take. Three copies of one submesh
            // with the same look end up as one batch with three models.
            auto [it, added] = batches.try_emplace(key, frame.opaque.size());
            if (added) frame.opaque.push_back({mesh, sub, m, {}});
            frame.opaque[it->second].models.push_back(model);
        }
    }

    const auto addEffect = [&](EffectKind kind, const Component& source, uint32_t quads, Vector3 at) {
        if (quads == 0) return;
        // As with blended meshes, the index is read before the effect itself is appended.
        frame.blended.push_back({depthOf(at), true, static_cast<uint32_t>(frame.effects.size())});
        frame.effects.push_back({kind, &source, quads});
    };
    for (LineRenderer* l : Live<LineRenderer>(_lines)) {
        const std::vector<LinePoint> path = LinePath(*l);
        // A path of n points makes n - 1 quads, so a single point draws nothing. Lines and
        // particle systems are not tested against the frustum.
        if (path.size() < 2) continue;
        Vector3 mid;
        for (const LinePoint& p : path) mid += p.position;
        addEffect(EffectKind::Line, *l, static_cast<uint32_t>(path.size() - 1), mid / float(path.size()));
    }
    for (SpriteRenderer* sp : Live<SpriteRenderer>(_sprites)) {
        const Vector3 at = sp->transform().position();
        const Vector3 scale = sp->transform().lossyScale();
        if (frustum.Sees(at, sp->size * std::max(std::fabs(scale.x), std::fabs(scale.y)))) addEffect(EffectKind::Sprite, *sp, 1, at);
    }
    for (ParticleSystem* p : Live<ParticleSystem>(_particles)) {
        // Also guards the division by the count below. The whole system is sorted as one entry at
        // the mean position of its particles.
        if (p->particleCount() == 0) continue;
        Vector3 mid;
        for (const Particle& q : p->particles()) mid += q.position;
        addEffect(EffectKind::Particles, *p, static_cast<uint32_t>(p->particleCount()), mid / float(p->particleCount()));
    }

    // Far things first, so nearer blended things cover them.
    std::stable_sort(frame.blended.begin(), frame.blended.end(),
                     [](const BlendedEntry& a, const BlendedEntry& b) { return a.depth > b.depth; });
    return frame;
}

void RenderWorld::NoteCamera(bool hasCamera) {
    // Warns when the camera goes missing, not on each frame without one; a camera coming back arms
    // the warning again.
    if (!hasCamera && !_reportedNoCamera) Log::Warning("RenderWorld: no enabled camera; nothing is drawn");
    _reportedNoCamera = !hasCamera;
}

void RenderWorld::Render() {
    if (_renderer->DrawsNothing()) {
        // Nobody looks: nothing is gathered, batched or sorted, and no overlay is drawn.
        NoteCamera(ActiveCamera() != nullptr);
        return;
    }
    // Runs before the gathering, so changes made by preparations show in this same frame.
    PrepareDrawing();
    const RenderFrame frame = BuildFrame(_renderer->width(), _renderer->height());
    NoteCamera(frame.hasCamera);
    _renderer->Draw(frame);
    // Overlays come after the frame, in the order they were added, so later ones land on top.
    for (auto& overlay : _overlays) overlay(*_renderer);
}

}  // namespace mn
