// Contacts: gathered after the backend's step from its manifolds, handed out afterwards to the
// components of both objects involved. Either side may be gone by the time its turn comes, so
// events hold handles and every delivery resolves them again.
#include <algorithm>
#include <array>
#include <span>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace mn {

using detail::ContactEvent;
using detail::ContactKind;
using detail::FromBt;
using detail::PairKey;

// Finds the collider behind a backend object through its tag, which names either one collider or a
// body whose `_members` are told apart by child index. Callers must expect null: an untagged
// object, a body without members and an index out of range all give it.
Collider* PhysicsWorld::ColliderOf(const void* collisionObject, int childIndex) const {
    const auto* tag = detail::TagOf(static_cast<const btCollisionObject*>(collisionObject));
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    const Rigidbody* b = tag->owner;
    if (!b || b->_members.empty()) return nullptr;
    // A single member needs no index, so this works even for a caller that passes -1.
    if (b->_members.size() == 1) return b->_members[0];
    // Relies on `_members` having the same order as the shape's children. With three members,
    // index 2 gives the last, while -1 and 3 fall through to null.
    if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->_members.size())
        return b->_members[static_cast<size_t>(childIndex)];
    return nullptr;
}

// Turns the manifolds noted in `started` during the step into CollisionEnter events. It reads
// contact points through the stored manifold pointers, so it has to run while those manifolds
// still exist.
void PhysicsWorld::GatherCollisions() {
    auto& started = _bt->started;
    if (started.empty()) return;
    // A manifold starts at most once a step: the backend visits each pair once per step.
    for (const detail::StartedContact& s : started) {
        const btPersistentManifold* m = s.manifold;
        const int n = m->getNumContacts();
        // Started and already ended within the step: they did not touch after all.
        if (n == 0) continue;
        // The first point alone decides which two colliders the event names, even if later points
        // of the manifold belong to other children of the same bodies.
        const btManifoldPoint& first = m->getContactPoint(0);
        Collider* a = ColliderOf(m->getBody0(), first.m_index0);
        Collider* b = ColliderOf(m->getBody1(), first.m_index1);
        if (!a || !b) continue;
        ContactEvent ev{ContactKind::CollisionEnter, a, b};
        // Side a is body 0, so v0 - v1 is a minus b: a falling at (0, -5, 0) onto a resting b
        // gives (0, -5, 0).
        ev.relativeVelocity = FromBt(s.v0 - s.v1);
        ev.count = std::min(n, Collision::MAX_CONTACTS);
        for (int i = 0; i < ev.count; ++i) {
            const btManifoldPoint& p = m->getContactPoint(i);
            // The backend's normal points from body 1 towards body 0, i.e. towards side a.
            ev.points[static_cast<size_t>(i)] = {FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                                                 FromBt(p.m_normalWorldOnB), p.getDistance()};
        }
        _bt->events.push_back(ev);
    }
    started.clear();
}

// Compares this step's overlaps with the pair table kept from earlier steps. A new pair queues an
// enter, a known one a stay, and a pair that was not stamped with `_step` queues an exit and
// leaves the table.
void PhysicsWorld::GatherTriggers() {
    auto& triggers = _bt->triggers;
    // The table is tested as well as the count, because pairs left in it still need their exits.
    if (_triggerCount == 0 && triggers.empty()) return;
    btCollisionDispatcher& dispatcher = _bt->dispatcher;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // The flags are ORed, so one side without contact response is enough.
        if (!((o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)) continue;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > 0) continue;  // near, not inside
            Collider* c0 = ColliderOf(o0, p.m_index0);
            Collider* c1 = ColliderOf(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // The backend may list the two in either order. Sorting them keeps a and b, and so the
            // enterPending bits, tied to the same colliders from step to step.
            if (c1->Id().index < c0->Id().index) std::swap(c0, c1);
            // The 3 sets both pending bits, as neither side has had its enter. For a pair already
            // in the table try_emplace changes nothing, so its bits survive.
            auto [it, inserted] = triggers.try_emplace(PairKey(c0->Id(), c1->Id()), detail::TriggerPair{c0, c1, _step, 3});
            if (inserted) {
                _bt->events.push_back({ContactKind::TriggerEnter, c0, c1});
            } else if (it->second.step != _step) {
                // Stamping the step limits a pair to one stay however many points it has, and a
                // pair entered in this step gets none because it was inserted with `_step`.
                it->second.step = _step;
                _bt->events.push_back({ContactKind::TriggerStay, c0, c1});
            }
        }
    }
    for (auto it = triggers.begin(); it != triggers.end();) {
        if (it->second.step == _step) {
            ++it;
            continue;
        }
        _bt->events.push_back({ContactKind::TriggerExit, it->second.a, it->second.b});
        it = triggers.erase(it);
    }
}

// Calls `call` on the enabled, active components of the collider's object and then of its body's
// object, if that is another one. A false result from `call` ends the whole walk, not just the
// current object.
template <class F>
void PhysicsWorld::ForEachReceiver(Collider& self, bool skipLeaving, F&& call) {
    // The collider's own object, then the object of the body it moves with.
    Rigidbody* owner = self.attachedRigidbody();
    // Held as handles because a receiver on the first object may destroy the second.
    Ref<GameObject> objects[2] = {&self.gameObject(), nullptr};
    if (owner && &owner->gameObject() != &self.gameObject()) objects[1] = &owner->gameObject();
    // Receivers may add or remove components: call a snapshot, each looked up again.
    constexpr size_t INLINE = 16;
    std::array<ObjectId, INLINE> inlineIds;
    std::vector<ObjectId> moreIds;
    for (const Ref<GameObject>& ref : objects) {
        GameObject* o = ref.Get();
        if (!o) continue;
        const auto& comps = o->components();
        std::span<ObjectId> ids;
        if (comps.size() <= INLINE) {
            ids = {inlineIds.data(), comps.size()};
        } else {
            moreIds.resize(comps.size());
            ids = moreIds;
        }
        for (size_t k = 0; k < comps.size(); ++k) ids[k] = comps[k]->Id();
        for (ObjectId id : ids) {
            auto* c = static_cast<Component*>(Object::Find(id));
            // Tested just before each call, since an earlier receiver may have disabled or removed
            // this component.
            if (!c || !c->IsEnabled() || !c->gameObject().activeInHierarchy()) continue;
            if (skipLeaving && c->IsDestroyRequested()) continue;
            if (!call(*c)) return;
        }
    }
}

namespace {
// Builds one side's view of an event stored from side a. For side b the velocity and normals are
// negated, so (0, -5, 0) becomes (0, 5, 0). The rigidbody is left for Deliver to fill in.
Collision MakeCollision(const ContactEvent& ev, Collider& self, Collider& other, bool flip) {
    Collision col;
    col.collider = &other;
    col.thisCollider = &self;
    col.relativeVelocity = flip ? -ev.relativeVelocity : ev.relativeVelocity;
    col.contactCount = ev.count;
    for (int i = 0; i < ev.count; ++i) {
        ContactPoint p = ev.points[static_cast<size_t>(i)];
        if (flip) p.normal = -p.normal;
        col.contacts[static_cast<size_t>(i)] = p;
    }
    return col;
}
}  // namespace

// Hands out the gathered events in order, side a before side b. The swap means that events queued
// by a handler go into the other list and wait for the next call, so `ev` stays valid during the
// loop.
void PhysicsWorld::Deliver() {
    auto& list = _bt->delivering;
    std::swap(list, _bt->events);
    auto& triggers = _bt->triggers;
    for (size_t i = 0; i < list.size(); ++i) {
        const ContactEvent& ev = list[i];
        const uint64_t key = PairKey(ev.a.Id(), ev.b.Id());
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? ev.a : ev.b).Get();
            Collider* other = (side == 0 ? ev.b : ev.a).Get();
            // Both handles are resolved anew for each side, as side a's handlers may destroy
            // either collider before side b's turn.
            if (!self || !other) break;
            const Ref<Collider> otherRef = other;
            switch (ev.kind) {
                case ContactKind::TriggerEnter: {
                    // Looked up per side because a handler of side a can end the pair. The pending
                    // bits go from 3 to 2 after side a and to 0 after side b.
                    auto it = triggers.find(key);
                    if (it == triggers.end()) break;  // ended meanwhile; this side never entered
                    // Cleared first: if the pair ends during the call, this side gets its exit.
                    it->second.enterPending &= static_cast<uint8_t>(~(1u << side));
                    ForEachReceiver(*self, false, [&](Component& c) {
                        if (Collider* o = otherRef.Get()) c.OnTriggerEnter(*o);
                        return otherRef.Alive();
                    });
                    break;
                }
                case ContactKind::TriggerStay:
                    if (!triggers.count(key)) break;
                    ForEachReceiver(*self, false, [&](Component& c) {
                        if (Collider* o = otherRef.Get()) c.OnTriggerStay(*o);
                        return otherRef.Alive();
                    });
                    break;
                case ContactKind::TriggerExit:
                    // No table check here, unlike enter and stay: GatherTriggers erased the pair
                    // when it queued this exit.
                    ForEachReceiver(*self, false, [&](Component& c) {
                        if (Collider* o = otherRef.Get()) c.OnTriggerExit(*o);
                        return otherRef.Alive();
                    });
                    break;
                case ContactKind::CollisionEnter: {
                    Collision col = MakeCollision(ev, *self, *other, side == 1);
                    // If a receiver destroys this collider, the walk goes on and later receivers
                    // see a null thisCollider.
                    const Ref<Collider> selfRef = self;
                    ForEachReceiver(*self, false, [&](Component& c) {
                        Collider* o = otherRef.Get();
                        if (!o) return false;
                        // Either side may change between receivers.
                        col.rigidbody = o->attachedRigidbody();
                        col.thisCollider = selfRef.Get();
                        c.OnCollisionEnter(col);
                        return true;
                    });
                    break;
                }
            }
        }
    }
    list.clear();
}

// Takes the pairs of `c` out of the table and returns them for DeliverRemovalExits. Once they are
// out, Deliver drops their queued enters and stays.
std::vector<PhysicsWorld::EndedPair> PhysicsWorld::TakeTriggerPairs(Collider& c) {
    std::vector<EndedPair> out;
    auto& triggers = _bt->triggers;
    if (triggers.empty()) return out;
    for (auto it = triggers.begin(); it != triggers.end();) {
        const detail::TriggerPair& p = it->second;
        if (p.a != &c && p.b != &c) {
            ++it;
            continue;
        }
        // The pending bits become the skip bits, so a side that never had its enter gets no exit:
        // a value of 2 sends the exit to a only. The copy must precede the erase, which ends the
        // life of `p`.
        out.push_back({p.a, p.b, p.enterPending});
        it = triggers.erase(it);
    }
    return out;
}

void PhysicsWorld::DeliverRemovalExits(const std::vector<EndedPair>& pairs) {
    // A side that is itself being destroyed (or is on its way out this frame) is skipped, and
    // a scene that is being torn down hears nothing.
    if (_scene.IsQuitting()) return;
    for (const EndedPair& p : pairs) {
        for (int side = 0; side < 2; ++side) {
            if (p.skip & (1u << side)) continue;
            Collider* self = (side == 0 ? p.a : p.b).Get();
            const Ref<Collider> otherRef = side == 0 ? p.b : p.a;
            if (!self || !otherRef.Alive()) continue;
            // Passing true leaves out components already asked to be destroyed, which the ordinary
            // deliveries still call.
            ForEachReceiver(*self, true, [&](Component& c) {
                if (Collider* o = otherRef.Get()) c.OnTriggerExit(*o);
                return otherRef.Alive();
            });
        }
    }
}

}  // namespace mn
