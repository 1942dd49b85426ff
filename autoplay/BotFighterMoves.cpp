// BotFighter's moves: walking the held enemy, over edges and round walls, out of a stuck
// place, the slash and what it will cut, and the explosive crate.
#include "autoplay/BotFighter.h"

#include <algorithm>
#include <cmath>

#include "autoplay/BotAim.h"
#include "autoplay/BotBonuses.h"
#include "autoplay/BotFingers.h"
#include "autoplay/BotGamepad.h"
#include "autoplay/BotSenses.h"
#include "autoplay/BotTuning.h"
#include "core/Map.h"
#include "core/Step.h"
#include "enemies/Enemy.h"
#include "platform/animation/LookAtConstraint.h"
#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UISystem.h"
#include "player/Carriable.h"
#include "player/Character.h"
#include "player/Player.h"

namespace mn {

using namespace bot_tuning;

bool BotFighter::DropWay(const Enemy& enemy, const bot_senses::GroundMap& grounds, Vector3& next,
                         float& length) {
    const Vector3 c = enemy.transform().position();
    if (bot_senses::NearestDrop(grounds, c, DROP_CLEARANCE, next) && !bot_senses::WallBetween(grounds, c, next)) {
        length = Distance2D(next, c);
        return true;
    }
    return bot_senses::WayToDrop(grounds, c, DROP_CLEARANCE, RigOf(), KEEP_AWAY, next, length);
}

Vector3 BotFighter::RigOf() {
    const Player* p = QLBehaviour::PLAYER.Get();
    const Character* rig = p ? p->character() : nullptr;
    return rig ? rig->transform().position() : Vector3(0, -1e6f, 0);
}

float BotFighter::DropDistance(const Enemy& enemy, GameObject& /*level*/) const {
    const Vector3 c = enemy.transform().position();
    Vector3 next;
    float best = 1e9f;
    if (!DropWay(enemy, _view.grounds(), next, best)) best = 1e9f;
    float zone = 1e9f;
    if (OpenKillZone(_view.grounds(), c, next, zone)) best = std::min(best, zone);
    return best;
}

bool BotFighter::OpenKillZone(const bot_senses::GroundMap& grounds, Vector3 from, Vector3& zone,
                              float& distance) const {
    bool found = false;
    for (const Vector3& z : _view.KillZones(from.y)) {
        const float d = Distance2D(z, from);
        if (d >= distance || bot_senses::WallBetween(grounds, from, z)) continue;
        zone = z;
        distance = d;
        found = true;
    }
    return found;
}

bool BotFighter::CarryExplosive(Enemy& self, const std::vector<Enemy*>& others, GameObject& /*level*/, Vector3 rig) {
    if (!_pad.Has(BotGamepad::Action::Interact)) return false;
    // A press is taken when the finger lifts: wait for it before judging what it did.
    if (_now < _interactedAt + INTERACT_SETTLE) return true;
    const Vector3 c = Flat(self.transform().position());
    Carriable* held = nullptr;
    Carriable* nearest = nullptr;
    float best = EXPLOSIVE_REACH;
    for (Carriable* crate : _view.Explosives()) {
        if (crate->carried()) {
            if (crate->carrier() == &self) held = crate;
            continue;
        }
        const float d = Distance2D(crate->transform().position(), c);
        if (d < best) {
            best = d;
            nearest = crate;
        }
    }
    if (held) {
        // Into the crowd, and down where it takes two at once, or one about to strike.
        const Vector3 at = Flat(held->transform().position());
        int inBlast = 0;
        bool striking = false;
        const Enemy* closest = nullptr;
        // Towards the nearest one walking on its own: those the laser link drives come along.
        const bool anyFree = std::any_of(others.begin(), others.end(),
                                         [](const Enemy* e) { return e->state() != Enemy::State::Controlled; });
        for (const Enemy* e : others) {
            const float d = Distance2D(e->transform().position(), at);
            if (d < BLAST_REACH) {
                ++inBlast;
                striking = striking || TimeToStrike(*e, rig) < STRIKE_SOON;
            }
            if (anyFree && e->state() == Enemy::State::Controlled) continue;
            if (!closest || d < Distance2D(closest->transform().position(), at)) closest = e;
        }
        if (inBlast >= 2 || striking) {
            _pad.Walk(_fingers, BotGamepad::Arrow::None);
            if (_pad.Press(_fingers, BotGamepad::Action::Interact)) {
                Note("set the explosive down among " + std::to_string(inBlast));
                _interactedAt = _now;
            }
            return true;
        }
        WalkTo(self, closest->transform().position(), 0.3f);
        return true;
    }
    if (!nearest) return false;
    if (best < PICK_UP_REACH) {
        _pad.Walk(_fingers, BotGamepad::Arrow::None);
        if (_pad.Press(_fingers, BotGamepad::Action::Interact)) {
            Note("pick the explosive up");
            _interactedAt = _now;
        }
        return true;
    }
    WalkTo(self, nearest->transform().position(), 0.2f);
    return true;
}

Vector3 BotFighter::AroundBody(Vector3 from, Vector3 to, Vector3 body) {
    const Vector3 way = Flat(to - from);
    const float length = way.Magnitude();
    if (length < 1e-3f) return to;
    const Vector3 d = way / length;
    const Vector3 p = Flat(body - from);
    const float along = Vector3::Dot(p, d);
    const Vector3 lateral = p - d * along;
    if (along <= 0 || along >= length || lateral.Magnitude() >= BODY_CLEARANCE) return to;
    const Vector3 away = lateral.Magnitude() > 1e-3f ? -lateral.Normalized() : Vector3(-d.z, 0, d.x);
    return Flat(body) + away * (BODY_CLEARANCE + 0.2f);
}

std::vector<Vector3> BotFighter::SweepOf(const Enemy& self) {
    // The edge is live from SLASH_LEAD to SLASH_END of the clip; sampled every 0.05 s, as
    // offsets from the body's middle on the ground.
    std::vector<Vector3> sweep;
    const Vector3 c = Flat(self.transform().position());
    for (float t = SLASH_LEAD; t <= SLASH_END + 1e-3f; t += 0.05f) {
        Vector3 at;
        if (!bot_senses::SlashEdgeAt(self, t, at)) break;
        sweep.push_back(Flat(at) - c);
    }
    if (sweep.empty()) {  // no swing: the edge cuts where it is
        Vector3 at;
        if (bot_senses::BladeOf(self, at)) sweep.push_back(Flat(at) - c);
    }
    return sweep;
}

void BotFighter::Hunt(Enemy& self, Enemy& victim, Vector3 rig, float now) {
    const std::vector<Vector3> sweep = SweepOf(self);
    if (sweep.empty()) return;
    const Vector3 c = Flat(self.transform().position());
    const Vector3 v = Flat(victim.transform().position());
    // Where to put the victim: where the edge passes straight ahead, mid-swing.
    const Vector3 reach = sweep[sweep.size() / 2];
    const Vector3 vel = Flat(bot_senses::VelocityOf(victim));
    // Cut when the victim's body will be on the edge while it sweeps: with the arrow held now
    // held on until the edge comes out, or standing still.
    // A press during a swing would only be taken once it ends, too late for the aim.
    if (now >= _nextSlash && !bot_senses::Swinging(self) && _pad.Has(BotGamepad::Action::Slash)) {
        const BotGamepad::Arrow held = _pad.walking();
        const BotGamepad::Arrow options[] = {held, BotGamepad::Arrow::None};
        for (BotGamepad::Arrow arrow : options) {
            const Vector3 ours =
                arrow == BotGamepad::Arrow::None
                    ? Vector3::Zero()
                    : Flat(self.transform().TransformDirection(BotGamepad::LocalMove(arrow))) * CONTROLLED_SPEED;
            if (!WillCut(v - c + (vel - ours) * SLASH_LEAD, vel, sweep)) continue;
            _pad.Walk(_fingers, arrow);
            if (!_pad.Press(_fingers, BotGamepad::Action::Slash)) break;
            Note("slash at " + victim.gameObject().name + ", " + std::to_string(Distance2D(c, v)) + " m away, arrow " +
                 std::to_string(static_cast<int>(arrow)));
            _slashAt = now;
            _slashed = &victim;
            _nextSlash = now + SLASH_COOLDOWN;
            return;
        }
    }
    // Stand beside the victim, where it will be when we get there, with the edge in its body:
    // level with it, so that it does not come between the laser and the enemy we hold.
    const float eta = std::min(0.8f, Distance2D(c, v) * WALK_DETOUR / CONTROLLED_SPEED);
    const Vector3 ahead = v + vel * eta;
    const Vector3 r = Flat(rig);
    const Vector3 fwd = Flat(self.transform().forward()).Normalized(), right = Flat(self.transform().right()).Normalized();
    const float bx = Vector3::Dot(reach, right), bz = Vector3::Dot(reach, fwd);
    const float side = bx >= 0 ? bx + BODY_RADIUS - BLADE_BITE : bx - BODY_RADIUS + BLADE_BITE;
    Vector3 stand = ahead;
    for (int i = 0; i < 2; ++i) {
        const Vector3 f = (r - stand).Magnitude() > 1e-3f ? (r - stand).Normalized() : fwd;
        stand = ahead - Vector3(f.z, 0, -f.x) * side - f * bz;
    }
    // Walking through the victim does not work: go round it.
    stand = AroundBody(c, stand, v);
    WalkTo(self, stand, 0.1f);
}

bool BotFighter::PlaySpikeBall(Player& player, Enemy& self, const std::vector<Enemy*>& victims, Vector3 rig,
                               float now) {
    if (victims.empty() || !BotBonuses::SpikeBallOn()) return false;
    // One carrying a crate takes it where it goes first.
    for (Carriable* crate : _view.Explosives())
        if (crate->carried() && crate->carrier() == &self) return false;
    if (!BotBonuses::IsSpikeBall(self)) {
        // The press is taken when the finger lifts, the ball made the frame after.
        if (now < _mutatedAt + INTERACT_SETTLE) return true;
        const Character* pad = player.character();
        const GameObject* button = pad ? pad->ButtonActionExtra.Get() : nullptr;
        if (!button || !button->activeInHierarchy()) return false;
        const std::string path = BotFingers::PathOf(*button);
        _pad.Walk(_fingers, BotGamepad::Arrow::None);
        if (!_fingers.CanPress(path) || !_fingers.Tap(path)) return false;
        Note("make a spike ball of " + self.gameObject().name);
        _mutatedAt = now;
        return true;
    }
    // Its spikes kill what they touch: straight into the most pressing one, where it will be.
    Enemy* victim = *std::min_element(victims.begin(), victims.end(), [&](Enemy* a, Enemy* b) {
        return TimeToStrike(*a, rig) < TimeToStrike(*b, rig);
    });
    const Vector3 c = Flat(self.transform().position());
    const Vector3 v = Flat(victim->transform().position());
    const float eta = std::min(0.8f, Distance2D(c, v) / CONTROLLED_SPEED);
    WalkTo(self, v + Flat(bot_senses::VelocityOf(*victim)) * eta + Vector3(0, self.transform().position().y, 0), 0.2f);
    return true;
}

bool BotFighter::SlashAmong(Enemy& self, const std::vector<Enemy*>& group, float now) {
    if (now < _nextSlash || bot_senses::Swinging(self) || !_pad.Has(BotGamepad::Action::Slash)) return false;
    const std::vector<Vector3> sweep = SweepOf(self);
    if (sweep.empty()) return false;
    const Vector3 c = Flat(self.transform().position());
    for (Enemy* e : group) {
        // Standing still with us: the offset now is the offset as the edge sweeps.
        if (!WillCut(Flat(e->transform().position()) - c, Vector3::Zero(), sweep)) continue;
        _pad.Walk(_fingers, BotGamepad::Arrow::None);
        if (!_pad.Press(_fingers, BotGamepad::Action::Slash)) return false;
        Note("slash among the linked, at " + e->gameObject().name);
        _slashAt = now;
        _slashed = e;
        _nextSlash = now + SLASH_COOLDOWN;
        return true;
    }
    return false;
}

bool BotFighter::WillCut(Vector3 offset, Vector3 victimVelocity, const std::vector<Vector3>& sweep) {
    // `offset` is the victim from the body's middle as the edge comes out; the body stands
    // still from then on while the edge sweeps, one sample each 0.05 s.
    for (size_t i = 0; i < sweep.size(); ++i) {
        const Vector3 q = offset + victimVelocity * (0.05f * static_cast<float>(i));
        // The edge inside the victim's body, and the two bodies not in each other.
        if ((q - sweep[i]).Magnitude() < BODY_RADIUS - 0.05f && q.Magnitude() > 2 * BODY_RADIUS - 0.05f) return true;
    }
    return false;
}

void BotFighter::Sacrifice(Enemy& self, Map& /*map*/) {
    const Vector3 c = self.transform().position();
    const bot_senses::GroundMap& grounds = _view.grounds();
    if (!grounds.empty() && !bot_senses::OverGround(grounds, c, BODY_RADIUS + 0.05f)) {
        _pad.Walk(_fingers, BotGamepad::Arrow::None);  // over the edge: let it fall
        return;
    }
    // Straight to the nearest edge, or round the walls when one stands in the way; or to a
    // kill zone nearer still.
    Vector3 goal;
    float way = 1e9f;
    bool has = DropWay(self, grounds, goal, way);
    has = OpenKillZone(grounds, c, goal, way) || has;
    if (has) WalkTo(self, goal, 0.05f);
}

bool BotFighter::WalkTo(Enemy& self, Vector3 point, float arrive) {
    const Vector3 delta = Flat(point - self.transform().position());
    if (delta.Magnitude() < arrive) {
        _pad.Walk(_fingers, BotGamepad::Arrow::None);
        return true;
    }
    const Vector3 local = self.transform().InverseTransformDirection(delta).Normalized();
    _wantLocal = local;
    if (_now < _sidestepUntil) {
        _pad.Walk(_fingers, _sidestep);
        return false;
    }
    BotGamepad::Arrow arrow = BotGamepad::ArrowFor(local);
    // Keep the arrow held while it still goes roughly the right way: fewer lifts.
    const BotGamepad::Arrow current = _pad.walking();
    if (current != BotGamepad::Arrow::None && Vector3::Dot(Flat(BotGamepad::LocalMove(current)), Flat(local)) > 0.6f)
        arrow = current;
    _pad.Walk(_fingers, arrow);
    return false;
}

BotGamepad::Arrow BotFighter::SecondArrow(Vector3 local, BotGamepad::Arrow first) {
    BotGamepad::Arrow best = BotGamepad::Arrow::None;
    float bestDot = 0.05f;  // it must still go the right way
    for (BotGamepad::Arrow a : {BotGamepad::Arrow::Up, BotGamepad::Arrow::Down, BotGamepad::Arrow::Left,
                                BotGamepad::Arrow::Right}) {
        if (a == first) continue;
        const float d = Vector3::Dot(Flat(BotGamepad::LocalMove(a)), Flat(local));
        if (d > bestDot) {
            bestDot = d;
            best = a;
        }
    }
    return best;
}

bool BotFighter::UnstickIfNeeded(Enemy& self, float now) {
    const Vector3 c = self.transform().position();
    if (_pad.walking() == BotGamepad::Arrow::None || _stuckSince < 0 || Distance2D(c, _stuckFrom) > STUCK_DISTANCE) {
        _stuckFrom = c;
        _stuckSince = now;
        return false;
    }
    if (now - _stuckSince < STUCK_TIME || now < _nextJump) return false;
    const BotGamepad::Arrow arrow = _pad.walking();
    // Stuck again where a jump did not help: a wall too high, walked into on the slant. The
    // other arrow that still goes the right way, for a moment, slides along it.
    _stuckJumps = Distance2D(c, _lastStuckAt) < STUCK_DISTANCE * 2 ? _stuckJumps + 1 : 0;
    _lastStuckAt = c;
    if (_stuckJumps % 2 == 1) {
        _sidestep = SecondArrow(_wantLocal, arrow);
        if (_sidestep != BotGamepad::Arrow::None) {
            Note("stuck again: slide along");
            _sidestepUntil = now + SIDESTEP_TIME;
            _pad.Walk(_fingers, _sidestep);
            _stuckFrom = c;
            _stuckSince = -1;
            return true;
        }
    }
    // Over the wall in the way: lift the arrow, jump, and walk on once high enough.
    _pad.Walk(_fingers, BotGamepad::Arrow::None);
    if (!_pad.Press(_fingers, BotGamepad::Action::Jump)) {
        _pad.Walk(_fingers, arrow);
        return false;
    }
    Note("stuck at " + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ": jump");
    _nextJump = now + Enemy::JUMP_COOLDOWN;
    _risingUntil = now + JUMP_RISE;
    _stuckFrom = c;
    _stuckSince = -1;
    return true;
}

}  // namespace mn
