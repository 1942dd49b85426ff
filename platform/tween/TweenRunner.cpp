#include "platform/tween/TweenRunner.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/time/Time.h"
#include "platform/tween/SequenceCore.h"

namespace mn {
namespace {

/// Every live runner, so a handle can find its tween without keeping a pointer to a scene.
std::vector<TweenRunner*>& Runners() {
    static std::vector<TweenRunner*> runners;
    return runners;
}

Vector3 ReadChannel(const Transform& t, OffsetChannel channel) {
    return channel == OffsetChannel::LocalPosition ? t.localPosition() : t.localScale();
}

void WriteChannel(Transform& t, OffsetChannel channel, const Vector3& v) {
    if (channel == OffsetChannel::LocalPosition)
        t.SetLocalPosition(v);
    else
        t.SetLocalScale(v);
}

}  // namespace

TweenRunner::TweenRunner(Scene& scene) {
    Runners().push_back(this);
    scene.AddStageHook(FrameStage::Tweens, [this](float dt) { Update(dt); });
}

TweenRunner::~TweenRunner() { std::erase(Runners(), this); }

uint64_t TweenRunner::NextId() {
    static uint64_t next = 0;
    return ++next;
}

TweenCore& TweenRunner::Add(std::unique_ptr<TweenCore> tween) {
    TweenCore& ref = *tween;
    _byId[ref.id] = &ref;
    _tweens.push_back(std::move(tween));
    return ref;
}

TweenCore* TweenRunner::Find(uint64_t id) {
    if (id == 0) return nullptr;
    for (TweenRunner* r : Runners()) {
        auto it = r->_byId.find(id);
        if (it != r->_byId.end()) return it->second->dead ? nullptr : it->second;
    }
    return nullptr;
}

void TweenRunner::Update(float dt) {
    _updating = true;
    // Tweens made by callbacks during this pass wait for the next frame.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        TweenCore& t = *_tweens[i];
        if (t.dead || t.parent || t.paused) continue;
        const float step = t.unscaled ? Time::unscaledDeltaTime() : dt;
        if (!(step > 0.0f) && t.started()) {
            // Frozen by a time scale of 0: nothing moves, but a lost target still ends the tween.
            if (!t.TargetAlive()) MarkDead(t);
            continue;
        }
        t.elapsed += step;
        if (Step(t, t.elapsed, false)) Finish(t);
    }
    _updating = false;
    Cleanup();
}

bool TweenRunner::Step(TweenCore& t, double time, bool nested) {
    if (t.dead) return false;
    if (!t.TargetAlive()) {
        // The object is gone: no more writes, and no callbacks that might reach it.
        MarkDead(t);
        return false;
    }
    t.busy = true;
    const bool arrived = t.Goto(time);
    if (!t.dead && t.started() && t.onUpdate) {
        auto call = t.onUpdate;  // a copy: the call may replace or kill it
        call();
    }
    t.busy = false;
    if (t.completeRequested && !t.dead) {
        Kill(t, true);
        return false;
    }
    if (nested && arrived && !t.dead && t.onComplete) {
        auto call = t.onComplete;
        call();
    }
    return arrived && !t.dead;
}

void TweenRunner::Finish(TweenCore& t) {
    // Dead before the call, so the completion sees the tween as finished and cannot finish it twice.
    auto call = std::move(t.onComplete);
    MarkDead(t);
    if (call) call();
}

void TweenRunner::Kill(TweenCore& t, bool complete) {
    if (t.dead) return;
    if (!complete || !t.TargetAlive()) {
        MarkDead(t);
        return;
    }
    if (t.busy) {
        // Completing now would re-enter the update under way; finish when it returns.
        t.completeRequested = true;
        return;
    }
    t.completeRequested = false;
    t.busy = true;
    t.GotoEnd();
    if (!t.dead && t.onUpdate) {
        auto call = t.onUpdate;
        call();
    }
    t.busy = false;
    t.completeRequested = false;
    if (!t.dead) Finish(t);
}

int TweenRunner::KillTarget(ObjectId target, bool complete) {
    if (target.IsNull()) return 0;
    std::vector<uint64_t> ids;
    for (const auto& t : _tweens)
        if (!t->dead && t->target == target) ids.push_back(t->id);
    int killed = 0;
    for (uint64_t id : ids) {
        auto it = _byId.find(id);
        if (it == _byId.end() || it->second->dead) continue;  // ended by an earlier completion
        Kill(*it->second, complete);
        ++killed;
    }
    return killed;
}

void TweenRunner::KillAll(bool complete) {
    std::vector<uint64_t> ids;
    for (const auto& t : _tweens)
        if (!t->dead && !t->parent) ids.push_back(t->id);
    for (uint64_t id : ids) {
        auto it = _byId.find(id);
        if (it != _byId.end()) Kill(*it->second, complete);
    }
}

int TweenRunner::CountTarget(ObjectId target) const {
    if (target.IsNull()) return 0;
    return int(std::count_if(_tweens.begin(), _tweens.end(),
                             [&](const auto& t) { return !t->dead && t->target == target; }));
}

size_t TweenRunner::ActiveCount() const {
    return size_t(std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return !t->dead; }));
}

void TweenRunner::MarkDead(TweenCore& t) {
    if (t.dead) return;
    t.dead = true;
    t.OnDeath();
    if (t.IsSequence()) {
        for (TweenCore* child : static_cast<SequenceCore&>(t).Children()) {
            child->parent = nullptr;  // so the clean-up takes it with the sequence
            MarkDead(*child);
        }
    }
}

void TweenRunner::Cleanup() {
    if (_updating) return;
    // A dead tween inside a live sequence stays: the sequence still points at it.
    std::erase_if(_tweens, [this](const std::unique_ptr<TweenCore>& t) {
        if (!t->dead || t->parent) return false;
        _byId.erase(t->id);
        return true;
    });
}

TweenRunner::OffsetGroup* TweenRunner::FindGroup(ObjectId transform, OffsetChannel channel) {
    for (auto& g : _groups)
        if (g.transform == transform && g.channel == channel) return &g;
    return nullptr;
}

void TweenRunner::JoinOffset(Transform& t, OffsetChannel channel, const TweenCore& member) {
    const Vector3 now = ReadChannel(t, channel);
    OffsetGroup* g = FindGroup(t.Id(), channel);
    if (!g) {
        _groups.push_back({t.Id(), channel, now, {}});
        g = &_groups.back();
    }
    g->members.emplace_back(&member, Vector3::Zero());
}

void TweenRunner::WriteOffset(Transform& t, OffsetChannel channel, const TweenCore& member, Vector3 offset,
                              bool snapping) {
    OffsetGroup* g = FindGroup(t.Id(), channel);
    if (!g) return;
    // The rest stays what the first member found: other writes during the group are
    // overridden, and a completion that puts the value back to its rest does not shift it.
    Vector3 sum = Vector3::Zero();
    for (auto& [who, off] : g->members) {
        if (who == &member) off = offset;
        sum += off;
    }
    // rest + zero is exactly rest: the last offset tween to finish puts the value back exactly.
    Vector3 v = g->rest + sum;
    if (snapping) v = {Mathf::Round(v.x), Mathf::Round(v.y), Mathf::Round(v.z)};
    WriteChannel(t, channel, v);
}

void TweenRunner::LeaveOffset(ObjectId transform, OffsetChannel channel, const TweenCore& member) {
    OffsetGroup* g = FindGroup(transform, channel);
    if (!g) return;
    std::erase_if(g->members, [&](const auto& m) { return m.first == &member; });
    if (g->members.empty())
        std::erase_if(_groups, [&](const OffsetGroup& x) { return x.transform == transform && x.channel == channel; });
}

}  // namespace mn
