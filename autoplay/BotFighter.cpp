#include "autoplay/BotFighter.h"

#include <algorithm>
#include <cmath>

#include "autoplay/BotAim.h"
#include "autoplay/BotFingers.h"
#include "autoplay/BotGamepad.h"
#include "autoplay/BotSenses.h"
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

using bot_senses::Flat;

namespace {
/// Radius of an enemy's body: the blade must come this close to a victim's middle.
constexpr float BODY_RADIUS = 0.4f;
/// How far inside a victim's body the blade should reach before the slash.
constexpr float BLADE_BITE = 0.1f;
/// Two bodies cannot come closer than this, middle to middle.
constexpr float BODY_CLEARANCE = 0.9f;
/// A weapon lying this near (metres) is worth fetching.
constexpr float PICKUP_REACH = 6;
/// Seconds between two presses of the rig's power buttons.
constexpr float POWER_COOLDOWN = 1.5f;
/// A walking enemy that moved less than this in STUCK_TIME seconds is stuck: it jumps.
constexpr float STUCK_DISTANCE = 0.2f;
constexpr float STUCK_TIME = 0.25f;
/// Seconds the other arrow is held to slide along a wall a jump did not clear.
constexpr float SIDESTEP_TIME = 0.6f;
/// Seconds a jump rises before the arrows are pressed again (about two metres up).
constexpr float JUMP_RISE = 0.3f;
/// Speed of a controlled enemy walked by an arrow (m/s), and how much longer than straight
/// its way is, walked along one axis at a time.
constexpr float CONTROLLED_SPEED = 5;
constexpr float WALK_DETOUR = 1.3f;
/// Seconds from the slash press to the edge cutting (the clip's key frame, 0.2 s, and its
/// blend): the arrow is let go just before, and the edge must be in the victim by then.
constexpr float SLASH_LEAD = 0.2f;
/// Seconds from the slash press to the edge going dead again (the clip's other key frame).
constexpr float SLASH_END = 0.45f;
/// An unarmed enemy this near an edge (metres) goes over it rather than wait for a weapon.
constexpr float DROP_NEAR = 6;
/// Seconds after a hand-over during which a lost one is not tried again at once.
constexpr float HAND_OVER_RETRY = 1.5f;
/// How far beside an armed enemy's edge a held enemy's middle is walked, to be cut once
/// handed over: the edge is then inside its body, the two bodies clear of each other.
constexpr float DELIVER_BITE = 0.25f;
/// A held enemy walked to its end keeps this far from the view (metres): let go near it, it
/// would strike, and the view cannot look down steeply enough to follow it there.
constexpr float KEEP_AWAY = 4;
/// An explosive crate this near (metres) is fetched when two or more enemies are left.
constexpr float EXPLOSIVE_REACH = 12;
/// Near enough to pick a crate up: within the hands' reach, the crate's middle from ours.
constexpr float PICK_UP_REACH = 1.0f;
/// Seconds after a press of the use button before the bot looks at what it did.
constexpr float INTERACT_SETTLE = 0.3f;
/// An enemy that strikes within this many seconds is stopped at any cost.
constexpr float STRIKE_SOON = 1.5f;
/// Enemies this near a crate set down (metres) are in its blast.
constexpr float BLAST_REACH = 1.8f;
/// A hold lost sooner than this (seconds) is lost at once.
constexpr float QUICK_LOSS = 0.5f;
/// Seconds an enemy the laser could not reach is left alone.
constexpr float GIVE_UP_TIME = 1.0f;
/// Seconds an enemy lost at once is left to walk into the open.
constexpr float LET_COME_TIME = 3.0f;
/// How far clear of the ground a sacrificed enemy is walked, metres: well past the point
/// where its body no longer rests on the edge.
constexpr float DROP_CLEARANCE = 0.8f;

float Distance2D(Vector3 a, Vector3 b) { return Vector3::Distance(Flat(a), Flat(b)); }

/// Seconds until `enemy` can strike the rig at `rig`, roughly: the walk left to reach range.
float TimeToStrike(const Enemy& enemy, Vector3 rig) {
    const float gap = Vector3::Distance(enemy.transform().position(), rig) - enemy.range;
    const float speed = std::max(1.0f, Flat(bot_senses::VelocityOf(enemy)).Magnitude());
    return std::max(0.0f, gap) / speed;
}
}  // namespace

bool BotFighter::DropWay(const Enemy& enemy, const std::vector<bot_senses::GroundBox>& grounds, Vector3& next,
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

void BotFighter::Note(const std::string& line) const {
    if (verbose) Log::Info("bot: " + line);
}

void BotFighter::Stop() {
    _fingers.ReleaseAll();
    _fingers.EndDrag();
    _pad.Forget();
    _aimAt.Reset();
    _givenUp.clear();
    _stuckSince = -1;
    _slashAt = -1;
    _slashed.Reset();
    _risingUntil = 0;
    _handedAt = -100;
    _stuckJumps = 0;
    _sidestepUntil = -1;
    _holding.Reset();
    _interactedAt = -100;
}

// ---- taking an enemy over ---------------------------------------------------------------------

float BotFighter::DropDistance(const Enemy& enemy, GameObject& level) {
    const Vector3 c = enemy.transform().position();
    Vector3 next;
    float best = 1e9f;
    const std::vector<bot_senses::GroundBox> grounds = bot_senses::Grounds(level);
    if (!DropWay(enemy, grounds, next, best)) best = 1e9f;
    float zone = 1e9f;
    if (OpenKillZone(level, grounds, c, next, zone)) best = std::min(best, zone);
    return best;
}

bool BotFighter::OpenKillZone(GameObject& level, const std::vector<bot_senses::GroundBox>& grounds, Vector3 from,
                              Vector3& zone, float& distance) {
    bool found = false;
    for (const Vector3& z : bot_senses::KillZones(level, from.y)) {
        const float d = Distance2D(z, from);
        if (d >= distance || bot_senses::WallBetween(grounds, from, z)) continue;
        zone = z;
        distance = d;
        found = true;
    }
    return found;
}

Enemy* BotFighter::ChooseTarget(Player& player, const std::vector<Enemy*>& enemies, GameObject* level) const {
    const Character* rig = player.character();
    const LineRenderer* line = player.aimLine();
    if (!rig || !line || enemies.empty()) return nullptr;
    const Vector3 at = rig->transform().position();
    const Vector3 laser = line->transform().position();
    auto given = [&](Enemy* e) {
        return std::any_of(_givenUp.begin(), _givenUp.end(), [e](const GivenUp& g) { return g.enemy.Get() == e; });
    };
    // With others to fight, the one to hold is the one with a weapon; alone, any will do. The
    // nearest first (the first to strike), and one the laser can reach past the others.
    Enemy* best = nullptr;
    float bestScore = 1e9f;
    for (Enemy* e : enemies) {
        if (given(e)) continue;
        const float d = Vector3::Distance(e->transform().position(), at);
        if (Vector3::Distance(bot_senses::AimPointOf(*e), laser) > player.range()) continue;
        float score = d;
        // Unarmed, it can only go over an edge: fine when one is near.
        if (enemies.size() > 1 && !bot_senses::IsArmed(*e) && (!level || DropDistance(*e, *level) >= DROP_NEAR))
            score += 100;
        if (bot_senses::Blocker(laser, bot_senses::AimPointOf(*e), enemies, e)) score += 1000;
        if (score < bestScore) {
            bestScore = score;
            best = e;
        }
    }
    return best;
}

Vector2 BotFighter::DragStart(Vector2 delta) const {
    const UISystem& ui = _fingers.input().ui();
    const float w = ui.screenWidth(), h = ui.screenHeight();
    // Start so that the whole drag stays on the screen, away from the buttons.
    const Vector2 centre{w * 0.5f, h * 0.6f};
    const Vector2 start = centre - delta * 0.5f;
    const Vector2 clamped{std::clamp(start.x, w * 0.1f, w * 0.9f), std::clamp(start.y, h * 0.1f, h * 0.9f)};
    if (!ui.WidgetAt(clamped)) return clamped;
    for (float fy = 0.5f; fy < 0.95f; fy += 0.05f)
        for (float fx = 0.2f; fx < 0.85f; fx += 0.1f)
            if (!ui.WidgetAt({w * fx, h * fy})) return {w * fx, h * fy};
    return clamped;
}

void BotFighter::StartAim(Player& player, Enemy& enemy) {
    const Character* rig = player.character();
    const LineRenderer* line = player.aimLine();
    if (!rig || !line) return;
    // A drag that starts while a button is held keeps the view locked: lift them first.
    _fingers.ReleaseAll();
    _pad.Forget();
    const float rate = Player::DegreesPerPixel(_fingers.input().screenHeight());
    Vector2 delta = AimDrag(rig->transform(), line->transform(), bot_senses::AimPointOf(enemy), rate, PITCH_LIMIT);
    // A drag must move to begin; a pixel off is put right on the next frame.
    if (delta == Vector2::Zero()) delta = {1, 0};
    _fingers.BeginDrag(DragStart(delta), delta);
    _aimAt = &enemy;
    _aimFrames = 0;
    _blockedFrames = 0;
    ++_aims;
    Note("aim at " + enemy.gameObject().name + ", drag " + std::to_string(static_cast<int>(delta.x)) + "," +
         std::to_string(static_cast<int>(delta.y)) + " px");
}

bool BotFighter::ContinueAim(Player& player) {
    if (!_fingers.dragging()) return false;
    Enemy* want = _aimAt.Get();
    const Character* rig = player.character();
    const LineRenderer* line = player.aimLine();
    if (!want || want->gameObject().IsDestroyRequested() || !rig || !line) {
        _fingers.EndDrag();
        _aimAt.Reset();
        return false;
    }
    const float rate = Player::DegreesPerPixel(_fingers.input().screenHeight());
    const Vector2 delta = AimDrag(rig->transform(), line->transform(), bot_senses::AimPointOf(*want), rate, PITCH_LIMIT);
    Enemy* held = player.Target();
    ++_aimFrames;
    // Held: let go, and the view locks on it.
    if (held && held == want) {
        _fingers.DragBy(delta);
        _fingers.EndDrag();
        Note("holding " + held->gameObject().name + " after " + std::to_string(_aimFrames) + " frames");
        _aimAt.Reset();
        return false;
    }
    // On it, yet another body stands in the way: no use going on.
    const bool onIt = std::fabs(delta.x) <= 1 && std::fabs(delta.y) <= 1;
    _blockedFrames = onIt && held && held != want ? _blockedFrames + 1 : 0;
    if (_aimFrames > AIM_FRAMES || _blockedFrames >= BLOCKED_FRAMES) {
        _fingers.EndDrag();
        _givenUp.push_back({Ref<Enemy>(want), _now + GIVE_UP_TIME});
        Note("cannot reach " + want->gameObject().name + " with the laser");
        _aimAt.Reset();
        return false;
    }
    _fingers.DragBy(delta);
    return true;
}

// ---- the frame -------------------------------------------------------------------------------

void BotFighter::Tick(Player& player, Map& map, float now) {
    _now = now;
    _pad.Refresh(player.character());
    // An enemy the laser could not reach is tried again a moment later.
    std::erase_if(_givenUp, [now](const GivenUp& g) { return !g.enemy.Alive() || now > g.until; });
    Step* step = bot_senses::CurrentStep(map);
    std::vector<Enemy*> enemies = step ? bot_senses::LivingEnemies(*step) : std::vector<Enemy*>{};
    // One falling past the ground's edge is as good as gone: on to the next.
    const std::vector<bot_senses::GroundBox> grounds = bot_senses::Grounds(map.gameObject());
    std::erase_if(enemies, [&](Enemy* e) { return bot_senses::IsFalling(*e, grounds); });
    // During the jump to a step the laser is off, and the step's enemies sleep until the view
    // lands: wait for them.
    const bool awake = std::any_of(enemies.begin(), enemies.end(), [](Enemy* e) { return bot_senses::IsAwake(*e); });
    if (!player.IsEnabled() || !awake) {
        _pad.Walk(_fingers, BotGamepad::Arrow::None);
        if (_fingers.dragging()) _fingers.EndDrag();
        _aimAt.Reset();
        return;
    }
    // The drag's last touches go out this frame; the next decision sees where they led.
    if (_fingers.dragging()) {
        ContinueAim(player);
        return;
    }

    Enemy* self = player.Target();
    const bool ours = self && std::find(enemies.begin(), enemies.end(), self) != enemies.end();
    if (!ours) {
        // Lost at once (the laser, locked on, meets a wall before it): let it walk into the
        // open for a moment; taking it over again and again would only hold it there.
        if (Enemy* lost = _holding.Get(); lost && now - _holdStart < QUICK_LOSS) {
            Note("lost " + lost->gameObject().name + " at once: let it come");
            _givenUp.push_back({Ref<Enemy>(lost), now + LET_COME_TIME});
        }
        _holding.Reset();
        if (Enemy* pick = ChooseTarget(player, enemies, &map.gameObject())) StartAim(player, *pick);
        return;
    }
    if (_holding.Get() != self) {
        _holding = self;
        _holdStart = now;
    }
    // Held but not locked on (it walked into the laser): a short drag locks the view.
    const LookAtConstraint* lock = player.lookAtConstraint();
    if (lock && !lock->IsEnabled() && !_fingers.dragging()) {
        Note("the laser moved to " + self->gameObject().name + ": lock on it");
        StartAim(player, *self);
        return;
    }
    std::vector<Enemy*> others;
    for (Enemy* e : enemies)
        if (e != self) others.push_back(e);
    Fight(player, map, *self, others, now);
}

void BotFighter::Fight(Player& player, Map& map, Enemy& self, const std::vector<Enemy*>& others, float now) {
    if (_slashAt >= 0 && now < _slashAt + SLASH_HOLD) {
        if (now >= _slashAt + SLASH_LEAD) _pad.Walk(_fingers, BotGamepad::Arrow::None);
        return;
    }
    if (_slashAt >= 0) Note(_slashed.Alive() && !_slashed->gameObject().IsDestroyRequested() ? "missed" : "cut");
    _slashAt = -1;
    // A jump rises while no arrow is held: a move keeps the body at the height it has.
    if (now < _risingUntil) return;
    if (UnstickIfNeeded(self, now)) return;
    if (others.empty()) {
        Sacrifice(self, map);
        return;
    }
    if (!_pad.powers().empty() && now >= _nextPower) {
        const size_t i = static_cast<size_t>(_aims) % _pad.powers().size();
        if (_fingers.Tap(_pad.powers()[i])) {
            Note("power " + _pad.powers()[i]);
            _nextPower = now + POWER_COOLDOWN;
        }
    }
    const Vector3 rig = player.character()->transform().position();
    if (others.size() >= 2 && CarryExplosive(self, others, map.gameObject(), rig)) return;
    Enemy* pressing = *std::min_element(others.begin(), others.end(), [&](Enemy* a, Enemy* b) {
        return TimeToStrike(*a, rig) < TimeToStrike(*b, rig);
    });
    if (bot_senses::IsArmed(self)) {
        Hunt(self, *pressing, rig, now);
        return;
    }
    // Unarmed: over an edge near by, else a weapon lying near, else an armed enemy to hold
    // instead, else over the nearest edge all the same.
    GameObject& level = map.gameObject();
    const Vector3 c = self.transform().position();
    if (DropDistance(self, level) < DROP_NEAR) {
        Sacrifice(self, map);
        return;
    }
    std::vector<Vector3> pickups = bot_senses::Pickups(level);
    auto nearest = std::min_element(pickups.begin(), pickups.end(), [&](Vector3 a, Vector3 b) {
        return Distance2D(a, c) < Distance2D(b, c);
    });
    if (nearest != pickups.end() && Distance2D(*nearest, c) < PICKUP_REACH) {
        WalkTo(self, *nearest, 0.05f);
        return;
    }
    const LineRenderer* line = player.aimLine();
    std::vector<Enemy*> everyone = others;
    everyone.push_back(&self);
    Enemy* armed = nullptr;
    for (Enemy* e : others)
        if (bot_senses::IsArmed(*e) && (!armed || Distance2D(e->transform().position(), c) <
                                                      Distance2D(armed->transform().position(), c)))
            armed = e;
    const bool unreachable = armed && std::any_of(_givenUp.begin(), _givenUp.end(),
                                                  [armed](const GivenUp& g) { return g.enemy.Get() == armed; });
    if (armed && line && !unreachable) {
        const Vector3 from = line->transform().position(), to = bot_senses::AimPointOf(*armed);
        // Straight to it when the laser can reach it, unless the last hand-over was just lost
        // to an enemy walking into the laser.
        if (!bot_senses::Blocker(from, to, everyone, armed) && now - _handedAt > HAND_OVER_RETRY) {
            Note("hand control to armed " + armed->gameObject().name);
            _handedAt = now;
            StartAim(player, *armed);
            return;
        }
        // Else deliver ourselves to its weapon: walk onto its edge, then hand over, and it cuts.
        Vector3 edge;
        if (bot_senses::BladeOf(*armed, edge)) {
            // Beside the edge, away from the body: clear of the laser's way to the armed one.
            const Vector3 a = Flat(armed->transform().position());
            const Vector3 right = Flat(armed->transform().right()).Normalized();
            const float side = Vector3::Dot(Flat(edge) - a, right) >= 0 ? 1.0f : -1.0f;
            const Vector3 spot =
                Flat(edge) + right * (side * DELIVER_BITE) + Flat(bot_senses::VelocityOf(*armed)) * SLASH_LEAD;
            if (Distance2D(c, spot) < 0.2f && !bot_senses::Blocker(from, to, others, armed)) {
                Note("delivered to " + armed->gameObject().name + ": hand over");
                _handedAt = now;
                StartAim(player, *armed);
                return;
            }
            WalkTo(self, AroundBody(Flat(c), spot, a) + Vector3(0, c.y, 0), 0.1f);
            return;
        }
    }
    Sacrifice(self, map);
}

bool BotFighter::CarryExplosive(Enemy& self, const std::vector<Enemy*>& others, GameObject& level, Vector3 rig) {
    if (!_pad.Has(BotGamepad::Action::Interact)) return false;
    // A press is taken when the finger lifts: wait for it before judging what it did.
    if (_now < _interactedAt + INTERACT_SETTLE) return true;
    const Vector3 c = Flat(self.transform().position());
    Carriable* held = nullptr;
    Carriable* nearest = nullptr;
    float best = EXPLOSIVE_REACH;
    for (Carriable* crate : bot_senses::Explosives(level)) {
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
        for (const Enemy* e : others) {
            const float d = Distance2D(e->transform().position(), at);
            if (d < BLAST_REACH) {
                ++inBlast;
                striking = striking || TimeToStrike(*e, rig) < STRIKE_SOON;
            }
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

void BotFighter::Sacrifice(Enemy& self, Map& map) {
    GameObject& level = map.gameObject();
    const Vector3 c = self.transform().position();
    const std::vector<bot_senses::GroundBox> grounds = bot_senses::Grounds(level);
    if (!grounds.empty() && !bot_senses::OverGround(grounds, c, BODY_RADIUS + 0.05f)) {
        _pad.Walk(_fingers, BotGamepad::Arrow::None);  // over the edge: let it fall
        return;
    }
    // Straight to the nearest edge, or round the walls when one stands in the way; or to a
    // kill zone nearer still.
    Vector3 goal;
    float way = 1e9f;
    bool has = DropWay(self, grounds, goal, way);
    has = OpenKillZone(level, grounds, c, goal, way) || has;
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
