// Costs of the scene runtime: copying templates, running idle frames, finding components.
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

// ---- component look-ups ---------------------------------------------------------------------

// Ten kinds of component, two of them sharing a base, one carrying an interface.
class Marker {
public:
    virtual ~Marker() = default;
};
class Piece : public Behaviour {};
template <int N>
class PieceOf : public Piece {};
class Tagged : public Behaviour, public Marker {};

GameObject* MakeTen(Scene& scene) {
    GameObject* o = scene.CreateObject("ten");
    o->AddComponent<PieceOf<0>>();
    o->AddComponent<PieceOf<1>>();
    o->AddComponent<PieceOf<2>>();
    o->AddComponent<PieceOf<3>>();
    o->AddComponent<PieceOf<4>>();
    o->AddComponent<PieceOf<5>>();
    o->AddComponent<PieceOf<6>>();
    o->AddComponent<PieceOf<7>>();
    o->AddComponent<PieceOf<8>>();
    o->AddComponent<Tagged>();
    return o;
}

// The last of ten components, by its own type, by an interface, and one that is absent.
void BM_GetComponentOfTen(benchmark::State& state) {
    Scene scene;
    GameObject* o = MakeTen(scene);
    for (auto _ : state) {
        benchmark::DoNotOptimize(o->GetComponent<Tagged>());
        benchmark::DoNotOptimize(o->GetComponent<Marker>());
        benchmark::DoNotOptimize(o->GetComponent<Idle>());
    }
}
BENCHMARK(BM_GetComponentOfTen);

// The floor: a loop over the same components comparing the exact type, written by hand.
void BM_PlainLoopOfTen(benchmark::State& state) {
    Scene scene;
    GameObject* o = MakeTen(scene);
    const TypeInfo* tagged = &TypeRegistry::Get().Of<Tagged>();
    const TypeInfo* idle = &TypeRegistry::Get().Of<Idle>();
    auto find = [&](const TypeInfo* t) -> Component* {
        for (const auto& c : o->components())
            if (&c->Type() == t) return c.get();
        return nullptr;
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(find(tagged));
        benchmark::DoNotOptimize(find(tagged));
        benchmark::DoNotOptimize(find(idle));
    }
}
BENCHMARK(BM_PlainLoopOfTen);

// A level's worth of objects: 40 rooms of 5 props of 4 parts each (about 1,000 objects), a
// Piece on every part, a Tagged on every prop.
GameObject* MakeLevel(Scene& scene, std::vector<GameObject*>& leaves) {
    GameObject* level = scene.CreateObject("Level");
    for (int r = 0; r < 40; ++r) {
        GameObject* room = scene.CreateObject("Room", level);
        for (int p = 0; p < 5; ++p) {
            GameObject* prop = scene.CreateObject("Prop", room);
            prop->AddComponent<Tagged>();
            for (int k = 0; k < 4; ++k) {
                GameObject* part = scene.CreateObject("Part", prop);
                part->AddComponent<PieceOf<1>>();
                part->AddComponent<Quiet>();
                leaves.push_back(part);
            }
        }
    }
    return level;
}

void BM_ComponentsInChildrenOfALevel(benchmark::State& state) {
    Scene scene;
    std::vector<GameObject*> leaves;
    GameObject* level = MakeLevel(scene, leaves);
    for (auto _ : state) benchmark::DoNotOptimize(level->GetComponentsInChildren<Piece>());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ComponentsInChildrenOfALevel)->Unit(benchmark::kMicrosecond);

void BM_PlainWalkOfALevel(benchmark::State& state) {
    Scene scene;
    std::vector<GameObject*> leaves;
    GameObject* level = MakeLevel(scene, leaves);
    const TypeInfo* piece = &TypeRegistry::Get().Of<PieceOf<1>>();
    for (auto _ : state) {
        std::vector<Piece*> out;
        level->VisitDepthFirst([&](GameObject& o) {
            for (const auto& c : o.components())
                if (&c->Type() == piece) out.push_back(static_cast<Piece*>(c.get()));
        });
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PlainWalkOfALevel)->Unit(benchmark::kMicrosecond);

// From every part up to its prop, by the interface; and the first piece below the level.
void BM_ParentAndChildLookupsOfALevel(benchmark::State& state) {
    Scene scene;
    std::vector<GameObject*> leaves;
    GameObject* level = MakeLevel(scene, leaves);
    for (auto _ : state) {
        for (GameObject* leaf : leaves) benchmark::DoNotOptimize(leaf->GetComponentInParent<Marker>());
        benchmark::DoNotOptimize(level->GetComponentInChildren<Piece>());
    }
    state.SetItemsProcessed(state.iterations() * leaves.size());
}
BENCHMARK(BM_ParentAndChildLookupsOfALevel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mn
