/*
 * Binds Recorder's six fields and its two counting methods to string names, so the type registry
 * can reach them by name.
 */
#include "tests/support/Recorder.h"

namespace mn::test {
MN_REGISTER_TYPE(Recorder) {
    type.Field("label", &Recorder::label)
        .Field("counter", &Recorder::counter)
        .Field("speed", &Recorder::speed)
        .Field("other", &Recorder::other)
        .Field("peer", &Recorder::peer)
        .Field("peers", &Recorder::peers)
        .Operation("Count", &Recorder::Count)
        .Operation("Add", &Recorder::Add);
}
}  // namespace mn::test
