#include "platform/tween/SequenceCore.h"

#include <algorithm>

#include "platform/tween/TweenRunner.h"

namespace mn {

void SequenceCore::Insert(double at, TweenCore& child) {
    at = std::max(0.0, at);
    child.parent = this;
    Add({at, &child, {}});
    duration = float(std::max(double(duration), at + child.TotalDuration()));
    lastStart = at;
}

void SequenceCore::InsertCallback(double at, std::function<void()> call) {
    at = std::max(0.0, at);
    Add({at, nullptr, std::move(call)});
    duration = float(std::max(double(duration), at));
    lastStart = at;
}

void SequenceCore::Add(Entry entry) {
    // Kept in time order (ties in order of addition), so a move visits elements as they come.
    auto pos = std::upper_bound(_entries.begin(), _entries.end(), entry.at,
                                [](double at, const Entry& e) { return at < e.at; });
    _entries.insert(pos, std::move(entry));
}

void SequenceCore::Extend(double length) { duration = float(std::max(double(duration), length)); }

std::vector<TweenCore*> SequenceCore::Children() const {
    std::vector<TweenCore*> out;
    for (const Entry& e : _entries)
        if (e.child) out.push_back(e.child);
    return out;
}

void SequenceCore::Evaluate(int64_t loop, double loopTime) {
    const bool yoyo = loopType == LoopType::Yoyo;
    auto place = [&](int64_t k, double t) { return (yoyo && k % 2 == 1) ? double(duration) - t : t; };
    if (_loop < 0) {
        _loop = 0;
        _position = 0;
        _inclusive = true;
    }
    // A long frame may cross several passes; the ones in between are played through quickly
    // (at most a few, so an endless sequence cannot stall a frame).
    constexpr int64_t MAX_PASSES_PER_MOVE = 8;
    if (loop - _loop > MAX_PASSES_PER_MOVE) _loop = loop - MAX_PASSES_PER_MOVE;
    while (_loop < loop && !dead) {
        const double end = place(_loop, duration);
        Move(_position, end);
        ++_loop;
        if (yoyo) {
            _position = end;
        } else {
            Rewind();
            _position = 0;
            _inclusive = true;
        }
    }
    if (!dead) {
        const double target = place(loop, loopTime);
        Move(_position, target);
        _position = target;
    }
}

void SequenceCore::Move(double a, double b) {
    const bool inclusive = _inclusive;
    _inclusive = false;
    auto visit = [&](Entry& e) {
        if (e.call) {
            const bool crossed = b >= a ? ((e.at > a || (inclusive && e.at == a)) && e.at <= b)
                                        : (e.at < a && e.at >= b);
            if (crossed) {
                auto call = e.call;  // a copy: the call may kill this sequence
                call();
            }
            return;
        }
        TweenCore* c = e.child;
        if (!c || c->dead) return;
        const double len = c->TotalDuration();
        const double lo = std::min(a, b), hi = std::max(a, b);
        const bool touches = b >= a ? ((e.at + len > lo || (inclusive && e.at + len >= lo)) && e.at <= hi)
                                    : (e.at < hi && e.at + len >= lo);
        if (!touches) return;
        runner.Step(*c, std::clamp(b - e.at, 0.0, len), true);
    };
    // A started sequence takes no new elements, so the list is stable; callbacks may kill it.
    const size_t n = _entries.size();
    if (b >= a) {
        for (size_t i = 0; i < n && !dead; ++i) visit(_entries[i]);
    } else {
        for (size_t i = n; i-- > 0 && !dead;) visit(_entries[i]);
    }
}

void SequenceCore::Rewind() {
    for (size_t i = _entries.size(); i-- > 0 && !dead;) {
        TweenCore* c = _entries[i].child;
        if (c && !c->dead && c->started()) runner.Step(*c, 0.0, false);
    }
}

}  // namespace mn
