// Costs of the scene runtime: copying templates and running idle frames.
#include <benchmark/benchmark.h>

#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {
namespace {

class Idle : public Behaviour {
public:
    float speed = 1;
    int count = 0;
    Ref<GameObject> target;
    void OnUpdate() override {}
};
MN_REGISTER_TYPE(Idle) {
    type.Field("speed", &Idle::speed).Field("count", &Idle::count).Field("target", &Idle::target);
}

class Quiet : public Behaviour {};
MN_REGISTER_TYPE(Quiet) {}

// A 500-object template: 50 groups of 9 children plus their parents, each with a component
// that references its parent.
std::unique_ptr<GameObject> MakeTemplate() {
    auto root = Scene::CreatePrototype("Level");
    int made = 1;
    while (made < 500) {
        GameObject* group = Scene::CreatePrototypeChild(*root, "Group");
        ++made;
        for (int i = 0; i < 9 && made < 500; ++i, ++made) {
            GameObject* o = Scene::CreatePrototypeChild(*group, "Item");
            o->transform().SetLocalPosition({float(i), 0, float(made)});
            o->AddComponent<Idle>()->target = group;
        }
    }
    return root;
}

void BM_CopyTemplate500(benchmark::State& state) {
    Scene scene;
    auto prototype = MakeTemplate();
    for (auto _ : state) {
        GameObject* copy = scene.Instantiate(*prototype);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        scene.DestroyImmediate(copy);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_CopyTemplate500)->Unit(benchmark::kMicrosecond);

// One frame with 10,000 components that all override the per-frame update (and do nothing),
// against 10,000 that do not override it (they must cost nothing per frame).
template <class T>
void BM_FrameOf10000(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 100; ++i) {
        GameObject* group = scene.CreateObject("group");
        for (int j = 0; j < 100; ++j) scene.CreateObject("c", group)->AddComponent<T>();
    }
    scene.RunFrame(1.0f / 60);
    for (auto _ : state) scene.RunFrame(1.0f / 60);
}
BENCHMARK(BM_FrameOf10000<Idle>)->Name("BM_FrameOf10000EmptyUpdates")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOf10000<Quiet>)->Name("BM_FrameOf10000NoUpdates")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mn
