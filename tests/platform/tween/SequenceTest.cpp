/*
 * Steps sequences of tweens, waits and callbacks through a scene and checks positions, callback
 * order and handle state at chosen times. Run advances the scene in frames of 0.125 s, and the
 * times used are whole numbers of frames, so the ends of tweens fall on a frame. Callbacks append
 * to the fixture's journal, which gives one order across tween completions, timeline callbacks and
 * the sequence's own completion. A sequence takes new parts until it has run a frame.
 */
#include "tests/platform/tween/TweenFixture.h"

namespace mn::test {
namespace {

using TweenSequence = TweenFixture;

// The x move fills 0 to 1 s, the interval lasts to 1.5 s, the callback sits there, and the y move
// ends at 2.5 s. Join starts the scale together with the y move; it ends at 2.0 s and so adds
// nothing to the duration.
TEST_F(TweenSequence, PlaysTweensIntervalsAndCallbacksInOrder) {
    Sequence seq = Sequence::Create();
    seq.Append(Tween::MoveLocalX(mover, 1, 1).SetEase(Ease::Linear).OnComplete([&] { journal.push_back("x"); }))
        .AppendInterval(0.5f)
        .AppendCallback([&] { journal.push_back("call"); })
        .Append(Tween::MoveLocalY(mover, 1, 1).SetEase(Ease::Linear).OnComplete([&] { journal.push_back("y"); }))
        .Join(Tween::Scale(mover, 2.0f, 0.5f).SetEase(Ease::Linear))
        .OnComplete([&] { journal.push_back("done"); });
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);

    Run(0.5f);
    EXPECT_NEAR(X(), 0.5f, 1e-6f);
    EXPECT_EQ(Local().y, 0.0f);
    Run(0.75f);  // 1.25: x done, in the interval
    EXPECT_EQ(Local(), Vector3(1, 0, 0));
    EXPECT_EQ(journal, std::vector<std::string>({"x"}));
    Run(0.5f);  // 1.75: the y move and the joined scale run together
    EXPECT_NEAR(Local().y, 0.25f, 1e-6f);
    EXPECT_NEAR(mover.localScale().x, 1.5f, 1e-6f);
    Run(0.75f);
    EXPECT_EQ(Local(), Vector3(1, 1, 0));
    EXPECT_EQ(journal, std::vector<std::string>({"x", "call", "y", "done"}));
    EXPECT_FALSE(seq.IsActive());
}

// A pass lasts 2 s, so 2.5 s is 0.5 s into the second one. Restart is at 0.5 again; Yoyo runs back
// from 3 and is halfway through the second move, at 1 + 2 * 0.5 = 2. The callback also counts when
// passed backwards, hence two calls at 4 s for both types.
struct SequenceLoopCase {
    const char* name;
    LoopType type;
    float at;
    float expected;  // x of a sequence: move x 0 -> 1 in 1 s, then 1 -> 3 in 1 s; two passes
    int calls;       // the callback at the middle of the timeline
};

class TweenSequenceLoops : public TweenFixture, public ::testing::WithParamInterface<SequenceLoopCase> {};

TEST_P(TweenSequenceLoops, SecondPass) {
    const SequenceLoopCase& c = GetParam();
    int calls = 0;
    Sequence::Create()
        .Append(Tween::MoveLocalX(mover, 1, 1).SetEase(Ease::Linear))
        .AppendCallback([&] { ++calls; })
        .Append(Tween::MoveLocalX(mover, 3, 1).SetEase(Ease::Linear))
        .SetLoops(2, c.type);
    Run(c.at);
    EXPECT_NEAR(X(), c.expected, 1e-6f);
    EXPECT_EQ(calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Modes, TweenSequenceLoops,
                         ::testing::Values(SequenceLoopCase{"RestartMiddle", LoopType::Restart, 2.5f, 0.5f, 1},
                                           SequenceLoopCase{"RestartEnd", LoopType::Restart, 4.0f, 3.0f, 2},
                                           SequenceLoopCase{"YoyoMiddle", LoopType::Yoyo, 2.5f, 2.0f, 1},
                                           SequenceLoopCase{"YoyoEnd", LoopType::Yoyo, 4.0f, 0.0f, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenSequence, EndlessBackAndForthWithDelaysRepeatsFromItsBeginning) {
    // A platform's endless travel: wait, go, wait, come back; over and over.
    Sequence::Create()
        .Append(Tween::MoveLocalX(mover, 2, 1).SetDelay(0.5f).SetEase(Ease::InOutSine))
        .Append(Tween::MoveLocalX(mover, 0, 1).SetDelay(0.5f).SetEase(Ease::InOutSine))
        .SetLoops(-1);
    // A pass takes 3 s. The stops are the end of the first wait, the far end at 1.5 s, halfway
    // back at 2.5 s (the second wait ended at 2.0 s) and the return.
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        Run(0.5f);
        EXPECT_EQ(X(), 0.0f);
        Run(1.0f);
        EXPECT_EQ(X(), 2.0f);
        Run(1.0f);
        EXPECT_NEAR(X(), 1.0f, 1e-6f);
        Run(0.5f);
        EXPECT_EQ(X(), 0.0f);
    }
}

TEST_F(TweenSequence, KillEndsEveryTweenItPlays) {
    Tween inner = Tween::MoveLocalX(mover, 1, 1);
    Sequence seq = Sequence::Create().Append(inner).SetLoops(-1);
    Run(0.5f);
    EXPECT_TRUE(inner.IsActive());
    seq.Kill();
    EXPECT_FALSE(inner.IsActive());
    const float stopped = X();
    Run(1.0f);
    EXPECT_EQ(X(), stopped);
}

TEST_F(TweenSequence, KillWithCompleteRunsTheRestAndCompletes) {
    Sequence seq = Sequence::Create()
                       .Append(Tween::MoveLocalX(mover, 1, 1))
                       .AppendCallback([&] { journal.push_back("call"); })
                       .Append(Tween::MoveLocalY(mover, 1, 1))
                       .OnComplete([&] { journal.push_back("done"); });
    Run(0.25f);
    seq.Kill(true);
    EXPECT_EQ(Local(), Vector3(1, 1, 0));
    EXPECT_EQ(journal, std::vector<std::string>({"call", "done"}));
}

TEST_F(TweenSequence, KillTargetStopsTheTweenInsideASequenceWhichGoesOn) {
    GameObject* other = scene.CreateObject("Other");
    Sequence seq = Sequence::Create()
                       .Append(Tween::MoveLocalX(mover, 1, 1).SetEase(Ease::Linear))
                       .Join(Tween::MoveLocalX(other->transform(), 1, 1).SetEase(Ease::Linear));
    Run(0.5f);
    // The sequence itself is not counted. The mover's x stays at 0.5 while the joined tween
    // carries the sequence to its normal end at 1 s.
    EXPECT_EQ(Tween::KillTarget(mover), 1);
    Run(0.5f);
    EXPECT_NEAR(X(), 0.5f, 1e-6f);
    EXPECT_EQ(other->transform().localPosition().x, 1.0f);
    EXPECT_FALSE(seq.IsActive());
}

struct SelfKillCase {
    const char* name;
    bool complete;
    std::vector<std::string> journal;
    Vector3 end;
};

class TweenSequenceSelfKill : public TweenFixture, public ::testing::WithParamInterface<SelfKillCase> {};

TEST_P(TweenSequenceSelfKill, ACallbackMayKillItsOwnSequence) {
    const SelfKillCase& c = GetParam();
    // Declared before it is built so that the callback can capture it by reference; it is assigned
    // before the first frame can run the callback.
    Sequence seq;
    seq = Sequence::Create()
              .Append(Tween::MoveLocalX(mover, 1, 0.5f))
              .AppendCallback([&] {
                  journal.push_back("call");
                  seq.Kill(c.complete);  // from inside the sequence's own update
              })
              .Append(Tween::MoveLocalY(mover, 1, 0.5f).OnComplete([&] { journal.push_back("y"); }))
              .OnComplete([&] { journal.push_back("done"); });
    // The callback is due on the fourth frame. A plain kill leaves y at 0; Kill(true) finishes the
    // y move and both completions within that same frame. The further second shows that nothing
    // runs again.
    Run(0.5f);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(journal, c.journal);
    EXPECT_EQ(Local(), c.end);
    Run(1.0f);
    EXPECT_EQ(journal, c.journal);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenSequenceSelfKill,
    ::testing::Values(SelfKillCase{"Stop", false, {"call"}, {1, 0, 0}},
                      SelfKillCase{"Complete", true, {"call", "y", "done"}, {1, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenSequence, RefusesStartedTweensAndLateAppends) {
    LogCapture log;
    Tween old = Tween::MoveLocalX(mover, 1, 1);
    Run(0.125f);
    // The tween has already run a frame, so it is refused and the duration stays 0. The interval
    // is still accepted because the sequence has not run yet; one frame later an append is refused
    // too, which makes two log messages.
    Sequence seq = Sequence::Create().Append(old);
    EXPECT_EQ(seq.Duration(), 0.0f);
    seq.AppendInterval(1);
    Run(0.125f);
    seq.Append(Tween::MoveLocalY(mover, 1, 1));
    EXPECT_EQ(seq.Duration(), 1.0f);
    EXPECT_EQ(log.Count("tween:"), 2);
}

}  // namespace
}  // namespace mn::test
