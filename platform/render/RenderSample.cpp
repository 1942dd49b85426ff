/*
 * Fills a scene with a fixed arrangement and returns the components a caller may want to inspect
 * or change. Nothing in it is random, so the same settings give the same layout. The enemies are
 * placed before the laser, because the laser ends at the position of the glowing one.
 */
#include "platform/render/RenderSample.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

namespace mn {

RenderSampleScene BuildRenderSample(Scene& scene, const RenderSampleSettings& settings) {
    RenderSampleScene out;
    const Color fog{0.62f, 0.72f, 0.84f, 1};

    GameObject* view = scene.CreateObject("Camera");
    view->transform().SetPosition({0, 1.7f, -3});
    view->transform().SetEulerAngles({9, 0, 0});
    out.camera = view->AddComponent<Camera>();
    out.camera->fieldOfView = 60;
    // The background has the fog's colour, so distant things fade into it instead of standing out
    // as silhouettes.
    out.camera->clearColor = fog;

    GameObject* sun = scene.CreateObject("Sun");
    sun->transform().SetEulerAngles({50, -35, 0});
    sun->AddComponent<Light>()->intensity = 0.9f;

    auto* look = scene.CreateObject("RenderSettings")->AddComponent<RenderSettings>();
    look->fog = settings.fog;
    look->fogColor = fog;
    look->fogStart = 6;
    look->fogEnd = 40;

    GameObject* floor = scene.CreateObject("Floor");
    floor->transform().SetPosition({0, 0, 20});
    floor->transform().SetLocalScale({4, 1, 6});
    out.floor = floor->AddComponent<MeshRenderer>();
    out.floor->mesh = "Plane";
    out.floor->SetMaterial(Material::Colored({0.42f, 0.55f, 0.36f, 1}));

    const Material body = Material::Colored({0.86f, 0.42f, 0.28f, 1});
    const Material glow = Material::Emissive({0.35f, 0.85f, 1.0f, 1}, {0.25f, 0.65f, 0.85f, 1});
    // The column count divides below, so zero or a negative number falls back to 5.
    const int columns = settings.columns > 0 ? settings.columns : 5;
    // The one in the middle of the front row glows, as if the laser held it.
    const int glowing = std::min(columns / 2, settings.enemies - 1);
    for (int i = 0; i < settings.enemies; ++i) {
        // With 5 columns the front row stands at x = -3, -1.5, 0, 1.5 and 3, at z = 7; the next
        // row is 0.75 further right, at z = 9.2.
        const int row = i / columns, column = i % columns;
        GameObject* enemy = scene.CreateObject("Enemy" + std::to_string(i));
        // Every other row is shifted by half a place, so rows behind show between the ones in front.
        const float x = (float(column) - float(columns - 1) * 0.5f + (row % 2 ? 0.5f : 0.0f)) * 1.5f;
        enemy->transform().SetPosition({x, 1, 7 + float(row) * 2.2f});
        enemy->transform().SetLocalScale({0.8f, 0.9f, 0.8f});
        auto* r = enemy->AddComponent<MeshRenderer>();
        r->mesh = "Capsule";
        r->SetMaterial(i == glowing ? glow : body);
        out.enemies.push_back(r);
    }

    GameObject* laser = scene.CreateObject("Laser");
    out.laser = laser->AddComponent<LineRenderer>();
    out.laser->startWidth = 0.02f;
    out.laser->endWidth = 0.08f;
    out.laser->colorGradient = Gradient::TwoColor(Color::Red(), Color::Green());
    // With no enemies `glowing` is -1 or lower, so it must not be used as an index and the laser
    // gets a fixed end. With 2 enemies in 5 columns it is min(2, 1) = 1, the last one.
    const Vector3 target = out.enemies.empty() ? Vector3(0, 1, 10) : out.enemies[glowing]->transform().position();
    out.laser->SetPositions({{0.35f, 1.2f, -2}, target});
    return out;
}

}  // namespace mn
