/*
 * Lets the controlled enemy use the level's levers and buttons while no other enemy is close to
 * striking, and records which mechanisms were used. Act is called with the current time and
 * decides whether this frame belongs to a device: it waits for a running hazard, chooses a task
 * when there is time to spare, or carries on with the one begun. A task moves through phases over
 * many frames, each step either walking or pressing the use button. Observe and PowerPressed
 * record what happened, whoever brought it about, and the last two methods pick the gamepad a
 * level suggests.
 */
#include "autoplay/BotMechanisms.h"

#include <algorithm>
#include <cmath>

#include "autoplay/BotFighter.h"
#include "autoplay/BotFingers.h"
#include "autoplay/BotGamepad.h"
#include "autoplay/BotSenses.h"
#include "autoplay/BotTuning.h"
#include "core/Game.h"
#include "core/LevelTips.h"
#include "core/Map.h"
#include "core/Step.h"
#include "enemies/Enemy.h"
#include "enemies/Kill.h"
#include "enemies/TNT.h"
#include "enemies/Water.h"
#include "enemies/WeaponsHolder.h"
#include "mechanisms/MovingObject.h"
#include "platform/base/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "player/Activator.h"
#include "player/ActivatorInteractable.h"
#include "player/Carriable.h"
#include "player/Character.h"
#include "player/Player.h"
#include "progression/Menus.h"

namespace mn {

using namespace bot_tuning;

namespace {

/// Seconds a device may take before the bot gives up on it.
constexpr float TASK_TIME = 14;
/// Metres from a lever's middle at which the use button reaches it.
constexpr float LEVER_REACH = 0.5f;
/// A crate this far (metres) from the button it is meant for is not fetched.
constexpr float CRATE_REACH = 15;
/// Whoever strikes within this many seconds is dealt with before any device.
constexpr float DEVICE_SAFE = 2 * STRIKE_SOON;
/// Seconds at most that the enemies of a step are let walk into a hazard switched on.
constexpr float HAZARD_WAIT = 12;

// A box along the world axes, used for water, deadly surfaces and moving blades.
struct Box {
    Vector3 min, max;
    bool Contains(Vector3 p, float margin) const {
        // The height is checked more loosely downwards: with a box from y 0 to 0.2 and a margin of
        // 0.3, points from -1.3 to 0.5 are inside.
        return p.x >= min.x - margin && p.x <= max.x + margin && p.z >= min.z - margin && p.z <= max.z + margin &&
               p.y >= min.y - 1 - margin && p.y <= max.y + margin;
    }
};

// Takes the eight corners to world space and spans a box around them, so a turned collider gets a
// box larger than itself.
Box BoxOf(const BoxCollider& box) {
    const Transform& t = box.transform();
    const Vector3 c = box.center(), h = box.size() * 0.5f;
    Box b{Vector3(1e9f, 1e9f, 1e9f), Vector3(-1e9f, -1e9f, -1e9f)};
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the signs: i = 5 (binary 101) is the corner at +x, -y,
        // +z.
        const Vector3 corner(c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z));
        const Vector3 w = t.TransformPoint(corner);
        b.min = Vector3::Min(b.min, w);
        b.max = Vector3::Max(b.max, w);
    }
    return b;
}

/// Water volumes of the level.
std::vector<Box> WaterBoxes(GameObject& level) {
    std::vector<Box> out;
    for (Water* w : level.GetComponentsInChildren<Water>(false))
        if (const BoxCollider* box = w->gameObject().GetComponent<BoxCollider>(); box && box->IsEnabled())
            out.push_back(BoxOf(*box));
    return out;
}

/// Deadly surfaces and blocks of the level: kill zones that are not part of an enemy, a weapon,
/// an explosive or a projectile's flight.
std::vector<Box> KillBoxes(GameObject& level) {
    std::vector<Box> out;
    for (Kill* k : level.GetComponentsInChildren<Kill>(false)) {
        const GameObject& o = k->gameObject();
        // The parents are searched too, since the kill zone may sit on a child of the enemy or the
        // crate.
        if (o.GetComponentInParent<Enemy>() || o.GetComponentInParent<TNT>() || o.GetComponentInParent<WeaponsHolder>())
            continue;
        if (const BoxCollider* box = o.GetComponent<BoxCollider>(); box && box->IsEnabled()) out.push_back(BoxOf(*box));
    }
    return out;
}

/// Seconds until `enemy` can strike the view at `rig` at the earliest: at its top speed, though
/// it may only be starting to walk.
float EarliestStrike(const Enemy& enemy, Vector3 rig) {
    // An enemy 10 m away with a range of 2 and an agent speed of 4 needs (10 - 2) / 4 = 2 seconds.
    // Within range the gap is negative and the answer 0; a speed below 1 counts as 1, which also
    // keeps the division from zero.
    const float gap = Vector3::Distance(enemy.transform().position(), rig) - enemy.range;
    float speed = Flat(bot_senses::VelocityOf(enemy)).Magnitude();
    if (const NavMeshAgent* agent = enemy.gameObject().GetComponent<NavMeshAgent>()) speed = std::max(speed, agent->speed);
    return std::max(0.0f, gap) / std::max(1.0f, speed);
}

/// `p` is over the ground that `b` covers, within `margin`, whatever its height.
bool OverBox(const Box& b, Vector3 p, float margin) {
    return p.x >= b.min.x - margin && p.x <= b.max.x + margin && p.z >= b.min.z - margin && p.z <= b.max.z + margin;
}

/// The walk along `corners` from `from` passes over `b`.
bool WalkCrosses(Vector3 from, const std::vector<Vector3>& corners, const Box& b) {
    Vector3 a = from;
    for (const Vector3& next : corners) {
        // Each leg is sampled every 0.25 m from its start, so a leg of 0.6 m is tested at 0, 0.25
        // and 0.5 and its end as the start of the next leg. A leg of no length tests its start
        // alone.
        const float length = Distance2D(a, next);
        for (float t = 0; t <= length + 1e-3f; t += 0.25f)
            if (OverBox(b, a + Flat(next - a) * (length > 1e-3f ? t / length : 0), BODY_RADIUS)) return true;
        a = next;
    }
    return false;
}

/// Index of the step nearest to `p` on the ground: the step whose fight a device belongs to.
int StepOf(const Map& map, Vector3 p) {
    // Stays -1 when the map has no live step, which matches no step index. At equal distance the
    // earlier step is kept.
    int best = -1;
    float nearest = 1e9f;
    for (size_t i = 0; i < map.steps.size(); ++i) {
        const Step* s = map.steps[i].Get();
        if (!s) continue;
        const float d = Distance2D(s->transform().position(), p);
        if (d < nearest) {
            nearest = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

/// A walk straight from `from` to `to` keeps on the ground, clear of walls, water and deadly
/// surfaces.
bool SafeWay(const bot_senses::GroundMap& grounds, const std::vector<Box>& dangers, Vector3 from,
             Vector3 to) {
    // The wall test covers the whole line at once; ground and dangers are then tested at points
    // 0.25 m apart. The first failure ends the check.
    if (bot_senses::WallBetween(grounds, from, to)) return false;
    const float length = Distance2D(from, to);
    for (float t = 0; t <= length + 1e-3f; t += 0.25f) {
        const Vector3 p = from + Flat(to - from) * (length > 1e-3f ? t / length : 0);
        if (!bot_senses::OverGround(grounds, p, -BODY_RADIUS)) return false;
        for (const Box& b : dangers)
            if (b.Contains(p, BODY_RADIUS + 0.2f)) return false;
    }
    return true;
}

Carriable* CarriedBy(GameObject& level, const Enemy& enemy) {
    for (Carriable* c : level.GetComponentsInChildren<Carriable>(false))
        if (c->carried() && c->carrier() == &enemy) return c;
    return nullptr;
}

}  // namespace

void BotMechanisms::Note(const std::string& line) const {
    if (verbose) Log::Info("bot: " + line);
}

void BotMechanisms::BeginLevel() {
    // Stop drops the task in hand, and the lines below what is remembered for the whole level. The
    // gamepad choice is left alone, as it is tied to its own map.
    Stop();
    _used.clear();
    _tried.clear();
    _hazards.clear();
    _waiting = false;
}

void BotMechanisms::Stop() {
    // The devices tried and the names used are kept, so a device given up before the stop is not
    // chosen again in this level.
    _task = Task{};
    _settleUntil = -1;
    _carrying.Reset();
    _carryingExplosive = false;
}

void BotMechanisms::Use(const std::string& name) {
    // Each name is recorded and logged once, which lets Observe report the same thing frame after
    // frame.
    if (std::find(_used.begin(), _used.end(), name) != _used.end()) return;
    _used.push_back(name);
    Note("used " + name);
}

bool BotMechanisms::Tried(const GameObject& device) const {
    // A reference whose object is gone yields null and so matches no device.
    return std::any_of(_tried.begin(), _tried.end(), [&](const Ref<GameObject>& t) { return t.Get() == &device; });
}

// Ends the task. An empty name means that the device is given up; in both cases it joins the tried
// ones, so ChooseTask passes it over from now on.
void BotMechanisms::Done(const std::string& mechanism) {
    GameObject* device = _task.lever.Alive() ? &_task.lever->gameObject()
                         : _task.button.Alive() ? &_task.button->gameObject()
                                                : nullptr;
    if (device) _tried.emplace_back(device);
    // Has to come before the task is cleared, as the button is read from it.
    if (mechanism == "button" && _task.button.Alive()) NoteHazards(*_task.button, _step);
    if (!mechanism.empty()) Use(mechanism);
    else Note("give the device up");
    _task = Task{};
}

void BotMechanisms::NoteHazards(const Activator& button, int step) {
    // Follows the button's calls to the movers they address. Movers that run endlessly count here,
    // and each deadly part with a box under the object they move becomes a hazard, stamped with
    // the step and the time it was set going.
    for (const PersistentCall& call : button.onActivate.persistentCalls) {
        GameObject* target = call.target.Get();
        MovingObject* mover = target ? target->GetComponent<MovingObject>() : nullptr;
        GameObject* moved = mover && mover->infiniteMovement ? mover->objectToMove.Get() : nullptr;
        if (!moved) continue;
        for (Kill* k : moved->GetComponentsInChildren<Kill>(false))
            if (k->gameObject().GetComponent<BoxCollider>()) {
                _hazards.push_back(Hazard{mover, &k->gameObject(), step, _now});
                Note(button.gameObject().name + " set " + k->gameObject().name + " going");
            }
    }
}

bool BotMechanisms::WaitForHazard(Map& map, Enemy& self, const std::vector<Enemy*>& others, Vector3 rig) {
    Scene* scene = map.gameObject().scene();
    NavigationWorld* world = scene ? scene->FindService<NavigationWorld>() : nullptr;
    std::vector<Enemy*> free;
    for (Enemy* e : others)
        if (e->state() != Enemy::State::Controlled) free.push_back(e);
    // With no path search or no free enemy there is nothing to wait for.
    if (!world || free.empty()) return false;
    const Vector3 c = self.transform().position();
    std::vector<Vector3> corners;
    for (const Hazard& h : _hazards) {
        const GameObject* blade = h.blade.Get();
        const BoxCollider* box = blade ? blade->GetComponent<BoxCollider>() : nullptr;
        // A hazard counts in the step where it was switched on, while its mover still runs, and
        // for 12 seconds: one set going at 40 is passed over once the time is past 52.
        if (h.step != map.actualStep || !h.mover.Alive() || !h.mover->sequence.IsActive() || !box ||
            _now - h.since > HAZARD_WAIT)
            continue;
        const Box b = BoxOf(*box);
        if (OverBox(b, c, BODY_RADIUS + 0.5f)) continue;  // ours would be crushed too
        // Every free enemy still has to cross it on its walk to the view, none strikes soon.
        const bool all = std::all_of(free.begin(), free.end(), [&](const Enemy* e) {
            const Vector3 p = e->transform().position();
            // One enemy about to strike is enough to call the wait off, as all of them must pass
            // this test.
            if (EarliestStrike(*e, rig) < STRIKE_SOON) return false;
            const NavMeshAgent* agent = e->gameObject().GetComponent<NavMeshAgent>();
            // An enemy already under way is judged by its own destination; any other is taken to
            // head for the view.
            const Vector3 goal = agent && agent->hasPath() ? agent->destination() : rig;
            // The order matters: CalculatePath fills `corners`, which WalkCrosses then reads. The
            // vector is shared by all the enemies to save allocations.
            return world->CalculatePath(p, goal, corners) != NavPathStatus::Invalid && WalkCrosses(p, corners, b);
        });
        if (!all) continue;
        // The flag keeps the note to one per wait, though this runs every frame.
        if (!_waiting) Note("let them walk into " + blade->name);
        _waiting = true;
        // Stands still, and true claims the frame, so no device is chosen meanwhile.
        _pad.Walk(_fingers, BotGamepad::Arrow::None);
        return true;
    }
    _waiting = false;
    return false;
}

bool BotMechanisms::Interact() {
    // Lets go of the arrows first, so that the enemy is not walked on during the press.
    _pad.Walk(_fingers, BotGamepad::Arrow::None);
    if (!_pad.Press(_fingers, BotGamepad::Action::Interact)) return false;
    // Until this time Act returns early, which keeps a second press from undoing the first. A
    // failed press sets nothing, so the caller can try again next frame.
    _settleUntil = _now + INTERACT_SETTLE;
    return true;
}

// ---- choosing a device ------------------------------------------------------------------------

bool BotMechanisms::ChooseTask(Map& map, Enemy& self, float spare, const bot_senses::GroundMap& grounds) {
    GameObject& level = map.gameObject();
    const int step = map.actualStep;
    const Vector3 c = self.transform().position();
    // Water and deadly surfaces are put in one list, since either of them rules a way out.
    std::vector<Box> dangers = KillBoxes(level);
    for (const Box& b : WaterBoxes(level)) dangers.push_back(b);
    // Levers and crates need the use button; a plain button is pressed by standing on it and stays
    // open to a rig without one.
    const bool canUse = _pad.Has(BotGamepad::Action::Interact);
    Task best;
    float bestDistance = 1e9f;
    auto consider = [&](Task task, Vector3 first, float distance) {
        (void)first;
        // Only what is done before anyone comes near enough to strike.
        if (distance * WALK_DETOUR / CONTROLLED_SPEED + 2 * INTERACT_SETTLE > spare) return;
        // The shortest way wins. On a tie the first one offered stays, and levers are offered
        // before buttons.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = task;
        }
    };
    if (canUse)
        for (ActivatorInteractable* lever : level.GetComponentsInChildren<ActivatorInteractable>(false)) {
            const Vector3 at = lever->transform().position();
            // A lever that can be used again is still a candidate after use; one for a single use
            // is not.
            if (Tried(lever->gameObject()) || (lever->isOneUse && lever->used()) || StepOf(map, at) != step) continue;
            if (!SafeWay(grounds, dangers, c, at)) continue;
            Task t;
            t.kind = Kind::Lever;
            t.lever = lever;
            consider(t, at, Distance2D(c, at));
        }
    for (Activator* button : level.GetComponentsInChildren<Activator>(false)) {
        const Vector3 at = button->transform().position();
        if (Tried(button->gameObject()) || button->isActivated() || StepOf(map, at) != step) continue;
        if (button->pressedByCrates) {
            if (!canUse) continue;
            // The free crate nearest the button, reached safely, and carried safely to it.
            Carriable* crate = nullptr;
            // Starting from the limit rather than from a huge value leaves out crates 15 m or more
            // from the button.
            float nearest = CRATE_REACH;
            for (Carriable* k : level.GetComponentsInChildren<Carriable>(false)) {
                // Explosive crates are left to the fight, and those in someone's hands are not
                // free.
                if (k->carried() || k->gameObject().GetComponent<TNT>() || k->gameObject().IsDestroyRequested()) continue;
                const Vector3 p = k->transform().position();
                const float d = Distance2D(p, at);
                // The distance is compared first, so the two ways are sampled just for crates that
                // would be nearer than the best so far.
                if (d < nearest && SafeWay(grounds, dangers, c, p) && SafeWay(grounds, dangers, p, at)) {
                    nearest = d;
                    crate = k;
                }
            }
            if (!crate) continue;
            Task t;
            t.kind = Kind::CrateButton;
            t.phase = Phase::Fetch;
            t.button = button;
            t.crate = crate;
            // The cost is both walks together: a crate 4 m away that lies 6 m from its button
            // competes as 10 m.
            consider(t, crate->transform().position(), Distance2D(c, crate->transform().position()) + nearest);
        } else if (!button->isSwitchButton) {
            // A latching button stays down once stood on; a momentary one would need the enemy
            // to stay there.
            if (!SafeWay(grounds, dangers, c, at)) continue;
            Task t;
            t.kind = Kind::Button;
            t.button = button;
            consider(t, at, Distance2D(c, at));
        }
    }
    if (best.kind == Kind::None) return false;
    // TASK_TIME runs from here; the enemy is stored so that Work notices when control passes to
    // another.
    best.since = _now;
    best.by = &self;
    _task = best;
    Note("with " + std::to_string(spare) + " s to spare, go to " +
         (best.lever.Alive() ? best.lever->gameObject().name : best.button->gameObject().name));
    return true;
}

// ---- using it ---------------------------------------------------------------------------------

bool BotMechanisms::Work(BotFighter& fighter, Map& map, Enemy& self) {
    // A task has a lever or a button; when that object is gone this is null and the task is given
    // up below.
    const Transform* device = _task.lever.Alive() ? &_task.lever->transform()
                              : _task.button.Alive() ? &_task.button->transform()
                                                     : nullptr;
    // Too long, or its step is over: left for good.
    if (_now - _task.since > TASK_TIME || !device || StepOf(map, device->position()) != map.actualStep) {
        Done("");
        return false;
    }
    GameObject& level = map.gameObject();
    const Vector3 c = self.transform().position();
    if (_task.by.Get() != &self) {
        // Another enemy carries on with the task.
        _task.by = &self;
        // The new enemy starts from the walk, as the old one's press says nothing about it. For a
        // crate it depends on the hands: already holding it means Carry, anything else Fetch.
        if (_task.kind == Kind::Lever || _task.kind == Kind::Button) _task.phase = Phase::Walk;
        else _task.phase = _task.crate.Alive() && _task.crate->carrier() == &self ? Phase::Carry : Phase::Fetch;
    }
    switch (_task.kind) {
        case Kind::Lever: {
            ActivatorInteractable* lever = _task.lever.Get();
            if (!lever) {
                _task = Task{};
                return false;
            }
            if (_task.phase == Phase::Leave) {  // pressed: did it move?
                // The settle time is over by now, so a lever that took the press shows a different
                // used() than the one stored before it.
                if (lever->used() != _task.wasUsed) {
                    // Something attached to onSwitch marks a lever that works both ways, which is
                    // recorded under its own name.
                    const bool twoWay = !lever->onSwitch.persistentCalls.empty() || lever->onSwitch.ListenerCount() > 0;
                    Done(twoWay ? "switch" : "lever");
                    return false;
                }
                _task.phase = Phase::Walk;  // not reached: closer, and again
            }
            const Vector3 at = lever->transform().position();
            if (Distance2D(c, at) > LEVER_REACH) {
                // Asks for 0.3 m (0.5 * 0.6), closer than the 0.5 m tested above, so that the walk
                // ends well within reach.
                fighter.WalkTo(self, at, LEVER_REACH * 0.6f);
                return true;
            }
            if (CarriedBy(level, self)) {  // the use button would set it down instead
                Done("");
                return false;
            }
            // Has to be stored before the press, or there would be nothing to compare with in the
            // Leave phase.
            _task.wasUsed = lever->used();
            // When the press fails the phase stays as it is and the next frame tries again.
            if (Interact()) {
                _task.phase = Phase::Leave;
                Note("pull " + lever->gameObject().name);
            }
            return true;
        }
        case Kind::Button: {
            Activator* button = _task.button.Get();
            if (!button) {
                _task = Task{};
                return false;
            }
            // Tested before walking, so the task ends as soon as the button is down, whoever stood
            // on it.
            if (button->isActivated()) {
                Done("button");
                return false;
            }
            fighter.WalkTo(self, button->transform().position(), 0.15f);
            return true;
        }
        case Kind::CrateButton: {
            Activator* button = _task.button.Get();
            Carriable* crate = _task.crate.Get();
            // Gives up when the crate is gone, about to go, or in another enemy's hands.
            if (!button || !crate || crate->gameObject().IsDestroyRequested() ||
                (crate->carried() && crate->carrier() != &self)) {
                Done("");
                return false;
            }
            const Vector3 b = button->transform().position(), k = crate->transform().position();
            // The phases run Fetch, Carry, Leave, and fall back when the crate is not where the
            // phase expects it. Walk is treated as Fetch.
            switch (_task.phase) {
                case Phase::Walk:
                case Phase::Fetch:
                    // Comes before the press below: with the crate already in the hands, the use
                    // button would set it down again.
                    if (crate->carrier() == &self) {
                        _task.phase = Phase::Carry;
                        return true;
                    }
                    if (Distance2D(k, c) < PICK_UP_REACH) {
                        if (Interact()) Note("pick " + crate->gameObject().name + " up");
                        return true;
                    }
                    fighter.WalkTo(self, k, 0.2f);
                    return true;
                case Phase::Carry:
                    // The crate left the hands on the way, so it is fetched anew.
                    if (crate->carrier() != &self) {
                        _task.phase = Phase::Fetch;
                        return true;
                    }
                    if (Distance2D(k, b) < 0.25f) {
                        // Set down from standing still: a crate let go on the move flies on.
                        if (_pad.walking() != BotGamepad::Arrow::None || Vector3::Distance(k, _task.lastCrate) > 0.005f) {
                            _pad.Walk(_fingers, BotGamepad::Arrow::None);
                            // Kept for the next frame, so the crate is let go after two frames in
                            // which it moved by no more than 5 mm.
                            _task.lastCrate = k;
                            return true;
                        }
                        if (Interact()) {
                            Note("set " + crate->gameObject().name + " down on " + button->gameObject().name);
                            _task.phase = Phase::Leave;
                            // Points from the button to the enemy, on the ground. When it stands
                            // right over the button there is no such direction, and a fixed one is
                            // used.
                            const Vector3 away = Flat(c - b).Magnitude() > 1e-3f ? Flat(c - b).Normalized() : Vector3(0, 0, -1);
                            // With the enemy at x = 2 and the button at x = 1, `away` is +x and
                            // the goal is x = 3.2.
                            _task.leaveTo = c + away * 1.2f;
                            _task.wasUsed = false;
                            _task.since = std::min(_task.since, _now);
                        }
                        return true;
                    }
                    // Walk so that the crate in the hands comes over the button.
                    fighter.WalkTo(self, c + Flat(b - k), 0.05f);
                    return true;
                case Phase::Leave: {
                    // The press did not make it let go, so the setting down is done again.
                    if (crate->carried()) {
                        _task.phase = Phase::Carry;
                        return true;
                    }
                    // The enemy moves off by more than 1 m before the button is judged, so that it
                    // is the crate that holds it down and not the enemy.
                    const bool clear = Distance2D(c, b) > 1.0f;
                    if (!clear) {
                        fighter.WalkTo(self, _task.leaveTo, 0.1f);
                        return true;
                    }
                    _pad.Walk(_fingers, BotGamepad::Arrow::None);
                    // The crate's box on the button's plate, and the button down.
                    if (button->isActivated() && Distance2D(k, b) < 0.8f) {
                        Done("crate-button");
                        return false;
                    }
                    if (Distance2D(k, b) >= 0.8f) {  // it fell beside: again
                        Note("the crate fell " + std::to_string(Distance2D(k, b)) + " m from the button");
                        _task.phase = Phase::Fetch;
                    }
                    // Near enough but the button is not down yet: wait here, until TASK_TIME ends
                    // the task at the latest.
                    return true;
                }
            }
            return true;
        }
        case Kind::None: break;
    }
    return false;
}

bool BotMechanisms::Act(BotFighter& fighter, Player& player, Map& map, Enemy& self, const std::vector<Enemy*>& others,
                        float now) {
    // Kept as members because Interact, Done and the hazard methods take no time of their own.
    // True means that this frame is spent here; false leaves the enemy to the caller.
    _now = now;
    _step = map.actualStep;
    const Character* rig = player.character();
    if (!rig) return false;
    const Vector3 r = rig->transform().position();
    const Enemy* pressing = nullptr;
    for (const Enemy* e : others)
        if (!pressing || EarliestStrike(*e, r) < EarliestStrike(*pressing, r)) pressing = e;
    // With nobody else left the time is as good as endless, and no strike test below can hold.
    const float soonest = pressing ? EarliestStrike(*pressing, r) : 1e9f;
    if (self.sitting) {
        // Seated in a turret: it fires by itself. One coming the other way is taken over.
        _pad.Walk(_fingers, BotGamepad::Arrow::None);
        if (pressing && soonest < STRIKE_SOON) fighter.StartAim(player, *const_cast<Enemy*>(pressing));
        return true;
    }
    // Stands before all work on a task, so a press is given its time before its result is judged.
    if (now < _settleUntil) return true;  // a press of the use button is being taken
    if (others.empty()) {
        // Dropped without being marked as tried.
        _task = Task{};
        return false;
    }
    if (_task.kind == Kind::None) {
        // Comes before the test of DEVICE_SAFE, as waiting needs less time than a device and does
        // its own check on strikes.
        if (WaitForHazard(map, self, others, r)) return true;
        if (soonest < DEVICE_SAFE) return false;
        // Hands full with something of the fight's own (an explosive): no device now.
        if (CarriedBy(map.gameObject(), self)) return false;
        // The reserve is taken off first, so a chosen device should be finished with DEVICE_SAFE
        // seconds still in hand.
        if (!ChooseTask(map, self, soonest - DEVICE_SAFE, fighter._view.grounds())) return false;
    } else if (soonest < STRIKE_SOON + 1) {
        // The task is kept and goes on once the danger has passed, but its time keeps running
        // meanwhile.
        return false;
    }
    return Work(fighter, map, self);
}

// ---- what was used ------------------------------------------------------------------------------

void BotMechanisms::Observe(Player& player, Map& map) {
    GameObject& level = map.gameObject();
    Enemy* held = player.Target();
    // Judges by where the controlled enemy is and what it holds, so things count even when they
    // came about in the fight and not through a task.
    if (held && !held->gameObject().IsDestroyRequested()) {
        if (held->sitting) Use("turret");
        const Vector3 p = held->transform().position();
        for (const Box& b : WaterBoxes(level))
            if (b.Contains(p, 0.3f)) Use("water");
        for (const Box& b : KillBoxes(level))
            if (b.Contains(p, BODY_RADIUS + 0.1f)) Use("killzone");
        if (Carriable* c = CarriedBy(level, *held)) {
            Use("carry");
            // Remembered while it is in the hands, because what happens to it afterwards is seen
            // in a later call. The return leaves the set-down check for then.
            _carrying = c;
            _carryingExplosive = c->gameObject().GetComponent<TNT>() != nullptr;
            return;
        }
    }
    // Set down: an explosive crate goes off where it lands.
    if (Carriable* c = _carrying.Get(); c && !c->carried()) {
        if (_carryingExplosive) Use("explosive");
        // The explosive flag stays set for now: the next call without a carried crate takes the
        // branch below, where Use ignores the repeated name and the flag is cleared.
        _carrying.Reset();
    } else if (!_carrying.Alive() && _carryingExplosive) {
        // Reached as well when the crate was destroyed before it was seen set down, which counts
        // as an explosion too.
        Use("explosive");
        _carryingExplosive = false;
    }
}

void BotMechanisms::PowerPressed(const Player& player) {
    const Character* rig = player.character();
    if (!rig) return;
    const std::string& name = rig->gameObject().name;
    // Accepts exactly "Special1" to "Special4": seven letters and one digit. "Special3" is
    // recorded as "special3", while "Special5" or "Special12" records nothing.
    if (name.size() == 8 && name.rfind("Special", 0) == 0 && name[7] >= '1' && name[7] <= '4')
        Use("special" + name.substr(7));
}

// ---- the gamepad screen -------------------------------------------------------------------------

std::string BotMechanisms::GamepadToChoose(const Game& game) const {
    const Map* map = game.map();
    // An empty answer means that there is nothing to press. The number of presses is limited per
    // map, so a choice that does not take effect is not repeated without end.
    if (!map || (_gamepadChosenFor.Get() == map && _gamepadPresses >= GAMEPAD_PRESSES)) return {};
    const LevelTips* tips = map->gameObject().GetComponent<LevelTips>();
    if (!tips || tips->suggestedGamepad.size() != 8 || tips->suggestedGamepad.rfind("Special", 0) != 0) return {};
    const Player* player = QLBehaviour::PLAYER.Get();
    // The suggested rig is already in use.
    if (player && player->character() && player->character()->gameObject().name == tips->suggestedGamepad) return {};
    const MenuGamepad* menu = game.menuGamepad.Get();
    // The digit becomes an index from zero: "Special3" gives '3' - '1' = 2, the third button. The
    // bounds test below catches names that end in something else.
    const int index = tips->suggestedGamepad[7] - '1';
    if (!menu || index < 0 || index >= static_cast<int>(menu->_controllerButtons.size())) return {};
    const Button* button = menu->_controllerButtons[static_cast<size_t>(index)].Get();
    if (!button || !button->gameObject().activeInHierarchy()) return {};
    return BotFingers::PathOf(button->gameObject());
}

void BotMechanisms::GamepadChosen(const Game& game) {
    Map* map = const_cast<Map*>(game.map());
    // Counts before the map is stored, as the comparison needs the previous one. The same map goes
    // from 1 to 2, another map starts again at 1.
    _gamepadPresses = _gamepadChosenFor.Get() == map ? _gamepadPresses + 1 : 1;
    _gamepadChosenFor = map;
}

}  // namespace mn
