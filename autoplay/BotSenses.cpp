/*
 * Answers the questions the bot asks about a level: which enemies live and are awake, where a
 * blade is or will be, what stands in a line's way, where the floor ends and what kills on it. The
 * functions read the scene and change nothing in it. Solid boxes are first turned into world-space
 * GroundBox copies by Grounds, which GroundMap::Assign indexes by cell; the searches for drops,
 * walls and falling bodies then work on that snapshot alone. Since the copies do not follow the
 * scene, a moving deck is right only as of the moment it was gathered.
 */
#include "autoplay/BotSenses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Map.h"
#include "core/Step.h"
#include "enemies/AIEnemy.h"
#include "enemies/Enemy.h"
#include "enemies/Kill.h"
#include "enemies/LootableWeapon.h"
#include "enemies/TNT.h"
#include "enemies/WeaponsHolder.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "player/Carriable.h"

namespace mn::bot_senses {

// Null when the step index is out of range, and also when the reference at that index no longer
// resolves, so callers have to test the result either way.
Step* CurrentStep(const Map& map) {
    if (map.actualStep < 0 || map.actualStep >= static_cast<int>(map.steps.size())) return nullptr;
    return map.steps[static_cast<size_t>(map.actualStep)].Get();
}

// Leaves out enemies that are gone, those already asked to be destroyed though still present, and
// those inactive in the hierarchy.
std::vector<Enemy*> LivingEnemies(const Step& step) {
    std::vector<Enemy*> out;
    for (const auto& ref : step.enemies) {
        Enemy* e = ref.Get();
        if (e && !e->gameObject().IsDestroyRequested() && e->gameObject().activeInHierarchy()) out.push_back(e);
    }
    return out;
}

// Unlike LivingEnemies, this spans every step and keeps inactive enemies and those about to be
// destroyed; only references that resolve to nothing are dropped.
std::vector<Enemy*> AllEnemies(const Map& map) {
    std::vector<Enemy*> out;
    for (const auto& s : map.steps)
        if (Step* step = s.Get())
            for (const auto& ref : step->enemies)
                if (Enemy* e = ref.Get()) out.push_back(e);
    return out;
}

// Three signs are tried in turn: the enemy is controlled, its AI is enabled, or its body is moved
// by physics. An enemy with none of them, or without a body, counts as asleep.
bool IsAwake(const Enemy& enemy) {
    if (enemy.state() == Enemy::State::Controlled) return true;
    if (const AIEnemy* ai = enemy.gameObject().GetComponent<AIEnemy>(); ai && ai->IsEnabled()) return true;
    const Rigidbody* rb = enemy.rb();
    return rb && !rb->isKinematic();
}

namespace {
// Null for an enemy without a holder, with nothing in hand, or whose weapon object is missing or
// inactive, which spares BladeOf and SlashEdgeAt those tests.
GameObject* WeaponObject(const Enemy& enemy) {
    const WeaponsHolder* holder = enemy.gameObject().GetComponent<WeaponsHolder>();
    if (!holder || holder->currentWeapon == WeaponsHolder::WeaponType_e::None) return nullptr;
    GameObject* w = holder->Weapon(holder->currentWeapon);
    return w && w->activeInHierarchy() ? w : nullptr;
}
}  // namespace

// Takes the position of the Kill component found in the weapon in hand. When it returns false,
// `at` is left as it was.
bool BladeOf(const Enemy& enemy, Vector3& at) {
    GameObject* weapon = WeaponObject(enemy);
    if (!weapon) return false;
    Kill* edge = weapon->GetComponentInChildren<Kill>(true);
    if (!edge) return false;
    at = edge->transform().position();
    return true;
}

// Predicts where the weapon's edge will be `clipTime` into the slash by replaying the clip's
// curves on the hand alone. The joints above the hand keep their present pose, so the answer
// shifts with the body and should be asked for afresh as the enemy moves. `at` is written only on
// success.
bool SlashEdgeAt(const Enemy& enemy, float clipTime, Vector3& at) {
    GameObject* weapon = WeaponObject(enemy);
    Kill* edge = weapon ? weapon->GetComponentInChildren<Kill>(true) : nullptr;
    Transform* hand = weapon ? weapon->transform().parent() : nullptr;
    Animator* animator = enemy.gameObject().GetComponent<Animator>();
    const AnimatorController* controller = animator ? animator->Controller() : nullptr;
    if (!edge || !hand || !hand->parent() || !controller || controller->layers.empty()) return false;
    const AnimatorLayer& layer = controller->layers.front();
    const int state = layer.FindState("Slash");
    if (state < 0) return false;
    // The hand's path from the animator's object, as the clip names it.
    std::string path;
    // Built from the hand upwards, stopping short of the enemy's own transform: a Hand under Arm
    // under Hips gives "Hips/Arm/Hand". The text must equal the curve's path exactly, or the curve
    // is skipped.
    for (const Transform* t = hand; t && t != &enemy.transform(); t = t->parent())
        path = path.empty() ? t->gameObject().name : t->gameObject().name + "/" + path;
    // The present local pose is the starting value, so a clip that animates only rotation keeps
    // the hand's present position, and the other way round.
    Vector3 position = hand->localPosition();
    Quaternion rotation = hand->localRotation();
    for (const AnimationCurve& curve : layer.states[static_cast<size_t>(state)].clip.curves) {
        if (curve.path != path) continue;
        const Vector3 v = curve.Evaluate(clipTime);
        // Offsets are taken from where the hand is now, which is its rest between blows.
        if (curve.property == CurveProperty::Position) position = curve.relative ? hand->localPosition() + v : v;
        else if (curve.property == CurveProperty::Rotation)
            rotation = curve.relative ? hand->localRotation() * Quaternion::Euler(v) : Quaternion::Euler(v);
    }
    // The edge is measured in the hand's own space, where it stays put as long as the weapon does
    // not shift in the grip; that lets the same offset be used with the hand's later pose.
    const Vector3 inHand = hand->InverseTransformPoint(edge->transform().position());
    const Matrix4x4 handThen =
        hand->parent()->localToWorldMatrix() * Matrix4x4::TRS(position, rotation, hand->localScale());
    at = handThen.MultiplyPoint3x4(inHand);
    return true;
}

// The next state counts too, so a blow is noticed while the animator is still blending into it.
bool Swinging(const Enemy& enemy) {
    Animator* animator = enemy.gameObject().GetComponent<Animator>();
    return animator && (animator->CurrentStateName() == "Slash" || animator->NextStateName() == "Slash");
}

// Armed means holding a weapon with a Kill component in it; a weapon without one does not count.
bool IsArmed(const Enemy& enemy) {
    Vector3 at;
    return BladeOf(enemy, at);
}

// A walking enemy's speed comes from its navigation agent. In other states, or when that agent is
// disabled, it comes from the rigidbody, and a kinematic or absent body gives zero.
Vector3 VelocityOf(const Enemy& enemy) {
    if (enemy.state() == Enemy::State::Normal)
        if (const NavMeshAgent* a = enemy.gameObject().GetComponent<NavMeshAgent>(); a && a->IsEnabled())
            return a->velocity();
    if (const Rigidbody* rb = enemy.rb(); rb && !rb->isKinematic()) return rb->velocity();
    return Vector3::Zero();
}

// Without a look point, a spot 1.2 above the enemy's position stands in, whatever the enemy's
// scale.
Vector3 AimPointOf(const Enemy& enemy) {
    if (const Transform* look = enemy.lookPoint.Get()) return look->position();
    return enemy.transform().position() + Vector3(0, 1.2f, 0);
}

std::string Describe(Vector3 p) {
    // snprintf cuts the text to fit, so enormous coordinates give a shortened line and not an
    // overrun. An ordinary point reads like "1.3, 0.0, -3.0".
    char text[64];
    std::snprintf(text, sizeof text, "%.1f, %.1f, %.1f", p.x, p.y, p.z);
    return text;
}

// Returns how deep the ray passes inside the body's capsule: with a radius of 0.4, a ray 0.1 from
// the axis gives 0.3, and one passing 1 away gives -0.6, a miss. `along` is measured in lengths of
// `direction`, so it is a distance only for a unit vector; a zero vector would divide by zero.
float RayDepthInBody(const Enemy& enemy, Vector3 start, Vector3 direction, float& along) {
    // The capsule's axis, tip to tip less a radius at each end, in the world.
    const Transform& t = enemy.transform();
    // These upright measures stand in for an enemy that has no capsule collider.
    Vector3 a = t.position() + Vector3(0, 0.4f, 0), b = t.position() + Vector3(0, 1.5f, 0);
    float radius = 0.4f;
    if (const CapsuleCollider* c = enemy.gameObject().GetComponent<CapsuleCollider>()) {
        const Vector3 scale = t.lossyScale();
        Vector3 axis;
        axis[std::clamp(c->direction(), 0, 2)] = 1;
        // The radius grows with the larger scale of the two axes across the capsule, its height
        // with the scale along it. An upright capsule scaled (1, 2, 1.5) has its radius times 1.5
        // and its height times 2.
        float across = 0;
        for (int i = 0; i < 3; ++i)
            if (axis[i] == 0) across = std::max(across, std::fabs(scale[i]));
        radius = c->radius() * across;
        const float length = c->height() * std::fabs(Vector3::Dot(scale, axis));
        // A height of 1.8 with radius 0.4 leaves 0.5 each way from the middle. A capsule no taller
        // than its two caps comes to 0, a plain sphere, which the branch on `ee` below handles.
        const float half = std::max(0.0f, length * 0.5f - radius);
        const Vector3 mid = t.TransformPoint(c->center());
        const Vector3 up = t.TransformDirection(axis).Normalized();
        a = mid - up * half;
        b = mid + up * half;
    }
    // Nearest points of the ray (s >= 0) and the axis segment (u in 0..1).
    const Vector3 d = direction, e = b - a, w = start - a;
    const float dd = Vector3::Dot(d, d), ee = Vector3::Dot(e, e), de = Vector3::Dot(d, e);
    const float dw = Vector3::Dot(d, w), ew = Vector3::Dot(e, w);
    const float den = dd * ee - de * de;
    float s = 0, u = 0;
    if (ee < 1e-8f) {
        s = std::max(0.0f, -dw / dd);
    } else {
        // `den` nears zero when ray and axis are parallel; every `u` is then equally near, so 0 is
        // taken to avoid the division.
        u = den > 1e-8f ? std::clamp((de * dw - dd * ew) / -den, 0.0f, 1.0f) : 0.0f;
        s = std::max(0.0f, (de * u - dw) / dd);
        // Clamping `s` to the front of the ray may have moved its point, so the nearest spot on
        // the axis is found again, and then `s` once more for that spot.
        u = std::clamp((Vector3::Dot(start + d * s - a, e)) / ee, 0.0f, 1.0f);
        s = std::max(0.0f, Vector3::Dot(a + e * u - start, d) / dd);
    }
    along = s;
    return radius - Vector3::Distance(start + d * s, a + e * u);
}

Enemy* Blocker(Vector3 from, Vector3 to, const std::vector<Enemy*>& enemies, const Enemy* except) {
    // A little wider than a body: the laser does not run exactly along the line.
    constexpr float RADIUS = 0.6f, HEIGHT = 1.95f;
    Enemy* first = nullptr;
    // Starting at 1 with a strict comparison below means that a body level with `to` or beyond it,
    // whose `t` is clamped to 1, does not block.
    float nearest = 1;
    const Vector3 d = to - from;
    const Vector3 flat = Flat(d);
    const float flat2 = Vector3::Dot(flat, flat);
    for (Enemy* e : enemies) {
        if (e == except) continue;
        const Vector3 base = e->transform().position();
        // Closest approach of the line to the body's upright axis, in the ground plane.
        float t = flat2 > 1e-6f ? Vector3::Dot(Flat(base - from), flat) / flat2 : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        const Vector3 p = from + d * t;
        if ((Flat(p) - Flat(base)).Magnitude() > RADIUS) continue;
        // The height is checked where the line passes the body, so a line going over its head or
        // under its feet is free. Only the height follows the enemy's scale, not the radius.
        if (p.y < base.y - 0.05f || p.y > base.y + HEIGHT * e->transform().localScale().y) continue;
        if (t < nearest) {
            nearest = t;
            first = e;
        }
    }
    return first;
}

bool GroundBox::ContainsXZ(Vector3 p, float margin) const {
    return p.x >= min.x - margin && p.x <= max.x + margin && p.z >= min.z - margin && p.z <= max.z + margin;
}

namespace detail {
bool GroundByPlace(const BoxCollider& box) {
    const GameObject& o = box.gameObject();
    return !o.GetComponentInParent<Enemy>() && !o.GetComponentInParent<TNT>();
}

// Gives the world-aligned bounds of the box. A turned box is therefore taken larger than it is: a
// 2 by 2 floor turned 45 degrees about the vertical covers about 2.83 by 2.83.
bool GroundBoxOf(const BoxCollider& box, GroundBox& g) {
    if (box.isTrigger() || !box.IsEnabled()) return false;
    // Solid boxes that stay put or are moved by the level: floors, walls, moving decks;
    // not bodies that fall and roll (crates), nor enemies and what they carry.
    if (const Rigidbody* body = box.attachedRigidbody(); body && !body->isKinematic()) return false;
    const Transform& t = box.gameObject().transform();
    const Vector3 c = box.center(), h = box.size() * 0.5f;
    // The bounds start inside out, so the first corner replaces both ends.
    g = GroundBox{Vector3(1e9f, 1e9f, 1e9f), Vector3(-1e9f, -1e9f, -1e9f)};
    for (int i = 0; i < 8; ++i) {
        // Each bit of `i` picks a side on one axis: 5, binary 101, is the corner at +x, -y, +z.
        const Vector3 corner(c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z));
        const Vector3 w = t.TransformPoint(corner);
        g.min = Vector3::Min(g.min, w);
        g.max = Vector3::Max(g.max, w);
    }
    return true;
}

bool KillZoneByPlace(const Kill& k) {
    const GameObject& o = k.gameObject();
    return !o.GetComponentInParent<Enemy>() && !o.GetComponentInParent<TNT>() && !o.GetComponentInParent<WeaponsHolder>();
}

// `feet` is the floor height of the walking body. With feet at 0, a box whose underside is above
// 1.8 or whose top is below -0.2 is out of reach. For other collider shapes just the height of the
// object's position is judged.
bool KillZoneAt(const Kill& k, const Collider* c, float feet, Vector3& at) {
    constexpr float BODY_HEIGHT = 1.8f;
    if (!c || !c->IsEnabled()) return false;
    const GameObject& o = k.gameObject();
    // Within reach of a body walking on the floor: not a crusher hanging overhead.
    float bottom = o.transform().position().y, top = bottom;
    if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
        const Vector3 h = Vector3::Scale(box->size() * 0.5f, o.transform().lossyScale());
        const float middle = o.transform().TransformPoint(box->center()).y;
        // The absolute value keeps bottom below top when the object is mirrored by a negative
        // scale.
        bottom = middle - std::fabs(h.y);
        top = middle + std::fabs(h.y);
    }
    if (bottom > feet + BODY_HEIGHT || top < feet - 0.2f) return false;
    at = o.transform().position();
    return true;
}
}  // namespace detail

std::vector<GroundBox> Grounds(GameObject& level) {
    std::vector<GroundBox> out;
    for (BoxCollider* box : level.GetComponentsInChildren<BoxCollider>(false)) {
        GroundBox g;
        if (detail::GroundByPlace(*box) && detail::GroundBoxOf(*box, g)) out.push_back(g);
    }
    return out;
}

// Lays a grid over the boxes so that Under looks at one cell's boxes and not at them all. Each box
// is entered in every cell it touches once widened by MAP_MARGIN, which is why the grid can answer
// for margins up to that and no further.
void GroundMap::Assign(std::vector<GroundBox> boxes) {
    _boxes = std::move(boxes);
    _lowestTop = 1e30f;
    _cells.clear();
    _lists.clear();
    _columns = _rows = 0;
    if (_boxes.empty()) return;
    float x0 = 1e30f, z0 = 1e30f, x1 = -1e30f, z1 = -1e30f;
    for (const GroundBox& g : _boxes) {
        _lowestTop = std::min(_lowestTop, g.max.y);
        x0 = std::min(x0, g.min.x - MAP_MARGIN);
        z0 = std::min(z0, g.min.z - MAP_MARGIN);
        x1 = std::max(x1, g.max.x + MAP_MARGIN);
        z1 = std::max(z1, g.max.z + MAP_MARGIN);
    }
    // A level is some tens of metres across; a box far out (or a broken one) must not make
    // the map huge: past a size it is coarser.
    constexpr int MOST = 256;
    // The cell grows so that neither side needs more than about 256 cells: a map 1024 across gets
    // cells at least 4 wide.
    const float cell = std::max({CELL, (x1 - x0) / MOST, (z1 - z0) / MOST});
    // CellX and CellZ read the cell size, origin and counts, so these must be set before the boxes
    // are entered below.
    _cell = cell;
    _x0 = x0;
    _z0 = z0;
    _columns = std::max(1, static_cast<int>(std::ceil((x1 - x0) / cell)));
    _rows = std::max(1, static_cast<int>(std::ceil((z1 - z0) / cell)));
    std::vector<std::vector<uint32_t>> lists(static_cast<size_t>(_columns) * _rows);
    for (uint32_t b = 0; b < _boxes.size(); ++b) {
        const GroundBox& g = _boxes[b];
        const int i0 = CellX(g.min.x - MAP_MARGIN), i1 = CellX(g.max.x + MAP_MARGIN);
        const int j0 = CellZ(g.min.z - MAP_MARGIN), j1 = CellZ(g.max.z + MAP_MARGIN);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) lists[static_cast<size_t>(j) * _columns + i].push_back(b);
    }
    // The per-cell lists are packed end to end in `_lists`, and `_cells` keeps each one's start
    // and length. Boxes stay in their original order within a cell, so Under finds the same first
    // box as a scan through all of them.
    _cells.reserve(lists.size());
    for (const auto& l : lists) {
        _cells.emplace_back(static_cast<uint32_t>(_lists.size()), static_cast<uint32_t>(l.size()));
        _lists.insert(_lists.end(), l.begin(), l.end());
    }
}

// Rounding can put a point on the far edge one cell too far; the clamp brings it back into the
// grid.
int GroundMap::CellX(float x) const {
    return std::clamp(static_cast<int>(std::floor((x - _x0) / _cell)), 0, _columns - 1);
}
int GroundMap::CellZ(float z) const {
    return std::clamp(static_cast<int>(std::floor((z - _z0) / _cell)), 0, _rows - 1);
}

const GroundBox* GroundMap::Under(Vector3 p, float margin) const {
    if (_boxes.empty()) return nullptr;
    // A wider margin than the map was built for needs the full scan. Coordinates that are not
    // finite go there too, since they cannot be turned into a cell number.
    if (margin > MAP_MARGIN || !std::isfinite(p.x) || !std::isfinite(p.z)) {
        for (const GroundBox& g : _boxes)
            if (g.ContainsXZ(p, margin)) return &g;
        return nullptr;
    }
    // Outside the map no box, widened by the most the map answers for, reaches.
    if (p.x < _x0 || p.z < _z0 || p.x >= _x0 + _columns * _cell || p.z >= _z0 + _rows * _cell) return nullptr;
    const auto [start, count] = _cells[static_cast<size_t>(CellZ(p.z)) * _columns + CellX(p.x)];
    for (uint32_t k = start; k < start + count; ++k)
        if (_boxes[_lists[k]].ContainsXZ(p, margin)) return &_boxes[_lists[k]];
    return nullptr;
}

bool OverGround(const GroundMap& grounds, Vector3 p, float margin) { return grounds.Over(p, margin); }

namespace {
/// How far along the ray from `from` in direction `d` (ground plane) it stays more than a
/// millimetre inside `g` widened by `margin`: points before that are surely in the box, for
/// all the rounding of their coordinates. Below `after` when the ray is not well inside there.
double WellInsideUntil(const GroundBox& g, float margin, Vector3 from, Vector3 d, double after) {
    constexpr double SURE = 1e-3;
    double enter = -1e30, exit = 1e30;
    const double o[2] = {from.x, from.z}, v[2] = {d.x, d.z};
    const double lo[2] = {double(g.min.x) - margin + SURE, double(g.min.z) - margin + SURE};
    const double hi[2] = {double(g.max.x) + margin - SURE, double(g.max.z) + margin - SURE};
    for (int a = 0; a < 2; ++a) {
        // A ray running along this axis' slab never crosses its sides: it is either outside for
        // good, or this axis sets no limit.
        if (std::fabs(v[a]) < 1e-12) {
            if (o[a] <= lo[a] || o[a] >= hi[a]) return after - 1;
            continue;
        }
        double t0 = (lo[a] - o[a]) / v[a], t1 = (hi[a] - o[a]) / v[a];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
    }
    // The exit is useful only if the ray is inside at `after` itself. For a box from 0 to 10, no
    // margin, and a ray from 2 towards +x, the exit is 7.999.
    return enter < after && after < exit ? exit : after - 1;
}
}  // namespace

// `at` keeps the height of `from` and is written only when a drop is found, within 40 at most.
bool NearestDrop(const GroundMap& grounds, Vector3 from, float clearance, Vector3& at) {
    // Out from `from` in 24 directions, a quarter metre at a time: the first place clear of
    // every box by `clearance` in each, and the nearest of those. Steps that surely lie well
    // inside the box found under the last one are not looked at again.
    constexpr int DIRECTIONS = 24;
    constexpr float STEP = 0.25f, FARTHEST = 40;
    bool found = false;
    float best = FARTHEST + 1;
    for (int i = 0; i < DIRECTIONS; ++i) {
        const float a = 2 * 3.14159265f * static_cast<float>(i) / DIRECTIONS;
        const Vector3 d(std::sin(a), 0, std::cos(a));
        // The bound by `best` ends a direction once it can no longer be nearer, so of two equal
        // distances the earlier direction is kept.
        for (float r = STEP; r < best && r <= FARTHEST; r += STEP) {
            const Vector3 p = from + d * r;
            if (const GroundBox* g = grounds.Under(p, clearance)) {
                // With that exit of 7.999, `r` is moved on to 7.75 without lookups, and the loop's
                // own step then looks at 8.0. Skipping only whole steps keeps the tested places
                // the same as without it.
                const double inside = WellInsideUntil(*g, clearance, from, d, r);
                while (r + STEP < inside && r + STEP < best && r + STEP <= FARTHEST) r += STEP;
                continue;
            }
            best = r;
            at = p;
            found = true;
            break;
        }
    }
    return found;
}

namespace {
/// Whether the segment from `a` to `b` passes through the box (slab test).
bool SegmentHitsBox(Vector3 a, Vector3 b, const GroundBox& g) {
    // The interval t0 to t1 is the part of the segment inside all slabs so far. Going from 0 to 10
    // past a slab from 4 to 6 leaves 0.4 to 0.6; an empty interval is a miss, a mere touch is a
    // hit.
    float t0 = 0, t1 = 1;
    const Vector3 d = b - a;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = a[axis], v = d[axis], lo = g.min[axis], hi = g.max[axis];
        if (std::fabs(v) < 1e-6f) {
            if (o < lo || o > hi) return false;
            continue;
        }
        float ta = (lo - o) / v, tb = (hi - o) / v;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}
}  // namespace

// The line runs level at step height above `from`, and the height of `to` is ignored. Boxes whose
// top is no higher than a step, or whose underside is above the head, are passed over.
bool WallBetween(const GroundMap& grounds, Vector3 from, Vector3 to) {
    constexpr float STEP_UP = 0.5f, HEIGHT = 1.8f, BODY = 0.3f;
    const Vector3 a = from + Vector3(0, STEP_UP, 0), b = Vector3(to.x, from.y + STEP_UP, to.z);
    for (const GroundBox& g : grounds) {
        if (g.max.y <= from.y + STEP_UP || g.min.y >= from.y + HEIGHT) continue;
        // Widening the box by the body's half width lets a thin line stand for the whole body.
        GroundBox fat = g;
        fat.min = fat.min - Vector3(BODY, 0, BODY);
        fat.max = fat.max + Vector3(BODY, 0, BODY);
        if (SegmentHitsBox(a, b, fat)) return true;
    }
    return false;
}

// A breadth-first search over an 81 by 81 grid of half-metre cells centred on `from`, ending at
// the first cell with no ground within `clearance`. `avoid` serves twice: the way stays `keepAway`
// from it, and each cell must be in sight of it. `next` and `length` are written only on success.
bool WayToDrop(const GroundMap& grounds, Vector3 from, float clearance, Vector3 avoid, float keepAway,
               Vector3& next, float& length) {
    constexpr float CELL = 0.5f, REACH = 20, BODY = 0.3f, STEP_UP = 0.5f, HEIGHT = 1.8f, LOOK_HEIGHT = 1.5f;
    constexpr int HALF = static_cast<int>(REACH / CELL), SIDE = 2 * HALF + 1;
    const float feet = from.y;
    auto at = [&](int i, int j) { return Vector3(from.x + (i - HALF) * CELL, feet, from.z + (j - HALF) * CELL); };
    // A wall: a box standing higher than a step, across the body's height.
    // Walls, and places the view cannot see (the laser would lose the body there).
    std::vector<const GroundBox*> walls;
    for (const GroundBox& g : grounds)
        if (g.max.y > feet + STEP_UP) walls.push_back(&g);
    auto blocked = [&](Vector3 p) {
        if (Flat(p - avoid).Magnitude() < keepAway) return true;
        const Vector3 eye = p + Vector3(0, LOOK_HEIGHT, 0);
        for (const GroundBox* g : walls) {
            // A box above head height does not stop the body, but it stays in the list because it
            // can still hide the body from `avoid`.
            if (g->min.y < feet + HEIGHT && g->ContainsXZ(p, BODY)) return true;
            if (SegmentHitsBox(eye, avoid, *g)) return true;
        }
        return false;
    };
    // Each cell is judged once, however many neighbours ask.
    std::vector<int8_t> judged(SIDE * SIDE, -1);
    auto blockedCell = [&](int i, int j) {
        int8_t& b = judged[static_cast<size_t>(i * SIDE + j)];
        if (b < 0) b = blocked(at(i, j)) ? 1 : 0;
        return b == 1;
    };
    std::vector<int> parent(SIDE * SIDE, -1);
    std::vector<int> queue;
    queue.reserve(SIDE * SIDE);
    const int start = HALF * SIDE + HALF;
    // The start is its own parent, which marks it visited and ends the walk back. It is not tested
    // for walls or ground, so a body already beside a wall can still set out.
    parent[start] = start;
    queue.push_back(start);
    int goal = -1;
    for (size_t head = 0; head < queue.size() && goal < 0; ++head) {
        const int cell = queue[head], ci = cell / SIDE, cj = cell % SIDE;
        for (int di = -1; di <= 1 && goal < 0; ++di)
            for (int dj = -1; dj <= 1; ++dj) {
                const int i = ci + di, j = cj + dj;
                if ((di == 0 && dj == 0) || i < 0 || j < 0 || i >= SIDE || j >= SIDE) continue;
                const int n = i * SIDE + j;
                if (parent[n] >= 0) continue;
                const Vector3 p = at(i, j);
                if (blockedCell(i, j)) continue;
                // No cutting a wall's corner.
                if (di != 0 && dj != 0 && (blockedCell(ci + di, cj) || blockedCell(ci, cj + dj))) continue;
                parent[n] = cell;
                // Cells are reached in order of steps, so the first one off the ground has the
                // fewest, and the search can stop there.
                if (!OverGround(grounds, p, clearance)) {
                    goal = n;
                    break;
                }
                queue.push_back(n);
            }
    }
    if (goal < 0) return false;
    std::vector<int> way;
    for (int c = goal; c != start; c = parent[c]) way.push_back(c);
    std::reverse(way.begin(), way.end());
    // Counts steps, a diagonal one the same as a straight one: three steps give 1.5 whatever their
    // direction.
    length = static_cast<float>(way.size()) * CELL;
    // The farthest point of the way that a straight walk reaches without meeting a wall.
    next = at(way.front() / SIDE, way.front() % SIDE);
    for (int c : way) {
        const Vector3 p = at(c / SIDE, c % SIDE);
        bool clear = true;
        const float d = Flat(p - from).Magnitude();
        // The straight line is sampled every quarter metre with the same test as the cells,
        // leaving out its end, which the search has already cleared.
        for (float t = CELL * 0.5f; t < d && clear; t += CELL * 0.5f)
            clear = !blocked(from + Flat(p - from) * (t / d));
        if (!clear) break;
        next = p;
    }
    // The last cell is where the body is clear of the edge: walk on past it, the same way.
    if (next == at(goal / SIDE, goal % SIDE)) next = next + Flat(next - from).Normalized() * CELL;
    return true;
}

bool IsFalling(const Enemy& enemy, const GroundMap& grounds) {
    constexpr float BODY = 0.4f, DROPPED = 0.5f;
    const Vector3 p = enemy.transform().position();
    if (grounds.empty() || OverGround(grounds, p, BODY)) return false;
    // Under the lowest floor it could still land on.
    float floor = 1e9f;
    for (const GroundBox& g : grounds) floor = std::min(floor, g.max.y);
    return p.y < floor - DROPPED;
}

// A Kill without a collider on its own object is left out, as KillZoneAt refuses a null one.
std::vector<Vector3> KillZones(GameObject& level, float feet) {
    std::vector<Vector3> out;
    for (Kill* k : level.GetComponentsInChildren<Kill>(false)) {
        Vector3 at;
        if (detail::KillZoneByPlace(*k) && detail::KillZoneAt(*k, k->gameObject().GetComponent<Collider>(), feet, at))
            out.push_back(at);
    }
    return out;
}

// Keeps crates that can still be used: one that has exploded or is about to be destroyed may still
// be in the scene.
std::vector<Carriable*> Explosives(GameObject& level) {
    std::vector<Carriable*> out;
    for (Carriable* c : level.GetComponentsInChildren<Carriable>(false)) {
        const TNT* tnt = c->gameObject().GetComponent<TNT>();
        if (tnt && !tnt->exploded() && !c->gameObject().IsDestroyRequested()) out.push_back(c);
    }
    return out;
}

std::vector<Vector3> Pickups(GameObject& level) {
    std::vector<Vector3> out;
    for (LootableWeapon* w : level.GetComponentsInChildren<LootableWeapon>(false))
        if (!w->looted() && !w->gameObject().IsDestroyRequested()) out.push_back(w->transform().position());
    return out;
}

}  // namespace mn::bot_senses
