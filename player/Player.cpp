#include "player/Player.h"

#include "core/DataManager.h"
#include "core/Map.h"
#include "enemies/Enemy.h"
#include "player/Character.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace mn {

Character* Player::character() const { return _character.Get(); }
Enemy* Player::Target() const { return _target.Get(); }

void Player::OnCreate() {
    QLBehaviour::OnCreate();
    if (Game* g = game()) {
        g->onStateChange.AddListener(this, &Player::OnGameState);
        g->OnMapLoaded.AddListener(this, &Player::BindCharacter);
    }
}

void Player::OnGameState(Game::States state) { _canMove = state == Game::States::Playing; }

void Player::BindCharacter(Map*) {
    Scene* scene = gameObject().scene();
    for (const auto& child : gameObject().children()) {
        if (Character* old = child->GetComponent<Character>()) {
            _character = old;
            scene->Destroy(&old->gameObject());
            break;
        }
    }
    if (characters.empty()) return;
    const int level = dataManager() ? dataManager()->GetGamepadLevel() : DataManager::DEFAULT_GAMEPAD_LEVEL;
    Character* chosen = nullptr;
    for (const auto& c : characters)
        if (c.Alive() && c->level == level) {
            chosen = c.Get();
            break;
        }
    if (!chosen) chosen = characters.front().Get();
    if (!chosen) return;
    GameObject* copy = scene->Instantiate(chosen->gameObject(), &gameObject());
    AdoptCharacter(copy->GetComponent<Character>());
}

void Player::AdoptCharacter(Character* rig) {
    _character = rig;
    OnChangeCharacter.Invoke(rig);
}

void Player::ChangeCharacterSpecial(int n) {
    const Ref<GameObject>* templates[] = {&Special1, &Special2, &Special3, &Special4};
    GameObject* chosen = templates[n - 1]->Get();
    if (!chosen) return;
    Scene* scene = gameObject().scene();
    if (Character* old = _character.Get()) scene->DestroyImmediate(&old->gameObject());
    GameObject* copy = scene->Instantiate(*chosen, &gameObject());
    _character = copy->GetComponent<Character>();
    if (Game* g = game(); g && g->map()) g->map()->ResetLookAt();
    AdoptCharacter(_character.Get());
}

void Player::TestLoseTarget(Enemy* enemy) {
    if (enemy && _target.Get() == enemy) LoseTarget();
}

void Player::LoseTarget() {
    if (Enemy* t = _target.Get()) {
        t->EndControlled();
        _target.Reset();
    }
    OnLoseTarget.Invoke();
}

MN_REGISTER_TYPE(Player) {
    type.Base<QLBehaviour>()
        .Field("laserActif", &Player::laserActif)
        .Field("characters", &Player::characters)
        .Field("Special1", &Player::Special1)
        .Field("Special2", &Player::Special2)
        .Field("Special3", &Player::Special3)
        .Field("Special4", &Player::Special4)
        .Operation("LoseTarget", &Player::LoseTarget)
        .Operation("ChangeCharacterSpecial1", &Player::ChangeCharacterSpecial1)
        .Operation("ChangeCharacterSpecial2", &Player::ChangeCharacterSpecial2)
        .Operation("ChangeCharacterSpecial3", &Player::ChangeCharacterSpecial3)
        .Operation("ChangeCharacterSpecial4", &Player::ChangeCharacterSpecial4);
}

}  // namespace mn
