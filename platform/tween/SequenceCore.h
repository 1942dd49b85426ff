#pragma once
// Runner-side state of a sequence: a timeline of tweens and callbacks.
#include <functional>
#include <vector>

#include "platform/tween/TweenCore.h"

namespace mn {

/// Plays tweens and callbacks placed on a timeline. The timeline itself runs linearly; each
/// tween keeps its own ease. Loops restart the timeline (incremental counts as restart) or,
/// in yoyo mode, play it backwards.
class SequenceCore final : public TweenCore {
public:
    explicit SequenceCore(TweenRunner& r) : TweenCore(r) {}

    /// Places `child` at `at` seconds; the sequence becomes at least that long plus the child.
    void Insert(double at, TweenCore& child);
    /// Places a call at `at` seconds.
    void InsertCallback(double at, std::function<void()> call);
    /// Makes the timeline at least `length` seconds long (intervals).
    void Extend(double length);
    /// Timeline length so far (one pass).
    double length() const { return duration; }
    /// Where the last appended element starts, for joining.
    double lastStart = 0;

    bool IsSequence() const override { return true; }
    std::vector<TweenCore*> Children() const;

protected:
    void Start() override {}
    void Evaluate(int64_t loop, double loopTime) override;

private:
    struct Entry {
        double at = 0;
        TweenCore* child = nullptr;  // owned by the runner; dies with the sequence
        std::function<void()> call;
    };
    /// Moves every element between timeline positions a and b, in the direction of travel.
    void Move(double a, double b);
    void Rewind();
    void Add(Entry entry);

    std::vector<Entry> _entries;
    int64_t _loop = -1;
    double _position = 0;
    bool _inclusive = true;  // the next move also takes what sits exactly at its start
};

}  // namespace mn
