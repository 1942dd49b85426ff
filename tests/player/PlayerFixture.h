#pragma once
// The main scene in play, with a quiet arena far from the level where a test puts its own
// enemies, devices and buttons in front of the player's rig.
#include <string>
#include <vector>

#include "tests/support/GameFixture.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"
#include "player/InteractionController.h"

namespace mn::test {

class PlayerFixture : public GameFixture {
protected:
    /// Where the rig stands in the arena; it looks along +z.
    static inline const Vector3 ARENA{500, 50, 0};

    /// Starts the game (with the rig of `gamepadLevel` when given), enters play and waits until the first jump has landed and the
    /// player is enabled again; then the rig is moved to the arena, looking along +z.
    void StartPlaying(int gamepadLevel = 0) {
        Start();
        if (gamepadLevel > 0) {
            data().SetGamepadLevel(gamepadLevel);
            game().Reset();
            Frame();
        }
        // These tests are about the controls, not about what a level teaches: show them all.
        if (Map* m = map()) m->hideAction1 = m->hideAction2 = m->hideAction3 = m->hideAction4 = m->hideArrows = false;
        game().SetState(Game::States::Playing);
        for (int i = 0; i < 600 && !player()->IsEnabled(); ++i) Frame();
        ASSERT_TRUE(player()->IsEnabled());
        PlaceRig(ARENA, 0);
        Frame();  // the laser leaves whatever the level put in front of it
        ASSERT_EQ(player()->Target(), nullptr);
    }

    Character& rig() { return *player()->character(); }

    void PlaceRig(Vector3 position, float yaw, float pitch = 0) {
        rig().transform().SetPosition(position);
        rig().transform().SetRotation(Quaternion::Euler(pitch, yaw, 0));
    }

    /// Yaw (degrees) that points the rig's laser at `target` from `from`.
    static float YawTowards(Vector3 from, Vector3 target) {
        return std::atan2(target.x - from.x, target.z - from.z) * 180.0f / 3.14159265f;
    }

    /// A bare enemy standing at `feet`: tagged, on the aimed layer, with a body-sized capsule
    /// and a look point at chest height.
    Enemy* MakeEnemy(const std::string& name, Vector3 feet) {
        GameObject* o = scene->CreateObject(name);
        o->tag = "Enemy";
        o->layer = 0;
        o->transform().SetPosition(feet);
        auto* capsule = o->AddComponent<CapsuleCollider>();
        capsule->SetCenter({0, 1, 0});
        capsule->SetRadius(0.5f);
        capsule->SetHeight(2);
        GameObject* look = scene->CreateObject("Look", o);
        look->transform().SetLocalPosition({0, 1.2f, 0});
        auto* enemy = o->AddComponent<Enemy>();
        enemy->lookPoint = &look->transform();
        return enemy;
    }

    /// An enemy in front of the rig at distance `z`, `x` metres to the side, at the laser's height.
    Enemy* EnemyAhead(const std::string& name, float x, float z) {
        return MakeEnemy(name, ARENA + Vector3(x, -1, z));
    }

    /// Gives `enemy` an interaction finder that searches the "Interactable" layer.
    InteractionController* GiveHands(Enemy* enemy, float range = 1.5f) {
        auto* ic = enemy->gameObject().AddComponent<InteractionController>();
        ic->interactableLayers = Layers::Mask({"Interactable"});
        ic->interactRange = range;
        enemy->interactionController = ic;
        return ic;
    }

    /// Copies a shipped template into the scene at `position`.
    GameObject* Spawn(const std::string& templatePath, Vector3 position, const std::string& name = "") {
        auto proto = Resources::LoadTemplate(templatePath);
        EXPECT_TRUE(proto) << proto.ErrorMessage();
        if (!proto) return nullptr;
        GameObject* o = scene->Instantiate(*proto.Value(), position, Quaternion::Identity(), nullptr);
        if (!name.empty()) o->name = name;
        return o;
    }

    /// Presses (down) or lifts (up) the on-screen button on `object` with finger `finger`.
    void Press(GameObject& object, int finger = 3) {
        const Rect r = ScreenRectOf(object);
        ASSERT_TRUE(scene->Service<InputSystem>().ui().PointerDown(finger, Centre(r))) << object.name;
    }
    void Lift(GameObject& object, int finger = 3) {
        scene->Service<InputSystem>().ui().PointerUp(finger, Centre(ScreenRectOf(object)));
    }
    static Vector2 Centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
};

/// Records the player's events, in order, as short words ("set:A", "lose", "move:-1,0,0").
struct PlayerEventLog {
    std::vector<std::string> events;

    void Listen(Player& p) {
        p.OnSetTarget.AddListener([this](Enemy* e) { events.push_back("set:" + (e ? e->gameObject().name : "")); });
        p.OnLoseTarget.AddListener([this] { events.push_back("lose"); });
        p.OnJump.AddListener([this](float f) { events.push_back("jump:" + std::to_string(static_cast<int>(f))); });
        p.OnSlash.AddListener([this] { events.push_back("slash"); });
        p.OnGrowUp.AddListener([this] { events.push_back("grow"); });
        p.OnTryInteract.AddListener([this] { events.push_back("interact"); });
        p.OnClickExtra.AddListener([this] { events.push_back("extra"); });
        p.OnStopMove.AddListener([this] { events.push_back("stop"); });
        p.OnMove.AddListener([this](Vector3 v) {
            events.push_back("move:" + std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y)) +
                             "," + std::to_string(static_cast<int>(v.z)));
        });
        p.OnChangeCharacter.AddListener([this](Character*) { events.push_back("rig"); });
    }
    int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
    void Clear() { events.clear(); }
};

}  // namespace mn::test
