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
#include "platform/render/LineRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Graphic.h"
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
constexpr float STUCK_DISTANCE = 0.25f;
constexpr float STUCK_TIME = 0.4f;
/// Metres past the ground's edge that a sacrificed enemy is walked to.
constexpr float DROP_BEYOND = 1.5f;

float Distance2D(Vector3 a, Vector3 b) { return Vector3::Distance(Flat(a), Flat(b)); }

/// Seconds until `enemy` can strike the rig at `rig`, roughly: the walk left to reach range.
float TimeToStrike(const Enemy& enemy, Vector3 rig) {
    const float gap = Vector3::Distance(enemy.transform().position(), rig) - enemy.range;
    const float speed = std::max(1.0f, Flat(bot_senses::VelocityOf(enemy)).Magnitude());
    return std::max(0.0f, gap) / speed;
}
}  // namespace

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
}

// ---- taking an enemy over ---------------------------------------------------------------------

Enemy* BotFighter::ChooseTarget(Player& player, const std::vector<Enemy*>& enemies) const {
    const Character* rig = player.character();
    if (!rig || enemies.empty()) return nullptr;
    const Vector3 at = rig->transform().position();
    auto given = [&](Enemy* e) {
        return std::any_of(_givenUp.begin(), _givenUp.end(), [e](const Ref<Enemy>& r) { return r.Get() == e; });
    };
    // With others to fight, the one to hold is the one with a weapon; alone, any will do.
    Enemy* best = nullptr;
    float bestScore = 1e9f;
    for (Enemy* e : enemies) {
        if (given(e)) continue;
        float score = Vector3::Distance(e->transform().position(), at);
        if (enemies.size() > 1 && !bot_senses::IsArmed(*e)) score += 100;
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
    ++_aims;
    const Vector2 st = DragStart(delta);
    const Graphic* under = _fingers.input().ui().WidgetAt(st);
    const Vector3 e = rig->transform().localEulerAngles();
    Note("aim at " + enemy.gameObject().name + " drag " + std::to_string(int(delta.x)) + "," +
         std::to_string(int(delta.y)) + " from " + std::to_string(st.x) + "," + std::to_string(st.y) + " under " +
         (under ? under->gameObject().name : "nothing") + " rig " + std::to_string(e.x) + "," + std::to_string(e.y) +
         " pan " + std::to_string(_fingers.input().pan().isPanning()));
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
    // Held: let go, and the view locks on it. Another enemy in the way will do as well.
    const bool close = std::fabs(delta.x) <= 2 && std::fabs(delta.y) <= 2;
    if (held && (held == want || close)) {
        _fingers.DragBy(delta);
        _fingers.EndDrag();
        Note("holding " + held->gameObject().name + " after " + std::to_string(_aimFrames) + " frames");
        _aimAt.Reset();
        return false;
    }
    if (_aimFrames > AIM_FRAMES) {
        _fingers.EndDrag();
        _givenUp.emplace_back(want);
        Note("cannot reach " + want->gameObject().name + " with the laser");
        _aimAt.Reset();
        return false;
    }
    _fingers.DragBy(delta);
    return true;
}

// ---- the frame -------------------------------------------------------------------------------

void BotFighter::Tick(Player& player, Map& map, float now) {
    _pad.Refresh(player.character());
    Step* step = bot_senses::CurrentStep(map);
    std::vector<Enemy*> enemies = step ? bot_senses::LivingEnemies(*step) : std::vector<Enemy*>{};
    // During the jump to a step the laser is off; wait for the landing.
    if (!player.IsEnabled() || enemies.empty()) {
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
        Note(std::string("not holding: ") + (self ? self->gameObject().name : "none"));
        if (Enemy* pick = ChooseTarget(player, enemies)) StartAim(player, *pick);
        else _givenUp.clear();  // try them all again next frame
        return;
    }
    // Held but not locked on (it walked into the laser): a short drag locks the view.
    const LookAtConstraint* lock = player.lookAtConstraint();
    if (lock && !lock->IsEnabled() && !_fingers.dragging()) {
        Note("lock is off");
        StartAim(player, *self);
        return;
    }
    std::vector<Enemy*> others;
    for (Enemy* e : enemies)
        if (e != self) others.push_back(e);
    Fight(player, map, *self, others, now);
}

void BotFighter::Fight(Player& player, Map& map, Enemy& self, const std::vector<Enemy*>& others, float now) {
    if (now < _stillUntil) return;  // the slash is cutting
    UnstickIfNeeded(self, now);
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
    Enemy* pressing = *std::min_element(others.begin(), others.end(), [&](Enemy* a, Enemy* b) {
        return TimeToStrike(*a, rig) < TimeToStrike(*b, rig);
    });
    if (bot_senses::IsArmed(self)) {
        Hunt(self, *pressing, now);
        return;
    }
    // Unarmed: a weapon lying near, else an armed enemy to hold instead, else one fewer enemy.
    GameObject& level = map.gameObject();
    const Vector3 c = self.transform().position();
    std::vector<Vector3> pickups = bot_senses::Pickups(level);
    auto nearest = std::min_element(pickups.begin(), pickups.end(), [&](Vector3 a, Vector3 b) {
        return Distance2D(a, c) < Distance2D(b, c);
    });
    if (nearest != pickups.end() && Distance2D(*nearest, c) < PICKUP_REACH) {
        WalkTo(self, *nearest, 0.05f);
        return;
    }
    for (Enemy* e : others)
        if (bot_senses::IsArmed(*e)) {
            Note("hand control to armed " + e->gameObject().name);
            StartAim(player, *e);
            return;
        }
    Sacrifice(self, map);
}

void BotFighter::Hunt(Enemy& self, Enemy& victim, float now) {
    Vector3 blade;
    if (!bot_senses::BladeOf(self, blade)) return;
    const Vector3 c = self.transform().position();
    const Vector3 v = victim.transform().position();
    const Vector3 reachVec = Flat(blade - c);
    const float reach = reachVec.Magnitude();
    const Vector3 u = reach > 1e-3f ? reachVec / reach : self.transform().right();
    // The blade is on one side of the body: the victim must stand on that side, touching it.
    const float bladeToVictim = Distance2D(blade, v);
    if (bladeToVictim < BODY_RADIUS + BLADE_BITE + 0.05f && now >= _nextSlash && _pad.Has(BotGamepad::Action::Slash)) {
        _pad.Walk(_fingers, BotGamepad::Arrow::None);
        if (_pad.Press(_fingers, BotGamepad::Action::Slash)) {
            Note("slash at " + victim.gameObject().name);
            _stillUntil = now + SLASH_HOLD;
            _nextSlash = now + SLASH_COOLDOWN;
        }
        return;
    }
    // Where our middle should be, with the victim's walk foreseen over the way there.
    const float eta = std::min(0.6f, Distance2D(c, v) / 5.0f);
    const Vector3 ahead = v + Flat(bot_senses::VelocityOf(victim)) * eta;
    const float standOff = std::max(reach + BODY_RADIUS - BLADE_BITE, BODY_CLEARANCE);
    Vector3 stand = ahead - u * standOff;
    // Walking through the victim does not work: go round it.
    const Vector3 way = Flat(stand - c);
    const float length = way.Magnitude();
    if (length > 1e-3f) {
        const Vector3 d = way / length;
        const Vector3 p = Flat(v - c);
        const float along = Vector3::Dot(p, d);
        const Vector3 lateral = p - d * along;
        if (along > 0 && along < length && lateral.Magnitude() < BODY_CLEARANCE) {
            const Vector3 side = lateral.Magnitude() > 1e-3f ? -lateral.Normalized() : Vector3(-d.z, 0, d.x);
            stand = Flat(v) + side * (BODY_CLEARANCE + 0.2f) + Vector3(0, c.y, 0);
        }
    }
    WalkTo(self, stand, 0.1f);
}

void BotFighter::Sacrifice(Enemy& self, Map& map) {
    GameObject& level = map.gameObject();
    const Vector3 c = self.transform().position();
    static int n = 0;
    if (++n % 30 == 0) {
        const Vector3 v = bot_senses::VelocityOf(self);
        Note("sacrifice at " + std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z) + " v " +
             std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + " arrow " +
             std::to_string(int(_pad.walking())) + " held " + std::to_string(_fingers.heldCount()));
    }
    const std::vector<bot_senses::GroundBox> grounds = bot_senses::Grounds(level);
    if (!grounds.empty() && !bot_senses::OverGround(grounds, c, BODY_RADIUS + 0.1f)) {
        _pad.Walk(_fingers, BotGamepad::Arrow::None);  // over the edge: let it fall
        return;
    }
    Vector3 goal;
    bool has = bot_senses::NearestDrop(grounds, c, DROP_BEYOND, goal);
    for (const Vector3& zone : bot_senses::KillZones(level))
        if (!has || Distance2D(zone, c) < Distance2D(goal, c)) {
            goal = zone;
            has = true;
        }
    if (has) WalkTo(self, goal, 0.05f);
}

bool BotFighter::WalkTo(Enemy& self, Vector3 point, float arrive) {
    const Vector3 delta = Flat(point - self.transform().position());
    if (delta.Magnitude() < arrive) {
        _pad.Walk(_fingers, BotGamepad::Arrow::None);
        return true;
    }
    const Vector3 local = self.transform().InverseTransformDirection(delta).Normalized();
    BotGamepad::Arrow arrow = BotGamepad::ArrowFor(local);
    // Keep the arrow held while it still goes roughly the right way: fewer lifts.
    const BotGamepad::Arrow current = _pad.walking();
    if (current != BotGamepad::Arrow::None && Vector3::Dot(Flat(BotGamepad::LocalMove(current)), Flat(local)) > 0.6f)
        arrow = current;
    if (arrow != current) {
        const Vector3 c = self.transform().position();
        Note("walk " + std::to_string(static_cast<int>(arrow)) + " to " + std::to_string(point.x) + "," +
             std::to_string(point.z) + " from " + std::to_string(c.x) + "," + std::to_string(c.y) + "," +
             std::to_string(c.z) + (_pad.Walk(_fingers, arrow) ? "" : " (cannot press)"));
        return false;
    }
    _pad.Walk(_fingers, arrow);
    return false;
}

void BotFighter::UnstickIfNeeded(Enemy& self, float now) {
    const Vector3 c = self.transform().position();
    if (_pad.walking() == BotGamepad::Arrow::None || _stuckSince < 0 || Distance2D(c, _stuckFrom) > STUCK_DISTANCE) {
        _stuckFrom = c;
        _stuckSince = now;
        return;
    }
    if (now - _stuckSince > STUCK_TIME && now >= _nextJump && _pad.Press(_fingers, BotGamepad::Action::Jump)) {
        Note("stuck: jump");
        _nextJump = now + 1;
        _stuckFrom = c;
        _stuckSince = now;
    }
}

}  // namespace mn
