#include "autoplay/BotFighter.h"

#include <algorithm>
#include <cmath>

#include "autoplay/BotAim.h"
#include "autoplay/BotBonuses.h"
#include "autoplay/BotFingers.h"
#include "autoplay/BotGamepad.h"
#include "autoplay/BotMechanisms.h"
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
    _reeling.Reset();
    _mutatedAt = -100;
}

// ---- taking an enemy over ---------------------------------------------------------------------

float BotFighter::LockDepth(const Player& player, const Enemy& enemy) {
    const Character* rig = player.character();
    const LineRenderer* line = player.aimLine();
    if (!rig || !line) return -1;
    // The lock looks at the enemy's look point (or its feet).
    const Transform* look = enemy.lookPoint.Get();
    Vector3 start, direction;
    LockedLaser(rig->transform(), line->transform(), look ? look->position() : enemy.transform().position(), start,
                direction);
    float along = 0;
    const float depth = bot_senses::RayDepthInBody(enemy, start, direction, along);
    return along < player.range() ? depth : -1;
}

bool BotFighter::LockHolds(const Player& player, const Enemy& enemy) {
    // With a margin: it walks, and the lock follows its look point, not its body.
    return LockDepth(player, enemy) > LOCK_MARGIN;
}

void BotFighter::StartReel(Enemy& enemy, float now) {
    _reeling = &enemy;
    _reelSince = now;
    _aimAt.Reset();
    Note("reel " + enemy.gameObject().name + " in: too far for the lock");
}

void BotFighter::Reel(Player& player, float now) {
    Enemy* e = _reeling.Get();
    const Character* rig = player.character();
    const LineRenderer* line = player.aimLine();
    auto stop = [&](const char* why) {
        _pad.Walk(_fingers, BotGamepad::Arrow::None);
        _fingers.EndDrag();
        if (e) Note(std::string(why) + " " + e->gameObject().name);
        _reeling.Reset();
    };
    if (!e || player.Target() != e || !rig || !line || e->gameObject().IsDestroyRequested()) return stop("lost");
    if (now - _reelSince > REEL_TIME) {
        _givenUp.push_back({Ref<Enemy>(e), now + LET_COME_TIME});
        return stop("could not reel in");
    }
    // The finger stays on it, the laser kept on its body, while it walks towards the view.
    const float rate = Player::DegreesPerPixel(_fingers.input().screenHeight());
    const Vector2 delta = AimDrag(rig->transform(), line->transform(), bot_senses::AimPointOf(*e), rate, PITCH_LIMIT);
    if (LockHolds(player, *e)) {
        _fingers.DragBy(delta);
        return stop("near enough: lock on");
    }
    _fingers.DragBy(delta);
    if (UnstickIfNeeded(*e, now)) return;
    WalkTo(*e, rig->transform().position(), 1.0f);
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
    const bool spikes = BotBonuses::SpikeBallOn();
    for (Enemy* e : enemies) {
        if (given(e)) continue;
        const float d = Vector3::Distance(e->transform().position(), at);
        if (Vector3::Distance(bot_senses::AimPointOf(*e), laser) > player.range()) continue;
        float score = d;
        // Lost as soon as the view locks on it: it must be walked nearer first.
        if (!LockHolds(player, *e)) score += 50;
        // Unarmed, it can only go over an edge: fine when one is near (or when the spike ball
        // makes a weapon of anyone).
        if (enemies.size() > 1 && !spikes && !bot_senses::IsArmed(*e) &&
            (!level || DropDistance(*e, *level) >= DROP_NEAR))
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
    // Held, but too far for the lock: the finger stays on it while it walks nearer.
    if (held && held == want && !LockHolds(player, *held)) {
        _fingers.DragBy(delta);
        StartReel(*held, _now);
        return true;
    }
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
    _view.Refresh(map.gameObject());
    std::erase_if(enemies, [&](Enemy* e) { return bot_senses::IsFalling(*e, _view.grounds()); });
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
        if (_reeling.Get()) Reel(player, now);
        else ContinueAim(player);
        return;
    }
    _reeling.Reset();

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
        if (!LockHolds(player, *self)) {
            // A drag on it (with no button held, or the lock would stay) keeps it held while
            // it walks nearer.
            _fingers.ReleaseAll();
            _pad.Forget();
            const float rate = Player::DegreesPerPixel(_fingers.input().screenHeight());
            Vector2 delta = AimDrag(player.character()->transform(), player.aimLine()->transform(),
                                    bot_senses::AimPointOf(*self), rate, PITCH_LIMIT);
            if (delta == Vector2::Zero()) delta = {1, 0};
            _fingers.BeginDrag(DragStart(delta), delta);
            StartReel(*self, now);
            return;
        }
        Note("the laser moved to " + self->gameObject().name + ": lock on it");
        StartAim(player, *self);
        return;
    }
    std::vector<Enemy*> others;
    for (Enemy* e : enemies)
        if (e != self) others.push_back(e);
    Fight(player, map, *self, others, now);
}

bool BotFighter::TakeOverStriker(Player& player, const Enemy& self, const std::vector<Enemy*>& others) {
    const Character* rig = player.character();
    const LineRenderer* line = player.aimLine();
    if (!rig || !line || self.sitting) return false;
    const Vector3 r = rig->transform().position();
    Enemy* striker = nullptr;
    // One just delivered onto the edge of the armed enemy now held is left to its blade.
    const Enemy* delivered = _now - _handedAt < HAND_OVER_RETRY ? _delivered.Get() : nullptr;
    for (Enemy* e : others)
        if (e->state() != Enemy::State::Controlled && e != delivered &&
            (!striker || TimeToStrike(*e, r) < TimeToStrike(*striker, r)))
            striker = e;
    // Held, an enemy cannot strike: one about to is taken over, whatever ours was doing, if the
    // laser gets to it past the others.
    if (!striker || TimeToStrike(*striker, r) >= STRIKE_NOW) return false;
    std::vector<Enemy*> everyone = others;
    everyone.push_back(const_cast<Enemy*>(&self));
    const Vector3 from = line->transform().position(), to = bot_senses::AimPointOf(*striker);
    if (Vector3::Distance(from, to) > player.range() || bot_senses::Blocker(from, to, everyone, striker)) return false;
    Note(striker->gameObject().name + " is about to strike: take it over");
    StartAim(player, *striker);
    return true;
}

void BotFighter::Fight(Player& player, Map& map, Enemy& self, const std::vector<Enemy*>& others, float now) {
    if (_slashAt >= 0 && now < _slashAt + SLASH_HOLD) {
        if (now >= _slashAt + SLASH_LEAD) _pad.Walk(_fingers, BotGamepad::Arrow::None);
        return;
    }
    if (_slashAt >= 0) Note(_slashed.Alive() && !_slashed->gameObject().IsDestroyRequested() ? "missed" : "cut");
    _slashAt = -1;
    if (TakeOverStriker(player, self, others)) return;
    // A jump rises while no arrow is held: a move keeps the body at the height it has.
    if (now < _risingUntil) return;
    if (UnstickIfNeeded(self, now)) return;
    if (mechanisms && mechanisms->Act(*this, player, map, self, others, now)) return;
    if (others.empty()) {
        Sacrifice(self, map);
        return;
    }
    if (!_pad.powers().empty() && now >= _nextPower) {
        // Each power in turn: one that only pulls would never end a fight alone.
        // (one that cannot be pressed now is passed over too).
        const size_t i = static_cast<size_t>(_powerPresses++) % _pad.powers().size();
        if (_fingers.Tap(_pad.powers()[i])) {
            Note("power " + _pad.powers()[i]);
            if (mechanisms) mechanisms->PowerPressed(player);
            _nextPower = now + POWER_COOLDOWN;
        }
    }
    const Vector3 rig = player.character()->transform().position();
    // Enemies the laser link drives along with ours mirror every command: walking towards one
    // never closes the gap. A slash among them cuts them, or they go over an edge with ours.
    std::vector<Enemy*> free;
    for (Enemy* e : others)
        if (e->state() != Enemy::State::Controlled) free.push_back(e);
    if (PlaySpikeBall(player, self, free, rig, now)) return;
    if (others.size() >= 2 && CarryExplosive(self, others, map.gameObject(), rig)) return;
    if (free.empty() && bot_senses::IsArmed(self)) {
        if (!SlashAmong(self, others, now)) Sacrifice(self, map);
        return;
    }
    const std::vector<Enemy*>& victims = free.empty() ? others : free;
    Enemy* pressing = *std::min_element(victims.begin(), victims.end(), [&](Enemy* a, Enemy* b) {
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
    std::vector<Vector3> pickups = _view.Pickups();
    auto nearest = std::min_element(pickups.begin(), pickups.end(), [&](Vector3 a, Vector3 b) {
        return Distance2D(a, c) < Distance2D(b, c);
    });
    if (nearest != pickups.end() && Distance2D(*nearest, c) < PICKUP_REACH) {
        // One behind a wall is fetched through its opening, which faces the view; one shut
        // in is left.
        Vector3 goal = *nearest;
        bool open = true;
        if (bot_senses::WallBetween(_view.grounds(), c, goal)) {
            const Vector3 front = goal + Flat(rig - goal).Normalized() * 2.0f;
            open = !bot_senses::WallBetween(_view.grounds(), front, goal);
            if (open && Distance2D(c, front) > 0.3f) goal = front;
        }
        if (open) {
            WalkTo(self, goal, 0.05f);
            return;
        }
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
                _delivered = &self;
                StartAim(player, *armed);
                return;
            }
            WalkTo(self, AroundBody(Flat(c), spot, a) + Vector3(0, c.y, 0), 0.1f);
            return;
        }
    }
    Sacrifice(self, map);
}

}  // namespace mn
